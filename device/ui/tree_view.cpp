// device/ui/tree_view.cpp: the SysTreeView32 class. Each visible item is one row, indented by
// its depth (one step more with TVS_LINESATROOT), with the plus or minus box of TVS_HASBUTTONS
// for items that have children, dotted lines to its parent with TVS_HASLINES, its image (the
// selected image while it is the caret) and its text, highlighted while selected.
// 1. Item handles are numbers the control gives out; a handle that is not one of its items
//    gets FALSE or NULL, never a crash.
// 2. A tap on the box expands or collapses the item: TVN_ITEMEXPANDING (TRUE refuses), then
//    TVN_ITEMEXPANDED. TVM_EXPAND tells the parent only the first time an item expands
//    (TVIS_EXPANDEDONCE). A tap on a row selects it: TVN_SELCHANGING (TRUE refuses), then
//    TVN_SELCHANGED, with action TVC_BYMOUSE (TVC_UNKNOWN through TVM_SELECTITEM); NM_CLICK.
// 3. Rows scroll by the vertical bar the control shows when they exceed its height.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/gdi/gdi_api.h"
#include "device/ui/control_support.h"
#include "device/win/window_api.h"

namespace Controls {
namespace {

using Id = uintptr_t;

// One item, keyed by its id in TreeState::nodes. Items refer to one another by id, not by pointer,
// and the links run both ways: Insert sets parent and the entry in the parent's kids together, and
// DeleteTree removes both.
struct Node {
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    int children = 0;                  // cChildren as given (I_CHILDRENCALLBACK counts as some)
    LPARAM param = 0;
    // TVIS_ bits. TVIS_SELECTED and TVIS_FOCUSED are written by Select alone; Apply masks them out
    // of what callers pass.
    UINT state = 0;
    Id parent = 0;
    std::vector<Id> kids;
    // Insert clears this when a new item breaks the order, TVM_SETITEMW clears it on a text
    // change, and SortKids sets it again. A stale true would let the bisection in Insert land in
    // the wrong place.
    bool kidsInOrder = true;           // kids are in text order (so a sorted insert can bisect)
};

struct TreeState {
    // A std::map keeps references to its other nodes valid while nodes are added or erased; Insert
    // relies on this when it holds the parent's kids across the emplace.
    std::map<Id, Node> nodes;          // 0 is the invisible root
    // Only counts up, so the number of a deleted item is not given out again and an old handle
    // simply fails the lookup.
    Id next = 1;
    // 0 means no selection. DeleteTree resets it when the caret item goes, so it does not keep
    // naming an erased node.
    Id caret = 0;
    // Index into Rows() of the first row drawn, not an id. Rescroll brings it back into range
    // after the row count or the page size changes.
    int top = 0;
    int indent = 16;
    int rowHeight = kRowHeight;
    HIMAGELIST images = nullptr, stateImages = nullptr;
    HFONT font = nullptr;
};

TreeState* Of(HWND hwnd)
{
    return StateOf<TreeState>(hwnd);
}

HTREEITEM Handle(Id id)
{
    return reinterpret_cast<HTREEITEM>(id);
}

// A null handle becomes 0, which is the root's id, so callers must decide whether null means the
// root or no item.
Id IdOf(HTREEITEM item)
{
    return reinterpret_cast<Id>(item);
}

// The item of a handle, or nullptr (the root is no item).
Node* Find(TreeState& s, HTREEITEM item)
{
    Id id = IdOf(item);
    // Id 0 is in the map, so without this check a null handle would yield the root as if it were
    // an item.
    if (id == 0)
        return nullptr;
    auto it = s.nodes.find(id);
    return it == s.nodes.end() ? nullptr : &it->second;
}

// A nonzero cChildren counts even before any child is inserted, so a parent that fills branches on
// TVN_ITEMEXPANDING gets its box in time for the first expansion.
bool HasChildren(const Node& n)
{
    return !n.kids.empty() || n.children != 0;
}

bool Expanded(const Node& n)
{
    return (n.state & TVIS_EXPANDED) != 0;
}

// Walks the tree depth first, parent before children, and enters expanded items only. With A
// expanded over B and C, followed by D, it appends (A,0), (B,1), (C,1), (D,0). The root itself is
// not appended and its expanded state is not asked.
void Visible(const TreeState& s, Id id, int depth, std::vector<std::pair<Id, int>>& out)
{
    for (Id kid : s.nodes.at(id).kids) {
        out.emplace_back(kid, depth);
        if (Expanded(s.nodes.at(kid)))
            Visible(s, kid, depth + 1, out);
    }
}

// The visible rows in order with their depths.
std::vector<std::pair<Id, int>> Rows(const TreeState& s)
{
    // Built anew on each call, so row indexes taken from it hold only until an item is inserted,
    // deleted, sorted, expanded or collapsed.
    std::vector<std::pair<Id, int>> out;
    Visible(s, 0, 0, out);
    return out;
}

// Gives -1 for an item hidden under a collapsed ancestor as well as for an unknown id.
int RowOf(const std::vector<std::pair<Id, int>>& rows, Id id)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == id)
            return static_cast<int>(i);
    return -1;
}

