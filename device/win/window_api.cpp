// device/win/window_api.cpp: classes, creation and destruction, the window tree, text, window
// longs and the default procedure.
#include "device/win/window_api.h"

#include <algorithm>
#include <optional>
#include <string>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::kScreenHeight;
using User::kScreenWidth;
using User::Window;

namespace {

// What the window directory knows of a window that is not this process's.
std::optional<User::RemoteWindowInfo> DescribeRemote(HWND hwnd)
{
    // The directory is optional: with none set, or for a null handle, the answer is nullopt, and
    // the caller chooses its own failure result.
    User::RemoteWindows* remote = User::Remote();
    return hwnd && remote ? remote->Describe(hwnd) : std::nullopt;
}

// Null becomes an empty view, because building a u16string_view from a null pointer is undefined.
// Window text from CreateWindowExW and WM_SETTEXT comes through here.
std::u16string_view ViewOf(LPCWSTR text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Resolves a class given by name or by atom. The class table owns the result, so callers hold
// Lock() for as long as they use it. An atom is looked up without regard to INSTANCE.
User::WindowClass* ClassFor(LPCWSTR name, HINSTANCE instance)
{
    // Null has to be ruled out first: its high bits are zero, so IS_INTRESOURCE would take it for
    // atom 0.
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
        return User::FindClassByAtom(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
    return User::FindClass(name, instance);
}

// WM_DESTROY goes to the window first, then to its children.
void SendDestroy(HWND hwnd)
{
    Window* window = User::Find(hwnd);
    if (!window)
        return;
    // Set before the message goes out, so that a DestroyWindow call from inside the WM_DESTROY
    // handler returns TRUE at once and does not start a second teardown.
    window->destroying = true;
    User::Send(hwnd, WM_DESTROY, 0, 0);
    // The procedure can run any code, even free the window, so the earlier pointer is not used
    // again before a new lookup.
    window = User::Find(hwnd);
    if (!window)
        return;
    // A copy, since a handler may add or remove children during the walk. A child that has gone by
    // its turn fails the Find at the top of the call.
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        SendDestroy(child);
}

// WM_NCDESTROY goes to the children first; then the window is freed.
void SendNcDestroyAndFree(HWND hwnd)
{
    Window* window = User::Find(hwnd);
    if (!window)
        return;
    // The copy is needed here because freeing each child makes RemoveWindow erase it from this
    // very list.
    std::vector<HWND> children = window->children;
    for (HWND child : children)
        SendNcDestroyAndFree(child);
    User::Send(hwnd, WM_NCDESTROY, 0, 0);
    User::ForgetWindow(hwnd);
    // The object has left the table but lives on in GONE until the end of the block, so its class
    // and queue can still be reached. If the procedure already freed the window, GONE is null and
    // the class count is not lowered twice.
    std::unique_ptr<Window> gone = User::RemoveWindow(hwnd);
    if (gone) {
        // Undoes the increment in CreateWindowExW; UnregisterClassW refuses a class while this
        // count is above zero.
        if (gone->cls)
            --gone->cls->windows;
        if (gone->queue)
            gone->queue->DropWindow(hwnd);
    }
}

} // namespace

namespace User {

Window* FindOrFail(HWND hwnd)
{
    // Find drops its own lock on return, so a caller that goes on to read the window's fields must
    // already hold Lock().
    Window* window = Find(hwnd);
    if (!window)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

void InvalidateUnder(const Window& window)
{
    // The rectangle is already in the parent's client coordinates and is passed on unchanged. It
    // is read at the time of the call, so a window about to move needs this before its rect is
    // replaced.
    if (window.parent)
        InvalidateRect(window.parent, &window.rect, TRUE);
}

} // namespace User

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass)
try {
    // The name must be a real string, not an atom. Negative extra sizes are refused because
    // CreateWindowExW turns cbWndExtra into an unsigned slot count, where -8 would become a huge
    // number.
    if (!lpWndClass || !lpWndClass->lpszClassName || IS_INTRESOURCE(lpWndClass->lpszClassName) ||
        !lpWndClass->lpfnWndProc || lpWndClass->cbWndExtra < 0 || lpWndClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One lock spans the search and the insertion, so two threads cannot both register the same
    // class. FindClass and AddClass lock again inside it, which the recursive mutex allows.
    std::scoped_lock lock(User::Lock());
    User::WindowClass* existing = User::FindClass(lpWndClass->lpszClassName, lpWndClass->hInstance);
    // FindClass can fall back to a class of another instance, and that is no duplicate: two
    // instances may each register the same name.
    if (existing && existing->instance == lpWndClass->hInstance) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return User::AddClass(*lpWndClass)->atom;
} catch (...) {
    // When the handler runs, the body's locals are already destroyed, the lock among them. The
    // other calls that end this way differ only in the failure value they pass.
    return FailedAtEdge<ATOM>(0);
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance)
try {
    std::scoped_lock lock(User::Lock());
    User::WindowClass* cls = ClassFor(lpClassName, hInstance);
    // The lookup may have found another instance's class, by fallback or by atom; only the
    // instance that registered a class can remove it.
    if (!cls || cls->instance != hInstance) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows keep a raw pointer to their class, so it must outlive the last of them.
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    return User::RemoveClass(cls) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass)
try {
    std::scoped_lock lock(User::Lock());
    User::WindowClass* cls = ClassFor(lpClassName, hInstance);
    if (!cls || !lpWndClass) {
        // A missing class is reported ahead of a null output pointer when both are true.
        SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *lpWndClass = cls->wc;
    // AddClass cleared the stored name pointer, so the caller gets back the value it asked with,
    // which may be an atom.
    lpWndClass->lpszClassName = lpClassName;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount)
try {
    {
        // The inner block ends the lock before the directory of other processes' windows is asked.
        std::scoped_lock lock(User::Lock());
        if (Window* window = User::Find(hWnd))
            return User::CopyText(window->cls->name, lpClassName, nMaxCount);
    }
    std::optional<User::RemoteWindowInfo> remote = DescribeRemote(hWnd);
    if (!remote) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return User::CopyText(remote->cls, lpClassName, nMaxCount);
} catch (...) {
    return FailedAtEdge<int>(0);
}

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                            DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                            HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
try {
    // A unique_lock rather than a scoped_lock, because it has to be released halfway, before the
    // first message is sent.
    std::unique_lock lock(User::Lock());
    User::WindowClass* cls = ClassFor(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Find knows just this process's windows, so a window of another process cannot serve as
    // parent or owner.
    Window* parent = hWndParent ? User::Find(hWndParent) : nullptr;
    if (hWndParent && !parent) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if ((dwStyle & WS_CHILD) && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->cls = cls;
    window->text = std::u16string(ViewOf(lpWindowName));
    window->style = dwStyle;
    window->exStyle = dwExStyle;
    bool child = (dwStyle & WS_CHILD) != 0;
    // hWndParent is stored as parent for a child and as owner for anything else, never as both.
    // GetParent and DestroyWindow rely on this split.
    window->parent = child ? hWndParent : nullptr;
    window->owner = child ? nullptr : hWndParent;
    // CW_USEDEFAULT in x also discards y, and in nWidth also discards nHeight. A top-level window
    // then gets the full 240 by 320 screen, a child an empty size.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (nWidth == CW_USEDEFAULT) {
        nWidth = child ? 0 : kScreenWidth;
        nHeight = child ? 0 : kScreenHeight;
    }
    // Negative sizes count as 0, so right and bottom never fall short of left and top: x = 10 with
    // nWidth = -5 gives left 10, right 10.
    window->rect = RECT {x, y, x + std::max(0, nWidth), y + std::max(0, nHeight)};
    window->proc = cls->wc.lpfnWndProc;
    // For a child the menu argument carries the control's id; a top-level window gets id 0.
    window->id = child ? reinterpret_cast<LONG_PTR>(hMenu) : 0;
    window->instance = hInstance;
    // Extra bytes are kept as one LONG_PTR per four bytes, rounded up: cbWndExtra = 10 gives (10 +
    // 3) / 4 = 3 slots, reached with the indexes 0, 4 and 8.
    window->extra.assign(static_cast<size_t>((cls->wc.cbWndExtra + 3) / 4), 0);
    // The creating thread owns the window: DestroyWindow refuses other threads, and GetWindowTextW
    // sends its message only on this one.
    window->threadId = User::CurrentThreadId();
    window->queue = User::CurrentQueue();
    Window* added = User::AddWindow(std::move(window));
    HWND hwnd = added->hwnd;
    ++cls->windows;
    // The front of a sibling list is the top of the z-order. A new child therefore starts behind
    // its siblings, while a new top-level window starts in front.
    if (child)
        parent->children.push_back(hwnd);
    else
        User::TopLevel().insert(User::TopLevel().begin(), hwnd);
    // Must follow the insertion: it moves a new ordinary window back behind the topmost ones.
    User::KeepTopmostInFront();
    User::AttachSurface(*added);
    // Procedures run without the lock and may destroy windows, so from here on only the handle is
    // used; ADDED and PARENT could dangle.
    lock.unlock();

    // The structure lists its members in the reverse of this call's argument order, hence height
    // before width and y before x. The sizes and position are those left after the defaults were
    // filled in.
    CREATESTRUCTW cs {lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, y, x,
                      static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
    // WM_NCCREATE first (the controls make their state there); its answer is not asked.
    User::Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!User::Find(hwnd))
        return nullptr;
    if (User::Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // A window that answers WM_CREATE with -1 refuses to exist. The error is set after
        // DestroyWindow, so that nothing done during the teardown replaces it.
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!User::Find(hwnd))
        return nullptr;                    // destroyed while being created
    // WM_SIZE reports the client area, not the outer size: a 100 by 50 window with a border and no
    // scroll bars reports 98 by 48.
    RECT client {};
    GetClientRect(hwnd, &client);
    User::Send(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    User::Send(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (dwStyle & WS_VISIBLE)
        InvalidateRect(hwnd, nullptr, TRUE);
    User::NoteWindowChange();
    return hwnd;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

BOOL WINAPI DestroyWindow(HWND hWnd)
try {
    std::vector<HWND> owned;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window)
            return FALSE;
        // Only the thread that created the window may destroy it.
        if (window->threadId != User::CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A nested call made while the window is being torn down reports success and leaves the
        // work to the outer call.
        if (window->destroying)
            return TRUE;
        // Done now, while the window's parent and rectangle can still be read.
        if (window->style & WS_VISIBLE)
            User::InvalidateUnder(*window);
        // Children have a null owner, so this finds just the top-level windows owned by this one.
        // They are collected first and destroyed after the lock is released, because destroying
        // sends messages.
        for (HWND other : User::AllWindows())
            if (Window* w = User::Find(other); w && w->owner == hWnd)
                owned.push_back(other);
    }
    for (HWND popup : owned)
        DestroyWindow(popup);
    // Two passes, so that the whole tree still exists while WM_DESTROY goes round. For parent P
    // with child C the order is WM_DESTROY to P, then C, then WM_NCDESTROY to C, then P, each
    // freed after its own.
    SendDestroy(hWnd);
    SendNcDestroyAndFree(hWnd);
    User::NoteWindowChange();
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI IsWindow(HWND hWnd)
try {
    // Uses Find and not FindOrFail, since a dead handle is a normal answer here and should not set
    // the last error.
    if (User::Find(hWnd))
        return TRUE;
    User::RemoteWindows* remote = User::Remote();
    return hWnd && remote && remote->IsWindow(hWnd) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
try {
    {
        std::scoped_lock lock(User::Lock());
        if (Window* window = User::Find(hWnd))
            return User::IsVisibleThroughAncestors(*window) ? TRUE : FALSE;
    }
    // A window of another process: its own style and those of its ancestors there.
    for (std::optional<User::RemoteWindowInfo> w = DescribeRemote(hWnd); w; w = DescribeRemote(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!w->parent)
            return TRUE;
    }
    // Reached for an unknown handle, or when an ancestor can no longer be described; both count as
    // not visible.
    return FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    // Looks at the window's own style bit alone: a child of a disabled parent still reports
    // enabled.
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
try {
    bool wasDisabled;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window)
            return FALSE;
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // Already in the requested state: nothing changes and no WM_ENABLE is sent. The result
        // tells whether the window was disabled before the call, not whether the call worked.
        if (wasDisabled == !bEnable)
            return wasDisabled ? TRUE : FALSE;
        if (bEnable)
            window->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            window->style |= WS_DISABLED;
    }
    // A disabled window must not go on holding the capture. This waits until the lock is released.
    if (!bEnable && GetCapture() == hWnd)
        ReleaseCapture();
    User::Send(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hWnd);
    // Follows parent links upward, so grandchildren count, but owned popups and the window itself
    // do not.
    while (window && window->parent) {
        if (window->parent == hWndParent)
            return TRUE;
        window = User::Find(window->parent);
    }
    return FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HWND WINAPI GetParent(HWND hWnd)
try {
    {
        std::scoped_lock lock(User::Lock());
        if (Window* window = User::Find(hWnd))
            return window->parent ? window->parent : window->owner;
    }
    std::optional<User::RemoteWindowInfo> remote = DescribeRemote(hWnd);
    if (!remote) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return remote->parent ? remote->parent : remote->owner;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd)
try {
    // A handle known neither here nor to the directory falls through to FindOrFail below, which
    // sets the error.
    if (!User::Find(hWnd)) {
        User::RemoteWindows* remote = User::Remote();
        if (hWnd && remote && remote->IsWindow(hWnd))
            return remote->Related(hWnd, uCmd);
    }
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    if (!window)
        return nullptr;
    if (uCmd == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front();
    if (uCmd == GW_OWNER)
        return window->owner;
    // A reference to the live list, so the lock has to last until the answer is read. With
    // siblings [A, B, C], next of B is C, previous of B is A, and next of C is null.
    const std::vector<HWND>& siblings = User::SiblingsOf(*window);
    auto at = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:  return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:  return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:  return at == siblings.begin() || at == siblings.end() ? nullptr : *(at - 1);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
try {
    {
        std::scoped_lock lock(User::Lock());
        // The list runs front to back, so the frontmost match wins, and this process's windows
        // come before those of others. A null class or title matches anything; both compare
        // without regard to ASCII case.
        for (HWND hwnd : User::TopLevel()) {
            Window* window = User::Find(hwnd);
            if (!window)
                continue;
            if (lpClassName && !User::SameName(window->cls->name, lpClassName))
                continue;
            if (lpWindowName && !User::SameName(window->text, lpWindowName))
                continue;
            return hwnd;
        }
    }
    if (User::RemoteWindows* remote = User::Remote())
        return remote->FindTopLevel(lpClassName, lpWindowName);
    return nullptr;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
try {
    if (!User::Find(hWnd)) {
        if (std::optional<User::RemoteWindowInfo> remote = DescribeRemote(hWnd))
            return lpString && nMaxCount > 0 ? User::CopyText(remote->text, lpString, nMaxCount) : 0;
    }
    DWORD thread;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window || !lpString || nMaxCount <= 0)
            return 0;
        thread = window->threadId;
        // Another thread's window is answered from the stored text, with no message sent to it. On
        // the window's own thread WM_GETTEXT is sent instead, so its procedure can supply the
        // text.
        if (thread != User::CurrentThreadId())
            return User::CopyText(window->text, lpString, nMaxCount);
    }
    return static_cast<int>(User::Send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
} catch (...) {
    return FailedAtEdge<int>(0);
}

int WINAPI GetWindowTextLengthW(HWND hWnd)
try {
    {
        // Reads the stored text and sends no WM_GETTEXTLENGTH: DefWindowProcW answers that message
        // by calling this function, so sending it from here would recurse without end.
        std::scoped_lock lock(User::Lock());
        if (Window* window = User::Find(hWnd))
            return static_cast<int>(window->text.size());
    }
    std::optional<User::RemoteWindowInfo> remote = DescribeRemote(hWnd);
    if (!remote)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return remote ? static_cast<int>(remote->text.size()) : 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString)
try {
    if (!User::FindOrFail(hWnd))
        return FALSE;
    // The text is stored by DefWindowProcW, so a procedure that handles WM_SETTEXT without passing
    // it on leaves the stored title as it was.
    return User::Send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex)
try {
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hWnd);
    if (!window)
        return 0;
    switch (nIndex) {
    case GWL_WNDPROC:    return reinterpret_cast<LONG_PTR>(window->proc);
    case GWL_HINSTANCE:  return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_ID:         return window->id;
    // The cast through LONG extends the sign: a style with the top bit set, 0x80000000, comes back
    // as a negative number.
    case GWL_STYLE:      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:    return static_cast<LONG>(window->exStyle);
    case GWL_USERDATA:   return window->userData;
    }
    // Non-negative indexes are byte offsets in steps of four: 8 selects slot 2, while 6 is
    // refused.
    if (nIndex >= 0 && nIndex % 4 == 0 && static_cast<size_t>(nIndex / 4) < window->extra.size())
        return window->extra[static_cast<size_t>(nIndex / 4)];
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
} catch (...) {
    return FailedAtEdge<LONG_PTR>(0);
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
try {
    LONG_PTR old = 0;
    bool styleChanged = false;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hWnd);
        if (!window)
            return 0;
        switch (nIndex) {
        case GWL_WNDPROC:
            // A window always keeps a procedure; with a null one CallProcedure would answer 0 to
            // every message.
            if (!dwNewLong) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(window->proc);
            window->proc = reinterpret_cast<WNDPROC>(dwNewLong);
            // The old procedure is what a subclassing caller later hands to CallWindowProcW.
            return old;
        case GWL_ID:
            old = window->id;
            window->id = dwNewLong;
            return old;
        case GWL_STYLE:
            old = static_cast<LONG>(window->style);
            window->style = static_cast<DWORD>(dwNewLong);
            styleChanged = true;
            break;
        case GWL_EXSTYLE:
            old = static_cast<LONG>(window->exStyle);
            window->exStyle = static_cast<DWORD>(dwNewLong);
            break;
        case GWL_USERDATA:
            old = window->userData;
            window->userData = dwNewLong;
            return old;
        default:
            if (nIndex >= 0 && nIndex % 4 == 0 && static_cast<size_t>(nIndex / 4) < window->extra.size()) {
                LONG_PTR& slot = window->extra[static_cast<size_t>(nIndex / 4)];
                old = slot;
                slot = dwNewLong;
                return old;
            }
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
    }
    // Sent after the lock is released, since the procedure runs here. Only GWL_STYLE gets this far
    // with the flag set; an extended style change returns without a message.
    if (styleChanged) {
        User::Send(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
        User::NoteWindowChange();
    }
    return old;
} catch (...) {
    return FailedAtEdge<LONG_PTR>(0);
}

// The 32-bit calls cannot carry this host's pointers: procedures go through the ...Ptr calls.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex)
try {
    if (nIndex == GWL_WNDPROC || nIndex == GWL_HINSTANCE || nIndex == GWL_HWNDPARENT) {
        // A bad handle takes precedence over the bad index in the reported error.
        SetLastError(User::Find(hWnd) ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
} catch (...) {
    return FailedAtEdge<LONG>(0);
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
try {
    if (nIndex == GWL_WNDPROC || nIndex == GWL_HINSTANCE || nIndex == GWL_HWNDPARENT) {
        SetLastError(User::Find(hWnd) ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The 32-bit value is sign-extended on its way in, so -1 stays -1 in the wider slot.
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
} catch (...) {
    return FailedAtEdge<LONG>(0);
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    // Calls the given procedure directly, not the window's current one, which is how a subclass
    // reaches the procedure it replaced.
    return User::CallProcedure(lpPrevWndFunc, hWnd, Msg, wParam, lParam);
} catch (...) {
    return FailedAtEdge<LRESULT>(0);
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    switch (Msg) {
    case WM_SETTEXT: {
        {
            // The inner block frees the lock before the change hook is called.
            std::scoped_lock lock(User::Lock());
            Window* window = User::Find(hWnd);
            if (!window)
                return FALSE;
            window->text = std::u16string(ViewOf(reinterpret_cast<LPCWSTR>(lParam)));
        }
        User::NoteWindowChange();
        return TRUE;
    }
    case WM_GETTEXT: {
        std::scoped_lock lock(User::Lock());
        Window* window = User::Find(hWnd);
        // Ruling out a zero size here keeps CopyText's rule that its capacity is at least 1.
        if (!window || !lParam || wParam == 0)
            return 0;
        return User::CopyText(window->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: return GetWindowTextLengthW(hWnd);
    case WM_NCCREATE:      return TRUE;
    case WM_CLOSE:         DestroyWindow(hWnd); return 0;
    case WM_ERASEBKGND:    return User::EraseBackground(hWnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    // The empty paint cycle validates the window; without it the update region would remain and
    // the window would go on asking for paint.
    case WM_PAINT:         User::PaintNothing(hWnd); return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:   User::NonClientStylus(hWnd, Msg, wParam, lParam); return 0;
    }
    // Also the default answer to WM_CREATE, where anything but -1 lets the creation go on.
    return 0;
} catch (...) {
    return FailedAtEdge<LRESULT>(0);
}
