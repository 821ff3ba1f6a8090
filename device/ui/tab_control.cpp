// device/ui/tab_control.cpp: the SysTabControl32 class: one row of tabs along the top, or along
// the bottom with TCS_BOTTOM as Pocket PC programs place them, each as wide as its image and
// text. The current tab is white and open towards the page; the others are grey. A tap on a tab
// asks the parent TCN_SELCHANGING (TRUE keeps the current tab), then selects it and tells
// TCN_SELCHANGE. TCM_SETCURSEL selects without telling. A row wider than the control gets a
// pair of scroll arrows at its right end that shift the tabs by one; selecting a tab scrolls it
// into view.
#include <algorithm>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

constexpr int kTabHeight = 20;
constexpr int kPadding = 6;
constexpr int kArrowWidth = 16;

struct Tab {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct TabState {
    std::vector<Tab> tabs;
    int current = -1;
    int focus = -1;
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    int fixedWidth = 0;                // TCM_SETITEMSIZE with TCS_FIXEDWIDTH
    int padding = kPadding;
    int first = 0;                     // the first tab shown when the row is scrolled
};

// Where the tabs are: their rectangles in client coordinates (scrolled), the right edge of the
// part of the row that shows tabs, and whether the scroll arrows are there.
struct Row {
    std::vector<RECT> places;
    int first = 0;                     // the scroll position in effect (clamped)
    int lastFirst = 0;                 // the furthest scroll position: the last tab fully shown
    int limit = 0;
    bool arrows = false;
    int top = 0;
};

TabState* Of(HWND hwnd)
{
    return StateOf<TabState>(hwnd);
}

bool Bottom(HWND hwnd)
{
    return (StyleOf(hwnd) & TCS_BOTTOM) != 0;
}

int ImageWidth(const TabState& s, const Tab& tab)
{
    int cx = 0, cy = 0;
    if (tab.image < 0 || !s.images || !ImageList_GetIconSize(s.images, &cx, &cy))
        return 0;
    return cx + 3;
}

Row Layout(HWND hwnd, const TabState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    Row row;
    row.top = Bottom(hwnd) ? rc.bottom - kTabHeight : 0;
    std::vector<int> widths;
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectFont(hdc, s.font);
    int total = 0;
    for (const Tab& tab : s.tabs) {
        int width = s.fixedWidth;
        if (!(StyleOf(hwnd) & TCS_FIXEDWIDTH) || width <= 0) {
            SIZE size {};
            GetTextExtentPoint32W(hdc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size);
            width = size.cx + ImageWidth(s, tab) + 2 * s.padding;
        }
        widths.push_back(width);
        total += width;
    }
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    row.arrows = total > rc.right;
    row.limit = row.arrows ? std::max(0, static_cast<int>(rc.right) - 2 * kArrowWidth) : rc.right;
    if (row.arrows) {
        int rest = 0;
        row.lastFirst = static_cast<int>(widths.size());
        while (row.lastFirst > 0 && rest + widths[row.lastFirst - 1] <= row.limit)
            rest += widths[--row.lastFirst];
        row.lastFirst = std::min(row.lastFirst, static_cast<int>(widths.size()) - 1);
        row.first = std::clamp(s.first, 0, row.lastFirst);
    }
    int x = 0;
    for (int i = 0; i < row.first; ++i)
        x -= widths[i];
    for (int width : widths) {
        row.places.push_back(RECT {x, row.top, x + width, row.top + kTabHeight});
        x += width;
    }
    return row;
}

// Scrolls the row so that tab INDEX is wholly in view (as far as it fits).
void ScrollIntoView(HWND hwnd, TabState& s, int index)
{
    Row row = Layout(hwnd, s);
    s.first = row.first;
    if (!row.arrows || index < 0 || index >= static_cast<int>(row.places.size()))
        return;
    if (index < s.first)
        s.first = index;
    int shift = 0;
    while (s.first < std::min(index, row.lastFirst) && row.places[index].right - shift > row.limit) {
        shift += row.places[s.first].right - row.places[s.first].left;
        ++s.first;
    }
}

// The arrows at the right end of the row: -1 for the left one, 1 for the right one, 0 elsewhere.
int ArrowAt(const Row& row, POINT pt)
{
    if (!row.arrows || pt.y < row.top || pt.y >= row.top + kTabHeight || pt.x < row.limit ||
        pt.x >= row.limit + 2 * kArrowWidth)
        return 0;
    return pt.x < row.limit + kArrowWidth ? -1 : 1;
}

void PaintArrow(HDC hdc, const RECT& box, int direction, bool enabled)
{
    FillRect(hdc, &box, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    RECT sides[] = {{box.left, box.top, box.right, box.top + 1}, {box.left, box.bottom - 1, box.right, box.bottom},
                    {box.left, box.top, box.left + 1, box.bottom}, {box.right - 1, box.top, box.right, box.bottom}};
    for (const RECT& side : sides)
        FillRect(hdc, &side, frame);
    // A solid triangle pointing the way the row moves, four columns wide.
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    int midY = (box.top + box.bottom) / 2;
    int tipX = (box.left + box.right) / 2 + (direction < 0 ? -2 : 2);
    for (int column = 0; column < 4; ++column) {
        int x = direction < 0 ? tipX + column : tipX - column;
        RECT line {x, midY - column, x + 1, midY + column + 1};
        FillRect(hdc, &line, ink);
    }
}

void Paint(HWND hwnd, HDC hdc, const TabState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    bool bottom = Bottom(hwnd);
    RECT strip {0, bottom ? rc.bottom - kTabHeight : 0, rc.right, bottom ? rc.bottom : kTabHeight};
    FillRect(hdc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    // The line between the page and the tabs; the current tab breaks it.
    RECT edge {0, bottom ? strip.top : strip.bottom - 1, rc.right, bottom ? strip.top + 1 : strip.bottom};
    FillRect(hdc, &edge, frame);
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    Row row = Layout(hwnd, s);
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        RECT r = row.places[i];
        if (r.right <= 0)
            continue;
        if (r.left >= row.limit)
            break;
        bool current = static_cast<int>(i) == s.current;
        RECT body = r;
        if (current) {
            body = bottom ? RECT {r.left, r.top, r.right, r.bottom} : RECT {r.left, r.top, r.right, r.bottom};
            FillRect(hdc, &body, GetSysColorBrush(COLOR_WINDOW));
        }
        // Sides and the far edge; the current tab has no line on the page's side.
        RECT left {r.left, r.top, r.left + 1, r.bottom};
        RECT right {r.right - 1, r.top, r.right, r.bottom};
        RECT far = bottom ? RECT {r.left, r.bottom - 1, r.right, r.bottom} : RECT {r.left, r.top, r.right, r.top + 1};
        if (current || i == 0)
            FillRect(hdc, &left, frame);
        FillRect(hdc, &right, frame);
        FillRect(hdc, &far, frame);
        if (!current) {
            RECT line = bottom ? RECT {r.left, r.top, r.right, r.top + 1} : RECT {r.left, r.bottom - 1, r.right, r.bottom};
            FillRect(hdc, &line, frame);
        }
        const Tab& tab = s.tabs[i];
        int x = r.left + s.padding;
        if (int w = ImageWidth(s, tab)) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s.images, &cx, &cy);
            ImageList_Draw(s.images, tab.image, hdc, x, r.top + (kTabHeight - cy) / 2, ILD_TRANSPARENT);
            x += w;
        }
        SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text {x, r.top, r.right - s.padding + 2, r.bottom};
        DrawTextW(hdc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (row.arrows) {
        // The arrows cover the end of a tab cut by them.
        RECT box {row.limit, row.top, row.limit + kArrowWidth, row.top + kTabHeight};
        PaintArrow(hdc, box, -1, row.first > 0);
        box.left += kArrowWidth;
        box.right += kArrowWidth;
        PaintArrow(hdc, box, 1, row.first < row.lastFirst);
    }
    SelectObject(hdc, oldFont);
}

bool Valid(const TabState& s, WPARAM i)
{
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < static_cast<intptr_t>(s.tabs.size());
}

void Apply(Tab& tab, const TCITEMW& item)
{
    if (item.mask & TCIF_TEXT)
        tab.text = item.pszText && item.pszText != LPSTR_TEXTCALLBACKW ? item.pszText : u"";
    if (item.mask & TCIF_IMAGE)
        tab.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        tab.param = item.lParam;
    if (item.mask & TCIF_STATE)
        tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void Select(HWND hwnd, TabState& s, int index, bool tell)
{
    if (index == s.current)
        return;
    NMHDR hdr {};
    if (tell && NotifyParent(hwnd, hdr, TCN_SELCHANGING))
        return;
    s.current = index;
    s.focus = index;
    ScrollIntoView(hwnd, s, index);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (tell)
        NotifyParent(hwnd, hdr, TCN_SELCHANGE);
}

int HitTest(HWND hwnd, const TabState& s, POINT pt, UINT* flags)
{
    Row row = Layout(hwnd, s);
    for (size_t i = 0; i < row.places.size(); ++i) {
        if (Contains(row.places[i], pt) && pt.x >= 0 && pt.x < row.limit) {
            if (flags)
                *flags = TCHT_ONITEMLABEL;
            return static_cast<int>(i);
        }
    }
    if (flags)
        *flags = TCHT_NOWHERE;
    return -1;
}

LRESULT Message(HWND hwnd, TabState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<TCITEMW*>(lParam);
    switch (msg) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(s.tabs.size());
    case TCM_INSERTITEMW: {
        if (!item || static_cast<intptr_t>(wParam) < 0)
            return -1;
        size_t at = std::min(static_cast<size_t>(wParam), s.tabs.size());
        Tab tab;
        Apply(tab, *item);
        s.tabs.insert(s.tabs.begin() + static_cast<ptrdiff_t>(at), tab);
        if (s.current >= static_cast<int>(at))
            ++s.current;
        else if (s.current < 0)
            s.current = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMW: {
        if (!item || !Valid(s, wParam))
            return FALSE;
        const Tab& tab = s.tabs[wParam];
        if ((item->mask & TCIF_TEXT) && CopyText(tab.text, item->pszText, item->cchTextMax) < 0)
            return FALSE;
        if (item->mask & TCIF_IMAGE)
            item->iImage = tab.image;
        if (item->mask & TCIF_PARAM)
            item->lParam = tab.param;
        if (item->mask & TCIF_STATE)
            item->dwState = tab.state & item->dwStateMask;
        return TRUE;
    }
    case TCM_SETITEMW:
        if (!item || !Valid(s, wParam))
            return FALSE;
        Apply(s.tabs[wParam], *item);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEITEM: {
        if (!Valid(s, wParam))
            return FALSE;
        auto at = static_cast<int>(wParam);
        s.tabs.erase(s.tabs.begin() + at);
        if (s.current == at)
            s.current = -1;
        else if (s.current > at)
            --s.current;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.current = s.focus = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL: return s.current;
    case TCM_SETCURSEL: {
        if (!Valid(s, wParam))
            return -1;
        int old = s.current;
        Select(hwnd, s, static_cast<int>(wParam), false);
        return old;
    }
    case TCM_GETCURFOCUS: return s.focus >= 0 ? s.focus : s.current;
    case TCM_SETCURFOCUS:
        if (Valid(s, wParam))
            Select(hwnd, s, static_cast<int>(wParam), true);
        return 0;
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !Valid(s, wParam))
            return FALSE;
        *rc = Layout(hwnd, s).places[wParam];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info ? HitTest(hwnd, s, info->pt, &info->flags) : -1;
    }
    case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return 0;
        int shrink = wParam ? -1 : 1;      // FALSE: the page of a window rectangle; TRUE: back
        if (Bottom(hwnd))
            rc->bottom -= shrink * kTabHeight;
        else
            rc->top += shrink * kTabHeight;
        return 0;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    case TCM_SETITEMSIZE: {
        LRESULT old = MAKELRESULT(s.fixedWidth, kTabHeight);
        s.fixedWidth = LOWORD(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_SETPADDING:
        s.padding = std::max(0, static_cast<int>(LOWORD(lParam)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETITEMEXTRA: return s.tabs.empty() ? TRUE : FALSE;
    case TCM_REMOVEIMAGE:
        for (Tab& tab : s.tabs)
            if (tab.image == static_cast<int>(wParam))
                tab.image = -1;
            else if (tab.image > static_cast<int>(wParam))
                --tab.image;
        if (s.images)
            ImageList_Remove(s.images, static_cast<int>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        Attach<TabState>(hwnd);
        return TRUE;
    }
    TabState* s = Of(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        Row row = Layout(hwnd, *s);
        if (int arrow = ArrowAt(row, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            int first = std::clamp(row.first + arrow, 0, row.lastFirst);
            if (first != row.first) {
                s->first = first;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        }
        int at = HitTest(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
        if (at >= 0)
            Select(hwnd, *s, at, true);
        NMHDR hdr {};
        if (at >= 0)
            NotifyParent(hwnd, hdr, NM_CLICK);
        return 0;
    }
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterTabControlClass()
{
    return RegisterControlClass(WC_TABCONTROLW, TabProc);
}

} // namespace Controls
