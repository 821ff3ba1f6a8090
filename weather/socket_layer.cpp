// weather/socket_layer.cpp: the worker thread's polling, the hidden window and waiting sends.
#include "weather/socket_layer.h"

#include <chrono>
#include <vector>

namespace {

// Length of a worker round's pause while no socket is connected or one is still waiting for its
// FD_CONNECT.
constexpr int kSleepMs = 100;
constexpr UINT kSendWaitMs = 2000;
// Shares the hidden window's timer ids with the sockets, whose own timers use the socket value, so
// it must differ from any socket in the table.
constexpr UINT_PTR kSendWaitTimer = 0x7FFF0001;

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SOCKET_NOTIFY: SocketLayer::Get().OnNotify(wParam, lParam); return 0;
    case WM_SOCKET_GONE:   return 0;   // Unregister already dropped what was queued for it
    case WM_TIMER:         SocketLayer::Get().OnTimer(wParam); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A fresh look: readable now. Readable with no bytes waiting means the peer closed.
bool ReadableNow(SOCKET s)
{
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(s, &readSet);
    timeval poll = {0, 0};
    return select(0, &readSet, nullptr, nullptr, &poll) > 0;
}

// A return of 0 means "nothing to read" only while FAILED is false, so callers test both.
u_long BytesWaiting(SOCKET s, bool& failed)
{
    u_long waiting = 0;
    failed = ioctlsocket(s, FIONREAD, &waiting) != 0;
    return waiting;
}

} // namespace

SocketLayer& SocketLayer::Get()
{
    static SocketLayer layer;
    return layer;
}

SocketLayer::~SocketLayer()
{
    // The flag is set under the lock but the join runs without it: the worker needs the lock to
    // finish its round and see the flag, so joining while holding it would deadlock.
    std::unique_lock lock(m_lock);
    m_stop = true;
    lock.unlock();
    if (m_worker.joinable())
        m_worker.join();
}

