// device/ui/dialog_driver.cpp: carrying out one driver request on a dialog of this process.
#include "device/ui/dialog_driver.h"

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

DriverOutcome Done(std::string text) { return {DriverCode::Done, std::move(text)}; }
DriverOutcome Failed(std::string text) { return {DriverCode::Failed, std::move(text)}; }
DriverOutcome Bad(std::string text) { return {DriverCode::BadInput, std::move(text)}; }

bool ShownUpTo(HWND control, HWND hdlg)
{
    for (HWND w = control; w && w != hdlg; w = GetParent(w))
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE))
            return false;
    return true;
}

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
    for (HWND w : found)
        if (ShownUpTo(w, hdlg))
            return w;
    return found.empty() ? nullptr : found.front();
}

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

void Notify(HWND control, WORD code)
{
    SendMessageW(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrW(control, GWL_ID)), code),
                 reinterpret_cast<LPARAM>(control));
}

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
        if (id != IDOK && id != IDCANCEL)
            return Bad("no " + Name(id) + " in the dialog");
        SendMessageW(hdlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
        return Done("pressed " + std::to_string(id));
    }
    if (Driver::KindOf(control) != ControlKind::Button)
        return Bad(Name(id) + " is not a button");
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    SendMessageW(control, BM_CLICK, 0, 0);
    return Done("pressed " + std::to_string(id));
}

DriverOutcome Check(HWND hdlg, int id, bool on)
{
    HWND control = FindControl(hdlg, id);
    if (!control)
        return Bad("no " + Name(id) + " in the dialog");
    if (Driver::KindOf(control) != ControlKind::Button || !Driver::IsCheckable(control))
        return Bad(Name(id) + " is not a check box or radio button");
    if (!IsWindowEnabled(control))
        return Failed(Name(id) + " is disabled");
    DWORD type = Driver::ButtonType(control);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    auto checked = [&] { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (checked() == on)
        return Done(Name(id) + " is " + (on ? "on" : "off") + " already");
    if (radio && !on)
        return Bad(Name(id) + " is a radio button: check another one of its group instead");
    // A three-state box goes through its states; two clicks at most reach any of them.
    for (int click = 0; click < 2 && checked() != on && IsWindow(control); ++click)
        SendMessageW(control, BM_CLICK, 0, 0);
    if (!IsWindow(control) || checked() != on)
        return Failed(Name(id) + " did not change (its dialog decides)");
    return Done(Name(id) + (on ? " on" : " off"));
}

// The index of TEXT among ITEMS, or INDEX; nullopt when neither names an item.
std::optional<int> PickItem(const std::vector<std::u16string>& items, const Json& request)
{
    if (request.contains("index")) {
        int index = request["index"].get<int>();
        return index >= 0 && static_cast<size_t>(index) < items.size() ? std::optional<int>(index) : std::nullopt;
    }
    std::u16string text = Utf8ToWide(request.value("text", std::string()));
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string Describe(const Json& request)
{
    return request.contains("index") ? "index " + std::to_string(request["index"].get<int>())
                                     : "\"" + request.value("text", std::string()) + "\"";
}

// Opens ITEM as a tap on its box does. TVM_EXPAND tells the parent by itself only the first time
// an item opens; later the driver sends TVN_ITEMEXPANDING and TVN_ITEMEXPANDED around it, so a
// dialog that fills folders as they open sees every opening once.
bool OpenTreeItem(HWND tree, Driver::TreeItem item)
{
    TVITEMW state {};
    state.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    state.hItem = static_cast<HTREEITEM>(item);
    state.stateMask = TVIS_EXPANDEDONCE | TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    if (!(state.state & TVIS_EXPANDEDONCE))
        return SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)) != FALSE &&
               Driver::TreeExpanded(tree, item);
    NMTREEVIEWW nm {};
    nm.action = TVE_EXPAND;
    nm.itemNew = state;
    if (NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDINGW))
        return false;
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    nm.itemNew.state |= TVIS_EXPANDED;
    NotifyParent(tree, nm.hdr, TVN_ITEMEXPANDEDW);
    return true;
}