int PageRows(HWND hwnd, const TreeState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Counts whole rows only: a height of 100 with rows of 18 gives 5, though Paint also draws the
    // cut-off sixth. The minimum of 1 keeps the scroll arithmetic meaningful in a window lower
    // than one row.
    return std::max(1, static_cast<int>(rc.bottom) / s.rowHeight);
}

void Rescroll(HWND hwnd, TreeState& s)
{
    int count = static_cast<int>(Rows(s).size());
    int page = PageRows(hwnd, s);
    // The last page stays full: 30 rows with a page of 10 allow a top of 0 to 20, while 5 rows
    // force it to 0. The inner max keeps the upper bound from going below the lower one, which
    // std::clamp requires.
    s.top = std::clamp(s.top, 0, std::max(0, count - page));
    if (!(StyleOf(hwnd) & TVS_NOSCROLL))
        SetRowScroll(hwnd, s.top, page, count);
    InvalidateRect(hwnd, nullptr, TRUE);
}

int LevelOffset(HWND hwnd)
{
    DWORD style = StyleOf(hwnd);
    // Lines or buttons must be on as well, since otherwise the extra step would be an empty margin
    // before the top-level items.
    return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
}

// Where a row's parts start: its button's centre and its image (or text).
struct RowPlace {
    int buttonX;
    int imageX;
    int textX;
};

RowPlace Place(HWND hwnd, const TreeState& s, int depth)
{
    int level = depth + LevelOffset(hwnd);
    RowPlace p {};
    // The button sits in the column to the left of the item's own level. With an indent of 16,
    // level 1 puts its centre at 3 + 0 + 8 = 11 and the image at 19; level 0 gives -5, and callers
    // take a centre that is not positive as having no button or line.
    p.buttonX = 3 + (level - 1) * s.indent + s.indent / 2;
    p.imageX = 3 + level * s.indent;
    int cx = 0, cy = 0;
    // Without an image list, or when its size can't be read, the text starts where the image
    // would. A 16-pixel image at 19 moves the text to 19 + 16 + 3 = 38.
    p.textX = p.imageX + (s.images && ImageList_GetIconSize(s.images, &cx, &cy) ? cx + 3 : 0);
    return p;
}

// Draws one-pixel dots at every second position, both ends included: from 11 to 17 they fall on
// 11, 13, 15 and 17. Callers keep either x or y constant; a real rectangle would come out as a
// grid of dots.
void DottedLine(HDC hdc, int x1, int y1, int x2, int y2)
{
    HBRUSH dots = GetSysColorBrush(COLOR_BTNSHADOW);
    for (int x = x1; x <= x2; x += 2)
        for (int y = y1; y <= y2; y += 2) {
            RECT r {x, y, x + 1, y + 1};
            FillRect(hdc, &r, dots);
        }
}

