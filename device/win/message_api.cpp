// device/win/message_api.cpp: sending, posting, taking and dispatching messages; registered
// messages; timers.
#include "device/win/window_api.h"

#include <string>
#include <unordered_set>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/sys/device_clock.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::Window;

namespace {

// Moves messages between callers, per-thread queues and window procedures, and adds registered
// message numbers and timers on top. Posting finds the window's queue under User::Lock(), lets the
// lock go, then stamps and queues the message. GetMessageW and PeekMessageW both go through
// TryTake, which first runs messages sent by other threads and then tries the queue's sources in
// order. Send calls the procedure directly on the window's own thread; from another thread it
// queues a SentMessage and waits, still answering messages sent to the waiting thread. Windows not
// found in this process are handed to User::Remote() when there is one.
thread_local int s_sendDepth = 0;          // cross-thread sends being handled on this thread

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

// Ten thousand device ticks make a millisecond, so 25,000,000 ticks give 2500. The cast keeps the
// low 32 bits, so the value wraps after about 49.7 days.
DWORD DeviceMilliseconds()
{
    return static_cast<DWORD>(DeviceNowTicks() / 10000);
}

// Delivers every message other threads sent to this thread.
void DeliverSent(MessageQueue& queue)
{
    while (std::shared_ptr<SentMessage> sent = queue.TakeSent()) {
        // A counter, not a flag: the procedure may itself send to another thread, and that wait
        // runs DeliverSent again inside this call.
        ++s_sendDepth;
        const MSG& m = sent->msg;
        LRESULT result = User::CallProcedure(User::ProcOf(m.hwnd), m.hwnd, m.message, m.wParam, m.lParam);
        --s_sendDepth;
        // Completion goes through the sender's queue because its lock guards done and its waiter
        // must be woken. It comes last, when the result is known.
        sent->sender->Complete(*sent, result);
    }
}

// What one GetMessageW or PeekMessageW call accepts. The window set is a snapshot made once by
// MakeFilter, so Matches needs no User::Lock().
struct Filter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;
    std::unordered_set<HWND> windows;      // the filter window and its descendants

    // Two zeros mean no range at all. Otherwise both ends are included: 0x100 to 0x102 accepts
    // WM_KEYDOWN (0x100) and WM_CHAR (0x102).
    bool InRange(UINT msg) const { return (min == 0 && max == 0) || (msg >= min && msg <= max); }
    bool Matches(const MSG& m) const
    {
        if (!InRange(m.message))
            return false;
        if (hwnd == HWND_THREAD_ONLY)
            return m.hwnd == nullptr;
        return !hwnd || windows.count(m.hwnd) > 0;
    }
};

// Needs User::Lock(). A handle that names no window adds nothing, which is how MakeFilter notices
// a bad filter window.
void AddDescendants(HWND hwnd, std::unordered_set<HWND>& out)
{
    Window* window = User::Find(hwnd);
    if (!window)
        return;
    out.insert(hwnd);
    for (HWND child : window->children)
        AddDescendants(child, out);
}

// False when the hwnd filter names no window of this process.
bool MakeFilter(HWND hwnd, UINT min, UINT max, Filter& filter)
{
    filter.hwnd = hwnd;
    filter.min = min;
    filter.max = max;
    // Matches decides these two cases from the handle alone, so the window set stays empty.
    if (!hwnd || hwnd == HWND_THREAD_ONLY)
        return true;
    std::scoped_lock lock(User::Lock());
    AddDescendants(hwnd, filter.windows);
    return !filter.windows.empty();
}

// Uses the device clock, the one that timers run on, so message times and timer periods agree.
void Stamp(MSG& msg)
{
    msg.time = DeviceMilliseconds();
    msg.pt = User::LastStylusPoint();
}

// Posts the message with its time and stylus point to QUEUE.
void PostStamped(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg {hwnd, message, wParam, lParam, 0, {}};
    Stamp(msg);
    queue.Post(msg);
}

// One pass over the queue in its order; true when OUT holds a message.
bool TryTake(MessageQueue& queue, MSG& out, const Filter& filter, bool remove)
{
    // Sent messages pass no filter, so procedures can run here even when the call then finds
    // nothing to return.
    DeliverSent(queue);
    MessageMatch match = [&filter](const MSG& m) { return filter.Matches(m); };
    if (queue.TakePosted(out, match, remove))
        return true;
    // WM_QUIT belongs to no window, so a filter on a window leaves it waiting, and so does a
    // message range without it.
    if ((!filter.hwnd || filter.hwnd == HWND_THREAD_ONLY) && filter.InRange(WM_QUIT) &&
        queue.TakeQuit(out, remove)) {
        Stamp(out);
        return true;
    }
    if (queue.TakeInput(out, match, remove))
        return true;
    if (filter.InRange(WM_PAINT)) {
        // Nothing is taken away here, whatever REMOVE says: the same window is reported again
        // until its update region is validated.
        if (HWND hwnd = User::WindowNeedingPaint(queue.ThreadId(), match)) {
            out = MSG {};
            out.hwnd = hwnd;
            out.message = WM_PAINT;
            Stamp(out);
            return true;
        }
    }
    if (queue.TakeTimer(out, DeviceNowTicks(), match, remove)) {
        Stamp(out);
        return true;
    }
    return false;
}

