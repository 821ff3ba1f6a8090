// device/win/window_geometry.cpp: where windows are and whether they show: client and window
// rectangles, coordinate mapping, moving, sizing, z-order and ShowWindow.
#include "device/win/window_api.h"

#include <algorithm>
#include <vector>

#include "device/base/api_edge.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::Window;

namespace {

// The window's outer rectangle in screen coordinates. A stored rect is relative to the parent's
// client area, so the parent's client origin is added: with a bordered parent at (10, 20) that
// origin is (11, 21), and a child at (5, 5) lands at (16, 26). Callers hold Lock().
RECT ScreenRectOf(const Window& window)
{
    POINT base {0, 0};
    if (Window* parent = window.parent ? User::Find(window.parent) : nullptr)
        base = User::ClientOrigin(*parent);
    return RECT {window.rect.left + base.x, window.rect.top + base.y,
                 window.rect.right + base.x, window.rect.bottom + base.y};
}

} // namespace

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    // The handle is checked first, so a bad one sets the last error even when the output pointer
    // is null as well.
    if (!window || !lpRect)
        return FALSE;
    *lpRect = User::ClientRect(*window);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    if (!window || !lpRect)
        return FALSE;
    *lpRect = ScreenRectOf(*window);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    if (!window || !lpPoint)
        return FALSE;
    // The origin already includes the window's border and its ancestors' offsets, so one addition
    // is enough.
    POINT origin = User::ClientOrigin(*window);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    if (!window || !lpPoint)
        return FALSE;
    // The exact inverse of ClientToScreen: a point sent through both comes back unchanged.
    POINT origin = User::ClientOrigin(*window);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
try {
    // With SWP_NOZORDER the null insert-after handle is never looked at, so the window keeps its
    // place among its siblings.
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
try {
    // These record, under the lock, what really changed; the messages they call for are sent after
    // it is released.
    bool moved = false, sized = false, shown = false, hidden = false;
    RECT client {};
    POINT pos {};
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window)
            return FALSE;
        RECT old = window->rect;
        bool visible = (window->style & WS_VISIBLE) != 0;
        RECT next = old;
        // Moving keeps the old size, and the sizing step builds on its result, so either works
        // alone. From {10, 10, 60, 40}, X = 20, Y = 20, cx = 100, cy = 30 gives {20, 20, 120, 50}:
        // moved, and sized because the width grew from 50 to 100.
        if (!(uFlags & SWP_NOMOVE))
            next = RECT {X, Y, X + (old.right - old.left), Y + (old.bottom - old.top)};
        if (!(uFlags & SWP_NOSIZE))
            next = RECT {next.left, next.top, next.left + std::max(0, cx), next.top + std::max(0, cy)};
        moved = next.left != old.left || next.top != old.top;
        sized = (next.right - next.left) != (old.right - old.left) ||
                (next.bottom - next.top) != (old.bottom - old.top);
        // Must come before the new rect is stored, because it invalidates the place the window is
        // leaving.
        if ((moved || sized) && visible && !(uFlags & SWP_NOREDRAW))
            User::InvalidateUnder(*window);
        window->rect = next;
        // Needs the new rect in place, since the surface takes the window's size.
        if (sized)
            User::AttachSurface(*window);
        if (!(uFlags & SWP_NOZORDER)) {
            std::vector<HWND>& siblings = User::SiblingsOf(*window);
            // Removed before the search, so the position found is right for the insertion. In [A,
            // B, C], putting C after A gives [A, B] and then [A, C, B]. A handle that is not in
            // the list, such as HWND_TOP, puts the window in front.
            std::erase(siblings, hWnd);
            if (hWndInsertAfter == HWND_BOTTOM) {
                siblings.push_back(hWnd);
            } else {
                auto at = std::find(siblings.begin(), siblings.end(), hWndInsertAfter);
                siblings.insert(at == siblings.end() ? siblings.begin() : at + 1, hWnd);
            }
        }
        // VISIBLE holds the state on entry, so at most one of the show and hide branches runs,
        // even when both flags are given.
        if ((uFlags & SWP_SHOWWINDOW) && !visible) {
            window->style |= WS_VISIBLE;
            shown = true;
        }
        if ((uFlags & SWP_HIDEWINDOW) && visible) {
            window->style &= ~static_cast<DWORD>(WS_VISIBLE);
            User::InvalidateUnder(*window);
            hidden = true;
        }
        // Copied out while the window pointer is still good; after the lock only these copies and
        // the handle are used.
        client = User::ClientRect(*window);
        pos = POINT {next.left, next.top};
    }
    if (sized)
        User::Send(hWnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    if (moved)
        User::Send(hWnd, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
    if (shown || hidden)
        User::Send(hWnd, WM_SHOWWINDOW, shown ? TRUE : FALSE, 0);
    // A window that was just hidden needs no repaint of its own; its place in the parent was
    // invalidated above.
    if ((shown || moved || sized) && !(uFlags & SWP_NOREDRAW))
        InvalidateRect(hWnd, nullptr, TRUE);
    User::NoteWindowChange();
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
try {
    bool wasVisible;
    // Every command other than SW_HIDE makes the window visible; the commands differ here only in
    // whether they activate.
    bool show = nCmdShow != SW_HIDE;
    bool activate = show && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE;
    bool topLevel;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window)
            return FALSE;
        wasVisible = (window->style & WS_VISIBLE) != 0;
        // Read under the lock, because the messages sent below may destroy the window.
        topLevel = !window->parent;
        if (wasVisible != show) {
            if (show) {
                window->style |= WS_VISIBLE;
            } else {
                window->style &= ~static_cast<DWORD>(WS_VISIBLE);
                User::InvalidateUnder(*window);
            }
        }
    }
    // Showing a visible window or hiding a hidden one sends no message and repaints nothing.
    if (wasVisible != show) {
        User::Send(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (show)
            InvalidateRect(hWnd, nullptr, TRUE);
        User::NoteWindowChange();
    }
    // Not tied to a change in visibility: showing a top-level window that is already visible still
    // brings it to the foreground.
    if (activate && topLevel)
        SetForegroundWindow(hWnd);
    // The previous visibility, not success: FALSE is the normal result of showing a hidden window.
    return wasVisible ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
