// device/win/input.cpp: stylus delivery, capture, focus, activation and the foreground window.
// The stylus state, capture, focus, active and foreground windows are process-wide and
// guarded by User::Lock().
#include "device/win/input.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/sys/device_clock.h"
#include "device/win/window_api.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::Window;

namespace {

HWND s_capture = nullptr;
HWND s_focus = nullptr;
HWND s_active = nullptr;
HWND s_foreground = nullptr;
// Set by Down and Move, cleared by Up. Moves while it is false are dropped, as a stylus off the
// screen has no position to report.
bool s_stylusDown = false;
POINT s_stylusPoint {};

bool Contains(const RECT& rc, POINT pt)
{
    // Right and bottom edges are outside, so of two rectangles that touch, only one contains a
    // point on their border.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// A group box (the button class's frame type) answers HTTRANSPARENT: the stylus passes through it
// to the controls it frames and to the window beneath.
bool TransparentToStylus(const Window& window)
{
    constexpr DWORD kButtonTypeMask = 0x000F, kGroupBox = 0x0007;
    // The class name must match too, because the low style bits mean something else in other
    // classes. Top-level windows are never transparent here.
    return window.parent && (window.style & kButtonTypeMask) == kGroupBox && window.cls &&
           User::SameName(window.cls->name, u"BUTTON");
}

// The deepest visible, enabled window under PT (in the coordinates WINDOW's rect is in). Siblings
// are tried from the top of the z-order (the front of the list) down.
HWND HitTest(const Window& window, POINT pt)
{
    // A hidden, disabled or transparent window is skipped with all its children, and the search
    // goes on with its siblings and then its parent. A tap on a disabled button thus lands on the
    // window that holds it.
    if (!(window.style & WS_VISIBLE) || (window.style & WS_DISABLED) || !Contains(window.rect, pt) ||
        TransparentToStylus(window))
        return nullptr;
    POINT origin {window.rect.left, window.rect.top};
    // Child rectangles count from inside the frame. For a bordered window at (10,36), the point
    // (30,60) becomes (30 - 11, 60 - 37) = (19,23) for its children.
    if (window.style & (WS_BORDER | WS_DLGFRAME)) {
        origin.x += 1;
        origin.y += 1;
    }
    POINT inner {pt.x - origin.x, pt.y - origin.y};
    for (HWND child : window.children) {
        Window* c = User::Find(child);
        if (!c)
            continue;
        if (HWND hit = HitTest(*c, inner))
            return hit;
    }
    return window.hwnd;
}

// Climbs parent links only; an owned dialog is its own root. An unknown handle, or a parent that
// can't be found, gives nullptr.
HWND RootOf(HWND hwnd)
{
    Window* window = User::Find(hwnd);
    while (window && window->parent)
        window = User::Find(window->parent);
    return window ? window->hwnd : nullptr;
}

} // namespace

namespace User {

POINT LastStylusPoint()
{
    std::scoped_lock lock(Lock());
    return s_stylusPoint;
}

// Clears each role the window holds, so no later input or message goes to a dead handle. It does
// so silently: no capture, focus or activation message is sent and no other window takes over.
void ForgetWindow(HWND hwnd)
{
    std::scoped_lock lock(Lock());
    if (s_capture == hwnd)
        s_capture = nullptr;
    ForgetScrollTrack(hwnd);
    if (s_focus == hwnd)
        s_focus = nullptr;
    if (s_active == hwnd)
        s_active = nullptr;
    if (s_foreground == hwnd)
        s_foreground = nullptr;
}

int CopyText(std::u16string_view text, LPWSTR out, int count)
{
    if (!out || count <= 0)
        return 0;
    // Leaves room for the terminator: a count of 5 copies "Cale" of "Calendar", ends it with 0 and
    // returns 4. A count of 1 writes the terminator alone and returns 0.
    size_t n = std::min(text.size(), static_cast<size_t>(count - 1));
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<int>(n);
}

} // namespace User

// Chooses the target and builds the message under the lock, then posts it to the queue of the
// window's thread. Returns the window that gets it, or nullptr when there is none or a move comes
// without a touch.
HWND InjectStylus(StylusAction action, POINT screen)
{
    std::shared_ptr<MessageQueue> queue;
    MSG msg {};
    {
        std::scoped_lock lock(User::Lock());
        if (action == StylusAction::Move && !s_stylusDown)
            return nullptr;
        s_stylusDown = action != StylusAction::Up;
        // Recorded before the target is looked for, so LastStylusPoint is right even when the
        // stylus hits no window.
        s_stylusPoint = screen;
        // A capturing window gets the input wherever the point lies; hit testing, from the front
        // window back, is for the uncaptured case.
        HWND target = s_capture;
        if (!target) {
            for (HWND top : User::TopLevel()) {
                Window* window = User::Find(top);
                if (window && (target = HitTest(*window, screen)))
                    break;
            }
        }
        Window* window = target ? User::Find(target) : nullptr;
        if (!window)
            return nullptr;
        POINT origin = User::ClientOrigin(*window);
        int x = screen.x - origin.x;
        int y = screen.y - origin.y;
        msg.hwnd = target;
        msg.message = action == StylusAction::Down ? WM_LBUTTONDOWN
                      : action == StylusAction::Move ? WM_MOUSEMOVE : WM_LBUTTONUP;
        msg.wParam = action == StylusAction::Up ? 0 : MK_LBUTTON;
        // With capture the point may lie left of or above the client area. Going through SHORT
        // keeps the sign: -5 is stored as 0xFFFB and GET_X_LPARAM reads -5 again.
        msg.lParam = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                                static_cast<WORD>(static_cast<SHORT>(y)));
        // On a scroll bar, or holding a bar's thumb: the non-client messages, with the screen point.
        int bar = action == StylusAction::Down && !s_capture ? User::ScrollBarAt(*window, POINT {x, y}) : HTNOWHERE;
        // Bars are looked for only on an uncaptured Down. Later moves and the lift reach the bar
        // because its window holds the capture and is tracking the thumb, even when the point has
        // left the bar.
        if (bar != HTNOWHERE || (s_capture == target && User::TracksScrollBar(target))) {
            msg.message = action == StylusAction::Down ? WM_NCLBUTTONDOWN
                          : action == StylusAction::Move ? WM_NCMOUSEMOVE : WM_NCLBUTTONUP;
            msg.wParam = static_cast<WPARAM>(bar != HTNOWHERE ? bar : HTVSCROLL);
            msg.lParam = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)),
                                    static_cast<WORD>(static_cast<SHORT>(screen.y)));
        }
        // Turns ticks into the milliseconds MSG::time counts in: 20,000,000 ticks give 2000.
        msg.time = static_cast<DWORD>(DeviceNowTicks() / 10000);
        msg.pt = screen;
        // The shared pointer keeps the queue alive after the lock is released, even if the window
        // is destroyed before the post.
        queue = window->queue;
    }
    queue->PostInput(msg);
    return msg.hwnd;
}

