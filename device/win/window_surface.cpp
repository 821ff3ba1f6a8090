// device/win/window_surface.cpp: surfaces of top-level windows, window contexts, the paint
// cycle's BeginPaint/EndPaint, the default erase and the composed screen.
// A window context draws into its top-level window's surface at the window's client origin,
// limited to its client area cut by every ancestor's client area (nothing when the window is
// not visible). Siblings and children are not clipped out: later painting draws over them.
// Borders (WS_BORDER, WS_DLGFRAME) are one black pixel, drawn when the screen is composed.
#include "device/win/screen.h"

#include <algorithm>
#include <atomic>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_objects.h"
#include "device/gdi/rect_math.h"
#include "device/win/window_api.h"
#include "device/win/window_internal.h"

using User::kScreenHeight;
using User::kScreenWidth;
using User::Window;

namespace {

using Gdi::Intersect;

// Gives programs device contexts that draw into the surface of the top-level window above theirs,
// and builds the screen picture from those surfaces. BeginPaint and GetDC take their context from
// MakeWindowDc, which works out origin and clip under User::Lock(). EndPaint and ReleaseDC delete
// the context and then, through NoteDrawn, tell the installed hook which top-level window was
// drawn. ComposeScreen copies the surfaces back to front and adds the borders.
Window* RootOf(Window* window)
{
    while (window && window->parent)
        window = User::Find(window->parent);
    return window;
}

std::atomic<SurfaceDrawnHook> s_drawnHook {nullptr};

// Holds the lock only to find the root, then hands the hook a handle instead of a pointer, which
// could dangle once the lock is released. A window that is already gone has no root, so the hook
// is not called.
void NoteDrawn(HWND hwnd)
{
    SurfaceDrawnHook hook = s_drawnHook.load();
    if (!hook)
        return;
    HWND top = nullptr;
    {
        std::scoped_lock lock(User::Lock());
        Window* root = RootOf(User::Find(hwnd));
        top = root ? root->hwnd : nullptr;
    }
    if (top)
        hook(top);
}

std::shared_ptr<Surface>& DesktopSurface()
{
    static auto* desktop = new std::shared_ptr<Surface>(std::make_shared<Surface>(kScreenWidth, kScreenHeight));
    return *desktop;
}

// A context for the window's client area (with NONCLIENT: and its border and scroll bars, in
// client coordinates); needs User::Lock().
HDC MakeWindowDc(Window& window, const RECT* limit, bool nonClient = false)
{
    Window* root = RootOf(&window);
    if (!root || !root->surface)
        return nullptr;
    POINT client = User::ClientOrigin(window);
    // The surface's pixel (0, 0) is the root's outer corner: a client origin of (14, 40) on the
    // screen under a root at (10, 30) gives (4, 10).
    POINT origin {client.x - root->rect.left, client.y - root->rect.top};
    RECT clip = User::ClientRect(window);
    if (nonClient) {
        int bar = GetSystemMetrics(SM_CXVSCROLL);
        int inset = (window.style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
        // With a border, WS_VSCROLL and a bar 13 wide, a 100 x 50 client area becomes (-1, -1,
        // 114, 51).
        clip = RECT {-inset, -inset, clip.right + ((window.style & WS_VSCROLL) ? bar : 0) + inset,
                     clip.bottom + ((window.style & WS_HSCROLL) ? bar : 0) + inset};
    }
    for (Window* w = &window; w && w->parent; w = User::Find(w->parent)) {
        Window* parent = User::Find(w->parent);
        if (!parent)
            break;
        POINT p = User::ClientOrigin(*parent);
        RECT area = User::ClientRect(*parent);
        // The ancestor's area is moved into this window's client coordinates before the cut. A 50
        // x 50 parent area at screen (10, 20), with this client origin at (40, 30), becomes (-30,
        // -10, 20, 40).
        clip = Intersect(clip, RECT {area.left + p.x - client.x, area.top + p.y - client.y,
                                     area.right + p.x - client.x, area.bottom + p.y - client.y});
    }
    // A hidden window still gets a context, but with an empty clip, so its paint code runs and
    // changes no pixel.
    if (!User::IsVisibleThroughAncestors(window))
        clip = RECT {};
    if (limit)
        clip = Intersect(clip, *limit);
    HDC hdc = Gdi::CreateSurfaceDc(root->surface, origin, clip, window.hwnd);
    if (window.recording)
        Gdi::SetDcRecorder(hdc, window.recording);
    return hdc;
}

void DrawBorders(Surface& screen, HWND hwnd)
{
    Window* window = User::Find(hwnd);
    if (!window || !(window->style & WS_VISIBLE))
        return;
    if (window->style & (WS_BORDER | WS_DLGFRAME)) {
        POINT o = User::ClientOrigin(*window);
        // The client origin lies one pixel inside the border, so going back by 1 finds the outer
        // corner. Right and bottom are exclusive: a width of 100 from x = 10 sets columns 10 and
        // 109.
        RECT r {o.x - 1, o.y - 1, o.x - 1 + (window->rect.right - window->rect.left),
                o.y - 1 + (window->rect.bottom - window->rect.top)};
        for (int x = r.left; x < r.right; ++x)
            for (int y : {r.top, static_cast<int>(r.bottom - 1)})
                if (screen.Contains(x, y))
                    screen.Set(x, y, 0);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x : {r.left, static_cast<int>(r.right - 1)})
                if (screen.Contains(x, y))
                    screen.Set(x, y, 0);
    }
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it)
        DrawBorders(screen, *it);
}

} // namespace

