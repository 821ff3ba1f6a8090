// tools/noonlit-emu/serve/screen_server.cpp: the HTTP server, the watcher thread and the
// device behind the requests.
#include "tools/noonlit-emu/serve/screen_server.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/gdi/surface.h"
#include "device/ipc/message_transport.h"
#include "device/ipc/shared_surfaces.h"
#include "device/ipc/window_directory.h"
#include "device/sys/device_clock.h"
#include "device/sys/system_time.h"
#include "device/win/input.h"
#include "device/win/window_api.h"

namespace {

using nlohmann::json;

// Serves the device's screen, input, clock and log over HTTP. Start sets up the folder watches,
// takes a first frame and binds the port, then starts one thread for the HTTP server and one that
// waits for file changes. The watcher turns changes into frame and log events, which PushEvent
// queues under the hub lock and each open /events stream reads from there. Other requests go
// through HandleServeRequest, which calls back into Impl as its ServeDevice. Stop wakes the
// streams, joins both threads and only then closes the descriptors.
constexpr size_t kMaxKeptEvents = 512;

std::string JsonText(const json& value)
{
    // The -1 keeps the JSON on one line, as an SSE data field needs. Bytes that are not valid
    // UTF-8, which a log line may hold, are replaced; otherwise dump would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

UINT VirtualKeyOf(const std::string& key)
{
    static const std::map<std::string, UINT> keys = {
        {"action", VK_RETURN}, {"up", VK_UP}, {"down", VK_DOWN}, {"left", VK_LEFT},
        {"right", VK_RIGHT}, {"soft1", VK_TSOFT1}, {"soft2", VK_TSOFT2}};
    auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

// Hands a key message to the process of the device's front window.
bool KeyToFront(UINT msg, WPARAM wParam)
{
    std::vector<Ipc::DirectoryWindow> tops = Ipc::TopLevelWindowsFrontFirst();
    if (tops.empty())
        return false;
    pid_t pid = static_cast<pid_t>(tops.front().info.pid);
    // A front window of this very process gets the key by direct injection, one of another process
    // through Ipc.
    if (pid == getpid())
        return (msg == WM_CHAR ? InjectChar(static_cast<char16_t>(wParam)) : InjectKey(static_cast<UINT>(wParam))) != nullptr;
    return Ipc::KeyToProcess(pid, msg, wParam) != nullptr;
}

ServeDevice::Clock DeviceClock()
{
    SYSTEMTIME local {};
    GetLocalTime(&local);
    char text[64];
    // Zero padding keeps the width fixed: 5 March 2024, 7:08:09 gives 2024-03-05T07:08:09.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    ClockMode mode = DeviceClockMode();
    return ServeDevice::Clock {text, mode == ClockMode::Fixed ? "fixed" : mode == ClockMode::Offset ? "offset" : "host"};
}

ServeRequest RequestOf(const httplib::Request& http)
{
    ServeRequest request;
    request.method = http.method;
    request.path = http.path;
    // HTTP header names ignore case, so they are stored in lower case and can be looked up by one
    // spelling: "Host" becomes "host".
    for (const auto& [name, value] : http.headers) {
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        request.headers.emplace(lower, value);
    }
    for (const auto& [name, value] : http.params)
        request.query.emplace(name, value);
    request.body = http.body;
    return request;
}

void Answer(const ServeResponse& response, httplib::Response& http)
{
    http.status = response.status;
    // no-store keeps a browser from showing an old screen or clock; nosniff holds it to the
    // declared content type.
    http.set_header("Cache-Control", "no-store");
    http.set_header("X-Content-Type-Options", "nosniff");
    http.set_content(response.body, response.contentType.c_str());
}

} // namespace

// State shared by the HTTP handlers and the watcher thread. hub guards the events, the frame
// fields and the stop flags; stylusLock guards only the stylus target. logOffsets and logRests
// need no lock: Start fills the offsets before the watcher exists, and after that only the watcher
// touches them.
struct ScreenServer::Impl : ServeDevice {
    struct Event {
        uint64_t id;
        std::string text;                  // the whole SSE record
    };

    ServeAccess access;
    httplib::Server http;
    std::thread listenThread, watchThread;
    // -1 means not opened; Stop tests for it before it closes or unwatches anything.
    int inotifyFd = -1, wakeFd = -1, runWatch = -1, logWatch = -1;
    int port = 0;

    mutable std::mutex hub;                // rule 4
    std::condition_variable newEvent;
    std::deque<Event> events;
    uint64_t nextEventId = 1;
    uint64_t frame = 0;
    std::vector<uint32_t> framePixels;
    Surface frameSurface {kServeScreenWidth, kServeScreenHeight};
    // The encoded current frame; empty until someone asks for it.
    std::string framePng;
    bool stopping = false;
    bool stopped = false;
    std::condition_variable stoppedCv;

    std::mutex stylusLock;
    // The window that took the last Down, kept until Up.
    std::optional<Ipc::DirectoryWindow> stylusWindow;

    std::map<std::string, uint64_t> logOffsets;   // channel file -> bytes already seen
    std::map<std::string, std::string> logRests;  // a line not yet ended

    // ServeDevice
    bool StylusAt(Stylus action, int x, int y) override
    {
        std::scoped_lock lock(stylusLock);
        // Only Down chooses a window. Move and Up go to that same window even when the stylus has
        // left it. A Down on nothing clears the target, so the Move and Up after it return false.
        if (action == Stylus::Down)
            stylusWindow = Ipc::DeviceWindowFromPoint(POINT {x, y});
        if (!stylusWindow)
            return false;
        const RECT& rc = stylusWindow->rect;
        // A drag past the left or top edge gives negative coordinates, which survive as signed
        // 16-bit values: x 10 on a window starting at 30 is -20, sent as 0xFFEC.
        LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x - rc.left)),
                               static_cast<WORD>(static_cast<SHORT>(y - rc.top)));
        UINT msg = action == Stylus::Down ? WM_LBUTTONDOWN : action == Stylus::Move ? WM_MOUSEMOVE : WM_LBUTTONUP;
        bool taken = PostMessageW(stylusWindow->hwnd, msg, action == Stylus::Up ? 0 : MK_LBUTTON, at) != FALSE;
        if (action == Stylus::Up)
            stylusWindow.reset();
        return taken;
    }
    bool PressKey(const std::string& key) override { return KeyToFront(WM_KEYDOWN, VirtualKeyOf(key)); }
    bool Type(const std::u16string& text) override
    {
        bool taken = true;
        // The call stands before "&& taken", so the remaining characters are still sent after one
        // was refused. Empty text counts as taken.
        for (char16_t c : text)
            taken = KeyToFront(WM_CHAR, c) && taken;
        return taken;
    }
    Clock AdvanceClock(int64_t ms) override
    {
        if (ms > 0)
            ::AdvanceClock(ms);
        Clock clock = DeviceClock();
        // Sent with an unchanged frame number too, so that pages learn the new time even when the
        // picture stays the same.
        PushEvent("frame", JsonText(json {{"frame", Frame()}, {"clock", clock.local}, {"mode", clock.mode}}));
        return clock;
    }
    Clock ReadClock() override { return DeviceClock(); }
    std::string ScreenPng() override
    {
        std::scoped_lock lock(hub);
        // Encoded once per frame, on first demand. Holding hub keeps TakeScreen from replacing the
        // surface meanwhile.
        if (framePng.empty()) {
            std::vector<uint8_t> bytes = EncodePng(frameSurface);
            framePng.assign(bytes.begin(), bytes.end());
        }
        return framePng;
    }
    std::string Page() override { return ServePage(); }

    uint64_t Frame() const
    {
        std::scoped_lock lock(hub);
        return frame;
    }

    // Takes hub itself, so a caller must not hold it: the mutex is not recursive.
    void PushEvent(const char* kind, const std::string& data)
    {
        {
            std::scoped_lock lock(hub);
            // The id is drawn and queued under one lock, which keeps the queue in ascending id
            // order.
            uint64_t id = nextEventId++;
            events.push_back(Event {id, "id: " + std::to_string(id) + "\nevent: " + kind + "\ndata: " + data + "\n\n"});
            // At 513 events the oldest goes; a stream that had not read it yet skips it.
            while (events.size() > kMaxKeptEvents)
                events.pop_front();
        }
        newEvent.notify_all();
    }

    // Rule 2: a new frame only when the picture differs.
    void TakeScreen(const Surface& screen)
    {
        // Reads Width times Height pixels onward from row 0, so the rows must lie back to back.
        std::vector<uint32_t> pixels(screen.Row(0), screen.Row(0) + static_cast<size_t>(screen.Width()) * screen.Height());
        uint64_t number;
        {
            std::scoped_lock lock(hub);
            if (pixels == framePixels)
                return;
            framePixels = std::move(pixels);
            frameSurface = screen;
            // Drops the PNG of the previous frame; ScreenPng encodes the new one when asked.
            framePng.clear();
            number = ++frame;
        }
        Clock clock = DeviceClock();
        PushEvent("frame", JsonText(json {{"frame", number}, {"clock", clock.local}, {"mode", clock.mode}}));
    }

    // Sends the lines added to a log since the last call and remembers how far it read. Only
    // complete lines become events; an unfinished end waits in logRests.
    void ReadLogLines(const std::string& file)
    {
        std::filesystem::path path = DeviceLogFolder() / file;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        in.seekg(0, std::ios::end);
        uint64_t size = static_cast<uint64_t>(in.tellg());
        uint64_t& offset = logOffsets[file];
        if (size < offset)
            offset = 0;                    // the channel was emptied
        if (size == offset)
            return;
        std::string added(static_cast<size_t>(size - offset), '\0');
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(added.data(), static_cast<std::streamsize>(added.size()));
        // Fewer bytes than expected may arrive if the file shrinks meanwhile; only what was read
        // counts towards the offset.
        added.resize(static_cast<size_t>(in.gcount()));
        offset += added.size();
        // With "ab" left over and "c\nde" added, "abc" is sent and "de" is kept.
        std::string text = logRests[file] + added;
        // Both callers pass only names longer than four characters that end in ".log", so cutting
        // four leaves the channel: "x.log" gives "x".
        std::string channel = file.substr(0, file.size() - 4);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            PushEvent("log", JsonText(json {{"channel", channel}, {"line", text.substr(start, end - start)}}));
        logRests[file] = text.substr(start);
    }

    // Starts each existing log at its present end, so old lines are not sent. A log created later
    // has no entry and is read from 0.
    void SkipExistingLogs()
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DeviceLogFolder(), ec)) {
            std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".log")
                logOffsets[name] = entry.file_size(ec);
        }
    }

    void WatchLoop()
    {
        // The records are read in place, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Stop writes to wakeFd to end the loop, since poll waits without a timeout. File
            // events still pending are then dropped.
            if (fds[1].revents)
                return;
            ssize_t n = read(inotifyFd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            // One read can bring many events; collecting them first means the screen is composed
            // at most once per batch.
            bool surfaces = false;
            std::vector<std::string> logs;
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                std::string name = event->len ? event->name : "";
                if (event->mask & IN_Q_OVERFLOW)
                    surfaces = true;           // events were lost: compose anyway
                else if (event->wd == runWatch && IsSurfaceFileName(name))
                    surfaces = true;
                else if (event->wd == logWatch && name.size() > 4 && name.substr(name.size() - 4) == ".log")
                    logs.push_back(name);
                // Records vary in length: the name after the fixed part takes len bytes, padding
                // included.
                p += sizeof(inotify_event) + event->len;
            }
            if (surfaces)
                TakeScreen(ComposePublishedScreen());
            // A log named twice in a batch does no harm: the second call finds no new bytes, or
            // just the latest ones.
            for (const std::string& log : logs)
                ReadLogLines(log);
        }
    }

    void StreamEvents(const httplib::Request& request, httplib::Response& response)
    {
        uint64_t next;
        {
            std::scoped_lock lock(hub);
            // Noted before the frame is read below: a change in between may then be reported
            // twice, but is not missed.
            next = nextEventId;
        }
        // The stream starts with the current frame, so a new page shows the screen at once.
        Clock clock = DeviceClock();
        // The retry field makes the browser wait 1000 ms before it reconnects.
        std::string first = "retry: 1000\nevent: frame\ndata: " +
                            JsonText(json {{"frame", Frame()}, {"clock", clock.local}, {"mode", clock.mode}}) + "\n\n";
        (void)request;
        response.set_header("Cache-Control", "no-store");
        // httplib calls this provider again and again until it returns false; each call sends one
        // batch and the lambda keeps the position in next.
        response.set_chunked_content_provider("text/event-stream",
            [this, next, first](size_t, httplib::DataSink& sink) mutable {
                if (!first.empty()) {
                    std::string text = std::move(first);
                    // Empty marks the opening record as sent; a moved-from string is not
                    // guaranteed to be empty.
                    first.clear();
                    return sink.write(text.data(), text.size());
                }
                std::string text;
                {
                    std::unique_lock lock(hub);
                    // The wait gives up hub while it sleeps, so events can be queued.
                    newEvent.wait(lock, [&] { return stopping || nextEventId > next; });
                    if (stopping)
                        return false;
                    for (const Event& event : events)
                        if (event.id >= next)
                            text += event.text;
                    next = nextEventId;
                }
                // Written after hub is released, so a slow browser does not hold up the watcher or
                // the other streams.
                return sink.write(text.data(), text.size());
            });
    }
};