void Paint(HWND hwnd, HDC hdc, const TreeState& s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectFont(hdc, s.font);
    SetBkMode(hdc, TRANSPARENT);
    DWORD style = StyleOf(hwnd);
    bool focused = GetFocus() == hwnd;
    std::vector<std::pair<Id, int>> rows = Rows(s);
    for (int i = s.top; i < static_cast<int>(rows.size()); ++i) {
        int y = (i - s.top) * s.rowHeight;
        // Tests the row's top edge, so a row that is only partly inside the client area is still
        // drawn.
        if (y >= rc.bottom)
            break;
        auto [id, depth] = rows[static_cast<size_t>(i)];
        const Node& n = s.nodes.at(id);
        RowPlace p = Place(hwnd, s, depth);
        int mid = y + s.rowHeight / 2;
        bool hasBox = (style & TVS_HASBUTTONS) && HasChildren(n) && p.buttonX > 0;
        if ((style & TVS_HASLINES) && p.buttonX > 0) {
            const Node& parent = s.nodes.at(n.parent);
            // The vertical line stops at the middle of the last sibling, giving a corner, and
            // starts at the middle of the very first top-level item, which has nothing above it to
            // join.
            bool last = parent.kids.back() == id;
            bool first = n.parent == 0 && parent.kids.front() == id;
            DottedLine(hdc, p.buttonX, first ? mid : y, p.buttonX, last ? mid : y + s.rowHeight - 1);
            DottedLine(hdc, p.buttonX, mid, p.imageX - 2, mid);
            // The lines of the ancestors that go on below this row.
            Id up = n.parent;
            // At each step up is the ancestor at depth d, and its column gets a full-height line
            // only if it has a later sibling to reach. A row at depth 2 checks columns 1 and 0;
            // stopping at up == 0 keeps the root out.
            for (int d = depth - 1; d >= 0 && up != 0; --d) {
                const Node& a = s.nodes.at(up);
                const Node& ap = s.nodes.at(a.parent);
                if (ap.kids.back() != up) {
                    int x = Place(hwnd, s, d).buttonX;
                    if (x > 0)
                        DottedLine(hdc, x, y, x, y + s.rowHeight - 1);
                }
                up = a.parent;
            }
        }
        if (hasBox)
            ExpandBox(hdc, p.buttonX, mid, Expanded(n));
        bool caret = id == s.caret;
        if (s.images) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(s.images, &cx, &cy);
            // The image follows s.caret and not the highlight, so the selected image stays even
            // when the control loses focus and the highlight is hidden.
            ImageList_Draw(s.images, caret ? n.selectedImage : n.image, hdc, p.imageX, mid - cy / 2, ILD_TRANSPARENT);
        }
        SIZE size {};
        GetTextExtentPoint32W(hdc, n.text.c_str(), static_cast<int>(n.text.size()), &size);
        RECT label {p.textX, y + 1, p.textX + size.cx + 4, y + s.rowHeight - 1};
        // Without focus the selection shows only under TVS_SHOWSELALWAYS, and then in the button
        // face colour with ordinary text.
        bool lit = (n.state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
        if (lit)
            FillRect(hdc, &label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(hdc, lit && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        RECT text {label.left + 2, y, rc.right, y + s.rowHeight};
        DrawTextW(hdc, n.text.c_str(), static_cast<int>(n.text.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(hdc, oldFont);
}

// ---- notifications

void Describe(const TreeState& s, Id id, TVITEMW& out)
{
    // Cleared first, so that for id 0 the parent sees a null hItem and zero fields, as in itemOld
    // when nothing was selected before.
    out = TVITEMW {};
    if (id == 0)
        return;
    const Node& n = s.nodes.at(id);
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = Handle(id);
    out.state = n.state;
    out.stateMask = 0xFFFF;
    out.lParam = n.param;
}

// Expands, collapses or toggles ID; NOTIFY tells the parent (rule 2). False when refused.
bool Expand(HWND hwnd, TreeState& s, Id id, UINT code, bool byUser)
{
    Node& n = s.nodes.at(id);
    UINT action = code & TVE_ACTIONMASK;
    bool open = action == TVE_TOGGLE ? !Expanded(n) : action == TVE_EXPAND;
    if (action == 0)
        return false;
    // Already in the wanted state: succeeds without notifying. A TVE_COLLAPSERESET goes on even
    // then, because it may still have to clear TVIS_EXPANDEDONCE on an item that is already
    // collapsed.
    if (open == Expanded(n)) {
        if (!(code & TVE_COLLAPSERESET))
            return true;
    }
    // A collapse from code sets this too, but both the sends before and after the change also ask
    // for byUser when closing, so such a collapse is silent.
    bool notify = byUser || !open || !(n.state & TVIS_EXPANDEDONCE);
    NMTREEVIEWW nm {};
    nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
    Describe(s, id, nm.itemNew);
    if (notify && open && NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDINGW))
        return false;
    if (notify && !open && byUser && NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDINGW))
        return false;
    // The parent may insert or delete items while it handles the notification, so the node is
    // looked up again instead of using n.
    auto it = s.nodes.find(id);
    if (it == s.nodes.end())
        return false;                  // the parent deleted it meanwhile
    Node& now = it->second;
    now.state = open ? now.state | TVIS_EXPANDED | TVIS_EXPANDEDONCE : now.state & ~static_cast<UINT>(TVIS_EXPANDED);
    // Forgetting the earlier expansion makes the next TVE_EXPAND notify the parent again, so it
    // can refill the branch.
    if (!open && (code & TVE_COLLAPSERESET))
        now.state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
    Rescroll(hwnd, s);
    if (notify && (open || byUser)) {
        // Described afresh so that TVN_ITEMEXPANDED carries the new state bits and not those from
        // before the change.
        Describe(s, id, nm.itemNew);
        NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDEDW);
    }
    return true;
}

void EnsureVisible(HWND hwnd, TreeState& s, Id id)
{
    // Opens the ancestors from the nearest one up, as code and not as the user, so the parent
    // hears only of first expansions. It may refuse one, in which case the item stays hidden.
    for (Id up = s.nodes.at(id).parent; up != 0; up = s.nodes.at(up).parent)
        if (!Expanded(s.nodes.at(up)))
            Expand(hwnd, s, up, TVE_EXPAND, false);
    std::vector<std::pair<Id, int>> rows = Rows(s);
    int row = RowOf(rows, id);
    int page = PageRows(hwnd, s);
    // Scrolls by the least amount: up until the row is the first, or down until it is the last
    // whole one. With a page of 10 and top 0, row 12 gives a top of 3. A hidden item has row -1
    // and leaves top as it is.
    if (row >= 0 && row < s.top)
        s.top = row;
    else if (row >= s.top + page)
        s.top = row - page + 1;
    Rescroll(hwnd, s);
}

bool Select(HWND hwnd, TreeState& s, Id id, UINT action)
{
    // Selecting the current item again sends nothing and counts as success; id 0 clears the
    // selection.
    if (id == s.caret)
        return true;
    NMTREEVIEWW nm {};
    nm.action = action;
    Describe(s, s.caret, nm.itemOld);
    Describe(s, id, nm.itemNew);
    if (NotifyParent(hwnd, nm.hdr, TVN_SELCHANGINGW))
        return false;
    // The TVN_SELCHANGING handler may have deleted the new item, and just below, the old one may
    // be gone too, so both are checked before their states are touched.
    if (id != 0 && !s.nodes.count(id))
        return false;
    if (s.caret != 0 && s.nodes.count(s.caret))
        s.nodes.at(s.caret).state &= ~static_cast<UINT>(TVIS_SELECTED | TVIS_FOCUSED);
    // Set before EnsureVisible and TVN_SELCHANGED, so a parent that asks for TVGN_CARET in a
    // handler already gets the new item.
    s.caret = id;
    if (id != 0) {
        s.nodes.at(id).state |= TVIS_SELECTED | TVIS_FOCUSED;
        EnsureVisible(hwnd, s, id);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // Describes s.caret rather than id, because expanding ancestors can run parent code and a
    // deletion there resets the caret to 0.
    Describe(s, s.caret, nm.itemNew);
    NotifyParent(hwnd, nm.hdr, TVN_SELCHANGEDW);
    return true;
}

// ---- items

void Apply(Node& n, const TVITEMW& item)
{
    // LPSTR_TEXTCALLBACKW is a marker and not a readable string, so it must be filtered out before
    // the assignment; it and null both store empty text.
    if (item.mask & TVIF_TEXT)
        n.text = item.pszText && item.pszText != LPSTR_TEXTCALLBACKW ? item.pszText : u"";
    if (item.mask & TVIF_IMAGE)
        n.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        n.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN)
        n.children = item.cChildren;
    if (item.mask & TVIF_PARAM)
        n.param = item.lParam;
    if (item.mask & TVIF_STATE) {
        // Selection bits are dropped from the mask so that only Select moves the selection. With
        // state 0x22 (expanded and selected), a stateMask of 0x22 and a new state of 0, the mask
        // becomes 0x20 and 0x02 remains.
        UINT mask = item.stateMask & ~static_cast<UINT>(TVIS_SELECTED | TVIS_FOCUSED);
        n.state = (n.state & ~mask) | (item.state & mask);
    }
}

HTREEITEM Insert(HWND hwnd, TreeState& s, const TVINSERTSTRUCTW* in)
{
    if (!in)
        return nullptr;
    // TVI_ROOT and null both name the invisible root; any other handle must be a live item or the
    // insert fails.
    Id parent = in->hParent == TVI_ROOT || !in->hParent ? 0 : IdOf(in->hParent);
    if (!s.nodes.count(parent))
        return nullptr;
    Node n;
    Apply(n, in->item);
    n.parent = parent;
    Id id = s.next++;
    std::vector<Id>& kids = s.nodes.at(parent).kids;
    size_t at = kids.size();
    if (in->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in->hInsertAfter == TVI_SORT) {
        // After the last item whose text is not greater; with the items in order that is the
        // upper bound, found without visiting them all (a folder of thousands stays quick).
        auto notGreater = [&](Id kid) { return CompareNoCase(s.nodes.at(kid).text, n.text) <= 0; };
        if (s.nodes.at(parent).kidsInOrder) {
            at = static_cast<size_t>(std::partition_point(kids.begin(), kids.end(), notGreater) - kids.begin());
        } else {
            // Out of order there is nothing to bisect, so it stops at the first item with a
            // greater text, even if smaller ones follow.
            at = 0;
            while (at < kids.size() && notGreater(kids[at]))
                ++at;
        }
    } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter) {
        // The handle must be a child of this same parent, otherwise nothing is inserted. A null
        // hInsertAfter appends, like TVI_LAST.
        auto it = std::find(kids.begin(), kids.end(), IdOf(in->hInsertAfter));
        if (it == kids.end())
            return nullptr;
        at = static_cast<size_t>(it - kids.begin()) + 1;
    }
    Node& up = s.nodes.at(parent);
    // Comparing with the two new neighbours is enough, since the rest was already in order.
    // Placing "b" between "a" and "c" keeps the flag; placing "d" before "a" clears it.
    if (up.kidsInOrder && ((at > 0 && CompareNoCase(s.nodes.at(kids[at - 1]).text, n.text) > 0) ||
                           (at < kids.size() && CompareNoCase(n.text, s.nodes.at(kids[at]).text) > 0)))
        up.kidsInOrder = false;
    // The node goes into the map before its id goes into kids, because code that walks kids calls
    // nodes.at on each id and would throw on a missing one.
    s.nodes.emplace(id, std::move(n));
    s.nodes.at(parent).kids.insert(s.nodes.at(parent).kids.begin() + static_cast<ptrdiff_t>(at), id);
    Rescroll(hwnd, s);
    return Handle(id);
}

// Deletes the children before the item, so the parent gets TVN_DELETEITEM from the leaves up. For
// id 0 it empties the tree but keeps the root node, which the rest of the code expects to exist.
void DeleteTree(HWND hwnd, TreeState& s, Id id)
{
    // A copy, since each recursive call erases its id from the original list.
    std::vector<Id> kids = s.nodes.at(id).kids;
    for (Id kid : kids)
        DeleteTree(hwnd, s, kid);
    if (id == 0)
        return;
    NMTREEVIEWW nm {};
    Describe(s, id, nm.itemOld);
    // Sent while the node still exists, so itemOld carries its lParam and the parent can release
    // what it attached to the item.
    NotifyParent(hwnd, nm.hdr, TVN_DELETEITEMW);
    Node& n = s.nodes.at(id);
    std::erase(s.nodes.at(n.parent).kids, id);
    if (s.caret == id)
        s.caret = 0;
    s.nodes.erase(id);
}

BOOL GetItem(TreeState& s, TVITEMW* item)
{
    Node* n = item ? Find(s, item->hItem) : nullptr;
    if (!n)
        return FALSE;
    // Done first: when the text copy fails, the call returns before any of the other requested
    // fields is written.
    if ((item->mask & TVIF_TEXT) && CopyText(n->text, item->pszText, item->cchTextMax) < 0)
        return FALSE;
    if (item->mask & TVIF_IMAGE)
        item->iImage = n->image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = n->selectedImage;
    // Real children outweigh the stored cChildren; without any, the given value comes back
    // unchanged, I_CHILDRENCALLBACK included.
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = !n->kids.empty() ? 1 : n->children;
    if (item->mask & TVIF_PARAM)
        item->lParam = n->param;
    if (item->mask & TVIF_STATE)
        item->state = n->state & item->stateMask;
    return TRUE;
}

HTREEITEM Next(HWND hwnd, TreeState& s, UINT code, HTREEITEM item)
{
    if (code == TVGN_ROOT)
        return s.nodes.at(0).kids.empty() ? nullptr : Handle(s.nodes.at(0).kids.front());
    if (code == TVGN_CARET)
        return s.caret ? Handle(s.caret) : nullptr;
    std::vector<std::pair<Id, int>> rows;
    if (code == TVGN_FIRSTVISIBLE || code == TVGN_LASTVISIBLE) {
        rows = Rows(s);
        if (rows.empty())
            return nullptr;
        // TVGN_LASTVISIBLE is the last row of the expanded tree, not the last one on screen. The
        // min keeps top within the rows.
        return Handle(code == TVGN_FIRSTVISIBLE ? rows[static_cast<size_t>(std::min<int>(s.top, static_cast<int>(rows.size()) - 1))].first : rows.back().first);
    }
    Node* n = Find(s, item);
    if (!n)
        return nullptr;
    Id id = IdOf(item);
    const std::vector<Id>& siblings = s.nodes.at(n->parent).kids;
    auto at = std::find(siblings.begin(), siblings.end(), id) - siblings.begin();
    switch (code) {
    case TVGN_NEXT:     return at + 1 < static_cast<ptrdiff_t>(siblings.size()) ? Handle(siblings[static_cast<size_t>(at + 1)]) : nullptr;
    case TVGN_PREVIOUS: return at > 0 ? Handle(siblings[static_cast<size_t>(at - 1)]) : nullptr;
    case TVGN_PARENT:   return n->parent ? Handle(n->parent) : nullptr;
    case TVGN_CHILD:    return n->kids.empty() ? nullptr : Handle(n->kids.front());
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        rows = Rows(s);
        int row = RowOf(rows, id);
        // A hidden item has no visible neighbours, so row -1 must not become 0 by adding 1.
        int other = row < 0 ? -1 : row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
        return other >= 0 && other < static_cast<int>(rows.size()) ? Handle(rows[static_cast<size_t>(other)].first) : nullptr;
    }
    }
    (void)hwnd;
    return nullptr;
}