namespace {

// The window that takes keys: the focus when it lies in the front visible top-level window,
// else that top-level window. Needs User::Lock().
Window* KeyTarget()
{
    HWND front = nullptr;
    for (HWND top : User::TopLevel()) {
        Window* window = User::Find(top);
        if (window && (window->style & WS_VISIBLE)) {
            front = top;
            break;
        }
    }
    if (!front)
        return nullptr;
    // Focus left in a window that is no longer in front is ignored, so keys don't go to a covered
    // window.
    if (s_focus && RootOf(s_focus) == front)
        return User::Find(s_focus);
    return User::Find(front);
}

HWND PostKeyMessages(std::initializer_list<std::pair<UINT, WPARAM>> messages)
{
    std::shared_ptr<MessageQueue> queue;
    HWND target = nullptr;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = KeyTarget();
        if (!window)
            return nullptr;
        target = window->hwnd;
        queue = window->queue;
    }
    // The target is chosen once for the whole list, so a key's down and up reach the same window
    // even if the focus moves between them.
    for (const auto& [message, wParam] : messages) {
        MSG msg {};
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = wParam;
        // The key-up value has repeat count 1 plus bits 30 and 31, which say that the key was down
        // and is now being released. The other messages carry only the repeat count.
        msg.lParam = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1;
        msg.time = static_cast<DWORD>(DeviceNowTicks() / 10000);
        queue->PostInput(msg);
    }
    return target;
}

} // namespace

HWND InjectKey(UINT key)
{
    // No WM_CHAR is posted here; text goes through InjectChar.
    return PostKeyMessages({{WM_KEYDOWN, key}, {WM_KEYUP, key}});
}

HWND InjectChar(char16_t ch)
{
    return PostKeyMessages({{WM_CHAR, ch}});
}