DriverOutcome SelectTreePath(HWND tree, int id, const std::string& path)
{
    Driver::TreeItem item = nullptr;
    std::u16string rest = Utf8ToWide(path);
    std::u16string walked;
    while (true) {
        size_t slash = rest.find(u'/');
        std::u16string part = rest.substr(0, slash);
        Driver::TreeItem next = nullptr;
        for (Driver::TreeItem child : Driver::TreeChildren(tree, item))
            if (Driver::TreeText(tree, child) == part)
                next = child;
        walked += (walked.empty() ? u"" : u"/") + part;
        if (!next)
            return Bad("no item " + WideToUtf8(walked) + " in the tree of " + Name(id));
        item = next;
        if (slash == std::u16string::npos)
            break;
        rest = rest.substr(slash + 1);
        if (!Driver::TreeExpanded(tree, item) && !OpenTreeItem(tree, item))
            return Failed("the dialog did not let " + WideToUtf8(walked) + " open");
    }
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    return Done("selected " + path + " in " + Name(id));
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
        if (!request.contains("text"))
            return Bad("a tree view takes a path of item texts, a/b/c");
        return SelectTreePath(control, id, request["text"].get<std::string>());
    }
    if (kind != ControlKind::Combo && kind != ControlKind::List && kind != ControlKind::ListView)
        return Bad(Name(id) + " is not a combo box, list box, list view or tree view");
    std::vector<std::u16string> items = Driver::ItemsOf(control);
    std::optional<int> index = PickItem(items, request);
    if (!index)
        return Bad("no item " + Describe(request) + " in " + Name(id) + " (" + std::to_string(items.size()) + " items)");
    if (kind == ControlKind::Combo) {
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(*index), 0);
        Notify(control, CBN_SELCHANGE);
    } else if (kind == ControlKind::List) {
        SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(*index), 0);
        Notify(control, LBN_SELCHANGE);
    } else {
        LVITEMW state {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(control, LVM_SETITEMSTATE, static_cast<WPARAM>(*index), reinterpret_cast<LPARAM>(&state));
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
    SetFocus(control);
    std::u16string wide = Utf8ToWide(text);
    SetWindowTextW(control, wide.c_str());
    return Done("typed into " + Name(id));
}

DriverOutcome Tab(HWND hdlg, int index)
{
    HWND tabs = FindFirstOfKind(hdlg, ControlKind::Tab);
    if (!tabs)
        return Bad("the dialog has no tab control");
    LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    if (index < 0 || index >= count)
        return Bad("no tab " + std::to_string(index) + " (" + std::to_string(count) + " tabs)");
    NMHDR header {};
    if (NotifyParent(tabs, header, TCN_SELCHANGING))
        return Failed("the dialog did not let the tab change");
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NotifyParent(tabs, header, TCN_SELCHANGE);
    return Done("tab " + std::to_string(index));
}

DriverOutcome Tap(int x, int y)
{
    if (x < 0 || y < 0 || x >= 240 || y >= 320)
        return Bad("the point " + std::to_string(x) + "," + std::to_string(y) + " is off the 240 x 320 screen");
    HWND down = InjectStylus(StylusAction::Down, POINT {x, y});
    InjectStylus(StylusAction::Up, POINT {x, y});
    if (!down)
        return Done("nothing at " + std::to_string(x) + "," + std::to_string(y));
    return Done("tapped " + WideToUtf8(Driver::ClassOf(down)) + " at " + std::to_string(x) + "," + std::to_string(y));
}

int IdOf(const Json& request)
{
    return request.at("id").get<int>();
}

DriverOutcome Carry(HWND hdlg, const Json& request)
{
    std::string op = request.value("op", std::string());
    if (op == "tree") return Done(DescribeDialog(hdlg));
    if (op == "press") return Press(hdlg, IdOf(request));
    if (op == "check") return Check(hdlg, IdOf(request), request.at("on").get<bool>());
    if (op == "select") return Select(hdlg, IdOf(request), request);
    if (op == "type") return Type(hdlg, IdOf(request), request.at("text").get<std::string>());
    if (op == "tab") return Tab(hdlg, request.at("index").get<int>());
    if (op == "tap") return Tap(request.at("x").get<int>(), request.at("y").get<int>());
    return Bad("unknown operation \"" + op + "\"");
}

} // namespace

DriverOutcome DriveDialog(HWND hdlg, const std::string& request)
{
    if (!IsWindow(hdlg))
        return Failed("the dialog is gone");
    Json parsed = Json::parse(request, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return Bad("the request is not a JSON object");
    try {
        return Carry(hdlg, parsed);
    } catch (const Json::exception&) {
        return Bad("the request lacks a field or has one of the wrong type");
    }
}