HTREEITEM HitTest(HWND hwnd, TreeState& s, TVHITTESTINFO* info)
{
    if (!info)
        return nullptr;
    RECT rc;
    GetClientRect(hwnd, &rc);
    info->hItem = nullptr;
    POINT pt = info->pt;
    if (!Contains(rc, pt)) {
        info->flags = pt.y < 0 ? TVHT_ABOVE : pt.y >= rc.bottom ? TVHT_BELOW : pt.x < 0 ? TVHT_TOLEFT : TVHT_TORIGHT;
        return nullptr;
    }
    std::vector<std::pair<Id, int>> rows = Rows(s);
    // Rows are counted from the scrolled top: top 4, height 18 and y 40 give row 4 + 2 = 6.
    int row = s.top + pt.y / s.rowHeight;
    if (row >= static_cast<int>(rows.size())) {
        info->flags = TVHT_NOWHERE;
        return nullptr;
    }
    auto [id, depth] = rows[static_cast<size_t>(row)];
    RowPlace p = Place(hwnd, s, depth);
    const Node& n = s.nodes.at(id);
    info->hItem = Handle(id);
    // Accepts the whole column around the box, not just its drawing: a centre of 11 and an indent
    // of 16 take x from 3 to 19. It is tested before the image, so it wins where the two touch.
    if ((StyleOf(hwnd) & TVS_HASBUTTONS) && HasChildren(n) && p.buttonX > 0 && std::abs(pt.x - p.buttonX) <= s.indent / 2)
        info->flags = TVHT_ONITEMBUTTON;
    else if (pt.x < p.imageX)
        info->flags = TVHT_ONITEMINDENT;
    else if (pt.x < p.textX)
        info->flags = TVHT_ONITEMICON;
    else
        info->flags = TVHT_ONITEMLABEL;
    return info->hItem;
}

