// device/today/today_options.h: an item's options dialog, as the Today settings run it: the item
// DLL's ordinal 241 (CustomItemOptionsDlgProc) as the procedure of a modal dialog made from the
// DLL's template IDD_TODAY_CUSTOM (500), or from an empty full-screen template when the DLL has
// none; WM_INITDIALOG's lParam is the item's TODAYLISTITEM.
#pragma once

#include "device/base/wintypes.h"
#include "device/today/today_item.h"
#include "device/today/today_items.h"

namespace Today {

// Needs: ENTRY names a custom item. RECORD is the shell's record when the item is loaded, else
// nullptr (a record is filled from ENTRY). The DLL is loaded for the time of the dialog (a loaded
// item's only counts up). EndDialog's result, or -1 when the DLL, its ordinal 241 or the dialog
// cannot be had (logged to the "today" channel).
INT_PTR RunItemOptions(const TodayItemEntry& entry, TODAYLISTITEM* record, HWND owner);

// The registered message that asks the shell for an item's options: wParam is the item's index
// in ReadTodayItems().
UINT OptionsRequestMessage();

} // namespace Today
