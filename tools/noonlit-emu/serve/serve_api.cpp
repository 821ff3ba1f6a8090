// tools/noonlit-emu/serve/serve_api.cpp: access checks and the JSON requests of the live screen.
#include "tools/noonlit-emu/serve/serve_api.h"

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "device/base/codepage.h"

namespace {

using nlohmann::json;

// Turns an already parsed request into a reply, with no socket work of its own. HandleServeRequest
// judges access first, then the route table, then the body's size, and hands a POST to a handler
// that validates the JSON before it calls the device. A failed check returns its error reply at
// once, so the device gets only checked values. Nothing is kept here between requests: the
// ServeAccess is only read, and what changes lives behind ServeDevice.
constexpr std::array<const char*, 7> kKeyNames = {"action", "up", "down", "left", "right", "soft1", "soft2"};

// A missing header reads as empty, so callers need no separate case for it. The lookup is exact
// and the map holds lower-case names, so NAME must be in lower case too.
std::string HeaderOf(const ServeRequest& request, const std::string& name)
{
    auto it = request.headers.find(name);
    return it == request.headers.end() ? std::string() : it->second;
}

// The whole string must match, port included: localhost:8240 passes on loopback, localhost alone
// does not. access.port must therefore be the port that clients name, not the 0 that asks for any
// free one. An IPv6 address is compared in brackets, as it stands in a URL. An empty HOST matches
// nothing, which refuses a request without the header.
bool IsServedHost(const std::string& host, const ServeAccess& access)
{
    std::string port = ":" + std::to_string(access.port);
    bool v6 = access.address.find(':') != std::string::npos;
    if (host == (v6 ? "[" + access.address + "]" : access.address) + port)
        return true;
    return access.address == "127.0.0.1" && host == "localhost" + port;
}

// Compares without an early exit, so the time taken tells nothing of the token.
bool SameSecret(const std::string& a, const std::string& b)
{
    // The loop below runs over a alone and would miss extra characters of b: with "ab" against
    // "abc" both pairs agree, yet diff already starts at 1.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // Past the end of b a 0 stands in, which keeps the index in range when a is longer. The OR
    // gathers differences, so a later equal pair cannot clear an earlier one.
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

json ClockJson(const ServeDevice::Clock& clock)
{
    return json {{"clock", clock.local}, {"mode", clock.mode}};
}

ServeResponse Json(const json& value)
{
    ServeResponse response;
    response.body = value.dump();
    return response;
}

// The body as a JSON object, or the 400 to answer.
std::optional<json> ObjectOf(const ServeRequest& request, ServeResponse& refusal)
{
    // The last argument turns exceptions off, so a broken or empty body comes back as a discarded
    // value. Arrays, strings and numbers parse but are refused too, since the handlers look up
    // members by name.
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        refusal = ServeError(400, "the body is not a JSON object");
        return std::nullopt;
    }
    return body;
}

// VALUE may already be written when the range check fails, so use it only after true. A number
// such as 12.0 is refused, because it parses as floating point.
bool IntegerIn(const json& body, const char* name, int64_t low, int64_t high, int64_t& value)
{
    auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer())
        return false;
    // Converted to int64_t, such a number would wrap: 2^64 - 1 would read as -1. Refusing it first
    // keeps the range check about the number that was sent.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return false;
    value = it->get<int64_t>();
    return value >= low && value <= high;
}

ServeResponse OnStylus(const ServeRequest& request, ServeDevice& device)
{
    ServeResponse refusal;
    std::optional<json> body = ObjectOf(request, refusal);
    if (!body)
        return refusal;
    auto action = body->find("action");
    if (action == body->end() || !action->is_string())
        return ServeError(400, "action must be down, move or up");
    std::string name = action->get<std::string>();
    ServeDevice::Stylus stylus;
    if (name == "down")
        stylus = ServeDevice::Stylus::Down;
    else if (name == "move")
        stylus = ServeDevice::Stylus::Move;
    else if (name == "up")
        stylus = ServeDevice::Stylus::Up;
    else
        return ServeError(400, "action must be down, move or up");
    int64_t x = 0, y = 0;
    // Both bounds are inclusive, so x = 239 passes and x = 240 does not. The narrowing to int
    // below relies on this check. An up needs its coordinates as much as a down does.
    if (!IntegerIn(*body, "x", 0, kServeScreenWidth - 1, x) || !IntegerIn(*body, "y", 0, kServeScreenHeight - 1, y))
        return ServeError(400, "x must be an integer 0..239 and y 0..319");
    bool taken = device.StylusAt(stylus, static_cast<int>(x), static_cast<int>(y));
    return Json(json {{"taken", taken}});
}

ServeResponse OnKey(const ServeRequest& request, ServeDevice& device)
{
    ServeResponse refusal;
    std::optional<json> body = ObjectOf(request, refusal);
    if (!body)
        return refusal;
    auto key = body->find("key");
    auto text = body->find("text");
    // Equal answers mean that both members are missing or both are given. Past this line exactly
    // one exists, so text can be used unchecked once the key branch has returned.
    if ((key == body->end()) == (text == body->end()))
        return ServeError(400, "give either key or text");
    if (key != body->end()) {
        if (!key->is_string() || !IsServeKeyName(key->get<std::string>()))
            return ServeError(400, "key must be action, up, down, left, right, soft1 or soft2");
        return Json(json {{"taken", device.PressKey(key->get<std::string>())}});
    }
    if (!text->is_string() || text->get<std::string>().empty())
        return ServeError(400, "text must be a string of at least one character");
    std::u16string wide = Utf8ToWide(text->get<std::string>());
    // The whole text is checked before Type sees it, so one bad character refuses it all instead
    // of leaving half of it typed. Carriage return passes, but line feed (0x0A) is refused.
    for (char16_t c : wide)
        if (c < 0x20 && c != u'\r' && c != u'\b' && c != u'\t')
            return ServeError(400, "text may not hold control characters other than tab, return and backspace");
    return Json(json {{"taken", device.Type(wide)}});
}

