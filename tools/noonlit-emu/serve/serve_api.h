// tools/noonlit-emu/serve/serve_api.h: the live screen's requests, apart from HTTP: who may ask
// (Host, Origin, token) and what each path does to the device.
// 1. Checks run in this order: Host and Origin (403), token (401), path and method (404, 405),
//    body (400, 413). A refused request reaches no device call.
// 2. Host must name the served address and port; Origin, when sent, must be http:// and that.
//    On loopback, 127.0.0.1 and localhost both name it.
// 3. With a token, every request carries it as the query parameter "token" or the header
//    X-Noonlit-Token.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

inline constexpr size_t kServeBodyLimit = 64 * 1024;
inline constexpr int kServeScreenWidth = 240;
inline constexpr int kServeScreenHeight = 320;
inline constexpr int64_t kServeLongestAdvanceMs = 366LL * 24 * 3600 * 1000;

// What the requests do on the device; the server's and the tests' own.
class ServeDevice {
public:
    enum class Stylus { Down, Move, Up };
    struct Clock {
        std::string local;                 // "2004-06-04T10:00:00"
        std::string mode;                  // host, fixed, offset
    };

    virtual ~ServeDevice() = default;
    // False when no window took it.
    virtual bool StylusAt(Stylus action, int x, int y) = 0;
    virtual bool PressKey(const std::string& key) = 0;   // a name of ServeKeyNames()
    virtual bool Type(const std::u16string& text) = 0;
    virtual Clock AdvanceClock(int64_t ms) = 0;
    virtual Clock ReadClock() = 0;
    virtual std::string ScreenPng() = 0;                 // empty when it cannot be made
    virtual std::string Page() = 0;
};

// The hardware keys: action, up, down, left, right, soft1, soft2.
bool IsServeKeyName(const std::string& key);

struct ServeAccess {
    std::string address;                   // "127.0.0.1" or the --listen address
    int port = 0;
    std::string token;                     // empty: none required
};

struct ServeRequest {
    std::string method;
    std::string path;                      // without the query
    std::map<std::string, std::string> headers;   // names in lower case
    std::map<std::string, std::string> query;
    std::string body;
};

struct ServeResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// 403 or 401 with a reason, or nullopt when the request may go on.
std::optional<ServeResponse> CheckServeAccess(const ServeRequest& request, const ServeAccess& access);
// Everything but /events, which the server streams itself. Runs CheckServeAccess first.
ServeResponse HandleServeRequest(const ServeRequest& request, const ServeAccess& access, ServeDevice& device);
// A random token of 32 hex digits from the system's random source; empty when it has none.
std::string MakeServeToken();
// A JSON reply {"error": REASON} with STATUS.
ServeResponse ServeError(int status, const std::string& reason);
