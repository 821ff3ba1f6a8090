// device/ui/dialog_driver.cpp: carrying out one driver request on a dialog of this process.
#include "device/ui/dialog_driver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "device/base/codepage.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/ui/dialog_controls.h"
#include "device/win/input.h"
#include "device/win/window_api.h"

namespace {

using Driver::ControlKind;
using Json = nlohmann::json;

// The integer field KEY of REQUEST; nullopt when it is missing, not an integer or outside int
// (the JSON library's own conversion of a larger number is undefined).
std::optional<int> IntField(const Json& request, const char* key)
{
    auto field = request.find(key);
    if (field == request.end() || !field->is_number_integer())
        return std::nullopt;
    // The library keeps non-negative parsed numbers as unsigned. They are read as such because a
    // conversion to int64_t could turn 18446744073709551615 into -1, which would pass the range
    // test below.
    if (field->is_number_unsigned()) {
        auto value = field->get<uint64_t>();
        // Compared before narrowing, so 3000000000 is refused and not wrapped to a negative id.
        if (value > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(value);
    }
    auto value = field->get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Keeps a missing or non-string field (nullopt) apart from an empty string, which is a valid
// value, for example to clear an edit box. The type is tested first because get throws on a
// mismatch.
std::optional<std::string> TextField(const Json& request, const char* key)
{
    auto field = request.find(key);
    if (field == request.end() || !field->is_string())
        return std::nullopt;
    return field->get<std::string>();
}

// The operations choose between these by cause: Bad when the request does not fit the dialog (no
// such control, wrong kind, no such item), Failed when the request makes sense but the dialog or
// the control's state prevents it.
DriverOutcome Done(std::string text) { return {DriverCode::Done, std::move(text)}; }
DriverOutcome Failed(std::string text) { return {DriverCode::Failed, std::move(text)}; }
DriverOutcome Bad(std::string text) { return {DriverCode::BadInput, std::move(text)}; }

// Tests each window's own WS_VISIBLE bit from the control up to, but not including, the dialog. A
// control on a hidden page is thus not shown although its own bit is set, and a dialog that is
// itself hidden does not matter.
bool ShownUpTo(HWND control, HWND hdlg)
{
    for (HWND w = control; w && w != hdlg; w = GetParent(w))
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE))
            return false;
    return true;
}

// Walks depth first in child order, a window before its own children, and goes on after a match,
// since the same id can occur on several nested pages. The depth limit bounds the recursion.
void CollectById(HWND parent, int id, std::vector<HWND>& found, int depth)
{
    for (HWND w = GetWindow(parent, GW_CHILD); w && depth < 32; w = GetWindow(w, GW_HWNDNEXT)) {
        if (static_cast<int>(GetWindowLongPtrW(w, GWL_ID)) == id)
            found.push_back(w);
        CollectById(w, id, found, depth + 1);
    }
}

// Rule 2 of dialog_driver.h.
HWND FindControl(HWND hdlg, int id)
{
    std::vector<HWND> found;
    CollectById(hdlg, id, found, 0);
    // With id 100 on a hidden page and again on a shown one, the shown control wins whatever their
    // order. Only when none is shown is the first hidden one returned.
    for (HWND w : found)
        if (ShownUpTo(w, hdlg))
            return w;
    return found.empty() ? nullptr : found.front();
}

// Looks inside each child before moving to the next sibling, so a nested match under an early
// child comes before a direct child further on.
HWND FindFirstOfKind(HWND parent, ControlKind kind, int depth = 0)
{
    for (HWND w = GetWindow(parent, GW_CHILD); w && depth < 32; w = GetWindow(w, GW_HWNDNEXT)) {
        if (Driver::KindOf(w) == kind)
            return w;
        if (HWND inner = FindFirstOfKind(w, kind, depth + 1))
            return inner;
    }
    return nullptr;
}

std::string Name(int id)
{
    return "control " + std::to_string(id);
}

// Needed after CB_SETCURSEL and LB_SETCURSEL, which change the selection without telling the
// parent. The id goes in the low word and the code in the high word: id 1001 with CBN_SELCHANGE
// (1) makes 0x000103E9.
void Notify(HWND control, WORD code)
{
    SendMessageW(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrW(control, GWL_ID)), code),
                 reinterpret_cast<LPARAM>(control));
}