bool SocketLayer::EnsureWindow()
{
    if (m_window && IsWindow(m_window))
        return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = SocketWindowProc;
    wc.lpszClassName = kSocketWindowClass;
    RegisterClassW(&wc);   // already registered by an earlier window: fine
    m_window = CreateWindowExW(0, kSocketWindowClass, u"", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    return m_window != nullptr;
}

bool SocketLayer::Register(SOCKET s, SocketObject* object)
{
    if (!EnsureWindow())
        return false;
    std::unique_lock lock(m_lock);
    // Registering a socket value again replaces its entry with cleared flags. The worker passes
    // over it until SetConnected.
    m_table[s] = Entry{object};
    // The worker clears m_running in the same locked stretch in which it finds the table empty. So
    // either it is still running and will see this entry, or a new one is started here.
    if (m_running)
        return true;
    m_running = true;
    m_stop = false;
    lock.unlock();
    // Assigning to a std::thread that is still joinable terminates the program, so the ended
    // worker is joined first.
    if (m_worker.joinable())
        m_worker.join();            // a worker that ended when the table last ran empty
    m_worker = std::thread([this] { RunWorker(); });
    return true;
}

void SocketLayer::SetConnected(SOCKET s)
{
    std::scoped_lock lock(m_lock);
    auto found = m_table.find(s);
    if (found != m_table.end())
        found->second.connected = true;
}

void SocketLayer::Unregister(SOCKET s)
{
    // Done first, while the window that owns the timer still exists.
    StopTimer(s);
    bool empty = false;
    {
        std::scoped_lock lock(m_lock);
        if (!m_table.erase(s))
            return;
        empty = m_table.empty();
    }
    // Entries are marked, not erased, since this may run inside a handler called from
    // DispatchQueue. Find knows no INVALID_SOCKET, so they are skipped there, even if a new socket
    // later gets the same value.
    for (auto& queued : m_queue)
        if (queued.first == s)
            queued.first = INVALID_SOCKET;
    if (!m_window)
        return;
    PostMessageW(m_window, WM_SOCKET_GONE, s, 0);
    if (empty) {
        // The window lives while sockets exist; the worker ends by itself.
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

SocketObject* SocketLayer::Find(SOCKET s)
{
    std::scoped_lock lock(m_lock);
    auto found = m_table.find(s);
    return found == m_table.end() ? nullptr : found->second.object;
}

void SocketLayer::RunWorker()
{
    std::unique_lock lock(m_lock);
    while (!m_stop && !m_table.empty())
        PollRound(lock);
    m_running = false;
}

// Enters and leaves with the lock held, releasing it to post, sleep and select. The first half
// acts on the flags left by the previous round's select, the second half refreshes them.
void SocketLayer::PollRound(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::pair<SOCKET, LPARAM>> posts;
    bool sleep = true;
    bool anyUnseen = false;
    for (auto& [s, entry] : m_table) {
        if (!entry.connected)
            continue;
        sleep = false;
        if (!entry.nonBlocking) {
            u_long on = 1;
            entry.nonBlocking = ioctlsocket(s, FIONBIO, &on) == 0;
        }
        if (entry.readable) {
            bool failed = false;
            const u_long waiting = BytesWaiting(s, failed);
            // At most one FD_READ is outstanding per socket. Bytes the handler leaves unread make
            // the next select report the socket again, which posts another once readPending is
            // cleared.
            if ((waiting > 0 || failed) && !entry.readPending) {
                entry.readPending = true;
                posts.push_back({s, MAKELPARAM(FD_READ, failed ? WSAGetLastError() : 0)});
            } else if (waiting == 0 && !failed && !entry.closePosted && !entry.readPending &&
                       ReadableNow(s) && BytesWaiting(s, failed) == 0 && !failed) {
                // Readable with nothing to read, and no read handler running: the peer closed.
                entry.closePosted = true;
                posts.push_back({s, MAKELPARAM(FD_CLOSE, 0)});
            }
        }
        // A new socket needs two rounds: the first select can mark it writable, the next round
        // posts FD_CONNECT. If it is readable by then too, its FD_READ is posted ahead of the
        // FD_CONNECT.
        if (!entry.seenReady) {
            anyUnseen = true;
            if (entry.writable) {
                entry.seenReady = true;
                posts.push_back({s, MAKELPARAM(FD_CONNECT, 0)});
            }
        }
    }
    const HWND window = m_window;
    lock.unlock();
    for (const auto& [s, lParam] : posts)
        PostMessageW(window, WM_SOCKET_NOTIFY, s, lParam);
    if (sleep || anyUnseen)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSleepMs));
    lock.lock();

    // The table may have changed while the lock was released, so the sets are built from its
    // present content.
    fd_set readSet, writeSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    for (auto& [s, entry] : m_table) {
        if (!entry.connected || readSet.fd_count == FD_SETSIZE)
            continue;
        if (!entry.closePosted)
            FD_SET(s, &readSet);
        if (!entry.seenReady)
            FD_SET(s, &writeSet);
    }
    // Winsock's select fails when it is given no sockets at all.
    if (readSet.fd_count == 0 && writeSet.fd_count == 0)
        return;
    lock.unlock();
    timeval wait = {0, 1000};
    const int ready = select(0, &readSet, &writeSet, nullptr, &wait);
    lock.lock();
    // A timeout (0) or an error (-1) clears both flags for all entries. A socket added during the
    // select is in neither set and so reads as not ready.
    for (auto& [s, entry] : m_table) {
        entry.readable = ready > 0 && FD_ISSET(s, &readSet);
        entry.writable = ready > 0 && FD_ISSET(s, &writeSet);
    }
}

void SocketLayer::OnNotify(SOCKET s, LPARAM lParam)
{
    m_queue.push_back({s, lParam});
    // A handler that calls Send lets messages through and can get here again. The notification
    // then only joins the queue, so notification handlers do not nest; timer handlers are not held
    // back this way.
    if (m_dispatching)
        return;                     // the running dispatch takes it
    m_dispatching = true;
    DispatchQueue();
    m_dispatching = false;
}

void SocketLayer::DispatchQueue()
{
    while (!m_queue.empty()) {
        // Copied and removed before the handler runs, because the handler may add to the queue or,
        // through Unregister, change it.
        const auto [s, lParam] = m_queue.front();
        m_queue.pop_front();
        SocketObject* object = Find(s);
        if (!object)
            continue;
        const int event = LOWORD(lParam);
        const int error = HIWORD(lParam);
        switch (event) {
        case FD_READ: {
            bool failed = false;
            // An earlier handler may have read these bytes already. OnRead is then skipped, but
            // readPending is still cleared below, or the socket would get no further FD_READ.
            if (BytesWaiting(s, failed) > 0 || failed || error)
                object->OnRead(error);
            // Cleared after the handler: the worker judges a close only while no read runs.
            std::scoped_lock lock(m_lock);
            // Looked up again because OnRead may have unregistered the socket; the object is not
            // touched after its handler.
            auto found = m_table.find(s);
            if (found != m_table.end())
                found->second.readPending = false;
            break;
        }
        case FD_WRITE:   object->OnWrite(error); break;
        case FD_CONNECT: object->OnConnect(error); break;
        case FD_CLOSE:   object->OnClose(error); break;
        }
    }
}

bool SocketLayer::StartTimer(SOCKET s, UINT ms)
{
    // The timer repeats until StopTimer or Unregister; starting it again for the same socket
    // replaces the running one.
    return m_window && SetTimer(m_window, s, ms, nullptr) != 0;
}

void SocketLayer::StopTimer(SOCKET s)
{
    if (m_window)
        KillTimer(m_window, s);
}

void SocketLayer::OnTimer(UINT_PTR id)
{
    if (id == kSendWaitTimer)
        return;                     // the waiting send watches for it itself
    // A timer message already under way when its socket left the table finds no object and is
    // ignored.
    if (SocketObject* object = Find(id))
        object->OnTimer();
}

int SocketLayer::Send(SOCKET s, const char* data, int length)
{
    // The worker may not have reached this socket yet, and on a blocking socket send() would stall
    // the thread instead of returning WSAEWOULDBLOCK.
    u_long on = 1;
    if (ioctlsocket(s, FIONBIO, &on) != 0)
        return SOCKET_ERROR;
    int sent = 0;
    while (sent < length) {
        // send() may take only part: of 1,000 bytes it may accept 600, and the next pass offers
        // the remaining 400 from offset 600.
        const int result = send(s, data + sent, length - sent, 0);
        if (result > 0) {
            sent += result;
            continue;
        }
        if (result == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            return SOCKET_ERROR;
        // Wait for room, letting the thread's other messages through, up to the wait timer.
        if (!m_window || !SetTimer(m_window, kSendWaitTimer, kSendWaitMs, nullptr))
            return SOCKET_ERROR;
        bool writable = false;
        bool expired = false;
        while (!writable && !expired) {
            fd_set writeSet;
            FD_ZERO(&writeSet);
            FD_SET(s, &writeSet);
            timeval poll = {0, 1000};
            writable = select(0, nullptr, &writeSet, nullptr, &poll) > 0;
            MSG msg;
            while (!writable && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // PeekMessageW has taken the quit message out of the queue, so it is posted again
                // for the thread's main loop and the send is given up.
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    expired = true;
                    break;
                }
                if (msg.message == WM_TIMER && msg.hwnd == m_window &&
                    msg.wParam == kSendWaitTimer) {
                    expired = true;
                    break;
                }
                // This can run timer handlers and other window code before Send returns, so a
                // caller must not assume its own state is unchanged afterwards.
                DispatchMessageW(&msg);
            }
        }
        KillTimer(m_window, kSendWaitTimer);
        // Bytes accepted before the wait ran out are not reported; the caller sees only the
        // failure.
        if (!writable) {
            WSASetLastError(WSAEINTR);
            return SOCKET_ERROR;
        }
    }
    return sent;
}