ScreenServer::ScreenServer() : m_impl(std::make_unique<Impl>())
{
}

ScreenServer::~ScreenServer()
{
    Stop();
}

bool ScreenServer::Start(const ServeAccess& access, std::string& reason)
{
    Impl& s = *m_impl;
    s.access = access;
    // Non-blocking, so a read with nothing to fetch returns and the loop goes back to poll.
    s.inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    s.wakeFd = eventfd(0, EFD_CLOEXEC);
    if (s.inotifyFd < 0 || s.wakeFd < 0) {
        reason = "cannot watch the device folder";
        return false;
    }
    s.runWatch = inotify_add_watch(s.inotifyFd, DeviceRunFolder().c_str(), IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE);
    s.logWatch = inotify_add_watch(s.inotifyFd, DeviceLogFolder().c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO);
    if (s.runWatch < 0 || s.logWatch < 0 || !WatchScreen()) {
        reason = "cannot watch " + DeviceRunFolder().string();
        return false;
    }
    // The watches are already in place here, so a change made during this setup waits in inotify
    // for the watcher thread.
    s.SkipExistingLogs();
    s.TakeScreen(ComposeDeviceScreen());   // what the processes show now; from here they publish
    s.http.set_payload_max_length(kServeBodyLimit);
    auto handle = [&s](const httplib::Request& request, httplib::Response& response) {
        Answer(HandleServeRequest(RequestOf(request), s.access, s), response);
    };
    // Registered before the ".*" handlers, since httplib takes the first match. It bypasses
    // HandleServeRequest and so checks access itself.
    s.http.Get("/events", [&s](const httplib::Request& request, httplib::Response& response) {
        if (std::optional<ServeResponse> refused = CheckServeAccess(RequestOf(request), s.access))
            return Answer(*refused, response);
        s.StreamEvents(request, response);
    });
    s.http.Get(".*", handle);
    s.http.Post(".*", handle);
    s.http.Put(".*", handle);
    s.http.Delete(".*", handle);
    s.http.Patch(".*", handle);
    s.http.Options(".*", handle);
    // httplib refuses an oversized body before a handler runs, so its 413 gets the server's own
    // error body here; other errors pass unchanged.
    s.http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413)
            Answer(ServeError(413, "the body is larger than 64 KB"), response);
    });
    // Port 0 lets the system pick a free port; a failed bind leaves -1 in s.port.
    if (access.port == 0)
        s.port = s.http.bind_to_any_port(access.address.c_str());
    else
        s.port = s.http.bind_to_port(access.address.c_str(), access.port) ? access.port : -1;
    if (s.port <= 0) {
        reason = "cannot listen on " + access.address + ":" + std::to_string(access.port);
        StopWatchingScreen();
        return false;
    }
    // Puts the real port in place of a requested 0. Done before the threads start, so the handlers
    // can read access without a lock.
    s.access.port = s.port;
    s.watchThread = std::thread([&s] { s.WatchLoop(); });
    s.listenThread = std::thread([&s] { s.http.listen_after_bind(); });
    return true;
}

