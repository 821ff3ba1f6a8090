// device/ui/list_box.cpp: the LISTBOX and ComboLBox window classes.
#include "device/ui/list_box.h"

#include <algorithm>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

// Runs plain list boxes and combo drop-downs with one window procedure and one ListBoxState per
// window. ListBoxProc lets CommonMessage answer first, then handles size, scrolling and the
// stylus, and passes the rest to Message, which works on the ListItems. Added, removed or scrolled
// rows end in Rescroll, which clamps the top row, updates the bar and repaints; ShowRow only moves
// the top, so a Rescroll must follow it. A state with combo set reports taps to that combo box
// instead of selecting.
constexpr const char16_t* kComboListClass = u"ComboLBox";

struct ListBoxState {
    ListItems items;
    int top = 0;
    int rowHeight = kRowHeight;
    int caret = 0;
    HFONT font = nullptr;
    HWND combo = nullptr;              // the drop-down list's combo box
};

ListBoxState* Of(HWND hwnd)
{
    return StateOf<ListBoxState>(hwnd);
}

// Counts whole rows only, and at least one: a client height of 100 with rows of 16 gives 6, though
// Paint also draws the cut seventh. LB_SETITEMHEIGHT refuses 0, which would break the division.
int PageRows(HWND hwnd, const ListBoxState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, static_cast<int>(rc.bottom) / s.rowHeight);
}

