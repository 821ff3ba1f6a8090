// device/net/testing/loopback_server.h: a server for tests on 127.0.0.1 (port chosen by the
// system) that answers each connection by a script, on a thread of its own.
// 1. Connections are served one after another, each with the whole script.
// 2. Before the script runs, the request is read up to its blank line (CR LF CR LF); a script
//    that starts with SkipRequest() does not wait for it.
// 3. After the script the connection is closed, unless the script ends with Hold(), which keeps
//    it open without reading until the server is destroyed.
// 4. The destructor stops everything within about 50 ms; nothing outlives it.
// Uses the host's sockets; it never includes the device's Winsock header.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Step {
        enum class Kind { Send, Pause, Hold, SkipRequest } kind;
        std::string bytes;
        int pieceSize = 0;   // Send: 0 sends at once, n sends pieces of n bytes
        int pauseMs = 0;     // Pause; Send: pause between pieces
    };
    static Step Send(std::string bytes, int pieceSize = 0, int pauseMs = 0)
    {
        return {Step::Kind::Send, std::move(bytes), pieceSize, pauseMs};
    }
    static Step Pause(int ms) { return {Step::Kind::Pause, {}, 0, ms}; }
    static Step Hold() { return {Step::Kind::Hold, {}, 0, 0}; }
    static Step SkipRequest() { return {Step::Kind::SkipRequest, {}, 0, 0}; }

    explicit LoopbackServer(std::vector<Step> script);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Listening() const { return m_listener >= 0; }
    uint16_t Port() const { return m_port; }
    // The first request received, waiting up to TIMEOUTMS for it; empty if none came.
    std::string FirstRequest(int timeoutMs);
    int Connections() const { return m_connections; }

private:
    void Serve();
    void Play(int fd);
    bool Wait(int ms);   // false: stopping

    std::vector<Step> m_script;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_lock;                    // guards m_requests
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens (bound a moment ago and closed again).
uint16_t UnusedLoopbackPort();