int ScreenServer::Port() const
{
    return m_impl->port;
}

uint64_t ScreenServer::Frame() const
{
    return m_impl->Frame();
}

void ScreenServer::Wait()
{
    std::unique_lock lock(m_impl->hub);
    // Returns as soon as Stop has begun, possibly before the threads have ended.
    m_impl->stoppedCv.wait(lock, [&] { return m_impl->stopping; });
}

void ScreenServer::Stop()
{
    Impl& s = *m_impl;
    {
        std::scoped_lock lock(s.hub);
        // A second call, such as the destructor's after an explicit Stop, ends here.
        if (s.stopped)
            return;
        s.stopped = true;
        s.stopping = true;
    }
    // Streams sleeping in their provider must see stopping and return false, or the join of the
    // listening thread would wait for them.
    s.newEvent.notify_all();
    s.stoppedCv.notify_all();
    s.http.stop();
    // Not joinable when Start failed or was never called.
    if (s.listenThread.joinable())
        s.listenThread.join();
    if (s.wakeFd >= 0)
        (void)eventfd_write(s.wakeFd, 1);
    if (s.watchThread.joinable())
        s.watchThread.join();
    // Closed only after the join, because the watcher polls both descriptors until it ends.
    if (s.inotifyFd >= 0)
        close(s.inotifyFd);
    if (s.wakeFd >= 0)
        close(s.wakeFd);
    if (s.runWatch >= 0)
        StopWatchingScreen();
}