ServeResponse OnClock(const ServeRequest& request, ServeDevice& device)
{
    ServeResponse refusal;
    std::optional<json> body = ObjectOf(request, refusal);
    if (!body)
        return refusal;
    int64_t ms = 0;
    // The upper limit, 366 days, is 31,622,400,000 ms and does not fit in 32 bits. Negative values
    // are refused, so this request cannot ask for a step back; 0 is allowed.
    if (!IntegerIn(*body, "advance_ms", 0, kServeLongestAdvanceMs, ms))
        return ServeError(400, "advance_ms must be an integer 0.." + std::to_string(kServeLongestAdvanceMs));
    return Json(ClockJson(device.AdvanceClock(ms)));
}

// False with the 404 or 405 to answer when no route takes the path and method.
bool RouteAllows(const ServeRequest& request, ServeResponse& refusal)
{
    struct Route {
        const char* path;
        const char* method;
    };
    // /clock has a row for each method, so a path match with the wrong method must not end the
    // search: POST /clock fails on the GET row and succeeds on the last. A new path needs a branch
    // in HandleServeRequest as well, or it is answered with the page.
    static constexpr Route kRoutes[] = {{"/", "GET"}, {"/screen.png", "GET"}, {"/clock", "GET"},
                                        {"/events", "GET"}, {"/stylus", "POST"}, {"/key", "POST"},
                                        {"/clock", "POST"}};
    bool known = false;
    for (const Route& route : kRoutes) {
        if (request.path != route.path)
            continue;
        known = true;
        // HEAD is looked up as GET: HEAD /clock passes, HEAD /stylus gets 405.
        std::string method = request.method == "HEAD" ? "GET" : request.method;
        if (method == route.method)
            return true;
    }
    refusal = known ? ServeError(405, "method not allowed here") : ServeError(404, "no such path");
    return false;
}

} // namespace

bool IsServeKeyName(const std::string& key)
{
    for (const char* name : kKeyNames)
        if (key == name)
            return true;
    return false;
}

ServeResponse ServeError(int status, const std::string& reason)
{
    ServeResponse response;
    response.status = status;
    response.body = json {{"error", reason}}.dump();
    return response;
}

std::optional<ServeResponse> CheckServeAccess(const ServeRequest& request, const ServeAccess& access)
{
    if (!IsServedHost(HeaderOf(request, "host"), access))
        return ServeError(403, "the Host header does not name this server");
    auto origin = request.headers.find("origin");
    if (origin != request.headers.end() && !(origin->second.rfind("http://", 0) == 0 &&
                                             IsServedHost(origin->second.substr(7), access)))
        return ServeError(403, "requests from another origin are refused");
    if (access.token.empty())
        return std::nullopt;
    std::string given = HeaderOf(request, "x-noonlit-token");
    // The query counts only when the header is absent or empty, so a right query token does not
    // rescue a wrong header.
    if (auto it = request.query.find("token"); given.empty() && it != request.query.end())
        given = it->second;
    if (given.empty())
        return ServeError(401, "this server wants its token (the query parameter token)");
    if (!SameSecret(given, access.token))
        return ServeError(401, "the token is not this server's");
    return std::nullopt;
}

ServeResponse HandleServeRequest(const ServeRequest& request, const ServeAccess& access, ServeDevice& device)
{
    if (std::optional<ServeResponse> refused = CheckServeAccess(request, access))
        return *refused;
    if (ServeResponse refused; !RouteAllows(request, refused))
        return refused;
    // Exactly 65,536 bytes still pass. This stands before the handlers so that a larger body is
    // never parsed.
    if (request.body.size() > kServeBodyLimit)
        return ServeError(413, "the body is larger than 64 KB");
    if (request.method == "POST" && request.path == "/stylus")
        return OnStylus(request, device);
    if (request.method == "POST" && request.path == "/key")
        return OnKey(request, device);
    if (request.method == "POST" && request.path == "/clock")
        return OnClock(request, device);
    // POST has returned above and RouteAllows let no other method but GET and HEAD through, so
    // this only reads the clock.
    if (request.path == "/clock")
        return Json(ClockJson(device.ReadClock()));
    if (request.path == "/screen.png") {
        ServeResponse response;
        response.body = device.ScreenPng();
        if (response.body.empty())
            return ServeError(500, "the screen cannot be made");
        response.contentType = "image/png";
        return response;
    }
    if (request.path == "/events")
        return ServeError(400, "events are streamed by the server");
    // RouteAllows and the branches above leave only the path / here.
    ServeResponse page;
    page.contentType = "text/html; charset=utf-8";
    page.body = device.Page();
    return page;
}

std::string MakeServeToken()
{
    std::ifstream random("/dev/urandom", std::ios::binary);
    unsigned char bytes[16];
    // A short read counts as failure, so a token is never built from partly filled bytes.
    if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return {};
    std::string token;
    for (unsigned char b : bytes) {
        char hex[3];
        // Two digits for each byte keep the token at 32: 10 becomes "0a", not "a". The third place
        // in hex is for the ending zero.
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}