// HEADER may be the first member of a larger structure such as NMTREEVIEWW; the parent gets its
// address and can read the whole structure, which must live until the call returns. For the
// "changing" and "expanding" notifications a nonzero answer means refusal.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrW(control, GWL_ID));
    header.code = code;
    return SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

DriverOutcome Press(HWND hdlg, int id)
{
    HWND control = FindControl(hdlg, id);
    if (!control) {
        // Only OK and Cancel may be pressed without a button of their own; the command then goes
        // straight to the dialog, with lParam 0 because no control sent it.
        if (id != IDOK && id != IDCANCEL)
            return Bad("no " + Name(id) + " in the dialog");
        SendMessageW(hdlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
        return Done("pressed " + std::to_string(id));
    }
    if (Driver::KindOf(control) != ControlKind::Button)
        return Bad(Name(id) + " is not a button");
    // A message sent directly reaches a disabled window as well, so the state that would stop a
    // person's tap has to be tested here.
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    // The dialog handles the click before this returns and may destroy the button, so CONTROL is
    // not used afterwards.
    SendMessageW(control, BM_CLICK, 0, 0);
    return Done("pressed " + std::to_string(id));
}

// The check box of row ROW of list view LIST (LVS_EX_CHECKBOXES), as a tap on it sets it.
DriverOutcome CheckRow(HWND list, int id, int row, bool on)
{
    if (Driver::RowChecksOf(list).empty())
        return Bad(Name(id) + " has no check boxes");
    LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    if (row < 0 || row >= count)
        return Bad("no row " + std::to_string(row) + " in " + Name(id) + " (" + std::to_string(count) + " rows)");
    LVITEMW state {};
    state.stateMask = LVIS_STATEIMAGEMASK;
    // Index 2 gives 0x2000 (ticked) and 1 gives 0x1000 (empty). The state mask confines the change
    // to these bits, so the row's selection and focus stay as they are.
    state.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    // The list view asks its parent through LVN_ITEMCHANGING, which can refuse the change; hence
    // the state is read back instead of taken for granted.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    if (Driver::RowChecksOf(list)[static_cast<size_t>(row)] != on)
        return Failed("row " + std::to_string(row) + " of " + Name(id) + " did not change");
    return Done("row " + std::to_string(row) + " of " + Name(id) + (on ? " on" : " off"));
}

DriverOutcome Check(HWND hdlg, int id, bool on, std::optional<int> row)
{
    HWND control = FindControl(hdlg, id);
    if (!control)
        return Bad("no " + Name(id) + " in the dialog");
    if (Driver::KindOf(control) == ControlKind::ListView) {
        // A list view has one box per row, so the row is required here; for buttons it is not
        // used.
        if (!row)
            return Bad(Name(id) + " is a list view: name the row (--item N)");
        return IsWindowEnabled(control) ? CheckRow(control, id, *row, on) : Failed(Name(id) + " is disabled");
    }
    if (Driver::KindOf(control) != ControlKind::Button || !Driver::IsCheckable(control))
        return Bad(Name(id) + " is not a check box or radio button");
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    DWORD type = Driver::ButtonType(control);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    // Asks the control anew at each call, since every click can change the answer. Only
    // BST_CHECKED counts as on. From the indeterminate state, turning a box on can take two
    // clicks: first to unchecked, then to checked.
    auto checked = [&] { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    // Returning here avoids a needless click, which would flip an automatic box and send the
    // dialog a command.
    if (checked() == on)
        return Done(Name(id) + " is " + (on ? "on" : "off") + " already");
    // Clicking a checked radio button leaves it checked, so no number of clicks could carry this
    // out.
    if (radio && !on)
        return Bad(Name(id) + " is a radio button: check another one of its group instead");
    // A three-state box goes through its states; two clicks at most reach any of them.
    for (int click = 0; click < 2 && checked() != on && IsWindow(control); ++click)
        SendMessageW(control, BM_CLICK, 0, 0);
    // The window is tested first because a click may have closed the dialog. A BS_CHECKBOX without
    // AUTO changes only if its dialog sets the check, so clicks can also leave it as it was.
    if (!IsWindow(control) || checked() != on)
        return Failed(Name(id) + " did not change (its dialog decides)");
    return Done(Name(id) + (on ? " on" : " off"));
}

// The index of TEXT among ITEMS, or INDEX; nullopt when neither names an item.
std::optional<int> PickItem(const std::vector<std::u16string>& items, const Json& request)
{
    // An index takes precedence over a text, and a bad index does not fall back to the text.
    if (request.contains("index")) {
        std::optional<int> index = IntField(request, "index");
        // The sign is tested before the cast, because -1 as size_t would be a huge number. With 3
        // items the valid indexes are 0 to 2.
        return index && *index >= 0 && static_cast<size_t>(*index) < items.size() ? index : std::nullopt;
    }
    std::u16string text = Utf8ToWide(TextField(request, "text").value_or(std::string()));
    // The match is exact, case included, and the first of several equal texts wins; later ones can
    // be reached by index. Texts that ItemsOf could not read are empty here and also need an
    // index.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string Describe(const Json& request)
{
    // The key must be known to exist before operator[] is used, since on a const object a missing
    // key is undefined behaviour.
    if (request.contains("index"))
        return "index " + (request["index"].is_number_integer() ? request["index"].dump() : std::string("?"));
    return "\"" + TextField(request, "text").value_or(std::string()) + "\"";
}

// Opens ITEM as a tap on its box does. TVM_EXPAND tells the parent by itself only the first time
// an item opens; later the driver sends TVN_ITEMEXPANDING and TVN_ITEMEXPANDED around it, so a
// dialog that fills folders as they open sees every opening once.
bool OpenTreeItem(HWND tree, Driver::TreeItem item)
{
    // The item's lParam is fetched too, because this structure becomes itemNew of the
    // notifications and a dialog commonly finds its own data through it.
    TVITEMW state {};
    state.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    state.hItem = static_cast<HTREEITEM>(item);
    state.stateMask = TVIS_EXPANDEDONCE | TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    // On a first opening the tree view sends both notifications itself, so sending them here would
    // make the dialog see them twice. Success also requires that the item really is expanded
    // afterwards.
    if (!(state.state & TVIS_EXPANDEDONCE))
        return SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)) != FALSE &&
               Driver::TreeExpanded(tree, item);
    NMTREEVIEWW nm {};
    nm.action = TVE_EXPAND;
    nm.itemNew = state;
    if (NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDINGW))
        return false;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    // The copy was read before the opening, so the bit is set by hand to make the second
    // notification describe the open item.
    nm.itemNew.state |= TVIS_EXPANDED;
    NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDEDW);
    return true;
}