void OnTap(HWND hwnd, TreeState& s, POINT pt)
{
    SetFocus(hwnd);
    TVHITTESTINFO info {pt, 0, nullptr};
    HTREEITEM hit = HitTest(hwnd, s, &info);
    NMHDR hdr {};
    // NM_CLICK goes out even for a tap on empty space, and a nonzero answer stops the default
    // action. The handler may delete the item that was hit, hence the second lookup.
    if (NotifyParent(hwnd, hdr, NM_CLICK) || !hit || !s.nodes.count(IdOf(hit)))
        return;
    if (info.flags == TVHT_ONITEMBUTTON)
        Expand(hwnd, s, IdOf(hit), TVE_TOGGLE, true);
    else if (info.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMINDENT))
        Select(hwnd, s, IdOf(hit), TVC_BYMOUSE);
}

void SortKids(TreeState& s, Id id, bool recurse)
{
    std::vector<Id>& kids = s.nodes.at(id).kids;
    // Stable, so items whose texts differ only in case keep their relative order.
    std::stable_sort(kids.begin(), kids.end(), [&](Id a, Id b) { return CompareNoCase(s.nodes.at(a).text, s.nodes.at(b).text) < 0; });
    s.nodes.at(id).kidsInOrder = true;
    if (recurse)
        for (Id kid : kids)
            SortKids(s, kid, true);
}

