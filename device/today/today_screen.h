// device/today/today_screen.h: the bars of the Today screen, drawn by the desktop window: the
// title bar (the Start flag and "Start", the clock) and the menu bar ("New", the input panel).
#pragma once

#include "device/base/wintypes.h"

RECT TitleBarRect();                   // (0, 0)-(240, 26)
RECT MenuBarRect();                    // (0, 294)-(240, 320)

// The clock shows NOW's hour and minute as "H:MM".
void PaintTitleBar(HDC hdc, const SYSTEMTIME& now);
void PaintMenuBar(HDC hdc);