HWND WINAPI SetCapture(HWND hWnd)
try {
    HWND old;
    {
        std::scoped_lock lock(User::Lock());
        if (!User::Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = s_capture;
        s_capture = hWnd;
    }
    // Sent after the lock is released, since the old holder's handler may run for long or call
    // back into these functions. Taking the capture again for the same window sends nothing.
    if (old && old != hWnd)
        User::Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

BOOL WINAPI ReleaseCapture()
try {
    HWND old;
    {
        std::scoped_lock lock(User::Lock());
        // Cleared before the message goes out, so GetCapture within the handler already returns
        // null. Without a capture the call still succeeds.
        old = s_capture;
        s_capture = nullptr;
    }
    if (old)
        User::Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HWND WINAPI GetCapture()
try {
    std::scoped_lock lock(User::Lock());
    return s_capture;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

// Bit 0 of the handle asks for the window's last active owned popup (its open dialog).
BOOL WINAPI SetForegroundWindow(HWND hWnd)
try {
    // The flag bit is stripped before any lookup: 0x1001 asks for the popup of window 0x1000.
    HWND wanted = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hWnd) & ~uintptr_t {1});
    bool popup = (reinterpret_cast<uintptr_t>(hWnd) & 1) != 0;
    HWND old;
    {
        std::scoped_lock lock(User::Lock());
        // A child's handle is accepted and stands for its top-level window.
        HWND root = RootOf(wanted);
        if (!root) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (popup) {
            // The list runs front to back, so the visible owned popup nearest the front is taken;
            // with none, the window itself comes forward.
            for (HWND top : User::TopLevel()) {
                Window* w = User::Find(top);
                if (w && w->owner == root && (w->style & WS_VISIBLE)) {
                    root = top;
                    break;
                }
            }
        }
        std::vector<HWND>& tops = User::TopLevel();
        // Erasing before inserting moves the entry instead of duplicating it. KeepTopmostInFront
        // then has to run, because the insert may have put an ordinary window ahead of the topmost
        // ones.
        std::erase(tops, root);
        tops.insert(tops.begin(), root);
        User::KeepTopmostInFront();
        old = s_active;
        s_foreground = root;
        s_active = root;
        wanted = root;
    }
    User::NoteWindowChange();
    // Compares with the resolved top-level window, so raising the active one again sends no
    // WM_ACTIVATE. The old window is told first (0, inactive), then the new one (1, active).
    if (old != wanted) {
        if (old && User::Find(old))
            User::Send(old, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(wanted));
        User::Send(wanted, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(old));
    }
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HWND WINAPI GetForegroundWindow()
try {
    std::scoped_lock lock(User::Lock());
    return s_foreground;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI SetActiveWindow(HWND hWnd)
try {
    // Read first, as SetForegroundWindow replaces it. A null result can mean failure or that no
    // window was active before.
    HWND old = GetActiveWindow();
    if (!SetForegroundWindow(hWnd))
        return nullptr;
    return old;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI GetActiveWindow()
try {
    std::scoped_lock lock(User::Lock());
    return s_active;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI SetFocus(HWND hWnd)
try {
    HWND old;
    {
        std::scoped_lock lock(User::Lock());
        // Null is allowed and takes the focus away from every window.
        if (hWnd && !User::Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = s_focus;
        // No messages for an unchanged focus, so a handler that sets the focus to its own window
        // again doesn't loop.
        if (old == hWnd)
            return old;
        s_focus = hWnd;
    }
    // The new focus is stored by now, so GetFocus in either handler returns hWnd. The loser is
    // told before the winner, and is skipped if it no longer exists.
    if (old && User::Find(old))
        User::Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd)
        User::Send(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI GetFocus()
try {
    std::scoped_lock lock(User::Lock());
    return s_focus;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI WindowFromPoint(POINT Point)
try {
    std::scoped_lock lock(User::Lock());
    // Uses the same hit test as the stylus but ignores capture, so the two can name different
    // windows during a drag.
    for (HWND top : User::TopLevel()) {
        Window* window = User::Find(top);
        if (!window)
            continue;
        if (HWND hit = HitTest(*window, Point))
            return hit;
    }
    return nullptr;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
try {
    // A window not known here is first asked of the remote side, before the lock is taken. The
    // local lookup is then repeated under the lock, because the window must be found while its
    // fields are read.
    if (!User::Find(hWnd)) {
        User::RemoteWindows* remote = User::Remote();
        std::optional<User::RemoteWindowInfo> info = hWnd && remote ? remote->Describe(hWnd) : std::nullopt;
        if (info) {
            if (lpdwProcessId)
                *lpdwProcessId = info->pid;
            return info->threadId;
        }
    }
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpdwProcessId)
        *lpdwProcessId = User::OwnerProcessOf(hWnd);
    return window->threadId;
} catch (...) {
    return FailedAtEdge<DWORD>(0);
}

// A 240 x 320 Pocket PC screen; a full-screen window's client area leaves the 26-pixel
// navigation bar at the top.
int WINAPI GetSystemMetrics(int nIndex)
try {
    switch (nIndex) {
    case SM_CXSCREEN:     return User::kScreenWidth;
    case SM_CYSCREEN:     return User::kScreenHeight;
    case SM_CXVSCROLL:    return 13;
    case SM_CYHSCROLL:    return 13;
    case SM_CYCAPTION:    return 26;
    case SM_CXBORDER:     return 1;
    case SM_CYBORDER:     return 1;
    case SM_CXDLGFRAME:   return 1;
    case SM_CYDLGFRAME:   return 1;
    case SM_CXICON:       return 32;
    case SM_CYICON:       return 32;
    case SM_CYMENU:       return 26;
    case SM_CXFULLSCREEN: return 240;
    // The screen height less the navigation bar: 320 - 26 = 294.
    case SM_CYFULLSCREEN: return 294;
    case SM_CXDOUBLECLK:  return 4;
    case SM_CYDOUBLECLK:  return 4;
    case SM_CXEDGE:       return 2;
    case SM_CYEDGE:       return 2;
    case SM_CXSMICON:     return 16;
    case SM_CYSMICON:     return 16;
    }
    // An index not listed gives 0 without setting an error.
    return 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}
