// device/win/message_queue.cpp: one thread's posted, input and sent messages and its timers.
#include "device/win/message_queue.h"

#include <chrono>

namespace {
// Holds one thread's pending work in separate containers under a single mutex. A change that
// should end a wait raises m_wakes under the lock and then notifies. A waiter reads WakeCount,
// looks for work and passes that count to Wait, so work arriving in between is not missed. Sent
// messages travel between two queues: they are taken from the receiver's and completed on the
// sender's.
constexpr int64_t kTicksPerMs = 10000;
constexpr UINT kMinimumElapseMs = 10;
} // namespace

void MessageQueue::Post(const MSG& msg)
{
    {
        std::scoped_lock lock(m_lock);
        m_posted.push_back(msg);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void MessageQueue::PostInput(const MSG& msg)
{
    {
        std::scoped_lock lock(m_lock);
        m_input.push_back(msg);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void MessageQueue::PostQuit(int exitCode)
{
    {
        std::scoped_lock lock(m_lock);
        // One slot, not a list: a second call before the quit is taken replaces the exit code.
        m_quit = exitCode;
        ++m_wakes;
    }
    m_wake.notify_all();
}

void MessageQueue::Send(const std::shared_ptr<SentMessage>& sent)
{
    {
        std::scoped_lock lock(m_lock);
        m_sent.push_back(sent);
        ++m_wakes;
    }
    m_wake.notify_all();
}

void MessageQueue::Complete(SentMessage& sent, LRESULT result)
{
    {
        std::scoped_lock lock(m_lock);
        // Called on the sender's queue. Result and flag change under the lock that IsDone takes,
        // so once IsDone is true the sender can read the result without it.
        sent.result = result;
        sent.done = true;
        ++m_wakes;
    }
    m_wake.notify_all();
}

bool MessageQueue::IsDone(const SentMessage& sent)
{
    std::scoped_lock lock(m_lock);
    return sent.done;
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent()
{
    std::scoped_lock lock(m_lock);
    if (m_sent.empty())
        return nullptr;
    auto sent = m_sent.front();
    m_sent.pop_front();
    return sent;
}

namespace {
// Needs m_lock. Takes the oldest match, not the front: with a move and then a key queued, a key
// filter takes the key and leaves the move in place.
bool TakeFrom(std::deque<MSG>& queue, MSG& out, const MessageMatch& match, bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!match(*it))
            continue;
        out = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}
} // namespace

bool MessageQueue::TakePosted(MSG& out, const MessageMatch& match, bool remove)
{
    std::scoped_lock lock(m_lock);
    return TakeFrom(m_posted, out, match, remove);
}

bool MessageQueue::TakeQuit(MSG& out, bool remove)
{
    std::scoped_lock lock(m_lock);
    // The optional tells exit code 0 from no quit at all.
    if (!m_quit)
        return false;
    out = MSG {};
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(*m_quit);
    if (remove)
        m_quit.reset();
    return true;
}

bool MessageQueue::TakeInput(MSG& out, const MessageMatch& match, bool remove)
{
    std::scoped_lock lock(m_lock);
    return TakeFrom(m_input, out, match, remove);
}

bool MessageQueue::HasInputFor(const MessageMatch& match)
{
    std::scoped_lock lock(m_lock);
    for (const MSG& msg : m_input)
        if (match(msg))
            return true;
    return false;
}

bool MessageQueue::TakeTimer(MSG& out, int64_t nowTicks, const MessageMatch& match, bool remove)
{
    std::scoped_lock lock(m_lock);
    Timer* best = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.dueTicks > nowTicks)
            continue;
        // The message is built before the choice so that the filter can judge a timer like a
        // stored message.
        MSG msg {};
        msg.hwnd = timer.hwnd;
        msg.message = WM_TIMER;
        msg.wParam = timer.id;
        msg.lParam = reinterpret_cast<LPARAM>(timer.proc);
        if (!match(msg))
            continue;
        // The timer overdue longest wins: with due ticks 100 and 80 at tick 120, the one due at 80
        // is taken. On a tie the earlier entry stays.
        if (!best || timer.dueTicks < best->dueTicks)
            best = &timer;
    }
    if (!best)
        return false;
    out = MSG {};
    out.hwnd = best->hwnd;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->proc);
    // A timer of 1 second due at 10 s and taken at 65 s is next due at 66 s. When only peeked at,
    // it stays due.
    if (remove)
        best->dueTicks = nowTicks + best->periodTicks;
    return true;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc,
                                int64_t nowTicks)
{
    std::scoped_lock lock(m_lock);
    if (!hwnd) {
        // The first thread timer gets 0x7FF1. As the id is new each time, a repeated call adds a
        // timer instead of replacing one.
        id = ++m_nextThreadTimer;   // a thread timer ignores the id asked for
    } else {
        std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    }
    // An elapse of 0 or 3 becomes 10 ms, or 100000 ticks; with a period of zero the timer would be
    // due again as soon as it was taken.
    if (elapseMs < kMinimumElapseMs)
        elapseMs = kMinimumElapseMs;
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.periodTicks = static_cast<int64_t>(elapseMs) * kTicksPerMs;
    timer.dueTicks = nowTicks + timer.periodTicks;
    timer.proc = proc;
    m_timers.push_back(timer);
    ++m_wakes;
    m_wake.notify_all();
    // A window timer with id 0 is stored under 0 but reported as 1, because 0 means failure to the
    // caller. KillTimer still needs 0 for it.
    return hwnd && id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    std::scoped_lock lock(m_lock);
    return std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

// Sent messages stay in the queue, since their senders are waiting and still need an answer.
void MessageQueue::DropWindow(HWND hwnd)
{
    std::scoped_lock lock(m_lock);
    std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(m_posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(m_input, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void MessageQueue::AbandonSent()
{
    std::deque<std::shared_ptr<SentMessage>> sent;
    {
        std::scoped_lock lock(m_lock);
        // The list is moved out first because Complete locks the sender's queue; this way two
        // queue locks are never held together.
        sent.swap(m_sent);
    }
    for (auto& s : sent)
        s->sender->Complete(*s, 0);
}

void MessageQueue::Wake()
{
    {
        std::scoped_lock lock(m_lock);
        ++m_wakes;
    }
    m_wake.notify_all();
}

uint64_t MessageQueue::WakeCount()
{
    std::scoped_lock lock(m_lock);
    return m_wakes;
}

void MessageQueue::Wait(uint64_t seen, int ms)
{
    std::unique_lock lock(m_lock);
    // The condition is tested before sleeping and after each wakeup. A timeout is not reported, so
    // the caller must look for work again.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_wakes != seen; });
}
