// device/win/scroll_bar.cpp: the scroll bars of windows (drawn in the non-client strip at the
// right and bottom of the window, after each paint of the window) and the SCROLLBAR control.
// A bar is an arrow box at each end, the track between them and the thumb on the track.
#include "device/win/scroll_bar.h"

#include <algorithm>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "device/win/window_internal.h"
#include "device/win/window_manager.h"

using User::ScrollBarState;
using User::Window;

namespace {

// Lays out, draws and operates scroll bars from the ScrollBarState that a window keeps for each
// bar. Layout turns that state into pixels for both drawing and stylus hits, so the two agree.
// Stylus messages from the control's procedure and from NonClientStylus meet in Stylus, which
// remembers a thumb drag in s_track and tells the owner with WM_VSCROLL or WM_HSCROLL. The bar
// does not change its own position: the owner answers by calling SetScrollInfo, which clamps,
// stores and redraws. State and drag are read and changed under User::Lock(), which is released
// before messages go out.
constexpr int kMinThumb = 8;

// Where the parts of a bar lie along its length (pixels from its start).
struct BarLayout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;
};

// The highest position, at which the last page just fills the view: range 0 to 99 with page 10
// gives 99 - 9 = 90. Page 0 or 1 gives the full maximum, and a page larger than the range gives
// the minimum.
int MaxPos(const ScrollBarState& s)
{
    return std::max(s.min, s.max - std::max(static_cast<int>(s.page) - 1, 0));
}

BarLayout Layout(const ScrollBarState& s, int length, int thickness)
{
    BarLayout l;
    l.length = length;
    // Arrow boxes are square until the bar gets too short: a length of 20 with thickness 13 gives
    // two boxes of 10 and no track.
    l.arrow = std::min(thickness, length / 2);
    int track = std::max(0, length - 2 * l.arrow);
    int range = s.max - s.min + 1;
    // The thumb takes the page's share of the range. Length 100, thickness 13, range 0 to 99 and
    // page 10 leave a track of 74, and 74 * 10 / 100 = 7. The 64-bit product avoids overflow with
    // large ranges.
    l.thumbLength = s.page > 0 && range > 0 ? static_cast<int>(static_cast<int64_t>(track) * s.page / range) : thickness;
    // Raises the 7 of that example to 8. The lower bound is itself limited to the track, because
    // std::clamp needs its low end not above its high end.
    l.thumbLength = std::clamp(l.thumbLength, std::min(kMinThumb, track), track);
    int span = MaxPos(s) - s.min;
    // In the same example position 45 of 90 gives 13 + 66 * 45 / 90 = 46, and position 90 gives
    // 79, where the thumb ends at 87, right at the far arrow. Without any span the thumb sits at
    // the start.
    l.thumbStart = l.arrow + (span > 0 ? static_cast<int>(static_cast<int64_t>(track - l.thumbLength) * (s.pos - s.min) / span) : 0);
    return l;
}

// The SB_* part at OFFSET along the bar; SB_THUMBTRACK for the thumb.
int PartAt(const BarLayout& l, int offset)
{
    if (offset < l.arrow)
        return SB_LINEUP;
    if (offset >= l.length - l.arrow)
        return SB_LINEDOWN;
    if (offset < l.thumbStart)
        return SB_PAGEUP;
    if (offset >= l.thumbStart + l.thumbLength)
        return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

void Arrow(HDC hdc, RECT box, bool vertical, bool towardsEnd, bool enabled)
{
    HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, box.left, box.top, box.right, box.bottom);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    HBRUSH mark = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    for (int i = 0; i < 4; ++i) {      // a triangle of four rows, the point towards the arrow's end
        // Row i is 2 * i + 1 pixels wide. Towards the end the rows lie at 2, 1, 0, -1 from the
        // centre, otherwise at -1, 0, 1, 2, so the one-pixel tip comes outermost.
        int row = towardsEnd ? 1 - i + 1 : i - 2 + 1;
        RECT r = vertical ? RECT {cx - i, cy + row, cx + i + 1, cy + row + 1}
                          : RECT {cx + row, cy - i, cx + row + 1, cy + i + 1};
        FillRect(hdc, &r, mark);
    }
}

} // namespace

