// device/ui/list_view.cpp: the SysListView32 class in report mode (the other views show as a
// report too): a grey header row of column titles (none with LVS_NOCOLUMNHEADER), then one row
// per item with its check box (LVS_EX_CHECKBOXES), small image and the texts of its columns.
// 1. Selection is highlighted over the first column's label, or the whole row with
//    LVS_EX_FULLROWSELECT; while the control has no focus only with LVS_SHOWSELALWAYS (grey).
// 2. Every change of an item's state (selection, focus, check: state image 1 unchecked,
//    2 checked) asks the parent LVN_ITEMCHANGING (TRUE refuses it) and then tells
//    LVN_ITEMCHANGED with NMLISTVIEW; LVS_SINGLESEL leaves at most one item selected.
// 3. A tap on a row's check box flips it; elsewhere on a row it selects and focuses the row
//    (a tap below the rows clears the selection); then NM_CLICK with NMITEMACTIVATE.
// 4. Rows scroll by the vertical bar the control shows when they exceed its height.
#include <algorithm>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

// Height in pixels of the title row. Hit testing, painting and scrolling get it through
// HeaderHeight, which gives 0 when the style hides the header.
constexpr int kHeaderHeight = 18;
// The macro shifts the image index into bits 12 to 15 of an item's state, so unchecked is 0x1000
// and checked is 0x2000.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

// A column inserted without LVCF_WIDTH or LVCF_FMT keeps the defaults here: 60 pixels wide and
// left aligned.
struct Column {
    std::u16string text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
};

// One item. Its texts may be fewer than the columns, so read them through TextAt, which answers an
// empty string for the rest.
struct Row {
    std::vector<std::u16string> texts;    // by column
    LPARAM param = 0;
    // Selection and focus bits together with the state image index that serves as the check mark.
    UINT state = 0;
    int image = -1;
};

// Everything one list window remembers. Rows are addressed by their position, and a parent may
// insert or delete items while it handles a notification. So an index or a reference into rows
// must be checked or fetched again after each NotifyParent.
struct ListViewState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    DWORD ex = 0;
    // Index of the first row shown under the header. Code may set it out of range as long as it
    // calls Rescroll afterwards, which clamps it.
    int top = 0;
    // Selection mark: the item last selected through SetState or named by LVM_SETSELECTIONMARK, or
    // -1 for none. Insert and Delete shift it along with its row.
    int mark = -1;
    HIMAGELIST small = nullptr, state = nullptr, normal = nullptr;
    HFONT font = nullptr;
    // CLR_DEFAULT in back and text stands for the system window colours, which are looked up at
    // each use and not stored.
    COLORREF back = CLR_DEFAULT, text = CLR_DEFAULT, textBack = CLR_DEFAULT;
};

ListViewState* Of(HWND hwnd)
{
    return StateOf<ListViewState>(hwnd);
}

int HeaderHeight(HWND hwnd)
{
    return (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight;
}

// Counts whole rows only, so a row cut off by the lower edge is painted but not part of the page.
// The minimum of 1 keeps the scrolling arithmetic sensible in a window too low for a single row.
int PageRows(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, static_cast<int>(rc.bottom - HeaderHeight(hwnd)) / kRowHeight);
}

int Count(const ListViewState& s)
{
    return static_cast<int>(s.rows.size());
}

// The cast to a signed type makes an index of -1 fail the first test instead of passing as a huge
// number.
bool Valid(const ListViewState& s, WPARAM i)
{
    return static_cast<intptr_t>(i) >= 0 && static_cast<intptr_t>(i) < Count(s);
}

// Brings top and the scroll bar back in line with the rows. Call it after a change to the row
// count, the window size or top.
void Rescroll(HWND hwnd, ListViewState& s)
{
    int page = PageRows(hwnd);
    // With 10 rows and a page of 4, top may go from 0 to 6. When all rows fit, the upper limit is
    // 0.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - page));
    if (!(StyleOf(hwnd) & LVS_NOSCROLL))
        SetRowScroll(hwnd, s.top, page, Count(s));
    InvalidateRect(hwnd, nullptr, TRUE);
}

int CheckWidth(const ListViewState& s)
{
    return (s.ex & LVS_EX_CHECKBOXES) ? kCheckSize + 4 : 0;
}

// Room for the small image plus a gap of 2, so 18 for a 16 pixel image. It depends on the image
// list alone, so a row without an image keeps its label aligned with the others.
int IconWidth(const ListViewState& s)
{
    int cx = 0, cy = 0;
    return s.small && ImageList_GetIconSize(s.small, &cx, &cy) ? cx + 2 : 0;
}

