// The live screen's requests: who may ask, and bad input that never reaches the device.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/noonlit-emu/serve/serve_api.h"

namespace {

// Sends hand-built requests through HandleServeRequest and CheckServeAccess, then checks the
// status, the JSON reply and what arrived at the device. The fake device here records its
// arguments and counts the calls that act on it, so a refusal is proved by a count of zero and not
// only by its status. Post builds requests that pass the loopback access rules, which leaves path
// and body as the things under test; the access test then overwrites the host and adds an origin
// or a token.
class CountingDevice : public ServeDevice {
public:
    int calls = 0;
    std::string lastKey;
    std::u16string lastText;
    int x = -1, y = -1;
    int64_t advanced = -1;

    bool StylusAt(Stylus, int px, int py) override { ++calls; x = px; y = py; return true; }
    bool PressKey(const std::string& key) override { ++calls; lastKey = key; return true; }
    bool Type(const std::u16string& text) override { ++calls; lastText = text; return true; }
    Clock AdvanceClock(int64_t ms) override { ++calls; advanced = ms; return Clock {"2004-06-04T10:00:00", "fixed"}; }
    Clock ReadClock() override { return Clock {"2004-06-04T10:00:00", "fixed"}; }
    std::string ScreenPng() override { return "\x89PNG"; }
    std::string Page() override { return "<html>"; }
};

ServeRequest Post(const std::string& path, const std::string& body)
{
    ServeRequest request;
    request.method = "POST";
    request.path = path;
    // Has to match the address and port of kLoopback; otherwise the requests would end at the
    // access check with 403 and the input cases would prove nothing.
    request.headers["host"] = "127.0.0.1:8240";
    request.body = body;
    return request;
}

const ServeAccess kLoopback {"127.0.0.1", 8240, {}};

TEST(ServeRequests, BadInputIsRefusedWithAReasonAndReachesNoDevice)
{
    struct Case { const char* path; std::string body; int status; };
    // The screen limits are tried one step outside: x 240 and y 320 are refused here, while 239
    // and 319 pass in the next test. 18446744073709551615 is the largest unsigned 64-bit number
    // and would turn into -1 if read as signed. 1e3 is a whole number, but JSON parsing makes it
    // floating point, so it is refused like 1.5. The byte 0xff cannot occur in UTF-8. The last
    // three rows cover size, path and method.
    const Case cases[] = {
        {"/stylus", "{", 400},
        {"/stylus", "[1,2]", 400},
        {"/stylus", R"({"action":"down","x":240,"y":10})", 400},
        {"/stylus", R"({"action":"down","x":-1,"y":10})", 400},
        {"/stylus", R"({"action":"down","x":10,"y":320})", 400},
        {"/stylus", R"({"action":"down","x":1.5,"y":10})", 400},
        {"/stylus", R"({"action":"down","x":"1","y":10})", 400},
        {"/stylus", R"({"action":"tap","x":1,"y":10})", 400},
        {"/stylus", R"({"x":1,"y":10})", 400},
        {"/stylus", R"({"action":"up","x":18446744073709551615,"y":10})", 400},
        {"/key", R"({"key":"home"})", 400},
        {"/key", R"({"key":"up","text":"a"})", 400},
        {"/key", R"({})", 400},
        {"/key", R"({"text":""})", 400},
        {"/key", R"({"text":"a\u0001"})", 400},
        {"/key", "{\"text\":\"\xff\"}", 400},
        {"/clock", R"({"advance_ms":-1})", 400},
        {"/clock", R"({"advance_ms":1e3})", 400},
        {"/clock", R"({"advance_ms":99999999999999})", 400},
        {"/clock", std::string(70 * 1024, ' '), 413},
        {"/nowhere", "{}", 404},
        {"/screen.png", "{}", 405},
    };
    for (const Case& c : cases) {
        // The cut to 60 characters keeps a failure of the 70 KB row readable.
        SCOPED_TRACE(std::string(c.path) + " " + c.body.substr(0, 60));
        CountingDevice device;
        ServeResponse response = HandleServeRequest(Post(c.path, c.body), kLoopback, device);
        EXPECT_EQ(c.status, response.status);
        // With exceptions off, a reply that is not JSON becomes a discarded value, which the next
        // check reports. That check is an ASSERT because value() throws on anything but an object.
        nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
        ASSERT_TRUE(reply.is_object());
        EXPECT_FALSE(reply.value("error", "").empty());
        EXPECT_EQ(0, device.calls);
    }
}

TEST(ServeRequests, GoodInputReachesTheDevice)
{
    CountingDevice device;
    EXPECT_EQ(200, HandleServeRequest(Post("/stylus", R"({"action":"down","x":239,"y":319})"), kLoopback, device).status);
    EXPECT_EQ(239, device.x);
    EXPECT_EQ(319, device.y);
    EXPECT_EQ(200, HandleServeRequest(Post("/key", R"({"key":"soft2"})"), kLoopback, device).status);
    EXPECT_EQ("soft2", device.lastKey);
    // The body carries UTF-8 and the device gets UTF-16: 눈 is three bytes here and one unit in
    // lastText.
    EXPECT_EQ(200, HandleServeRequest(Post("/key", R"({"text":"눈a"})"), kLoopback, device).status);
    EXPECT_EQ(u"눈a", device.lastText);
    ServeResponse clock = HandleServeRequest(Post("/clock", R"({"advance_ms":60000})"), kLoopback, device);
    EXPECT_EQ(200, clock.status);
    EXPECT_EQ(60000, device.advanced);
    // The fake returns the same time whatever the step, so this shows that its clock is passed on,
    // not that time moved.
    EXPECT_EQ("2004-06-04T10:00:00", nlohmann::json::parse(clock.body)["clock"]);
}

TEST(ServeAccessChecks, HostOriginAndTokenDecideWhoMayAsk)
{
    const ServeAccess listening {"192.0.2.7", 8240, "00112233445566778899aabbccddeeff"};
    struct Case {
        const ServeAccess* access;
        const char* host;
        const char* origin;                // nullptr: none sent
        const char* token;                 // nullptr: none sent
        int status;                        // 0: allowed
    };
    // The origin's scheme counts as well as its host, so https on the right address and port is
    // refused. The text null is what browsers send for an opaque origin. With the right host, a
    // missing, altered or shortened token gives 401; with the wrong host even the right token
    // gives 403.
    const Case cases[] = {
        {&kLoopback, "127.0.0.1:8240", nullptr, nullptr, 0},
        {&kLoopback, "localhost:8240", "http://localhost:8240", nullptr, 0},
        {&kLoopback, "evil.example:8240", nullptr, nullptr, 403},       // DNS rebinding
        {&kLoopback, "127.0.0.1:8241", nullptr, nullptr, 403},
        {&kLoopback, "127.0.0.1:8240", "http://evil.example", nullptr, 403},
        {&kLoopback, "127.0.0.1:8240", "https://127.0.0.1:8240", nullptr, 403},
        {&kLoopback, "127.0.0.1:8240", "null", nullptr, 403},
        {&listening, "192.0.2.7:8240", nullptr, "00112233445566778899aabbccddeeff", 0},
        {&listening, "192.0.2.7:8240", nullptr, nullptr, 401},
        {&listening, "192.0.2.7:8240", nullptr, "00112233445566778899aabbccddeefe", 401},
        {&listening, "192.0.2.7:8240", nullptr, "0011", 401},
        {&listening, "localhost:8240", nullptr, "00112233445566778899aabbccddeeff", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + (c.origin ? c.origin : "-") + " " + (c.token ? c.token : "-"));
        // A valid key press, so only the access rules can make it fail.
        ServeRequest request = Post("/key", R"({"key":"up"})");
        request.headers["host"] = c.host;
        if (c.origin)
            request.headers["origin"] = c.origin;
        if (c.token)
            request.query["token"] = c.token;
        CountingDevice device;
        std::optional<ServeResponse> refused = CheckServeAccess(request, *c.access);
        EXPECT_EQ(c.status, refused ? refused->status : 0);
        ServeResponse response = HandleServeRequest(request, *c.access, device);
        // Status 0 in the table becomes 200 here, with one device call for the key; a refusal
        // keeps its status and leaves the count at 0.
        EXPECT_EQ(c.status ? c.status : 200, response.status);
        EXPECT_EQ(c.status ? 0 : 1, device.calls);
    }
}

TEST(ServeAccessChecks, TokensAreRandomHex)
{
    std::string a = MakeServeToken(), b = MakeServeToken();
    EXPECT_EQ(32u, a.size());
    EXPECT_EQ(std::string::npos, a.find_first_not_of("0123456789abcdef"));
    EXPECT_NE(a, b);
}

} // namespace