namespace User {

void DrawScrollBar(HDC hdc, const RECT& rc, bool vertical, const ScrollBarState& s, bool enabled)
{
    int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    int thickness = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    if (length <= 0 || thickness <= 0)
        return;
    BarLayout l = Layout(s, length, thickness);
    // Turns a stretch along the bar into a rectangle across its full thickness, so the code below
    // need not care about direction.
    auto span = [&](int from, int to) {
        return vertical ? RECT {rc.left, rc.top + from, rc.right, rc.top + to}
                        : RECT {rc.left + from, rc.top, rc.left + to, rc.bottom};
    };
    RECT track = span(l.arrow, length - l.arrow);
    FillRect(hdc, &track, GetSysColorBrush(COLOR_3DLIGHT));   // a light track under a grey thumb
    // The empty brush lets the frame be drawn without covering the track just filled.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
    // With nothing to scroll the bar gets no thumb and both arrows are grey.
    bool scrollable = enabled && MaxPos(s) > s.min;
    if (scrollable) {
        RECT thumb = span(l.thumbStart, l.thumbStart + l.thumbLength);
        SelectObject(hdc, GetSysColorBrush(COLOR_BTNFACE));
        Rectangle(hdc, thumb.left, thumb.top, thumb.right, thumb.bottom);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    Arrow(hdc, span(0, l.arrow), vertical, false, scrollable && !(s.disabledArrows & ESB_DISABLE_LTUP));
    Arrow(hdc, span(length - l.arrow, length), vertical, true, scrollable && !(s.disabledArrows & ESB_DISABLE_RTDN));
}

} // namespace User

namespace {

// What the stylus is doing with a bar's thumb: the window (or control), the bar and where on
// the thumb it took hold.
struct Track {
    HWND hwnd = nullptr;
    int bar = SB_VERT;
    // Distance in pixels from the thumb's start to the point held, so the thumb does not jump when
    // it is taken.
    int grab = 0;
};
// One drag for the whole process; a null window means that none is going on.
Track s_track;

bool IsControlBar(int bar)
{
    return bar == SB_CTL;
}

// The bar's state and its rectangle in the window's client coordinates; needs User::Lock().
ScrollBarState* BarOf(Window& window, int bar, RECT* where, bool* vertical)
{
    RECT client = User::ClientRect(window);
    int size = GetSystemMetrics(SM_CXVSCROLL);
    if (bar == SB_CTL) {
        // A window of another class has no control bar, so its SB_CTL calls fail in the callers.
        if (window.cls && !User::SameName(window.cls->name, u"SCROLLBAR"))
            return nullptr;
        if (where)
            *where = client;
        if (vertical)
            *vertical = (window.style & SBS_VERT) != 0;
        return &window.bars[SB_CTL];
    }
    if (bar == SB_VERT) {
        // The strip begins where the client area ends: with a client width of 200 and a bar size
        // of 13 it covers x from 200 to 213.
        if (where)
            *where = RECT {client.right, 0, client.right + size, client.bottom};
        if (vertical)
            *vertical = true;
        return &window.bars[SB_VERT];
    }
    if (bar == SB_HORZ) {
        if (where)
            *where = RECT {0, client.bottom, client.right, client.bottom + size};
        if (vertical)
            *vertical = false;
        return &window.bars[SB_HORZ];
    }
    // SB_BOTH also ends here, so callers that mean both bars have to ask for each one.
    return nullptr;
}

DWORD BarStyle(int bar)
{
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

void Redraw(HWND hwnd, int bar)
{
    // A control is repainted through its update region and WM_PAINT; a window's own bars are drawn
    // at once.
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else
        User::PaintNonClient(hwnd);
}

// Sends the bar's owner WM_VSCROLL or WM_HSCROLL with CODE (and POS for thumb codes).
void SendScroll(HWND hwnd, int bar, bool vertical, int code, int pos)
{
    // A control reports to its parent and names itself in lParam; a window's own bar reports to
    // that window with lParam 0.
    HWND target = bar == SB_CTL ? GetParent(hwnd) : hwnd;
    if (!target)
        return;
    // Only 16 bits of the position fit: 70000 arrives as 4464. During SB_THUMBTRACK the owner can
    // read the full value from nTrackPos with GetScrollInfo.
    SendMessageW(target, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                 bar == SB_CTL ? reinterpret_cast<LPARAM>(hwnd) : 0);
}

// The stylus at PT (client coordinates of HWND) on the bar: down, move or up.
void Stylus(HWND hwnd, int bar, UINT action, POINT pt)
{
    // A code of -1 means that there is nothing to send.
    int code = -1, pos = 0;
    bool vertical = true, grabbed = false;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::Find(hwnd);
        RECT where {};
        ScrollBarState* s = window ? BarOf(*window, bar, &where, &vertical) : nullptr;
        if (!s)
            return;
        int length = vertical ? where.bottom - where.top : where.right - where.left;
        int thickness = vertical ? where.right - where.left : where.bottom - where.top;
        int offset = vertical ? pt.y - where.top : pt.x - where.left;
        BarLayout l = Layout(*s, length, thickness);
        if (action == WM_LBUTTONDOWN) {
            if (MaxPos(*s) <= s->min || (window->style & WS_DISABLED))
                return;
            code = PartAt(l, offset);
            if (code == SB_THUMBTRACK) {
                // With the thumb at 46 and the stylus at 50, grab is 4. Taking hold sends nothing
                // yet, and trackPos starts at the current position.
                s_track = Track {hwnd, bar, offset - l.thumbStart};
                s->trackPos = s->pos;
                code = -1;
                grabbed = true;
            }
        } else if (s_track.hwnd == hwnd && s_track.bar == bar) {
            // At least 1, as the thumb may fill the track and the next step divides by this.
            int travel = std::max(1, length - 2 * l.arrow - l.thumbLength);
            int at = std::clamp(offset - s_track.grab - l.arrow, 0, travel);
            // Reverses Layout: with travel 66 and grab 4, offset 50 gives 50 - 4 - 13 = 33 and
            // position 33 * 90 / 66 = 45, where the drag began. Clamping lets the stylus run past
            // the ends.
            pos = s->min + static_cast<int>(static_cast<int64_t>(at) * (MaxPos(*s) - s->min) / travel);
            s->trackPos = pos;
            code = action == WM_MOUSEMOVE ? SB_THUMBTRACK : SB_THUMBPOSITION;
            if (action == WM_LBUTTONUP)
                s_track = Track {};
        }
    }
    if (grabbed) {
        // Capture keeps moves and the release coming to this window when the stylus leaves the
        // bar.
        SetCapture(hwnd);
        return;
    }
    // Moves and releases that belong to no drag end here.
    if (code < 0)
        return;
    SendScroll(hwnd, bar, vertical, code, pos);
    // A press on an arrow or the track is one step, ended at once by SB_ENDSCROLL. A release ends
    // the drag the same way, after the final position.
    if (action == WM_LBUTTONDOWN || action == WM_LBUTTONUP) {
        // Asked again here because the owner's handler may have moved the capture elsewhere.
        if (action == WM_LBUTTONUP && GetCapture() == hwnd)
            ReleaseCapture();
        SendScroll(hwnd, bar, vertical, SB_ENDSCROLL, 0);
    }
}

LRESULT CALLBACK ScrollBarControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            // A copy, so the drawing below runs without the lock.
            ScrollBarState s;
            {
                std::scoped_lock lock(User::Lock());
                if (Window* window = User::Find(hwnd))
                    s = window->bars[SB_CTL];
            }
            bool vertical = (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0;
            User::DrawScrollBar(hdc, rc, vertical, s, IsWindowEnabled(hwnd) != FALSE);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // The coordinates are read as signed values, since a drag can go left of or above the
        // control.
        Stylus(hwnd, SB_CTL, msg, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_SETFONT:                   // a bar shows no text, but keeps its font as every control
        // The font handle lives in the extra window bytes that RegisterScrollBarClass reserves.
        SetWindowLongPtrW(hwnd, 0, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(hwnd, 0);
    // The SBM_* messages from here on are the API calls with SB_CTL, so the control follows the
    // same range and clamping rules as a window's bars.
    case SBM_SETPOS:
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        return SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), msg == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE:
        return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<LPINT>(wParam), reinterpret_cast<LPINT>(lParam));
    case SBM_ENABLE_ARROWS:
        return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace User {

// Draws border, bars and corner outside the client area. State is copied under the lock and the
// drawing follows without it; windows with neither bar nor border return early.
void PaintNonClient(HWND hwnd)
{
    HDC hdc = nullptr;
    ScrollBarState bars[2];
    RECT where[2] {};
    RECT client {};
    DWORD style = 0;
    {
        std::scoped_lock lock(Lock());
        Window* window = Find(hwnd);
        if (!window || !(window->style & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_DLGFRAME)))
            return;
        style = window->style;
        client = ClientRect(*window);
        for (int bar : {SB_HORZ, SB_VERT}) {
            bars[bar] = window->bars[bar];
            BarOf(*window, bar, &where[bar], nullptr);
        }
        hdc = MakeNonClientDc(*window);
    }
    if (!hdc)
        return;
    if (style & (WS_BORDER | WS_DLGFRAME)) {
        int size = GetSystemMetrics(SM_CXVSCROLL);
        // Coordinates start at the client's corner, so the border lies at -1. A client of 100 by
        // 80 with a vertical bar of size 13 gives (-1,-1,114,81).
        RECT outer {-1, -1, client.right + ((style & WS_VSCROLL) ? size : 0) + 1,
                    client.bottom + ((style & WS_HSCROLL) ? size : 0) + 1};
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT edges[] = {{outer.left, outer.top, outer.right, outer.top + 1}, {outer.left, outer.bottom - 1, outer.right, outer.bottom},
                        {outer.left, outer.top, outer.left + 1, outer.bottom}, {outer.right - 1, outer.top, outer.right, outer.bottom}};
        for (const RECT& e : edges)
            FillRect(hdc, &e, black);
    }
    bool enabled = !(style & WS_DISABLED);
    if (style & WS_VSCROLL)
        DrawScrollBar(hdc, where[SB_VERT], true, bars[SB_VERT], enabled);
    if (style & WS_HSCROLL)
        DrawScrollBar(hdc, where[SB_HORZ], false, bars[SB_HORZ], enabled);
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        // The square where the two strips would meet belongs to neither bar and is filled
        // separately.
        RECT corner {where[SB_VERT].left, where[SB_HORZ].top, where[SB_VERT].right, where[SB_HORZ].bottom};
        FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
    DeleteDC(hdc);
}

// Tests a point in client coordinates, so points on a bar lie beyond the client's right or bottom
// edge. The corner between two bars counts as neither.
int ScrollBarAt(const Window& window, POINT client)
{
    RECT rc = ClientRect(window);
    int size = GetSystemMetrics(SM_CXVSCROLL);
    if ((window.style & WS_VSCROLL) && client.x >= rc.right && client.x < rc.right + size && client.y >= 0 && client.y < rc.bottom)
        return HTVSCROLL;
    if ((window.style & WS_HSCROLL) && client.y >= rc.bottom && client.y < rc.bottom + size && client.x >= 0 && client.x < rc.right)
        return HTHSCROLL;
    return HTNOWHERE;
}

// True only while one of the window's own bars is dragged; SCROLLBAR controls get their moves as
// ordinary client messages.
bool TracksScrollBar(HWND hwnd)
{
    std::scoped_lock lock(Lock());
    return s_track.hwnd == hwnd && s_track.bar != SB_CTL;
}

void NonClientStylus(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen)
{
    POINT pt {GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
    ScreenToClient(hwnd, &pt);
    UINT action = msg == WM_NCLBUTTONDOWN ? WM_LBUTTONDOWN : msg == WM_NCMOUSEMOVE ? WM_MOUSEMOVE : WM_LBUTTONUP;
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    {
        std::scoped_lock lock(Lock());
        // During a drag the remembered bar counts, whatever the stylus is over now. Otherwise the
        // hit must be on a bar.
        if (action != WM_LBUTTONDOWN && s_track.hwnd == hwnd)
            bar = s_track.bar;
        else if (hit != HTVSCROLL && hit != HTHSCROLL)
            return;
    }
    Stylus(hwnd, bar, action, pt);
}

// Ends a drag without telling the owner, and only if this window holds it.
void ForgetScrollTrack(HWND hwnd)
{
    std::scoped_lock lock(Lock());
    if (s_track.hwnd == hwnd)
        s_track = Track {};
}

} // namespace User

int WINAPI SetScrollInfo(HWND hwnd, int fnBar, LPCSCROLLINFO lpsi, BOOL fRedraw)
try {
    if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO))
        return 0;
    int pos = 0;
    bool restyle = false;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hwnd);
        ScrollBarState* s = window ? BarOf(*window, fnBar, nullptr, nullptr) : nullptr;
        if (!s)
            return 0;
        if (lpsi->fMask & SIF_RANGE) {
            s->min = lpsi->nMin;
            // A maximum below the minimum is raised to it, so the range holds at least one
            // position.
            s->max = std::max(lpsi->nMin, lpsi->nMax);
        }
        // Limited to the whole range: 0 to 99 with page 500 stores 100. It has to follow the
        // range, whose new values it uses.
        if (lpsi->fMask & SIF_PAGE)
            s->page = std::min(lpsi->nPage, static_cast<UINT>(s->max - s->min + 1));
        if (lpsi->fMask & SIF_POS)
            s->pos = lpsi->nPos;
        // Runs even when no position was given, because a new range or page can leave the old one
        // outside: 95 becomes 90 for range 0 to 99 with page 10.
        s->pos = std::clamp(s->pos, s->min, MaxPos(*s));
        pos = s->pos;
        // A window's bar shows while its range goes beyond the page (or SIF_DISABLENOSCROLL
        // keeps it, disabled).
        if (!IsControlBar(fnBar) && (lpsi->fMask & (SIF_RANGE | SIF_PAGE))) {
            bool needed = MaxPos(*s) > s->min || (lpsi->fMask & SIF_DISABLENOSCROLL);
            DWORD flag = BarStyle(fnBar);
            // Acts only on a real change of visibility. A WM_SIZE handler that sets the same
            // values again finds the style already right, so the calls do not go round forever.
            if (needed != ((window->style & flag) != 0)) {
                window->style = needed ? window->style | flag : window->style & ~flag;
                restyle = true;
            }
        }
    }
    if (restyle) {
        User::NoteWindowChange();
        InvalidateRect(hwnd, nullptr, TRUE);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Showing or hiding the bar changes the client size, so the window is told its new one.
        SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
    }
    if (fRedraw)
        Redraw(hwnd, fnBar);
    return pos;
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int fnBar, LPSCROLLINFO lpsi)
try {
    if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO) || !(lpsi->fMask & SIF_ALL))
        return FALSE;
    std::scoped_lock lock(User::Lock());
    Window* window = User::FindOrFail(hwnd);
    ScrollBarState* s = window ? BarOf(*window, fnBar, nullptr, nullptr) : nullptr;
    if (!s)
        return FALSE;
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = s->min;
        lpsi->nMax = s->max;
    }
    if (lpsi->fMask & SIF_PAGE)
        lpsi->nPage = s->page;
    if (lpsi->fMask & SIF_POS)
        lpsi->nPos = s->pos;
    // Only the bar being dragged has a position of its own while tracking; others report their
    // normal one.
    if (lpsi->fMask & SIF_TRACKPOS)
        lpsi->nTrackPos = s_track.hwnd == hwnd && s_track.bar == fnBar ? s->trackPos : s->pos;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