bool PostTo(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The shared pointer keeps the queue alive once the lock is released, even if the window is
    // destroyed before the post.
    std::shared_ptr<MessageQueue> queue;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::Find(hWnd);
        if (window)
            queue = window->queue;
    }
    if (!queue) {
        User::RemoteWindows* remote = User::Remote();
        if (remote && remote->IsWindow(hWnd))
            return remote->Post(hWnd, Msg, wParam, lParam);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    PostStamped(*queue, hWnd, Msg, wParam, lParam);
    return true;
}

// Returns a copy, so a broadcast can walk it without the lock while procedures create or destroy
// windows.
std::vector<HWND> TopLevelWindows()
{
    std::scoped_lock lock(User::Lock());
    return User::TopLevel();
}

// The queue that keeps the timers of HWND: its thread's, or this thread's for a thread timer
// (HWND null). nullptr, with the last error set, when HWND is not a window.
std::shared_ptr<MessageQueue> TimerQueue(HWND hwnd)
{
    if (!hwnd)
        return User::CurrentQueue();
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return window->queue;
}

} // namespace

namespace User {

// Copies the window's queue, procedure and thread under the lock and releases it before calling,
// as the procedure may run for long or destroy the window. An empty answer from a remote window
// becomes 0.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<MessageQueue> target;
    WNDPROC proc = nullptr;
    DWORD thread = 0;
    {
        std::scoped_lock lock(Lock());
        Window* window = Find(hwnd);
        if (window) {
            target = window->queue;
            proc = window->proc;
            thread = window->threadId;
        }
    }
    if (!target) {
        RemoteWindows* remote = Remote();
        if (remote && hwnd && remote->IsWindow(hwnd))
            return remote->Send(hwnd, msg, wParam, lParam).value_or(0);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (thread == CurrentThreadId())
        return CallProcedure(proc, hwnd, msg, wParam, lParam);
    return SendAcrossThreads(*target, CurrentQueue(), MSG {hwnd, msg, wParam, lParam, 0, {}},
                             IfGone::KeepWaiting);
}

// Queues the message for the target thread and loops until it is answered. The waiting thread
// keeps handling what is sent to it, so two threads that send to each other both get their
// answers.
LRESULT SendAcrossThreads(MessageQueue& target, const std::shared_ptr<MessageQueue>& self,
                          const MSG& msg, IfGone ifGone)
{
    auto sent = std::make_shared<SentMessage>();
    sent->msg = msg;
    sent->sender = self;
    target.Send(sent);
    for (;;) {
        // Read before the checks: an answer that arrives after them has already changed the count,
        // so Wait returns at once instead of sleeping through it.
        uint64_t seen = self->WakeCount();
        if (self->IsDone(*sent))
            return sent->result;
        DeliverSent(*self);
        // The reply may have come while DeliverSent was running procedures.
        if (self->IsDone(*sent))
            return sent->result;
        // The caller may give up once the window is gone. The target thread can still hold the
        // message, which stays valid because it is shared.
        if (ifGone == IfGone::AnswerZero) {
            std::scoped_lock lock(Lock());
            if (!Find(msg.hwnd))
                return 0;
        }
        self->Wait(seen, MessageQueue::kPollMs);
    }
}

} // namespace User

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    if (hWnd == HWND_BROADCAST) {
        for (HWND hwnd : TopLevelWindows())
            User::Send(hwnd, Msg, wParam, lParam);
        return 0;
    }
    return User::Send(hWnd, Msg, wParam, lParam);
} catch (...) {
    return FailedAtEdge<LRESULT>(0);
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    // A thread message for the caller itself; DispatchMessageW drops it, so the message loop has
    // to handle it.
    if (!hWnd) {
        PostStamped(*User::CurrentQueue(), nullptr, Msg, wParam, lParam);
        return TRUE;
    }
    if (hWnd == HWND_BROADCAST) {
        for (HWND hwnd : TopLevelWindows())
            PostTo(hwnd, Msg, wParam, lParam);
        // Succeeds even if a window disappeared between the snapshot and its post.
        return TRUE;
    }
    return PostTo(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    std::shared_ptr<MessageQueue> queue = User::QueueOf(idThread);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PostStamped(*queue, nullptr, Msg, wParam, lParam);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

void WINAPI PostQuitMessage(int nExitCode)
try {
    User::CurrentQueue()->PostQuit(nExitCode);
} catch (...) {
    FailedAtEdge();
}

// Has three results: TRUE for a message, FALSE for WM_QUIT and -1 for a bad argument, so a loop
// that tests only for nonzero goes on after an error.
BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
try {
    Filter filter;
    if (!lpMsg || !MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, filter)) {
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::shared_ptr<MessageQueue> queue = User::CurrentQueue();
    for (;;) {
        // As in SendAcrossThreads, the count is read before looking, so a message posted after
        // TryTake ends the wait immediately.
        uint64_t seen = queue->WakeCount();
        if (TryTake(*queue, *lpMsg, filter, true))
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        queue->Wait(seen, MessageQueue::kPollMs);
    }
} catch (...) {
    return FailedAtEdge<BOOL>(-1);
}

// Makes one pass and does not wait. Unlike GetMessageW it returns TRUE for WM_QUIT, so the caller
// must look at the message itself.
BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
try {
    Filter filter;
    if (!lpMsg || !MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, filter)) {
        SetLastError(lpMsg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<MessageQueue> queue = User::CurrentQueue();
    return TryTake(*queue, *lpMsg, filter, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Key-down of a letter, digit or space becomes the character it types (no shift state).
BOOL WINAPI TranslateMessage(const MSG* lpMsg)
try {
    if (!lpMsg || lpMsg->message != WM_KEYDOWN)
        return FALSE;
    WPARAM key = lpMsg->wParam;
    WPARAM ch = 0;
    // Virtual key codes of letters equal their capitals: 'A' (0x41) becomes 0x41 - 0x41 + 0x61 =
    // 0x61, 'a'.
    if (key >= 'A' && key <= 'Z')
        ch = key - 'A' + 'a';
    else if ((key >= '0' && key <= '9') || key == ' ' || key == '\r' || key == '\b')
        ch = key;
    // Posted messages are taken before input, so the character arrives before the next key or
    // stylus event in the input queue.
    if (ch)
        PostMessageW(lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    // A timer with a callback bypasses the window procedure. This test precedes the one for a null
    // window because thread timers have none.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        try {
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, DeviceMilliseconds());
        } catch (...) {
            WriteDeviceLog("win", "timer procedure threw");
        }
        return 0;
    }
    if (!lpMsg->hwnd)
        return 0;                          // a thread message has no procedure
    WNDPROC proc = User::ProcOf(lpMsg->hwnd);
    if (!proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return User::CallProcedure(proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Counts only deliveries from other threads; a send within one thread calls the procedure directly
// and leaves this FALSE.
BOOL WINAPI InSendMessage()
try {
    return s_sendDepth > 0 ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// One number per name on the whole device (names compare without regard to ASCII case),
// kept in store.db so every process gets the same.
UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString)
try {
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("win_messages",
            "CREATE TABLE IF NOT EXISTS registered_messages("
            " name TEXT PRIMARY KEY COLLATE NOCASE, number INTEGER NOT NULL UNIQUE);")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    std::string name = WideToUtf8(lpString);
    // Lookup, choice of the next number and insert share one transaction, so the name and its
    // number are stored together or not at all.
    Transaction tx(*store);
    if (!tx.Ok()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    {
        Statement find(*store, "SELECT number FROM registered_messages WHERE name = ?1;");
        if (find.Ok() && find.Bind(1, name).Step() == Statement::Result::Row)
            return static_cast<UINT>(find.Int(0));
    }
    // Numbers go up from 0xC000: with 0xC000 and 0xC001 stored, the next name gets 0xC002. After
    // 0xFFFF, the 16384th number, registration fails.
    int64_t next = kFirstRegisteredMessage;
    {
        Statement max(*store, "SELECT MAX(number) FROM registered_messages;");
        if (max.Ok() && max.Step() == Statement::Result::Row && !max.IsNull(0))
            next = max.Int(0) + 1;
    }
    if (next > kLastRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    Statement insert(*store, "INSERT INTO registered_messages(name, number) VALUES(?1, ?2);");
    // The number is given out only after the commit, so a caller holds no number that other
    // processes cannot find.
    if (!insert.Ok() || !insert.Bind(1, name).Bind(2, next).Run() || !tx.Commit()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return static_cast<UINT>(next);
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
try {
    // A window's timer lives in the queue of the thread that owns the window, even when another
    // thread sets it.
    std::shared_ptr<MessageQueue> queue = TimerQueue(hWnd);
    if (!queue)
        return 0;
    return queue->SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc, DeviceNowTicks());
} catch (...) {
    return FailedAtEdge<UINT_PTR>(0);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
try {
    // The same window must be given as in SetTimer, since it selects both the queue and the timer.
    std::shared_ptr<MessageQueue> queue = TimerQueue(hWnd);
    if (!queue)
        return FALSE;
    if (!queue->KillTimer(hWnd, uIDEvent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
