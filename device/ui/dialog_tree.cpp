// device/ui/dialog_tree.cpp: the dialog tree as JSON, for noonlit-emu dialog.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "device/base/codepage.h"
#include "device/ui/controls.h"
#include "device/ui/dialog_controls.h"
#include "device/ui/dialog_driver.h"
#include "device/win/window_api.h"

namespace {

// Turns a dialog and its child windows into one JSON text. Describe writes the properties common
// to windows, lets DescribeKind add what the control's kind offers, such as items, selection or
// check marks, and then goes down into the children. The items of a tree view are walked in the
// same recursive way.
constexpr int kMaxDepth = 32;                  // deeper trees are cut (pages within pages)

std::string Utf8(const std::u16string& text)
{
    return WideToUtf8(text);
}

std::string Hex(uintptr_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

nlohmann::json TreeItems(HWND tree, Driver::TreeItem parent, int depth)
{
    nlohmann::json items = nlohmann::json::array();
    for (Driver::TreeItem item : Driver::TreeChildren(tree, parent)) {
        nlohmann::json entry {{"text", Utf8(Driver::TreeText(tree, item))}};
        bool expanded = Driver::TreeExpanded(tree, item);
        entry["expanded"] = expanded;
        entry["button"] = Driver::TreeHasButton(tree, item);
        // Children of a collapsed item are left out. An expanded item without the "items" key was
        // cut at the depth limit, since one that merely has no children gets an empty array.
        if (expanded && depth < kMaxDepth)
            entry["items"] = TreeItems(tree, item, depth + 1);
        items.push_back(std::move(entry));
    }
    return items;
}

void DescribeKind(HWND control, nlohmann::json& node)
{
    using Driver::ControlKind;
    switch (Driver::KindOf(control)) {
    case ControlKind::Button:
        // A button in the third, indeterminate state reports false.
        if (Driver::IsCheckable(control))
            node["checked"] = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        break;
    case ControlKind::Combo:
        // The "dropped" key appears only while the list is open; items and selection come from the
        // shared case below either way.
        if (HWND list = Driver::DroppedListOf(control)) {
            const Driver::ShownRows rows = Driver::ShownRowsOf(list);
            node["dropped"] = {{"top", rows.top}, {"rows", rows.count}};
        }
        [[fallthrough]];
    case ControlKind::List:
    case ControlKind::Tab: {
        nlohmann::json items = nlohmann::json::array();
        for (const std::u16string& item : Driver::ItemsOf(control))
            items.push_back(Utf8(item));
        node["items"] = std::move(items);
        node["selection"] = Driver::SelectionOf(control);
        break;
    }
    case ControlKind::ListView: {
        nlohmann::json items = nlohmann::json::array();
        for (const std::u16string& item : Driver::ItemsOf(control))
            items.push_back(Utf8(item));
        node["items"] = std::move(items);
        node["selection"] = Driver::SelectionOf(control);
        // The key is left out when RowChecksOf gives nothing, so an absent key differs from
        // unchecked rows.
        if (std::vector<bool> checks = Driver::RowChecksOf(control); !checks.empty())
            node["checked"] = checks;
        break;
    }
    case ControlKind::Tree:
        node["items"] = TreeItems(control, nullptr, 0);
        node["selection"] = Utf8(Driver::TreeSelectionPath(control));
        break;
    default:
        break;
    }
}

nlohmann::json Describe(HWND hwnd, int depth)
{
    // The "visible" value below is the window's own WS_VISIBLE bit, so a control on a hidden page
    // can still read true.
    auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    nlohmann::json node {
        {"class", Utf8(Driver::ClassOf(hwnd))},
        {"id", static_cast<int>(GetWindowLongPtrW(hwnd, GWL_ID))},
        {"text", Utf8(Driver::TextOf(hwnd))},
        {"style", Hex(style)},
        {"enabled", IsWindowEnabled(hwnd) != FALSE},
        {"visible", (style & WS_VISIBLE) != 0},
    };
    DescribeKind(hwnd, node);
    nlohmann::json children = nlohmann::json::array();
    // The dialog is at depth 0, so windows at depth 32 are still described but their children are
    // not.
    if (depth < kMaxDepth)
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(Describe(child, depth + 1));
    if (!children.empty())
        node["children"] = std::move(children);
    return node;
}

} // namespace

std::string DescribeDialog(HWND hdlg)
{
    nlohmann::json tree = Describe(hdlg, 0);
    tree["hwnd"] = Hex(reinterpret_cast<uintptr_t>(hdlg));
    // Invalid UTF-8 becomes the replacement character here, where the default handler would throw.
    // The indent of -1 puts the whole text on one line.
    return tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
