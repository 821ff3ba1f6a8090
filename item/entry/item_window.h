// item/entry/item_window.h: the item window's class "NOONLIT" and its procedure, and the entries
// the Today host calls.
#pragma once

#include "device/base/wintypes.h"
#include "device/today/today_item.h"

inline constexpr const char16_t* kItemClass = u"NOONLIT";
inline constexpr const char16_t* kItemWindowName = u"VARNOWSUN";
inline constexpr UINT_PTR kItemTimer = 36;
inline constexpr UINT kItemTimerMs = 600'000;

// Codes of the registered message "MSGVARNOWAPP".
enum AppCode : WPARAM {
    kCodeTwelveHour = 1083,
    kCodePastAppointment = 1084,
    kCodeStrikeOut = 1085,
    kCodeNothing = 1086,
    kCodePrivateMode = 1087,
    kCodeRefresh = 1088,
    kCodeAlarms = 1089,
    kCodeWeather = 1090,
    kCodeReset = 1091,
};

LRESULT CALLBACK ItemWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The host's entry, ordinal 240: the item window under HWNDPARENT, or nullptr when the record
// says the item is disabled or the window cannot be made.
extern "C" HWND InitializeCustomItem(TODAYLISTITEM* ptli, HWND hwndParent);
// The options entry, ordinal 241, a dialog procedure: at WM_INITDIALOG it starts the settings
// program with "-NOREFRESH", waits for it to end and ends the dialog with IDOK (also when nothing
// could be started); every other message gets the default window procedure.
extern "C" BOOL CustomItemOptionsDlgProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
