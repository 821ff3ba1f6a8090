// Fuzz target of the live screen's request handling: the input is "METHOD PATH[?QUERY]", header
// lines "name: value", an empty line and the body. Every answer must be one of the defined
// statuses, a refusal must carry a JSON reason and reach no device call, and an accepted input
// request must have been handed to the device exactly once.
#include "tools/noonlit-emu/serve/serve_api.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The stylus, key, text and clock-advance calls count themselves, while the reads leave calls
// alone, so the count tells whether a request acted on the device. Each counted call also aborts
// on arguments outside its limits, which makes the request handler responsible for checking them
// before it calls.
class CountingDevice : public ServeDevice {
public:
    int calls = 0;
    bool StylusAt(Stylus, int x, int y) override
    {
        if (x < 0 || x >= kServeScreenWidth || y < 0 || y >= kServeScreenHeight)
            std::abort();
        ++calls;
        return true;
    }
    bool PressKey(const std::string& key) override
    {
        if (!IsServeKeyName(key))
            std::abort();
        ++calls;
        return true;
    }
    bool Type(const std::u16string& text) override
    {
        if (text.empty())
            std::abort();
        ++calls;
        return true;
    }
    Clock AdvanceClock(int64_t ms) override
    {
        if (ms < 0 || ms > kServeLongestAdvanceMs)
            std::abort();
        ++calls;
        return Clock {"2004-06-04T10:00:00", "fixed"};
    }
    Clock ReadClock() override { return Clock {"2004-06-04T10:00:00", "fixed"}; }
    std::string ScreenPng() override { return "png"; }
    std::string Page() override { return "page"; }
};

// Returns the text from at up to the next newline and moves at past it: "ab\ncd" gives "ab" with
// at 3, then "cd" with at 5. Since at never exceeds the text's size, the substr calls here and for
// the body cannot throw.
std::string LineAt(const std::string& text, size_t& at)
{
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return line;
}

ServeRequest Parse(const std::string& text)
{
    ServeRequest request;
    size_t at = 0;
    std::string first = LineAt(text, at);
    size_t space = first.find(' ');
    // Without a space find gives npos, so the whole line becomes the method and the path stays
    // empty.
    request.method = first.substr(0, space);
    std::string target = space == std::string::npos ? "" : first.substr(space + 1);
    size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) {
        std::string query = target.substr(question + 1);
        size_t equals = query.find('=');
        // Only the first '=' splits and '&' is not special: "a=1&b=2" is one entry, a with the
        // value "1&b=2".
        request.query[query.substr(0, equals)] = equals == std::string::npos ? "" : query.substr(equals + 1);
    }
    // The empty line is consumed before the loop ends, which leaves at on the body's first byte.
    for (std::string line; at < text.size() && !(line = LineAt(text, at)).empty();) {
        size_t colon = line.find(':');
        // The value starts two characters after the colon; the min keeps "a:" from reaching past
        // its end and gives an empty value.
        if (colon != std::string::npos)
            request.headers[line.substr(0, colon)] = line.substr(std::min(line.size(), colon + 2));
    }
    request.body = text.substr(at);
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ServeRequest request = Parse(text);
    const ServeAccess kAccesses[] = {{"127.0.0.1", 8240, {}}, {"192.0.2.7", 8240, "0123456789abcdef0123456789abcdef"}};
    for (const ServeAccess& access : kAccesses) {
        // A fresh device for each access keeps the counts separate.
        CountingDevice device;
        ServeResponse response = HandleServeRequest(request, access, device);
        switch (response.status) {
        case 200: break;
        case 400: case 401: case 403: case 404: case 405: case 413: case 500: {
            // With exceptions off, a malformed body gives a discarded value, which fails is_object
            // and aborts below.
            nlohmann::json reason = nlohmann::json::parse(response.body, nullptr, false);
            if (!reason.is_object() || !reason.contains("error") || device.calls != 0)
                std::abort();
            break;
        }
        default: std::abort();
        }
        bool input = request.method == "POST" &&
                     (request.path == "/stylus" || request.path == "/key" || request.path == "/clock");
        if (response.status == 200 && device.calls != (input ? 1 : 0))
            std::abort();
    }
    return 0;
}
