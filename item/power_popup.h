// item/power_popup.h: the power and memory popup: main and backup battery, program memory, the
// object store and up to three storage cards, each as a labelled bar; taps open the system's
// power or memory settings or the file explorer on a card.
#pragma once

#include "device/base/wintypes.h"

inline constexpr WORD IDD_POWER_MEMORY = 102;

// Shows the popup modally over OWNER (dialog template 102); returns when the user closes it.
void OpenPowerPopup(HWND owner);
// The popup's dialog procedure.
INT_PTR CALLBACK PowerPopupProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
// One bar: the outline with the current pen, VALUE percent (at most 100) of STYLE's strip from
// BARS (three strips of 110 x 14 at y = 14 x style; another style counts as 0), and TEXT inside.
void DrawBar(HDC hdc, HDC bars, LPCWSTR text, int x, int y, int value, int style);