// Rectangle of a row in client coordinates, as wide as all columns together. A row above top gets
// a y above the first visible row, and no clipping is done here.
RECT RowRect(HWND hwnd, const ListViewState& s, int index)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int width = 0;
    for (const Column& c : s.columns)
        width += c.width;
    int y = HeaderHeight(hwnd) + (index - s.top) * kRowHeight;
    return RECT {0, y, std::max(width, 0), y + kRowHeight};
}

const std::u16string& TextAt(const Row& row, size_t column)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::u16string empty;
    return column < row.texts.size() ? row.texts[column] : empty;
}

// ---- state changes

// Moves item I to STATE (within MASK) with the notifications of rule 2; false when refused.
bool ChangeState(HWND hwnd, ListViewState& s, int i, UINT state, UINT mask)
{
    Row& row = s.rows[static_cast<size_t>(i)];
    // Bits outside the mask survive. With state 0x1003 (unchecked, selected, focused), clearing
    // LVIS_SELECTED (2) gives 0x1001.
    UINT next = (row.state & ~mask) | (state & mask);
    // An unchanged state counts as success and sends nothing, so callers may set a state again
    // without flooding the parent.
    if (next == row.state)
        return true;
    NMLISTVIEW nm {};
    nm.iItem = i;
    nm.uNewState = next;
    nm.uOldState = row.state;
    nm.uChanged = LVIF_STATE;
    nm.lParam = row.param;
    // The question goes out before anything is stored, so a refusal needs no undoing.
    if (NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGING))
        return false;
    if (i >= Count(s))
        return false;                      // the parent deleted it meanwhile
    // The row is looked up again by index, since the handler may have changed the vector and left
    // the earlier reference dangling. The new state is stored before LVN_ITEMCHANGED, so a parent
    // that reads the item back sees it.
    s.rows[static_cast<size_t>(i)].state = next;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// Selection and focus: one focused item; one selected item with LVS_SINGLESEL.
void SetState(HWND hwnd, ListViewState& s, int i, UINT state, UINT mask)
{
    bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    // Other rows have to give up a bit only when this call sets it: the focus in every case, the
    // selection only with LVS_SINGLESEL.
    if (((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single) || ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))) {
        // The bits to take from the other rows. Selecting and focusing an item gives both bits
        // with LVS_SINGLESEL, but only LVIS_FOCUSED without it.
        UINT others = ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single ? LVIS_SELECTED : 0) |
                      ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) ? LVIS_FOCUSED : 0);
        for (int j = 0; j < Count(s); ++j)
            if (j != i && (s.rows[static_cast<size_t>(j)].state & others))
                ChangeState(hwnd, s, j, 0, others);
    }
    // The notifications above may have shortened the list, so the index is tested again.
    if (i < Count(s))
        ChangeState(hwnd, s, i, state, mask);
    // Selecting moves the mark; deselecting leaves it where it was.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED))
        s.mark = i;
}

// ---- drawing