int WINAPI SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw)
try {
    int old = GetScrollPos(hwnd, nBar);
    SCROLLINFO si {sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
    // A result of 0 may be a valid position, so the call counts as failed only if the window is
    // gone as well.
    if (!SetScrollInfo(hwnd, nBar, &si, bRedraw) && !GetScrollPos(hwnd, nBar) && !IsWindow(hwnd))
        return 0;
    return old;
} catch (...) {
    return FailedAtEdge<int>(0);
}

// Failure also gives 0, so it looks the same as position 0; GetScrollInfo tells them apart.
int WINAPI GetScrollPos(HWND hwnd, int nBar)
try {
    SCROLLINFO si {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, nBar, &si) ? si.nPos : 0;
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI SetScrollRange(HWND hwnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
try {
    SCROLLINFO si {sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // The probe finds a bad window or bar first, because SetScrollInfo returns a position and
    // cannot show failure clearly.
    SCROLLINFO probe {sizeof probe, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, nBar, &probe))
        return FALSE;
    SetScrollInfo(hwnd, nBar, &si, bRedraw);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetScrollRange(HWND hwnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
try {
    if (!lpMinPos || !lpMaxPos)
        return FALSE;
    SCROLLINFO si {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, nBar, &si))
        return FALSE;
    *lpMinPos = si.nMin;
    *lpMaxPos = si.nMax;
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI ShowScrollBar(HWND hwnd, int wBar, BOOL bShow)
try {
    // A control bar is a window of its own, so the whole window is shown or hidden.
    if (wBar == SB_CTL)
        return ShowWindow(hwnd, bShow ? SW_SHOW : SW_HIDE), TRUE;
    DWORD flags = wBar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : wBar == SB_VERT ? WS_VSCROLL : wBar == SB_HORZ ? WS_HSCROLL : 0;
    if (!flags)
        return FALSE;
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hwnd);
        if (!window)
            return FALSE;
        // Not lasting: a later SetScrollInfo with a range or page decides again from the values.
        window->style = bShow ? window->style | flags : window->style & ~flags;
    }
    User::NoteWindowChange();
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI EnableScrollBar(HWND hwnd, UINT wSBflags, UINT wArrows)
try {
    {
        std::scoped_lock lock(User::Lock());
        Window* window = User::FindOrFail(hwnd);
        if (!window)
            return FALSE;
        // SB_BOTH means the window's two bars and leaves a control alone. Arrow flags of 0 enable
        // both arrows again.
        for (int bar : {SB_HORZ, SB_VERT, SB_CTL})
            if (static_cast<UINT>(bar) == wSBflags || (wSBflags == SB_BOTH && bar != SB_CTL))
                if (ScrollBarState* s = BarOf(*window, bar, nullptr, nullptr))
                    s->disabledArrows = wArrows & ESB_DISABLE_BOTH;
    }
    Redraw(hwnd, static_cast<int>(wSBflags));
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

bool RegisterScrollBarClass()
{
    WNDCLASSW existing {};
    // Makes repeated calls harmless: an existing class counts as success.
    if (GetClassInfoW(nullptr, u"SCROLLBAR", &existing))
        return true;
    WNDCLASSW wc {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ScrollBarControlProc;
    // Room for one LONG_PTR at offset 0, where WM_SETFONT keeps the font.
    wc.cbWndExtra = 8;
    wc.hbrBackground = GetSysColorBrush(COLOR_SCROLLBAR);
    wc.lpszClassName = u"SCROLLBAR";
    return RegisterClassW(&wc) != 0;
}