void Rescroll(HWND hwnd, ListBoxState& s)
{
    int page = PageRows(hwnd, s);
    // With 20 items and a page of 6, a top of 17 becomes 14, so no blank rows show under the last
    // item.
    s.top = std::clamp(s.top, 0, std::max(0, s.items.Count() - page));
    if ((StyleOf(hwnd) & WS_VSCROLL) || s.items.Count() > page)
        SetRowScroll(hwnd, s.top, page, s.items.Count());
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the top by the least needed: with a page of 6 and top 0, row 10 gives top 5, showing rows
// 5 to 10. A negative row, meaning no selection, leaves it alone.
void ShowRow(HWND hwnd, ListBoxState& s, int row)
{
    int page = PageRows(hwnd, s);
    if (row < 0)
        return;
    if (row < s.top)
        s.top = row;
    else if (row >= s.top + page)
        s.top = row - page + 1;
}

void Paint(HWND hwnd, HDC hdc, ListBoxState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The parent may set the text colour while answering WM_CTLCOLORLISTBOX, so the ink is read
    // only after ControlColor.
    HBRUSH back = ControlColor(hwnd, hdc, WM_CTLCOLORLISTBOX);
    COLORREF ink = GetTextColor(hdc);
    FillRect(hdc, &rc, back);
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    bool multi = (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    for (int i = s.top; i < s.items.Count(); ++i) {
        int y = (i - s.top) * s.rowHeight;
        if (y >= rc.bottom)
            break;
        const ListEntry& e = s.items.entries[static_cast<size_t>(i)];
        RECT row {0, y, rc.right, y + s.rowHeight};
        bool lit = multi ? e.selected : i == s.items.current;
        if (lit)
            FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : IsWindowEnabled(hwnd) ? ink : GetSysColor(COLOR_GRAYTEXT));
        RECT text {row.left + 3, row.top, row.right - 2, row.bottom};
        DrawTextW(hdc, e.text.c_str(), static_cast<int>(e.text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(hdc, oldFont);
}

int RowAt(HWND hwnd, const ListBoxState& s, POINT pt)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (!Contains(rc, pt))
        return -1;
    // With top 5 and rows of 16, y 40 is row 5 + 2 = 7; the space under the last item gives -1.
    int row = s.top + pt.y / s.rowHeight;
    return row < s.items.Count() ? row : -1;
}

void OnTap(HWND hwnd, ListBoxState& s, POINT pt)
{
    int row = RowAt(hwnd, s, pt);
    if (s.combo) {
        // The handle is copied because the state goes with the list while the combo answers;
        // nothing may touch s after the send.
        HWND combo = s.combo;
        SendMessageW(combo, row >= 0 ? kComboListPicked : kComboListCancelled, static_cast<WPARAM>(row), 0);
        return;                        // the combo destroys this list
    }
    if (row < 0)
        return;
    if (StyleOf(hwnd) & LBS_NOSEL)
        return;
    // A tap toggles the row in a multiple-selection list; in a single-selection list, tapping the
    // current row again changes and reports nothing.
    if (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
        s.items.entries[static_cast<size_t>(row)].selected = !s.items.entries[static_cast<size_t>(row)].selected;
    else if (s.items.current == row)
        return;
    s.items.current = row;
    s.caret = row;
    InvalidateRect(hwnd, nullptr, TRUE);
    // The parent is told last, since its handler may change or destroy the list.
    if (StyleOf(hwnd) & LBS_NOTIFY)
        NotifyCommand(hwnd, LBN_SELCHANGE);
}

LRESULT Message(HWND hwnd, ListBoxState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    // The item operation runs as the argument, before Rescroll, so the scroll range is worked out
    // from the new count.
    auto changed = [&](LRESULT result) {
        Rescroll(hwnd, s);
        return result;
    };
    switch (msg) {
    case LB_ADDSTRING:      return changed(s.items.Message(ItemOp::Add, wParam, lParam));
    case LB_INSERTSTRING:   return changed(s.items.Message(ItemOp::Insert, wParam, lParam));
    case LB_DELETESTRING:   return changed(s.items.Message(ItemOp::Remove, wParam, lParam));
    case LB_RESETCONTENT:   s.items.Reset(); s.top = 0; return changed(0);
    case LB_SETCURSEL: {
        int at = s.items.Select(wParam);
        ShowRow(hwnd, s, at);
        return changed(at);
    }
    case LB_GETCOUNT:       return s.items.Message(ItemOp::Count, wParam, lParam);
    case LB_GETCURSEL:      return s.items.Message(ItemOp::Current, wParam, lParam);
    case LB_GETTEXT:        return s.items.Message(ItemOp::Text, wParam, lParam);
    case LB_GETTEXTLEN:     return s.items.Message(ItemOp::TextLength, wParam, lParam);
    case LB_GETITEMDATA:    return s.items.Message(ItemOp::Data, wParam, lParam);
    case LB_SETITEMDATA:    return s.items.Message(ItemOp::SetData, wParam, lParam);
    case LB_FINDSTRING:     return s.items.Message(ItemOp::Find, wParam, lParam);
    case LB_FINDSTRINGEXACT: return s.items.Message(ItemOp::FindExact, wParam, lParam);
    case LB_SELECTSTRING: {
        // A prefix search that starts after wParam; without a match the selection and scroll
        // position stay as they were.
        int at = s.items.Find(wParam, text, false);
        if (at >= 0) {
            s.items.Select(static_cast<WPARAM>(at));
            ShowRow(hwnd, s, at);
            Rescroll(hwnd, s);
        }
        return at;
    }
    case LB_GETTOPINDEX:    return s.top;
    case LB_SETTOPINDEX:
        if (!s.items.Valid(wParam))
            return LB_ERR;
        s.top = static_cast<int>(wParam);
        return changed(0);
    case LB_GETITEMHEIGHT:  return s.rowHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        s.rowHeight = LOWORD(lParam);
        return changed(0);
    case LB_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !s.items.Valid(wParam))
            return LB_ERR;
        RECT client;
        GetClientRect(hwnd, &client);
        // Rows scrolled off above get a negative y: row 3 with top 5 and height 16 starts at -32.
        int y = (static_cast<int>(wParam) - s.top) * s.rowHeight;
        *rc = RECT {0, y, client.right, y + s.rowHeight};
        return TRUE;
    }
    case LB_ITEMFROMPOINT: {
        int row = RowAt(hwnd, s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Outside the rows the high word is 1 and the low word is the last item, or 0 for an empty
        // list.
        return row >= 0 ? row : MAKELRESULT(std::max(0, s.items.Count() - 1), 1);
    }
    case LB_GETSEL:
        if (!s.items.Valid(wParam))
            return LB_ERR;
        return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? s.items.entries[wParam].selected
                                                                    : static_cast<int>(wParam) == s.items.current;
    case LB_SETSEL: {
        if (!(StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
            return LB_ERR;
        // The index comes in lParam and the new state in wParam; -1 sets or clears all items.
        auto at = static_cast<intptr_t>(lParam);
        if (at == -1) {
            for (ListEntry& e : s.items.entries)
                e.selected = wParam != 0;
        } else if (s.items.Valid(static_cast<WPARAM>(at))) {
            s.items.entries[static_cast<size_t>(at)].selected = wParam != 0;
        } else {
            return LB_ERR;
        }
        return changed(0);
    }
    case LB_GETSELCOUNT: {
        if (!(StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
            return LB_ERR;
        return std::count_if(s.items.entries.begin(), s.items.entries.end(), [](const ListEntry& e) { return e.selected; });
    }
    case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (!(StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) || !out)
            return LB_ERR;
        int n = 0;
        // wParam is the capacity of the buffer: with 1, 3 and 4 selected and room for 2, it gets 1
        // and 3 and the answer is 2.
        for (int i = 0; i < s.items.Count() && n < static_cast<int>(wParam); ++i)
            if (s.items.entries[static_cast<size_t>(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_GETCARETINDEX:  return s.caret;
    case LB_SETCARETINDEX:
        if (!s.items.Valid(wParam))
            return LB_ERR;
        s.caret = static_cast<int>(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // The state must exist before items are added, and sorted is taken from the style once,
        // here.
        Attach<ListBoxState>(hwnd);
        Of(hwnd)->items.sorted = (StyleOf(hwnd) & LBS_SORT) != 0;
        return TRUE;
    }
    ListBoxState* s = Of(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_SIZE:
        Rescroll(hwnd, *s);
        return 0;
    case WM_VSCROLL:
        s->top = ScrolledTop(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), s->top, PageRows(hwnd, *s), s->items.Count());
        Rescroll(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT pt {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT window;
        GetWindowRect(hwnd, &window);
        POINT screen = pt;
        ClientToScreen(hwnd, &screen);
        // Captured taps arrive from anywhere on the screen. One inside the window but on no row is
        // handed on as a scroll bar press; the capture is taken back afterwards, as losing it
        // would leave outside taps unseen.
        if (s->combo && Contains(window, screen) && RowAt(hwnd, *s, pt) < 0) {
            // The drop-down list holds the stylus: its own scroll bar still takes taps.
            DefWindowProcW(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
            if (GetCapture() != hwnd)
                SetCapture(hwnd);
            return 0;
        }
        if (!s->combo)
            SetFocus(hwnd);
        OnTap(hwnd, *s, pt);
        return 0;
    }
    case WM_LBUTTONUP:
        return 0;
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterListBoxClasses()
{
    return RegisterControlClass(u"LISTBOX", ListBoxProc) && RegisterControlClass(kComboListClass, ListBoxProc);
}

HWND OpenComboList(HWND combo, const ListItems& items, const RECT& screen, HFONT font)
{
    if (!RegisterListBoxClasses())
        return nullptr;
    // Shows one to eight rows, one even for an empty list; the 2 added pixels are the border above
    // and below.
    int rows = std::clamp(items.Count(), 1, 8);
    int height = rows * kRowHeight + 2;
    int top = screen.bottom;
    // Without room below, the list goes above the combo, but not past the top of the screen.
    if (top + height > GetSystemMetrics(SM_CYSCREEN))
        top = std::max(0, static_cast<int>(screen.top) - height);
    DWORD style = WS_POPUP | WS_BORDER | (items.Count() > rows ? WS_VSCROLL : 0);
    HWND list = CreateWindowExW(WS_EX_TOPMOST, kComboListClass, u"", style, screen.left, top,
                                screen.right - screen.left, height, combo, nullptr, nullptr, nullptr);
    if (!list)
        return nullptr;
    ListBoxState* s = Of(list);
    // This is a copy, so later changes to the combo's items do not reach the open list.
    s->items = items;
    s->combo = combo;
    s->font = font;
    ShowRow(list, *s, items.current);
    Rescroll(list, *s);
    ShowWindow(list, SW_SHOWNA);
    // The capture brings taps outside the list here too, where OnTap turns them into
    // kComboListCancelled.
    SetCapture(list);
    return list;
}

} // namespace Controls