// The item at PATH "a/b/c" of TREE, opening the items on the way; nullptr with the reason in WHY.
Driver::TreeItem FindTreePath(HWND tree, int id, const std::string& path, DriverOutcome& why)
{
    Driver::TreeItem item = nullptr;
    std::u16string rest = Utf8ToWide(path);
    std::u16string walked;
    // Each round resolves one part below ITEM, with nullptr standing for the roots. For "a/b/c", a
    // is found among the roots and opened, then b below it likewise, and c is returned without
    // being opened.
    while (true) {
        size_t slash = rest.find(u'/');
        std::u16string part = rest.substr(0, slash);
        Driver::TreeItem next = nullptr;
        for (Driver::TreeItem child : Driver::TreeChildren(tree, item))
            if (Driver::TreeText(tree, child) == part)
                next = child;
        // Extended before the test so that the message names the path up to and including the part
        // that was not found.
        walked += (walked.empty() ? u"" : u"/") + part;
        if (!next) {
            why = Bad("no item " + WideToUtf8(walked) + " in the tree of " + Name(id));
            return nullptr;
        }
        item = next;
        if (slash == std::u16string::npos)
            return item;
        rest = rest.substr(slash + 1);
        // The item must be opened before the next round lists its children, because a dialog may
        // add them only while handling the expansion.
        if (!Driver::TreeExpanded(tree, item) && !OpenTreeItem(tree, item)) {
            why = Failed("the dialog did not let " + WideToUtf8(walked) + " open");
            return nullptr;
        }
    }
}