void PaintHeader(HWND hwnd, HDC hdc, const ListViewState& s, const RECT& rc)
{
    RECT header {0, 0, rc.right, kHeaderHeight};
    FillRect(hdc, &header, GetSysColorBrush(COLOR_BTNFACE));
    // The bottom pixel line of the header, y 17 of its 18, is the dark edge towards the rows.
    RECT under {0, kHeaderHeight - 1, rc.right, kHeaderHeight};
    FillRect(hdc, &under, GetSysColorBrush(COLOR_BTNSHADOW));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    int x = 0;
    for (const Column& c : s.columns) {
        // Titles keep 4 pixels clear on both sides: in a 60 pixel column at x 0 the text runs from
        // 4 to 56.
        RECT text {x + 4, 0, x + c.width - 4, kHeaderHeight - 1};
        // The format can carry other flags besides the alignment, so they are masked off before
        // comparing.
        UINT align = (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        DrawTextW(hdc, c.text.c_str(), static_cast<int>(c.text.size()), &text,
                  align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += c.width;
        // The divider takes the last pixel inside the column, x 59 for a first column of 60, so it
        // adds nothing to the width.
        RECT seam {x - 1, 2, x, kHeaderHeight - 3};
        FillRect(hdc, &seam, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    (void)hwnd;
}

// Draws background, header and then the visible rows from top downwards. The state is const here:
// painting changes no item and notifies nobody.
void Paint(HWND hwnd, HDC hdc, const ListViewState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH back = s.back != CLR_DEFAULT ? CreateSolidBrush(s.back) : nullptr;
    FillRect(hdc, &rc, back ? back : GetSysColorBrush(COLOR_WINDOW));
    // Only the brush made here for a custom colour is deleted. System colour brushes belong to the
    // system.
    if (back)
        DeleteObject(back);
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    int header = HeaderHeight(hwnd);
    if (header)
        PaintHeader(hwnd, hdc, s, rc);
    // Clips the row drawing to the area below the header.
    IntersectClipRect(hdc, 0, header, rc.right, rc.bottom);
    bool focused = GetFocus() == hwnd;
    bool showSel = focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
    COLORREF ink = s.text != CLR_DEFAULT ? s.text : GetSysColor(COLOR_WINDOWTEXT);
    for (int i = s.top; i < Count(s); ++i) {
        RECT r = RowRect(hwnd, s, i);
        // The test is on the row's upper edge, so a partly visible last row is still drawn.
        if (r.top >= rc.bottom)
            break;
        const Row& row = s.rows[static_cast<size_t>(i)];
        bool lit = showSel && (row.state & LVIS_SELECTED);
        // Left margin of 2 pixels before the check box. HitTest and LVM_GETITEMRECT use the same
        // 2, so the three must change together.
        int x = 2;
        if (s.ex & LVS_EX_CHECKBOXES) {
            CheckBox(hdc, x, r.top + (kRowHeight - kCheckSize) / 2, (row.state & LVIS_STATEIMAGEMASK) == kChecked);
            x += CheckWidth(s);
        }
        if (s.small && row.image >= 0) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s.small, &cx, &cy);
            ImageList_Draw(s.small, row.image, hdc, x, r.top + (kRowHeight - cy) / 2, ILD_TRANSPARENT);
        }
        // The space is skipped even when this row has no image, which keeps the labels in one
        // line.
        x += IconWidth(s);
        int columnLeft = 0;
        // Runs at least once, so a list without columns still shows its labels, in a cell that
        // reaches to the window's right edge.
        for (size_t c = 0; c < std::max<size_t>(s.columns.size(), 1); ++c) {
            int width = c < s.columns.size() ? s.columns[c].width : rc.right;
            // Check box and icon take their space out of the first column. With a width of 60 and
            // x at 20, the first cell covers 20 to 60 and the second still starts at 60.
            int left = c == 0 ? x : columnLeft;
            const std::u16string& text = TextAt(row, c);
            bool litHere = lit && (c == 0 || (s.ex & LVS_EX_FULLROWSELECT));
            RECT cell {left, r.top, columnLeft + width, r.bottom};
            if (litHere) {
                RECT fill = cell;
                if (c == 0 && !(s.ex & LVS_EX_FULLROWSELECT)) {
                    // Without full row selection the highlight hugs the label: a text 30 pixels
                    // wide gets 36, the 3 pixel padding on both sides included, but never more
                    // than the cell.
                    SIZE size {};
                    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
                    fill.right = std::min<LONG>(cell.right, cell.left + size.cx + 6);
                }
                FillRect(hdc, &fill, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            }
            // Highlighted text changes colour only with the focus. On the grey highlight the
            // normal ink stays, or grey text when the window is disabled.
            SetTextColor(hdc, litHere && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : IsWindowEnabled(hwnd) ? ink : GetSysColor(COLOR_GRAYTEXT));
            RECT textRect {cell.left + 3, cell.top, cell.right - 3, cell.bottom};
            UINT align = c < s.columns.size() && (s.columns[c].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
            DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
                      align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            columnLeft += width;
        }
        if (s.ex & LVS_EX_GRIDLINES) {
            RECT line {0, r.bottom - 1, rc.right, r.bottom};
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNFACE));
        }
        // The dotted frame marks the focused row only when no highlight shows it already. It
        // begins to the right of the check box.
        if (focused && (row.state & LVIS_FOCUSED) && !lit) {
            RECT focus {r.left + CheckWidth(s), r.top, std::min<LONG>(r.right, rc.right), r.bottom};
            DrawFocusRect(hdc, &focus);
        }
    }
    // The old font goes back so that the control's font does not stay selected in a device context
    // it does not own.
    SelectObject(hdc, oldFont);
}

// ---- items and columns

void SetText(Row& row, size_t column, LPCWSTR text)
{
    // Grows the row only as far as needed: setting column 2 on a row with one text leaves column 1
    // empty.
    if (row.texts.size() <= column)
        row.texts.resize(column + 1);
    // LPSTR_TEXTCALLBACKW is a marker and not an address, so it must not be read as a string. It
    // is stored as empty text, like a null pointer.
    row.texts[column] = text && text != LPSTR_TEXTCALLBACKW ? text : u"";
}

// Builds the row aside, picks its place, stores it and then notifies. Answers the index where the
// item really landed, which can differ from iItem, or -1 when the structure is null or names a
// subitem.
int Insert(HWND hwnd, ListViewState& s, const LVITEMW* item)
{
    if (!item || item->iSubItem != 0)
        return -1;
    Row row;
    if (item->mask & LVIF_TEXT)
        SetText(row, 0, item->pszText);
    if (item->mask & LVIF_PARAM)
        row.param = item->lParam;
    if (item->mask & LVIF_IMAGE)
        row.image = item->iImage;
    UINT state = (item->mask & LVIF_STATE) ? item->state & item->stateMask : 0;
    // While check boxes are on, a new row starts unchecked unless the caller named a state image
    // itself.
    if ((s.ex & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK))
        state |= kUnchecked;
    // An index beyond the end appends: 99 in a list of 3 becomes 3. A negative one becomes 0.
    int at = std::clamp(item->iItem, 0, Count(s));
    // A sorting style overrides the index the caller asked for.
    if (StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool down = (StyleOf(hwnd) & LVS_SORTDESCENDING) != 0;
        at = 0;
        // Walks to the first row that belongs after the new one. Inserting "fig" between "apple"
        // and "pear" in ascending order gives 1. Equal labels are passed over, so they keep their
        // order of insertion.
        while (at < Count(s)) {
            int order = CompareNoCase(TextAt(s.rows[static_cast<size_t>(at)], 0), TextAt(row, 0));
            if (down ? order < 0 : order > 0)
                break;
            ++at;
        }
    }
    // Selection and focus are held back here and set through SetState below, so that the
    // notifications go out and other rows lose the focus or the single selection.
    row.state = state & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
    s.rows.insert(s.rows.begin() + at, row);
    // The row under the mark has moved down by one, and the mark follows it.
    if (s.mark >= at)
        ++s.mark;
    NMLISTVIEW nm {};
    nm.iItem = at;
    nm.lParam = row.param;
    NotifyParent(hwnd, nm.hdr, LVN_INSERTITEM);
    if (state & (LVIS_SELECTED | LVIS_FOCUSED))
        SetState(hwnd, s, at, state, LVIS_SELECTED | LVIS_FOCUSED);
    Rescroll(hwnd, s);
    return at;
}

bool Delete(HWND hwnd, ListViewState& s, WPARAM index)
{
    if (!Valid(s, index))
        return false;
    NMLISTVIEW nm {};
    nm.iItem = static_cast<int>(index);
    nm.lParam = s.rows[index].param;
    // Sent while the row still exists, so the parent can read the item and release what its lParam
    // refers to.
    NotifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
    // The handler may itself have removed rows, so the index is checked again before erasing.
    if (!Valid(s, index))
        return false;
    s.rows.erase(s.rows.begin() + static_cast<ptrdiff_t>(index));
    // Deleting the marked row clears the mark; deleting one above it moves the mark up, for
    // example from 5 to 4.
    if (s.mark == static_cast<int>(index))
        s.mark = -1;
    else if (s.mark > static_cast<int>(index))
        --s.mark;
    Rescroll(hwnd, s);
    return true;
}

BOOL GetItem(const ListViewState& s, LVITEMW* item)
{
    if (!item || !Valid(s, static_cast<WPARAM>(item->iItem)) || item->iSubItem < 0)
        return FALSE;
    const Row& row = s.rows[static_cast<size_t>(item->iItem)];
    // The text comes first: when CopyText reports failure with a negative result, the call ends
    // before the other fields are written.
    if ((item->mask & LVIF_TEXT) && CopyText(TextAt(row, static_cast<size_t>(item->iSubItem)), item->pszText, item->cchTextMax) < 0)
        return FALSE;
    if (item->mask & LVIF_PARAM)
        item->lParam = row.param;
    if (item->mask & LVIF_IMAGE)
        item->iImage = row.image;
    // Only the bits the caller asked for in stateMask are reported; the others read as 0.
    if (item->mask & LVIF_STATE)
        item->state = row.state & item->stateMask;
    return TRUE;
}

BOOL SetItem(HWND hwnd, ListViewState& s, const LVITEMW* item)
{
    // A subitem must belong to an existing column: with 3 columns, 0 to 2 are accepted. Subitem 0
    // is the label and is accepted even when there are no columns.
    if (!item || !Valid(s, static_cast<WPARAM>(item->iItem)) || item->iSubItem < 0 ||
        (item->iSubItem > 0 && item->iSubItem >= std::max<int>(static_cast<int>(s.columns.size()), 1)))
        return FALSE;
    Row& row = s.rows[static_cast<size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        SetText(row, static_cast<size_t>(item->iSubItem), item->pszText);
    // Parameter, image and state belong to the whole item, so they are ignored when a subitem is
    // addressed.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_PARAM)
            row.param = item->lParam;
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        // Comes last because its notifications may change the rows, after which the reference
        // above must not be used.
        if (item->mask & LVIF_STATE)
            SetState(hwnd, s, item->iItem, item->state, item->stateMask);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Finds the next row after START, or before it with LVNI_ABOVE, that has all the wanted state
// bits. START itself is not examined. With no state bits wanted, each row matches, so the call
// simply steps through the list.
int NextItem(HWND hwnd, const ListViewState& s, WPARAM start, UINT flags)
{
    auto from = static_cast<int>(static_cast<intptr_t>(start));
    UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
    int step = (flags & LVNI_ABOVE) ? -1 : 1;
    // A start of -1 means from the beginning, or from the last row when searching upwards.
    int i = from < 0 ? (step > 0 ? 0 : Count(s) - 1) : from + step;
    if (from >= Count(s))
        return -1;
    for (; i >= 0 && i < Count(s); i += step) {
        UINT state = s.rows[static_cast<size_t>(i)].state;
        if ((state & want) == want)
            return i;
    }
    (void)hwnd;
    return -1;
}

// Maps a point to a row, a column and the part of the row it meets. Returns the row index or -1,
// the same value it stores in iItem. OnTap relies on the flags to tell a check box from the rest.
int HitTest(HWND hwnd, const ListViewState& s, LVHITTESTINFO* info)
{
    if (!info)
        return -1;
    RECT rc;
    GetClientRect(hwnd, &rc);
    POINT pt = info->pt;
    info->iItem = -1;
    info->iSubItem = 0;
    // The header belongs to no item, so a point on it yields LVHT_NOWHERE.
    if (pt.y < HeaderHeight(hwnd) || !Contains(rc, pt)) {
        info->flags = pt.y < 0 ? LVHT_ABOVE : pt.y >= rc.bottom ? LVHT_BELOW : LVHT_NOWHERE;
        return -1;
    }
    int i = s.top + (pt.y - HeaderHeight(hwnd)) / kRowHeight;
    if (i >= Count(s)) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    // Column 0 is also the answer for a point to the right of the last column. Such a point still
    // hits the row.
    int x = 0, column = 0;
    for (size_t c = 0; c < s.columns.size(); ++c) {
        if (pt.x >= x && pt.x < x + s.columns[c].width)
            column = static_cast<int>(c);
        x += s.columns[c].width;
    }
    info->iItem = i;
    info->iSubItem = column;
    // Judged by x alone, in the order in which Paint lays the parts out: check box, icon, then
    // everything to the right as label, further columns included.
    info->flags = pt.x < 2 + CheckWidth(s) && (s.ex & LVS_EX_CHECKBOXES) ? LVHT_ONITEMSTATEICON
                  : pt.x < 2 + CheckWidth(s) + IconWidth(s)             ? LVHT_ONITEMICON
                                                                         : LVHT_ONITEMLABEL;
    if (!(s.ex & LVS_EX_FULLROWSELECT) && column == 0 && info->flags == LVHT_ONITEMLABEL) {
        // Beyond the label's text the row does not answer (only the whole row selects then).
    }
    return i;
}

void OnTap(HWND hwnd, ListViewState& s, POINT pt)
{
    // The focus is taken before the selection changes, so NM_SETFOCUS goes out ahead of the item
    // notifications.
    SetFocus(hwnd);
    LVHITTESTINFO info {pt, 0, -1, 0};
    int i = HitTest(hwnd, s, &info);
    if (i >= 0 && info.flags == LVHT_ONITEMSTATEICON) {
        // Any state image other than checked, including none, turns into checked. Selection and
        // focus stay as they are.
        UINT now = s.rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK;
        ChangeState(hwnd, s, i, now == kChecked ? kUnchecked : kChecked, LVIS_STATEIMAGEMASK);
    } else if (i >= 0) {
        // Without LVS_SINGLESEL, SetState does not deselect the others, but a plain tap should
        // leave just one row selected, so it is done here.
        if (!(StyleOf(hwnd) & LVS_SINGLESEL))
            for (int j = 0; j < Count(s); ++j)
                if (j != i && (s.rows[static_cast<size_t>(j)].state & LVIS_SELECTED))
                    ChangeState(hwnd, s, j, 0, LVIS_SELECTED);
        SetState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (pt.y >= HeaderHeight(hwnd)) {
        for (int j = 0; j < Count(s); ++j)
            if (s.rows[static_cast<size_t>(j)].state & LVIS_SELECTED)
                ChangeState(hwnd, s, j, 0, LVIS_SELECTED);
    }
    // The click is reported for every tap, with iItem -1 when no row was hit.
    NMITEMACTIVATE nm {};
    nm.iItem = i;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = pt;
    // The notifications above may have removed rows, so the index is tested again before the
    // parameter is read.
    nm.lParam = i >= 0 && i < Count(s) ? s.rows[static_cast<size_t>(i)].param : 0;
    NotifyParent(hwnd, nm.hdr, NM_CLICK);
}

void EnsureVisible(HWND hwnd, ListViewState& s, int i)
{
    // Scrolls no further than needed. With top 0 and a page of 5, item 7 gives top 3, which shows
    // rows 3 to 7; an item already in view moves nothing.
    int page = PageRows(hwnd);
    if (i < s.top)
        s.top = i;
    else if (i >= s.top + page)
        s.top = i - page + 1;
    Rescroll(hwnd, s);
}

// Width that fits the widest text of a column, and its title too when HEADER is set. The caller
// must pass a valid column index, as the title is read without a check.
int AutoWidth(HWND hwnd, const ListViewState& s, size_t column, bool header)
{
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectFont(hdc, s.font);
    int width = 0;
    auto measure = [&](const std::u16string& text) {
        SIZE size {};
        GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
        // The 8 extra pixels cover the padding of the header text, 4 on each side, and so also the
        // 3 on each side in a cell.
        width = std::max<int>(width, size.cx + 8);
    };
    for (const Row& row : s.rows)
        measure(TextAt(row, column));
    if (header)
        measure(s.columns[column].text);
    // The first column also holds the margin, the check box and the icon, so they are added to the
    // text.
    if (column == 0)
        width += CheckWidth(s) + IconWidth(s) + 2;
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    if (header && column + 1 == s.columns.size()) {
        // The last column fills what the others leave.
        RECT rc;
        // In a 240 pixel window whose other columns take 150, the last one gets at least 90.
        GetClientRect(hwnd, &rc);
        int others = 0;
        for (size_t c = 0; c + 1 < s.columns.size(); ++c)
            others += s.columns[c].width;
        width = std::max(width, static_cast<int>(rc.right) - others);
    }
    return width;
}

LRESULT ColumnMessage(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only some of these messages carry a pointer in lParam. LVM_SETCOLUMNWIDTH packs a number
    // there, so the pointer must not be followed before the message is known.
    auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
    bool valid = wParam < s.columns.size();
    switch (msg) {
    case LVM_INSERTCOLUMNW: {
        if (!column || static_cast<intptr_t>(wParam) < 0)
            return -1;
        size_t at = std::min(static_cast<size_t>(wParam), s.columns.size());
        Column c;
        if (column->mask & LVCF_TEXT)
            c.text = ViewOf(column->pszText);
        if (column->mask & LVCF_WIDTH)
            c.width = std::max(0, column->cx);
        if (column->mask & LVCF_FMT)
            c.fmt = column->fmt;
        s.columns.insert(s.columns.begin() + static_cast<ptrdiff_t>(at), c);
        // Texts at and after the new column move right to stay under their titles: {a, b, c} with
        // a column put in at 1 becomes {a, empty, b, c}. Shorter rows need no change, and the
        // label at 0 is not moved.
        if (s.columns.size() > 1)
            for (Row& row : s.rows)
                if (row.texts.size() > at && at > 0)
                    row.texts.insert(row.texts.begin() + static_cast<ptrdiff_t>(at), std::u16string());
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case LVM_GETCOLUMNW:
        if (!column || !valid)
            return FALSE;
        if ((column->mask & LVCF_TEXT) && CopyText(s.columns[wParam].text, column->pszText, column->cchTextMax) < 0)
            return FALSE;
        if (column->mask & LVCF_WIDTH)
            column->cx = s.columns[wParam].width;
        if (column->mask & LVCF_FMT)
            column->fmt = s.columns[wParam].fmt;
        if (column->mask & LVCF_SUBITEM)
            column->iSubItem = static_cast<int>(wParam);
        return TRUE;
    case LVM_SETCOLUMNW:
        if (!column || !valid)
            return FALSE;
        if (column->mask & LVCF_TEXT)
            s.columns[wParam].text = ViewOf(column->pszText);
        if (column->mask & LVCF_WIDTH)
            s.columns[wParam].width = std::max(0, column->cx);
        if (column->mask & LVCF_FMT)
            s.columns[wParam].fmt = column->fmt;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_DELETECOLUMN:
        if (!valid)
            return FALSE;
        // Erased before the loop, because the loop asks whether any column is left. The label at 0
        // is dropped only along with the last column.
        s.columns.erase(s.columns.begin() + static_cast<ptrdiff_t>(wParam));
        for (Row& row : s.rows)
            if (wParam < row.texts.size() && (wParam > 0 || s.columns.empty()))
                row.texts.erase(row.texts.begin() + static_cast<ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return valid ? s.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (!valid)
            return FALSE;
        // The width is a signed 16-bit value, so 0xFFFF arrives as -1, LVSCW_AUTOSIZE. Any
        // negative value other than the two special ones ends up as 0.
        auto cx = static_cast<SHORT>(LOWORD(lParam));
        s.columns[wParam].width = cx == LVSCW_AUTOSIZE ? AutoWidth(hwnd, s, wParam, false)
                                  : cx == LVSCW_AUTOSIZE_USEHEADER ? AutoWidth(hwnd, s, wParam, true)
                                                                   : std::max<int>(0, cx);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Handles the item and control messages. What it does not know goes on to ColumnMessage, and from
// there to DefWindowProcW.
LRESULT Message(HWND hwnd, ListViewState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    switch (msg) {
    case LVM_INSERTITEMW:    return Insert(hwnd, s, item);
    case LVM_GETITEMW:       return GetItem(s, item);
    case LVM_SETITEMW:       return SetItem(hwnd, s, item);
    case LVM_DELETEITEM:     return Delete(hwnd, s, wParam) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm {};
        nm.iItem = -1;
        // A nonzero answer means the parent wants no LVN_DELETEITEM for the single items. The rows
        // are cleared either way.
        if (!NotifyParent(hwnd, nm.hdr, LVN_DELETEALLITEMS))
            for (int i = Count(s) - 1; i >= 0; --i) {
                nm.iItem = i;
                nm.lParam = s.rows[static_cast<size_t>(i)].param;
                NotifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
            }
        s.rows.clear();
        s.top = 0;
        s.mark = -1;
        Rescroll(hwnd, s);
        return TRUE;
    }
    case LVM_GETITEMCOUNT:   return Count(s);
    case LVM_GETITEMTEXTW: {
        if (!item || !Valid(s, wParam) || item->iSubItem < 0)
            return 0;
        int n = CopyText(TextAt(s.rows[wParam], static_cast<size_t>(item->iSubItem)), item->pszText, item->cchTextMax);
        // A failed copy is reported as 0 characters, not as a negative length.
        return std::max(n, 0);
    }
    case LVM_SETITEMTEXTW: {
        if (!item)
            return FALSE;
        // Works on a copy so the caller's structure stays untouched. The row comes from wParam,
        // and the mask is forced to text whatever the caller left in it.
        LVITEMW copy = *item;
        copy.mask = LVIF_TEXT;
        copy.iItem = static_cast<int>(wParam);
        return SetItem(hwnd, s, &copy);
    }
    case LVM_GETNEXTITEM:    return NextItem(hwnd, s, wParam, LOWORD(lParam));
    case LVM_GETITEMSTATE:   return Valid(s, wParam) ? s.rows[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_SETITEMSTATE: {
        if (!item)
            return FALSE;
        // An index of -1 addresses all rows. The focus bit is taken out of the mask because only
        // one row can hold it.
        if (static_cast<intptr_t>(wParam) == -1) {
            for (int i = 0; i < Count(s); ++i)
                SetState(hwnd, s, i, item->state, item->stateMask & ~static_cast<UINT>(LVIS_FOCUSED));
            return TRUE;
        }
        if (!Valid(s, wParam))
            return FALSE;
        SetState(hwnd, s, static_cast<int>(wParam), item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.rows.begin(), s.rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_ENSUREVISIBLE:
        if (!Valid(s, wParam))
            return FALSE;
        EnsureVisible(hwnd, s, static_cast<int>(wParam));
        return TRUE;
    case LVM_GETTOPINDEX:    return s.top;
    case LVM_GETCOUNTPERPAGE: return PageRows(hwnd);
    case LVM_SCROLL:
        // The distance is in pixels and whole rows are scrolled, so a distance smaller than one
        // row does nothing. Rescroll corrects a top that has left the range.
        s.top += static_cast<int>(lParam) / kRowHeight;
        Rescroll(hwnd, s);
        return TRUE;
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !Valid(s, wParam))
            return FALSE;
        // The caller passes the wanted part in rc->left, so it has to be read before the rectangle
        // is overwritten. Codes other than icon and label get the whole row.
        int code = rc->left;
        RECT r = RowRect(hwnd, s, static_cast<int>(wParam));
        if (code == LVIR_ICON)
            r = RECT {r.left + 2 + CheckWidth(s), r.top, r.left + 2 + CheckWidth(s) + IconWidth(s), r.bottom};
        else if (code == LVIR_LABEL)
            r = RECT {r.left + 2 + CheckWidth(s) + IconWidth(s), r.top,
                      s.columns.empty() ? r.right : s.columns[0].width, r.bottom};
        *rc = r;
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return HitTest(hwnd, s, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s.ex;
        // A mask of 0 replaces all styles. Otherwise only the masked bits change: 0x20 with mask 4
        // and value 4 becomes 0x24.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.ex = (s.ex & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Rows added before check boxes were switched on have no state image yet and get the
        // unchecked one, without notifying the parent. Rows that already have an image keep it.
        if ((s.ex & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Row& row : s.rows)
                if (!(row.state & LVIS_STATEIMAGEMASK))
                    row.state |= kUnchecked;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s.ex;
    case LVM_SETIMAGELIST: {
        // The previous list is handed back to the caller and not destroyed here.
        HIMAGELIST& slot = wParam == LVSIL_SMALL ? s.small : wParam == LVSIL_STATE ? s.state : s.normal;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? s.small : wParam == LVSIL_STATE ? s.state : s.normal);
    case LVM_SETBKCOLOR:     s.back = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETBKCOLOR:     return s.back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.back;
    case LVM_SETTEXTCOLOR:   s.text = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR:   return s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text;
    case LVM_SETTEXTBKCOLOR: s.textBack = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return s.textBack;
    case LVM_GETSELECTIONMARK: return s.mark;
    case LVM_SETSELECTIONMARK: {
        int old = s.mark;
        // An index that names no row clears the mark.
        s.mark = Valid(s, static_cast<WPARAM>(lParam)) ? static_cast<int>(lParam) : -1;
        return old;
    }
    case LVM_FINDITEMW: {
        auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
        if (!find)
            return -1;
        auto start = static_cast<intptr_t>(wParam);
        // The search begins after the given item; -1 or an index out of range begins at the first
        // row.
        int from = start >= -1 && start < Count(s) ? static_cast<int>(start) + 1 : 0;
        // With 5 rows, a start of 3 and LVFI_WRAP the order is 4, 0, 1, 2, 3. Without the flag the
        // search ends after row 4.
        for (int n = 0; n < Count(s); ++n) {
            int i = from + n;
            if (i >= Count(s)) {
                if (!(find->flags & LVFI_WRAP))
                    break;
                i -= Count(s);
            }
            const Row& row = s.rows[static_cast<size_t>(i)];
            if ((find->flags & LVFI_PARAM) && row.param == find->lParam)
                return i;
            // Only the label in column 0 is compared, without regard to case, either as a whole or
            // as a prefix with LVFI_PARTIAL.
            if ((find->flags & LVFI_STRING) && find->psz &&
                ((find->flags & LVFI_PARTIAL) ? StartsWithNoCase(TextAt(row, 0), find->psz) : EqualNoCase(TextAt(row, 0), find->psz)))
                return i;
        }
        return -1;
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare)
            return FALSE;
        auto sortParam = static_cast<LPARAM>(wParam);
        // The callback receives the lParam values of two items, not their indexes. Rows move
        // whole, so selection and check marks travel with them, and items that compare equal keep
        // their order.
        std::stable_sort(s.rows.begin(), s.rows.end(),
                         [&](const Row& a, const Row& b) { return compare(a.param, b.param, sortParam) < 0; });
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    // There is no header window or edit control to name, since Paint draws the titles itself.
    case LVM_GETHEADER:
    case LVM_GETEDITCONTROL:
        return 0;
    case LVM_SETITEMCOUNT:
        return TRUE;
    }
    return ColumnMessage(hwnd, s, msg, wParam, lParam);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is attached with the first message that creation needs, and TRUE lets creation go
    // on.
    if (msg == WM_NCCREATE) {
        Attach<ListViewState>(hwnd);
        return TRUE;
    }
    ListViewState* s = Of(hwnd);
    // Messages that arrive while no state is attached, such as those sent ahead of WM_NCCREATE,
    // get default handling.
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // The shared handling comes first and borrows Paint for the drawing. An empty result means the
    // message is left to the code below.
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_SIZE:
        Rescroll(hwnd, *s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The colour of the highlight depends on the focus, so the rows must be redrawn whenever
        // it changes.
        InvalidateRect(hwnd, nullptr, TRUE);
        NMHDR hdr {};
        NotifyParent(hwnd, hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_VSCROLL:
        // The thumb position arrives as a signed 16-bit value in the high word. Rescroll then
        // clamps the result and updates the bar.
        s->top = ScrolledTop(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), s->top, PageRows(hwnd), Count(*s));
        Rescroll(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN:
        OnTap(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterListViewClass()
{
    return RegisterControlClass(WC_LISTVIEWW, ListViewProc);
}

} // namespace Controls
