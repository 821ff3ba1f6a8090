// device/ui/dialog_controls.h: inside device/ui, what the dialog driver knows of each control
// class: its kind, and reading its items and selection through the control's own messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/base/wintypes.h"

namespace Driver {

enum class ControlKind { Button, Edit, Static, Combo, List, ListView, Tree, Tab, Other };

ControlKind KindOf(HWND control);
std::u16string ClassOf(HWND control);
std::u16string TextOf(HWND control);
// A button's BS_* type (BS_TYPEMASK of its style).
DWORD ButtonType(HWND button);
bool IsCheckable(HWND button);

// The item texts of a combo box, list box, list view (first column) or tab control.
std::vector<std::u16string> ItemsOf(HWND control);
// The selected index; -1 for none.
int SelectionOf(HWND control);
// A combo box's open drop-down list; nullptr when it is closed.
HWND DroppedListOf(HWND combo);
// A list's first shown row and the number of rows it shows.
struct ShownRows { int top = 0; int count = 0; };
ShownRows ShownRowsOf(HWND list);
// A list view with check boxes: each row's tick; empty otherwise.
std::vector<bool> RowChecksOf(HWND list);

// Tree views: an item's text and its children.
using TreeItem = void*;
std::vector<TreeItem> TreeChildren(HWND tree, TreeItem parent);   // nullptr parent: the roots
std::u16string TreeText(HWND tree, TreeItem item);
bool TreeExpanded(HWND tree, TreeItem item);
// Whether the item shows an expand button: it has children or says it has (cChildren).
bool TreeHasButton(HWND tree, TreeItem item);
// The selected item's path "a/b/c"; empty when none is selected.
std::u16string TreeSelectionPath(HWND tree);

} // namespace Driver