DriverOutcome SelectTreePath(HWND tree, int id, const std::string& path)
{
    DriverOutcome why;
    Driver::TreeItem item = FindTreePath(tree, id, path, why);
    // WHY is filled in only when no item is returned.
    if (!item)
        return why;
    // The tree view itself reports the new selection to its parent, so no notification is added
    // here, unlike for combo and list boxes.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    return Done("selected " + path + " in " + Name(id));
}

// Closes ITEM as a tap on its box does: TVM_EXPAND tells the parent nothing of a collapse, so the
// driver sends TVN_ITEMEXPANDING (TRUE refuses) and TVN_ITEMEXPANDED around it.
bool CloseTreeItem(HWND tree, Driver::TreeItem item)
{
    NMTREEVIEWW nm {};
    nm.action = TVE_COLLAPSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    nm.itemNew.hItem = static_cast<HTREEITEM>(item);
    // Asks for all of the low 16 state bits, so that the notifications carry the item's state and
    // not just the expanded bit.
    nm.itemNew.stateMask = 0xFFFF;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&nm.itemNew));
    if (NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDINGW))
        return false;
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
    // The structure was read while the item was open; clearing the bit makes the second
    // notification show it closed.
    nm.itemNew.state &= ~static_cast<UINT>(TVIS_EXPANDED);
    NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDEDW);
    return true;
}

DriverOutcome Expand(HWND hdlg, int id, const std::string& path, bool open)
{
    HWND tree = FindControl(hdlg, id);
    if (!tree)
        return Bad("no " + Name(id) + " in the dialog");
    if (Driver::KindOf(tree) != ControlKind::Tree)
        return Bad(Name(id) + " is not a tree view");
    if (!IsWindowEnabled(tree))
        return Failed(Name(id) + " is disabled");
    DriverOutcome why;
    // This opens the ancestors even when the request is to close: closing "a/b/c" first opens a
    // and b if they are closed.
    Driver::TreeItem item = FindTreePath(tree, id, path, why);
    if (!item)
        return why;
    // An item already in the wanted state sends no notifications, so repeating a request does not
    // make the dialog fill the folder again.
    if (Driver::TreeExpanded(tree, item) == open)
        return Done(path + " is " + (open ? "open" : "closed") + " already");
    if (open ? !OpenTreeItem(tree, item) : !CloseTreeItem(tree, item))
        return Failed("the dialog did not let " + path + (open ? " open" : " close"));
    return Done((open ? "opened " : "closed ") + path + " in " + Name(id));
}

