// weather/socket_layer.h: asynchronous sockets for the weather updater. The device's Winsock 1.1
// has no readiness notification, so a worker thread polls with select() and posts what it finds
// to a hidden window of the user-interface thread, whose procedure calls the socket's handlers.
//
// 1. The table maps each registered SOCKET to its SocketObject (not owned); one mutex guards the
//    table and every object's flags. Handlers run on the user-interface thread without the lock.
// 2. The worker thread runs while the table is not empty. Per round, for each connected socket:
//    make it non-blocking; if the last select() found it readable, post FD_READ when bytes wait
//    and none is pending, or FD_CLOSE once when a fresh look still finds it readable with
//    nothing to read and no read handler is running (the peer closed); a socket not yet
//    seen ready costs a 100 ms sleep, and once seen writable gets FD_CONNECT. Then select() on
//    every connected socket with a 1 ms timeout. An empty round sleeps 100 ms.
// 3. Messages go to the window of class "WSAEventWindow", made by the first Register on its
//    thread and destroyed when the table runs empty: WM_SOCKET_NOTIFY (883) wParam the socket,
//    lParam the event (low word) and error (high word); WM_SOCKET_GONE (884) wParam a socket
//    that left the table. The window queues
//    notifications and dispatches the queue; a socket gone meanwhile gets nothing.
// 4. Timers of a socket object run on the hidden window with the socket as their id.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "device/net/winsock.h"
#include "device/win/window_api.h"

inline constexpr UINT WM_SOCKET_NOTIFY = 883;
inline constexpr UINT WM_SOCKET_GONE = 884;
inline constexpr const WCHAR* kSocketWindowClass = u"WSAEventWindow";

#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

// A socket's handlers, called on the user-interface thread. ERROR is a Winsock error or 0.
class SocketObject {
public:
    virtual void OnRead(int /*error*/) {}
    virtual void OnWrite(int /*error*/) {}
    virtual void OnConnect(int /*error*/) {}
    virtual void OnClose(int /*error*/) {}
    virtual void OnTimer() {}

protected:
    ~SocketObject() = default;
};

class SocketLayer {
public:
    static SocketLayer& Get();

    // Adds S to the table (on the user-interface thread) and starts the worker when it is not
    // running. False when the hidden window cannot be made.
    [[nodiscard]] bool Register(SOCKET s, SocketObject* object);
    // From now on the worker watches S.
    void SetConnected(SOCKET s);
    // Takes S out of the table and kills its timer; its pending notifications are dropped.
    void Unregister(SOCKET s);

    // Sends all LENGTH bytes; a send that would block waits on the hidden window (other messages
    // are dispatched) for at most 2,000 ms of device time, then fails with WSAEINTR. Returns
    // the bytes sent or SOCKET_ERROR with WSAGetLastError.
    int Send(SOCKET s, const char* data, int length);

    bool StartTimer(SOCKET s, UINT ms);
    void StopTimer(SOCKET s);
    HWND Window() const { return m_window; }

    // Called by the hidden window's procedure.
    void OnNotify(SOCKET s, LPARAM lParam);
    void OnTimer(UINT_PTR id);

    ~SocketLayer();

private:
    struct Entry {
        SocketObject* object = nullptr;
        bool connected = false;
        bool nonBlocking = false;
        bool seenReady = false;
        bool readable = false;          // results of the last select()
        bool writable = false;
        bool readPending = false;       // FD_READ posted and not yet handled
        bool closePosted = false;
    };

    SocketLayer() = default;
    bool EnsureWindow();
    void RunWorker();
    void PollRound(std::unique_lock<std::mutex>& lock);
    void DispatchQueue();
    SocketObject* Find(SOCKET s);

    std::mutex m_lock;                  // guards m_table, m_running, m_stop and every Entry
    std::map<SOCKET, Entry> m_table;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_worker;
    HWND m_window = nullptr;            // user-interface thread only
    std::deque<std::pair<SOCKET, LPARAM>> m_queue;   // user-interface thread only
    bool m_dispatching = false;         // user-interface thread only
};
