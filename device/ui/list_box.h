// device/ui/list_box.h: the LISTBOX class and the drop-down list of combo boxes.
// 1. A list box shows its items in rows, the current one highlighted; with WS_VSCROLL it
//    scrolls by its bar. A tap selects the row under it (and with LBS_NOTIFY tells the parent
//    LBN_SELCHANGE); LBS_MULTIPLESEL toggles the row's selection instead.
// 2. A combo box's drop-down list is a top-level list box of class "ComboLBox" over the
//    combo's owner window, holding the stylus while it is open: a tap on a row tells the combo
//    kComboListPicked (wParam the row), a tap anywhere else kComboListCancelled. The combo answers
//    kComboGetList with its open list (0 when closed), for the dialog driver.
#pragma once

#include "device/base/wintypes.h"
#include "device/ui/list_items.h"

namespace Controls {

inline constexpr UINT kComboListPicked = 0x0400 + 0x100;      // WM_USER range of the combo box
inline constexpr UINT kComboListCancelled = 0x0400 + 0x101;
inline constexpr UINT kComboGetList = 0x0400 + 0x102;

bool RegisterListBoxClasses();
// Opens the drop-down list of COMBO at SCREEN (its rectangle) with ITEMS; nullptr if it cannot.
HWND OpenComboList(HWND combo, const ListItems& items, const RECT& screen, HFONT font);

} // namespace Controls
