// tools/noonlit-emu/serve/screen_server.h: the device's screen live over HTTP (cpp-httplib):
// the page, the composed screen as PNG, Server-Sent Events and the input requests.
// 1. One watcher thread waits on inotify for the run folder (surface files replaced or removed)
//    and the log folder (lines appended), and on an eventfd that stops it; nothing else wakes
//    it, so an unchanging device costs no work.
// 2. A surface event composes the screen from the published files; only a picture that differs
//    from the last one becomes a new frame. Frames are numbered from 1; the PNG of the newest
//    frame is made on first request and kept until the next.
// 3. Events (frames and log lines) are numbered and kept, the newest kMaxKeptEvents of them;
//    every /events stream waits on the hub's condition and writes what is new to it.
// 4. The hub's lock guards the events, the frame, its pixels and its PNG; the stylus lock guards
//    the window that took the stylus down, which gets the moves and the up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/noonlit-emu/serve/serve_api.h"

class ScreenServer {
public:
    ScreenServer();
    ~ScreenServer();
    ScreenServer(const ScreenServer&) = delete;
    ScreenServer& operator=(const ScreenServer&) = delete;

    // Watches the device in use and listens on ACCESS's address and port (0: any free port);
    // false with REASON when it cannot.
    [[nodiscard]] bool Start(const ServeAccess& access, std::string& reason);
    // The port listened on, after Start.
    int Port() const;
    uint64_t Frame() const;
    // Blocks until Stop is called (from another thread or a signal's thread).
    void Wait();
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The page served at /.
const std::string& ServePage();
