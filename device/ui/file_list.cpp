// device/ui/file_list.cpp: the file dialogs' list of entries.
#include "device/ui/file_list.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_constants.h"
#include "device/ui/commctrl.h"
#include "device/ui/shell_icons.h"
#include "device/win/window_api.h"

namespace {

// Implements a small single-selection list window that answers a subset of the standard list box
// messages plus FLM_SETFOLDER. Each window owns a ListState, created in WM_CREATE, reached through
// GWLP_USERDATA and freed in WM_NCDESTROY. Messages change that state and invalidate the window,
// and PaintRows later draws from it. A tap on a row selects it and reports LBN_SELCHANGE to the
// parent, while a tap on the strip at the right only scrolls. The owner should set the folder
// along with the rows, because icons are looked up by full path.
constexpr int kRowHeight = 18;
constexpr int kStripWidth = 12;

struct Row {
    std::u16string text;
    LPARAM data = 0;
    // -1 until the row is first painted.
    int icon = -1;                             // in the small system image list
};

struct ListState {
    std::vector<Row> rows;
    std::u16string folder;
    // -1 when no row is selected, which has the same value as LB_ERR and so can be returned as it
    // is for LB_GETCURSEL.
    int selected = -1;
    // Index of the first row drawn; the scrolling code clamps it so that the last page stays full.
    int top = 0;
};

ListState* StateOf(HWND list)
{
    return reinterpret_cast<ListState*>(GetWindowLongPtrW(list, GWLP_USERDATA));
}

// Counts whole rows only: a height of 172 gives 9, though part of a tenth is drawn. At least 1, so
// that paging always has a step even in a very low window.
int VisibleRows(HWND list)
{
    RECT rc;
    GetClientRect(list, &rc);
    return std::max(1, static_cast<int>(rc.bottom) / kRowHeight);
}

bool Overflows(HWND list, const ListState& state)
{
    return static_cast<int>(state.rows.size()) > VisibleRows(list);
}

// Gives both the icon index and, through images, the system image list it belongs to; without a
// list the index is -1. A full path is needed because the shell looks at the file itself.
int IconOf(const ListState& state, const std::u16string& text, HIMAGELIST* images)
{
    std::u16string path = state.folder == u"\\" ? u"\\" + text : state.folder + u"\\" + text;
    SHFILEINFOW info {};
    *images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    return *images ? info.iIcon : -1;
}

void PaintRows(HWND list, HDC hdc)
{
    ListState& state = *StateOf(list);
    RECT client;
    GetClientRect(list, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(hdc, TRANSPARENT);
    // The rows give up the strip's width only when it is drawn; OnTap uses the same test, so what
    // is seen and what reacts agree.
    int width = client.right - (Overflows(list, state) ? kStripWidth : 0);
    for (int i = state.top; i < static_cast<int>(state.rows.size()); ++i) {
        int y = (i - state.top) * kRowHeight;
        // Stops at the first row that starts below the window, so a partly visible last row is
        // still drawn.
        if (y >= client.bottom)
            break;
        Row& row = state.rows[i];
        RECT line {0, y, width, y + kRowHeight};
        bool selected = i == state.selected;
        if (selected) {
            HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(hdc, &line, highlight);
            // This brush was created here and must be freed on each paint; the stock brushes are
            // not owned and are left alone.
            DeleteObject(highlight);
        }
        HIMAGELIST images = nullptr;
        // The index is looked up when a row first comes into view and then kept, so it is not
        // refreshed if the file changes while the row exists.
        if (row.icon < 0)
            row.icon = IconOf(state, row.text, &images);
        else
            IconOf(state, row.text, &images);      // the list handle; the index is kept
        if (images && row.icon >= 0)
            ImageList_Draw(images, row.icon, hdc, 2, y + 1, ILD_TRANSPARENT);
        // Text starts at 22 to clear the icon drawn at 2.
        RECT text {22, y, width - 2, y + kRowHeight};
        SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextW(hdc, row.text.c_str(), static_cast<int>(row.text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (Overflows(list, state)) {
        RECT strip {width, 0, client.right, client.bottom};
        FillRect(hdc, &strip, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        SetTextColor(hdc, RGB(0, 0, 0));
        RECT up {width, 0, client.right, client.bottom / 2}, down {width, client.bottom / 2, client.right, client.bottom};
        DrawTextW(hdc, u"▲", 1, &up, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DrawTextW(hdc, u"▼", 1, &down, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// Scrolls no further than needed. With 9 visible rows and top 0, selecting row 12 sets top to 4,
// so rows 4 to 12 show. The clamp also brings top back to 0 when all rows fit.
void EnsureVisible(HWND list, ListState& state)
{
    int visible = VisibleRows(list);
    if (state.selected >= 0 && state.selected < state.top)
        state.top = state.selected;
    if (state.selected >= state.top + visible)
        state.top = state.selected - visible + 1;
    state.top = std::clamp(state.top, 0, std::max(0, static_cast<int>(state.rows.size()) - visible));
}

void OnTap(HWND list, int x, int y)
{
    ListState& state = *StateOf(list);
    RECT client;
    GetClientRect(list, &client);
    if (Overflows(list, state) && x >= client.right - kStripWidth) {
        int page = VisibleRows(list);
        // The upper half of the strip pages up and the lower half down. With 25 rows and 9
        // visible, top goes 0, 9, 16, where the clamp stops it.
        state.top += y < client.bottom / 2 ? -page : page;
        state.top = std::clamp(state.top, 0, std::max(0, static_cast<int>(state.rows.size()) - page));
        InvalidateRect(list, nullptr, TRUE);
        return;
    }
    int row = state.top + y / kRowHeight;
    // The test on y is needed because division rounds toward zero: -5 / 18 is 0 and would select
    // the top row.
    if (y < 0 || row >= static_cast<int>(state.rows.size()))
        return;
    state.selected = row;
    InvalidateRect(list, nullptr, TRUE);
    // Sent last, since the parent may empty and refill this list before the call returns, as the
    // file dialog does when a folder is tapped. Tapping the selected row again also notifies.
    SendMessageW(GetParent(list), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrW(list, GWL_ID)), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// The caller's buffer must hold the length from LB_GETTEXTLEN plus one unit for the terminator.
LRESULT CopyRowText(const ListState& state, WPARAM index, LPARAM buffer)
{
    if (index >= state.rows.size() || !buffer)
        return LB_ERR;
    const std::u16string& text = state.rows[index].text;
    std::copy(text.begin(), text.end(), reinterpret_cast<WCHAR*>(buffer));
    reinterpret_cast<WCHAR*>(buffer)[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

// An index of -1 clears the selection and also returns LB_ERR; an index out of range returns the
// same but changes nothing. Unlike a tap, this does not notify the parent.
LRESULT SetSelection(HWND list, ListState& state, WPARAM index)
{
    int wanted = static_cast<int>(static_cast<INT_PTR>(index));
    if (wanted >= static_cast<int>(state.rows.size()) || wanted < -1)
        return LB_ERR;
    state.selected = wanted;
    EnsureVisible(list, state);
    InvalidateRect(list, nullptr, TRUE);
    return wanted < 0 ? LB_ERR : wanted;
}

void Paint(HWND list)
{
    PAINTSTRUCT ps;
    if (HDC hdc = BeginPaint(list, &ps)) {
        PaintRows(list, hdc);
        EndPaint(list, &ps);
    }
}

// Appends without sorting, so rows keep the order in which they were sent. The returned index is
// what the caller passes to LB_SETITEMDATA.
LRESULT AddRow(HWND list, ListState& state, LPARAM text)
{
    if (!text)
        return LB_ERR;
    state.rows.push_back(Row {reinterpret_cast<const char16_t*>(text), 0, -1});
    InvalidateRect(list, nullptr, TRUE);
    return static_cast<LRESULT>(state.rows.size() - 1);
}

// Keeps the folder, which only FLM_SETFOLDER changes.
void Reset(HWND list, ListState& state)
{
    state.rows.clear();
    state.selected = -1;
    state.top = 0;
    InvalidateRect(list, nullptr, TRUE);
}

LRESULT CALLBACK FileListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ListState));
        return 0;
    }
    ListState* state = StateOf(list);
    // Covers messages that arrive before WM_CREATE and after WM_NCDESTROY, when there is no state
    // to work on.
    if (!state)
        return DefWindowProcW(list, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:        Paint(list); return 0;
    // Pressing only takes the focus; selection and scrolling happen on release.
    case WM_LBUTTONDOWN:  SetFocus(list); return 0;
    case WM_LBUTTONUP:    OnTap(list, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    // Clearing the slot sends any later message to the default handler instead of to freed memory.
    case WM_NCDESTROY:    delete state; SetWindowLongPtrW(list, GWLP_USERDATA, 0); return 0;
    case FLM_SETFOLDER:   state->folder = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"\\"; return 0;
    case LB_RESETCONTENT: Reset(list, *state); return LB_OKAY;
    case LB_ADDSTRING:    return AddRow(list, *state, lParam);
    case LB_GETCOUNT:     return static_cast<LRESULT>(state->rows.size());
    case LB_GETCURSEL:    return state->selected;
    case LB_SETCURSEL:    return SetSelection(list, *state, wParam);
    case LB_GETTOPINDEX:  return state->top;
    case LB_GETTEXT:      return CopyRowText(*state, wParam, lParam);
    case LB_GETTEXTLEN:   return wParam < state->rows.size() ? static_cast<LRESULT>(state->rows[wParam].text.size()) : LB_ERR;
    case LB_GETITEMDATA:  return wParam < state->rows.size() ? state->rows[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= state->rows.size())
            return LB_ERR;
        state->rows[wParam].data = lParam;
        return LB_OKAY;
    }
    return DefWindowProcW(list, msg, wParam, lParam);
}

} // namespace

bool RegisterFileListClass()
{
    WNDCLASSW wc {};
    if (GetClassInfoW(nullptr, kFileListClass, &wc))
        return true;                               // classes go with the device: each use checks
    // A global class can be found from any module, which matters because the dialog is created
    // with its own module's instance.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = FileListProc;
    wc.lpszClassName = kFileListClass;
    return RegisterClassW(&wc) != 0;
}