// A tap on ROW of a combo box's open drop-down LIST, scrolled into the list first as its scroll
// bar would.
DriverOutcome PickFromDroppedList(HWND list, int id, int row)
{
    Driver::ShownRows shown = Driver::ShownRowsOf(list);
    if (row < shown.top || row >= shown.top + shown.count) {
        // A row above the view becomes the top row, one below it the last: with 6 rows shown, row
        // 8 gives top 8 - 6 + 1 = 3, showing rows 3 to 8. When no row fits, max counts one, and
        // the row itself becomes the top.
        const int top = row < shown.top ? row : row - std::max(1, shown.count) + 1;
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, top)), 0);
    }
    RECT rc {};
    // Asked only after scrolling, since the rectangle depends on the top row.
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rc)) == LB_ERR)
        return Failed("row " + std::to_string(row) + " of " + Name(id) + " cannot be shown");
    POINT at {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // The rectangle is in the list's client coordinates, while the stylus takes screen points.
    ClientToScreen(list, &at);
    // The tap leaves selecting to the open list, so no CBN_SELCHANGE is sent here, unlike for a
    // closed combo box in Select.
    InjectStylus(StylusAction::Down, at);
    InjectStylus(StylusAction::Up, at);
    return Done("picked item " + std::to_string(row) + " of " + Name(id) + " from its list");
}

DriverOutcome Select(HWND hdlg, int id, const Json& request)
{
    HWND control = FindControl(hdlg, id);
    if (!control)
        return Bad("no " + Name(id) + " in the dialog");
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    ControlKind kind = Driver::KindOf(control);
    if (kind == ControlKind::Tree) {
        // Trees take only a path; an index is refused, as rows of a tree have no fixed numbering.
        std::optional<std::string> path = TextField(request, "text");
        if (!path)
            return Bad("a tree view takes a path of item texts, a/b/c");
        return SelectTreePath(control, id, *path);
    }
    if (kind != ControlKind::Combo && kind != ControlKind::List && kind != ControlKind::ListView)
        return Bad(Name(id) + " is not a combo box, list box, list view or tree view");
    // Read even when an index is given, because PickItem checks it against the number of items.
    std::vector<std::u16string> items = Driver::ItemsOf(control);
    std::optional<int> index = PickItem(items, request);
    if (!index)
        return Bad("no item " + Describe(request) + " in " + Name(id) + " (" + std::to_string(items.size()) + " items)");
    if (kind == ControlKind::Combo) {
        // While the list is open the choice is made by tapping it, as a person would; setting the
        // selection by message is for the closed box.
        if (HWND list = Driver::DroppedListOf(control))
            return PickFromDroppedList(list, id, *index);
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(*index), 0);
        Notify(control, CBN_SELCHANGE);
    } else if (kind == ControlKind::List) {
        SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(*index), 0);
        Notify(control, LBN_SELCHANGE);
    } else {
        LVITEMW state {};
        // The mask limits the change to selection and focus, leaving a row's check box alone. The
        // list view informs its parent itself, so Notify is not called.
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(control, LVM_SETITEMSTATE, static_cast<WPARAM>(*index), reinterpret_cast<LPARAM>(&state));
        // FALSE means that partly visible is not enough: the list scrolls until the whole row
        // shows.
        SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(*index), FALSE);
    }
    return Done("selected item " + std::to_string(*index) + " of " + Name(id));
}

DriverOutcome Type(HWND hdlg, int id, const std::string& text)
{
    HWND control = FindControl(hdlg, id);
    if (!control)
        return Bad("no " + Name(id) + " in the dialog");
    if (Driver::KindOf(control) != ControlKind::Edit)
        return Bad(Name(id) + " is not an edit box");
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    // Focus moves first, so the dialog sees EN_KILLFOCUS of the edit left behind and EN_SETFOCUS
    // of this one before the text changes, in the order a person would cause.
    SetFocus(control);
    std::u16string wide = Utf8ToWide(text);
    // Replaces the whole text instead of adding to it, and the edit reports EN_CHANGE for it as
    // for typed characters.
    SetWindowTextW(control, wide.c_str());
    return Done("typed into " + Name(id));
}

