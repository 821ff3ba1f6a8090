// device/win/message_queue.h: the queue of one thread that owns windows.
// GetMessage and PeekMessage take, in this order:
//   1. messages sent from other threads (delivered to their procedure, not returned);
//   2. posted messages, oldest first, then WM_QUIT once PostQuitMessage was called;
//   3. input, oldest first;
//   4. WM_PAINT for a window of this thread with an update region;
//   5. WM_TIMER for an expired timer of this thread.
// WM_PAINT and WM_TIMER are never stored; they are made when nothing above waits.
// 1. m_lock guards every member; it is never held while a window procedure runs.
// 2. Timers run on the device clock: a timer is due at its start plus its period; taking its
//    WM_TIMER starts the next period from now, so a long jump of virtual time fires it once.
// 3. Waiters are woken by posts, sends, replies and changes of the device clock in this
//    process; they also poll every kPollMs so clock changes by other processes are seen.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "device/win/win_constants.h"

class MessageQueue;

// A message sent from another thread; the sender waits until done.
struct SentMessage {
    MSG msg {};
    LRESULT result = 0;
    bool done = false;                    // guarded by the sender queue's lock
    std::shared_ptr<MessageQueue> sender;
};

struct Timer {
    HWND hwnd = nullptr;                  // nullptr: a thread timer
    UINT_PTR id = 0;
    int64_t periodTicks = 0;
    int64_t dueTicks = 0;
    TIMERPROC proc = nullptr;
};

using MessageMatch = std::function<bool(const MSG&)>;

class MessageQueue {
public:
    static constexpr int kPollMs = 20;

    explicit MessageQueue(DWORD threadId) : m_threadId(threadId) {}
    DWORD ThreadId() const { return m_threadId; }

    void Post(const MSG& msg);
    void PostInput(const MSG& msg);
    void PostQuit(int exitCode);
    void Send(const std::shared_ptr<SentMessage>& sent);
    // Marks a message this queue's thread sent as answered and wakes that thread.
    void Complete(SentMessage& sent, LRESULT result);
    bool IsDone(const SentMessage& sent);

    std::shared_ptr<SentMessage> TakeSent();
    bool TakePosted(MSG& out, const MessageMatch& match, bool remove);
    bool TakeQuit(MSG& out, bool remove);
    bool TakeInput(MSG& out, const MessageMatch& match, bool remove);
    bool TakeTimer(MSG& out, int64_t nowTicks, const MessageMatch& match, bool remove);
    bool HasInputFor(const MessageMatch& match);

    UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc, int64_t nowTicks);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    void DropWindow(HWND hwnd);           // its timers and queued messages go
    // Answers every waiting sent message with 0 (the queue is going away).
    void AbandonSent();

    void Wake();
    uint64_t WakeCount();
    // Waits until the wake count differs from SEEN or MS milliseconds passed.
    void Wait(uint64_t seen, int ms);

private:
    const DWORD m_threadId;
    std::mutex m_lock;
    std::condition_variable m_wake;
    uint64_t m_wakes = 0;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::deque<MSG> m_posted;
    std::deque<MSG> m_input;
    std::optional<int> m_quit;
    std::vector<Timer> m_timers;
    UINT_PTR m_nextThreadTimer = 0x7FF0;
};
