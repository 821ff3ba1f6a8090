// device/ui/combo_box.cpp: the COMBOBOX class as a drop-down list (CBS_DROPDOWNLIST; the other
// kinds behave the same, without an edit field). The field shows the current item with the
// drop-down button at its right; a tap opens the list below it (above when the screen ends),
// CBN_DROPDOWN first. A tap on a row makes it current (CBN_SELCHANGE when it changed) and closes
// the list (CBN_CLOSEUP); a tap elsewhere closes the list with CBN_SELENDCANCEL and CBN_CLOSEUP.
// The template's height is the field with its list: the window keeps the field's height and
// the rest sizes the list. The window text is the current item's. The field never shows the
// scroll bars of the combo's style: they are its list's.
#include <algorithm>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/ui/list_box.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

constexpr int kFieldHeight = kRowHeight + 4;
constexpr int kButtonWidth = 13;

struct ComboState {
    ListItems items;
    HFONT font = nullptr;
    HWND list = nullptr;               // the open drop-down list
    bool extendedUi = false;
    int droppedHeight = 0;
};

ComboState* Of(HWND hwnd)
{
    return StateOf<ComboState>(hwnd);
}

void SyncText(HWND hwnd, const ComboState& s)
{
    const std::u16string text = s.items.current >= 0 ? s.items.entries[static_cast<size_t>(s.items.current)].text : u"";
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd, HDC hdc, const ComboState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH back = ControlColor(hwnd, hdc, WM_CTLCOLOREDIT);
    COLORREF ink = GetTextColor(hdc);
    FillRect(hdc, &rc, back);
    Frame(hdc, rc, COLOR_WINDOWFRAME);
    RECT button {rc.right - kButtonWidth - 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillRect(hdc, &button, GetSysColorBrush(COLOR_BTNFACE));
    RECT seam {button.left, button.top, button.left + 1, button.bottom};
    FillRect(hdc, &seam, GetSysColorBrush(COLOR_WINDOWFRAME));
    Triangle(hdc, (button.left + button.right) / 2, (button.top + button.bottom) / 2, 3, true);
    bool focused = GetFocus() == hwnd;
    RECT field {rc.left + 2, rc.top + 2, button.left - 1, rc.bottom - 2};
    if (focused && !s.list)
        FillRect(hdc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (s.items.current < 0)
        return;
    const std::u16string& text = s.items.entries[static_cast<size_t>(s.items.current)].text;
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : focused && !s.list ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    RECT textRect {field.left + 1, field.top, field.right, field.bottom};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, oldFont);
}

void Close(HWND hwnd, ComboState& s, WORD reason)
{
    if (!s.list)
        return;
    HWND list = s.list;
    s.list = nullptr;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (reason)
        NotifyCommand(hwnd, reason);
    NotifyCommand(hwnd, CBN_CLOSEUP);
}

void Drop(HWND hwnd, ComboState& s)
{
    if (s.list)
        return;
    NotifyCommand(hwnd, CBN_DROPDOWN);
    RECT screen;
    GetWindowRect(hwnd, &screen);
    s.list = OpenComboList(hwnd, s.items, screen, s.font);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Pick(HWND hwnd, ComboState& s, int row)
{
    if (s.items.Valid(static_cast<WPARAM>(row)) && row != s.items.current) {
        s.items.current = row;
        SyncText(hwnd, s);
        NotifyCommand(hwnd, CBN_SELCHANGE);
    }
    Close(hwnd, s, 0);
}

LRESULT Message(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    auto changed = [&](LRESULT result) {
        SyncText(hwnd, s);
        return result;
    };
    switch (msg) {
    case CB_ADDSTRING:       return changed(s.items.Message(ItemOp::Add, wParam, lParam));
    case CB_INSERTSTRING:    return changed(s.items.Message(ItemOp::Insert, wParam, lParam));
    case CB_DELETESTRING:    return changed(s.items.Message(ItemOp::Remove, wParam, lParam));
    case CB_SETCURSEL:       return changed(s.items.Message(ItemOp::Select, wParam, lParam));
    case CB_RESETCONTENT:    s.items.Reset(); return changed(CB_OKAY);
    case CB_GETCOUNT:        return s.items.Message(ItemOp::Count, wParam, lParam);
    case CB_GETCURSEL:       return s.items.Message(ItemOp::Current, wParam, lParam);
    case CB_GETLBTEXT:       return s.items.Message(ItemOp::Text, wParam, lParam);
    case CB_GETLBTEXTLEN:    return s.items.Message(ItemOp::TextLength, wParam, lParam);
    case CB_GETITEMDATA:     return s.items.Message(ItemOp::Data, wParam, lParam);
    case CB_SETITEMDATA:     return s.items.Message(ItemOp::SetData, wParam, lParam);
    case CB_FINDSTRING:      return s.items.Message(ItemOp::Find, wParam, lParam);
    case CB_FINDSTRINGEXACT: return s.items.Message(ItemOp::FindExact, wParam, lParam);
    case CB_SELECTSTRING: {
        int at = s.items.Find(wParam, text, false);
        if (at >= 0)
            changed(s.items.Select(static_cast<WPARAM>(at)));
        return at;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, s);
        else
            Close(hwnd, s, 0);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s.list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return CB_ERR;
        GetWindowRect(hwnd, rc);
        rc->bottom += std::max(s.droppedHeight, kRowHeight);
        return TRUE;
    }
    case CB_GETITEMHEIGHT:   return static_cast<intptr_t>(wParam) == -1 ? kFieldHeight : kRowHeight;
    case CB_SETEXTENDEDUI:   s.extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI:   return s.extendedUi;
    case CB_LIMITTEXT:       return TRUE;
    case CB_GETEDITSEL:      return 0;
    case CB_SETEDITSEL:      return CB_ERR;              // a drop-down list has no edit field
    case kComboListPicked:   Pick(hwnd, s, static_cast<int>(wParam)); return 0;
    case kComboListCancelled: Close(hwnd, s, CBN_SELENDCANCEL); return 0;
    case kComboGetList:      return reinterpret_cast<LRESULT>(s.list);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        Attach<ComboState>(hwnd);
        Of(hwnd)->items.sorted = (StyleOf(hwnd) & CBS_SORT) != 0;
        // WS_VSCROLL of a combo box is its drop-down list's (which scrolls when it is longer
        // than its rows); the field itself has no scroll bar.
        SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(hwnd) & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
        return TRUE;
    }
    ComboState* s = Of(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY && s->list)
        DestroyWindow(s->list);
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_CREATE: {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        s->droppedHeight = std::max(0, static_cast<int>(rc.bottom - rc.top) - kFieldHeight);
        SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, kFieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SyncText(hwnd, *s);
        return 0;
    }
    case WM_SETTEXT: {
        // A drop-down list's text is one of its items.
        int at = s->items.Find(static_cast<WPARAM>(-1), reinterpret_cast<LPCWSTR>(lParam), true);
        if (at < 0)
            return CB_ERR;
        s->items.Select(static_cast<WPARAM>(at));
        SyncText(hwnd, *s);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (s->list)
            Close(hwnd, *s, CBN_SELENDCANCEL);
        else
            Drop(hwnd, *s);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_CANCELMODE:
        Close(hwnd, *s, CBN_SELENDCANCEL);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterComboBoxClass()
{
    return RegisterListBoxClasses() && RegisterControlClass(u"COMBOBOX", ComboProc);
}

} // namespace Controls