// The request carries no control id, so this acts on the first tab control found in the dialog.
DriverOutcome Tab(HWND hdlg, int index)
{
    HWND tabs = FindFirstOfKind(hdlg, ControlKind::Tab);
    if (!tabs)
        return Bad("the dialog has no tab control");
    LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    if (index < 0 || index >= count)
        return Bad("no tab " + std::to_string(index) + " (" + std::to_string(count) + " tabs)");
    NMHDR header {};
    // TCM_SETCURSEL sends neither notification, so both are sent here. The first must come while
    // the old tab is still current, so the dialog can save or refuse; the second comes after the
    // change, so that it reads the new index and shows that page.
    if (NotifyParent(tabs, header, TCN_SELCHANGING))
        return Failed("the dialog did not let the tab change");
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NotifyParent(tabs, header, TCN_SELCHANGE);
    return Done("tab " + std::to_string(index));
}

DriverOutcome Tap(int x, int y)
{
    // Valid points run from 0,0 to 239,319.
    if (x < 0 || y < 0 || x >= 240 || y >= 320)
        return Bad("the point " + std::to_string(x) + "," + std::to_string(y) + " is off the 240 x 320 screen");
    // The window hit by the down event is kept for the answer. The up event follows even if
    // nothing was hit, so the stylus is not left down.
    HWND down = InjectStylus(StylusAction::Down, POINT {x, y});
    InjectStylus(StylusAction::Up, POINT {x, y});
    if (!down)
        return Done("nothing at " + std::to_string(x) + "," + std::to_string(y));
    // The class is read after the tap; if the tap destroyed the window, the name comes out empty.
    return Done("tapped " + WideToUtf8(Driver::ClassOf(down)) + " at " + std::to_string(x) + "," + std::to_string(y));
}

DriverOutcome BadField()
{
    return Bad("the request lacks a field or has one of the wrong type");
}

DriverOutcome Carry(HWND hdlg, const Json& request)
{
    // A missing operation becomes an empty string, matches no branch and ends as unknown. The id
    // is read for all operations, but only those that need it insist on it.
    std::string op = TextField(request, "op").value_or(std::string());
    std::optional<int> id = IntField(request, "id");
    if (op == "tree")
        return Done(DescribeDialog(hdlg));
    if (op == "press")
        return id ? Press(hdlg, *id) : BadField();
    if (op == "check") {
        auto on = request.find("on");
        // The row is optional, but one of the wrong type is refused here; otherwise Check would
        // take it for a missing row.
        if (!id || on == request.end() || !on->is_boolean() || (request.contains("item") && !IntField(request, "item")))
            return BadField();
        return Check(hdlg, *id, on->get<bool>(), IntField(request, "item"));
    }
    // Only the presence of an index is tested here. One of the wrong type gets as far as PickItem
    // and is reported as "index ?".
    if (op == "select")
        return id && (request.contains("index") || TextField(request, "text")) ? Select(hdlg, *id, request) : BadField();
    if (op == "expand") {
        std::optional<std::string> path = TextField(request, "text");
        auto open = request.find("open");
        if (!id || !path || open == request.end() || !open->is_boolean())
            return BadField();
        return Expand(hdlg, *id, *path, open->get<bool>());
    }
    if (op == "type") {
        std::optional<std::string> text = TextField(request, "text");
        return id && text ? Type(hdlg, *id, *text) : BadField();
    }
    if (op == "tab") {
        std::optional<int> index = IntField(request, "index");
        return index ? Tab(hdlg, *index) : BadField();
    }
    if (op == "tap") {
        std::optional<int> x = IntField(request, "x"), y = IntField(request, "y");
        return x && y ? Tap(*x, *y) : BadField();
    }
    return Bad("unknown operation \"" + op + "\"");
}

} // namespace

DriverOutcome DriveDialog(HWND hdlg, const std::string& request)
{
    // The window can be destroyed between the making of a request and its handling, so this comes
    // before anything is sent to it.
    if (!IsWindow(hdlg))
        return Failed("the dialog is gone");
    // With exceptions turned off, malformed text yields a discarded value. Arrays and plain values
    // are refused too, because the operations look up fields by name.
    Json parsed = Json::parse(request, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return Bad("the request is not a JSON object");
    return Carry(hdlg, parsed);
}
