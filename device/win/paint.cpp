// device/win/paint.cpp: update regions and the paint cycle's bookkeeping. A window's update
// region is kept as one rectangle (the union of what was invalidated) in client coordinates,
// with a flag that asks for WM_ERASEBKGND before the next paint.
#include "device/win/window_api.h"

#include <algorithm>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/rect_math.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::Window;

namespace {

using Gdi::Intersect;
using Gdi::IsEmpty;

// Tracks which part of each window needs painting and gets WM_PAINT to it. InvalidateRect grows
// the update rectangle through AddUpdate and then wakes the queues of the windows it touched;
// their threads find the window through WindowNeedingPaint when nothing more urgent waits.
// UpdateWindow skips the queue and sends WM_PAINT straight to the windows of the calling thread.
// ValidateRect shrinks or clears the rectangle, which ends the requests. User::Lock() is released
// before queues are woken or messages sent.
RECT Union(const RECT& a, const RECT& b)
{
    return RECT {std::min(a.left, b.left), std::min(a.top, b.top),
                 std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Adds RC (client coordinates) to the window's update region; a parent without
// WS_CLIPCHILDREN passes the part that covers each child on to it. Needs User::Lock().
void AddUpdate(Window& window, RECT rc, bool erase, std::vector<std::shared_ptr<MessageQueue>>& wake)
{
    // Clipping keeps the update region inside the client area and ends the recursion: a part that
    // misses the window changes and wakes nothing.
    rc = Intersect(rc, User::ClientRect(window));
    if (IsEmpty(rc))
        return;
    // Without a pending region the old rectangle must not count. With one, (0,0,10,10) and
    // (50,50,60,60) become (0,0,60,60), including the space between.
    window.update = window.hasUpdate ? Union(window.update, rc) : rc;
    window.hasUpdate = true;
    // Once asked for, erasing stays due, even if later calls do not ask for it.
    window.erase = window.erase || erase;
    wake.push_back(window.queue);
    if (window.style & WS_CLIPCHILDREN)
        return;
    for (HWND hwnd : window.children) {
        Window* child = User::Find(hwnd);
        if (!child)
            continue;
        RECT part = Intersect(rc, child->rect);
        if (IsEmpty(part))
            continue;
        // A border moves the child's client origin one pixel in. For a bordered child at left 20,
        // a part from 20 to 30 becomes -1 to 9, and the clipping in the next call makes it 0 to 9.
        int inset = (child->style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
        int dx = child->rect.left + inset;
        int dy = child->rect.top + inset;
        AddUpdate(*child, RECT {part.left - dx, part.top - dy, part.right - dx, part.bottom - dy},
                  erase, wake);
    }
}

// Needs User::Lock(). Parents come before their children, and a hidden window hides its whole
// subtree. A window of another thread is passed over, but its children are still searched.
HWND FindNeedingPaint(HWND hwnd, DWORD threadId, const MessageMatch& match)
{
    Window* window = User::Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE))
        return nullptr;
    if (window->hasUpdate && window->threadId == threadId) {
        // The filter sees the WM_PAINT that would be returned, so window and range filters apply
        // to paints too.
        MSG msg {};
        msg.hwnd = hwnd;
        msg.message = WM_PAINT;
        if (match(msg))
            return hwnd;
    }
    for (HWND child : window->children)
        if (HWND found = FindNeedingPaint(child, threadId, match))
            return found;
    return nullptr;
}

void UpdateTree(HWND hwnd)
{
    bool paint = false;
    std::vector<HWND> children;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::Find(hwnd);
        if (!window)
            return;
        paint = window->hasUpdate && User::IsVisibleThroughAncestors(*window) &&
                window->threadId == User::CurrentThreadId();
        // Copied before the send, because painting may change the child list; a child destroyed
        // meanwhile is skipped when its own call finds no window.
        children = window->children;
    }
    if (paint)
        User::Send(hwnd, WM_PAINT, 0, 0);
    for (HWND child : children)
        UpdateTree(child);
}

} // namespace

namespace User {

HWND WindowNeedingPaint(DWORD threadId, const MessageMatch& match)
{
    std::scoped_lock lock(Lock());
    for (HWND top : TopLevel())
        if (HWND found = FindNeedingPaint(top, threadId, match))
            return found;
    return nullptr;
}

} // namespace User

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
try {
    std::vector<std::shared_ptr<MessageQueue>> wake;
    {
        std::scoped_lock lock(User::Lock());
        if (!hWnd) {
            for (HWND top : User::TopLevel())
                if (Window* window = User::Find(top))
                    AddUpdate(*window, User::ClientRect(*window), bErase != FALSE, wake);
        } else {
            Window* window = User::Find(hWnd);
            if (!window) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            AddUpdate(*window, lpRect ? *lpRect : User::ClientRect(*window), bErase != FALSE, wake);
        }
    }
    // Done without the lock, so a woken thread can take it right away to look for the window. A
    // queue listed twice is merely woken twice.
    for (auto& queue : wake)
        queue->Wake();
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

// A rectangle that covers the update region, or a full-width or full-height band at one of
// its edges, takes that part away; other parts stay (the region is one rectangle).
BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!window->hasUpdate)
        return TRUE;
    RECT& u = window->update;
    if (lpRect) {
        const RECT& r = *lpRect;
        bool fullWidth = r.left <= u.left && r.right >= u.right;
        bool fullHeight = r.top <= u.top && r.bottom >= u.bottom;
        // With an update region of (0,0,100,100), validating (0,0,100,40) moves the top to 40. A
        // band from 30 to 60 touches neither edge and changes nothing. A rectangle that covers
        // everything makes the region empty here.
        if (fullWidth && r.top <= u.top && r.bottom > u.top)
            u.top = std::min(u.bottom, r.bottom);
        else if (fullWidth && r.bottom >= u.bottom && r.top < u.bottom)
            u.bottom = std::max(u.top, r.top);
        else if (fullHeight && r.left <= u.left && r.right > u.left)
            u.left = std::min(u.right, r.right);
        else if (fullHeight && r.right >= u.right && r.left < u.right)
            u.right = std::max(u.left, r.left);
        if (!IsEmpty(u))
            return TRUE;
    }
    // Reached with no rectangle given or nothing left over; the pending erase goes with the
    // region.
    window->hasUpdate = false;
    window->erase = false;
    window->update = RECT {};
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
try {
    (void)bErase;                          // erasing happens in BeginPaint
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (lpRect)
        *lpRect = window->hasUpdate ? window->update : RECT {};
    return window->hasUpdate ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI UpdateWindow(HWND hWnd)
try {
    if (!User::Find(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    UpdateTree(hWnd);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
try {
    (void)hrgnUpdate;                      // regions are rectangles here; lprcUpdate serves
    if (hWnd && !User::Find(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_VALIDATE)
        ValidateRect(hWnd, lprcUpdate);
    // Runs last, so it paints what is left after the flags above. RDW_ERASENOW also causes a full
    // paint, and a null window gets no immediate one.
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && hWnd)
        UpdateWindow(hWnd);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}