LRESULT Message(HWND hwnd, TreeState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (msg) {
    case TVM_INSERTITEMW:  return reinterpret_cast<LRESULT>(Insert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_DELETEITEM: {
        Id id = item == TVI_ROOT || !item ? 0 : IdOf(item);
        if (id != 0 && !Find(s, item))
            return FALSE;
        // Also serves TVI_ROOT and null, which clear the whole tree.
        DeleteTree(hwnd, s, id);
        Rescroll(hwnd, s);
        return TRUE;
    }
    case TVM_EXPAND:
        return Find(s, item) ? Expand(hwnd, s, IdOf(item), static_cast<UINT>(wParam), false) : FALSE;
    case TVM_GETNEXTITEM:  return reinterpret_cast<LRESULT>(Next(hwnd, s, static_cast<UINT>(wParam), item));
    case TVM_SELECTITEM:
        if (item && !Find(s, item))
            return FALSE;
        // A null item passes the check above and arrives here as id 0, which clears the selection.
        if (wParam == TVGN_CARET)
            return Select(hwnd, s, IdOf(item), TVC_UNKNOWN);
        if (wParam == TVGN_FIRSTVISIBLE && item) {
            EnsureVisible(hwnd, s, IdOf(item));
            // The row is known only once the ancestors are open. Near the end Rescroll lowers top
            // to keep the page full, so the item may not end up first.
            s.top = RowOf(Rows(s), IdOf(item));
            Rescroll(hwnd, s);
            return TRUE;
        }
        return wParam == TVGN_DROPHILITE ? TRUE : FALSE;
    case TVM_GETITEMW:     return GetItem(s, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW: {
        auto* it = reinterpret_cast<TVITEMW*>(lParam);
        Node* n = it ? Find(s, it->hItem) : nullptr;
        if (!n)
            return FALSE;
        // Read before Apply, which may change TVIS_EXPANDED directly; the row count then changes
        // without any expand notification.
        bool wasOpen = Expanded(*n);
        if (it->mask & TVIF_TEXT)
            s.nodes.at(n->parent).kidsInOrder = false;   // a new text may stand out of order
        Apply(*n, *it);
        if (wasOpen != Expanded(*n))
            Rescroll(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    // The root is in the map but is not an item.
    case TVM_GETCOUNT:     return static_cast<LRESULT>(s.nodes.size() - 1);
    case TVM_GETINDENT:    return s.indent;
    case TVM_SETINDENT:
        s.indent = std::max(8, static_cast<int>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == TVSIL_STATE ? s.stateImages : s.images;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.images);
    case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            return FALSE;
        HTREEITEM wanted = nullptr;
        // On entry the rectangle's first bytes hold the item handle, so it must be read out before
        // the result overwrites it.
        std::memcpy(&wanted, rc, sizeof wanted);
        std::vector<std::pair<Id, int>> rows = Rows(s);
        int row = Find(s, wanted) ? RowOf(rows, IdOf(wanted)) : -1;
        int page = PageRows(hwnd, s);
        // A hidden or unknown item has row -1, which is always below top and so fails here too.
        if (row < s.top || row >= s.top + page)
            return FALSE;
        RECT client;
        GetClientRect(hwnd, &client);
        int y = (row - s.top) * s.rowHeight;
        int left = wParam ? Place(hwnd, s, rows[static_cast<size_t>(row)].second).textX : 0;
        *rc = RECT {left, y, client.right, y + s.rowHeight};
        return TRUE;
    }
    case TVM_HITTEST:      return reinterpret_cast<LRESULT>(HitTest(hwnd, s, reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_ENSUREVISIBLE:
        if (!Find(s, item))
            return FALSE;
        EnsureVisible(hwnd, s, IdOf(item));
        return TRUE;
    case TVM_GETVISIBLECOUNT: return PageRows(hwnd, s);
    case TVM_SORTCHILDREN: {
        Id id = item == TVI_ROOT || !item ? 0 : IdOf(item);
        if (id != 0 && !Find(s, item))
            return FALSE;
        SortKids(s, id, wParam != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETITEMHEIGHT: return s.rowHeight;
    case TVM_SETITEMHEIGHT: {
        int old = s.rowHeight;
        auto h = static_cast<int>(static_cast<SHORT>(LOWORD(wParam)));
        // Zero or a negative height restores the default, which also keeps the divisions by
        // rowHeight away from zero.
        s.rowHeight = h <= 0 ? kRowHeight : h;
        Rescroll(hwnd, s);
        return old;
    }
    case TVM_GETEDITCONTROL: return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TreeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        Attach<TreeState>(hwnd);
        // The root must exist before any other message is handled, since painting, inserting and
        // walking all call nodes.at(0) without a check.
        Of(hwnd)->nodes.emplace(0, Node {});
        return TRUE;
    }
    TreeState* s = Of(hwnd);
    // Messages that arrive while no state is attached get the default handling.
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (std::optional<LRESULT> done = CommonMessage(hwnd, *s, msg, wParam, lParam, [&](HDC hdc) { Paint(hwnd, hdc, *s); }))
        return *done;
    switch (msg) {
    case WM_SIZE:
        Rescroll(hwnd, *s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_VSCROLL:
        s->top = ScrolledTop(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), s->top, PageRows(hwnd, *s),
                             static_cast<int>(Rows(*s).size()));
        // Clamps the new top, updates the bar and repaints.
        Rescroll(hwnd, *s);
        return 0;
    case WM_LBUTTONDOWN:
        OnTap(hwnd, *s, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return Message(hwnd, *s, msg, wParam, lParam);
}

} // namespace

bool RegisterTreeViewClass()
{
    return RegisterControlClass(WC_TREEVIEWW, TreeProc);
}

} // namespace Controls