namespace User {

HDC MakeNonClientDc(Window& window)
{
    return MakeWindowDc(window, nullptr, true);
}

void AttachSurface(Window& window)
{
    if (window.parent)
        return;
    int w = window.rect.right - window.rect.left, h = window.rect.bottom - window.rect.top;
    // An existing Surface is resized in place, so contexts that share it keep drawing into the one
    // the window shows.
    if (!window.surface)
        window.surface = std::make_shared<Surface>(w, h);
    else
        window.surface->Resize(w, h);
}

bool EraseBackground(HWND hwnd, HDC hdc)
{
    HBRUSH brush = nullptr;
    RECT client {};
    {
        // Brush and size are copied under the lock; the fill runs after it is released. A missing
        // window, class or brush gives false, which means nothing was erased.
        std::scoped_lock lock(Lock());
        Window* window = Find(hwnd);
        if (!window || !window->cls)
            return false;
        brush = window->cls->wc.hbrBackground;
        client = ClientRect(*window);
    }
    if (!brush)
        return false;
    return FillRect(hdc, &client, brush) != 0;
}

// Runs an empty paint cycle, because BeginPaint is what clears the update state and sends a due
// erase.
void PaintNothing(HWND hwnd)
{
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps))
        EndPaint(hwnd, &ps);
}

} // namespace User

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
try {
    HDC hdc;
    bool erase;
    RECT paint;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::Find(hWnd);
        if (!window || !lpPaint) {
            SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The update state is taken and cleared before WM_ERASEBKGND goes out, so whatever the
        // window procedure invalidates meanwhile is not wiped here.
        paint = window->hasUpdate ? window->update : RECT {};
        erase = window->hasUpdate && window->erase;
        window->hasUpdate = false;
        window->erase = false;
        window->update = RECT {};
        hdc = MakeWindowDc(*window, &paint);
    }
    if (!hdc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *lpPaint = PAINTSTRUCT {};
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = paint;
    // Sent after the lock is released, since it runs a window procedure. fErase becomes TRUE only
    // when an erase was due and the procedure answered 0, which leaves the erasing to the program.
    lpPaint->fErase = erase && User::Send(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    return hdc;
} catch (...) {
    return FailedAtEdge<HDC>(nullptr);
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
try {
    if (!lpPaint)
        return FALSE;
    BOOL done = DeleteDC(lpPaint->hdc);
    User::PaintNonClient(hWnd);
    NoteDrawn(hWnd);
    return done;
} catch (...) {
    return FailedAtEdge(FALSE);
}

HDC WINAPI GetDC(HWND hWnd)
try {
    if (!hWnd)
        return Gdi::CreateSurfaceDc(DesktopSurface(), POINT {0, 0},
                                    RECT {0, 0, kScreenWidth, kScreenHeight}, nullptr);
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return MakeWindowDc(*window, nullptr);
} catch (...) {
    return FailedAtEdge<HDC>(nullptr);
}

HDC WINAPI GetWindowDC(HWND hWnd)
try {
    return GetDC(hWnd);
} catch (...) {
    return FailedAtEdge<HDC>(nullptr);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
try {
    int released = DeleteDC(hDC) ? 1 : 0;
    // A null window stands for the desktop surface, which has no top-level window to report.
    if (hWnd)
        NoteDrawn(hWnd);
    return released;
} catch (...) {
    return FailedAtEdge<int>(0);
}

Surface ComposeScreen()
{
    Surface screen(kScreenWidth, kScreenHeight);
    std::scoped_lock lock(User::Lock());
    const std::vector<HWND>& tops = User::TopLevel();
    // Back to front, so a nearer window overwrites those behind it. Borders go on before the next
    // window is copied, so that window can cover them too.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* window = User::Find(*it);
        if (!window || !(window->style & WS_VISIBLE) || !window->surface)
            continue;
        const Surface& s = *window->surface;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (screen.Contains(x + window->rect.left, y + window->rect.top))
                    screen.Set(x + window->rect.left, y + window->rect.top, s.Get(x, y));
        DrawBorders(screen, *it);
    }
    return screen;
}

bool SaveScreenPng(const std::filesystem::path& path)
{
    return SavePng(ComposeScreen(), path);
}

void SetSurfaceDrawnHook(SurfaceDrawnHook hook)
{
    s_drawnHook.store(hook);
}

// A second call returns the same list. MakeWindowDc attaches it while creating a context, so
// recording starts with the contexts made after this call.
std::shared_ptr<DisplayList> RecordWindow(HWND hwnd)
{
    std::scoped_lock lock(User::Lock());
    Window* window = User::Find(hwnd);
    if (!window)
        return nullptr;
    if (!window->recording)
        window->recording = std::make_shared<DisplayList>();
    return window->recording;
}

// Drops the window's reference only; a caller that still holds the list keeps what was recorded.
void StopRecordingWindow(HWND hwnd)
{
    std::scoped_lock lock(User::Lock());
    if (Window* window = User::Find(hwnd))
        window->recording.reset();
}
