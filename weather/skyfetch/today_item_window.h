// weather/skyfetch/today_item_window.h: finding the Today item's window and telling it that new
// weather is stored.
#pragma once

#include "device/base/wintypes.h"

// The window whose text is "VARNOWSUN" on the third first-child level below the top-level window
// of class "DesktopExplorerWindow", walked from the first window of that level to the last;
// nullptr when any step finds nothing.
HWND FindTodayItemWindow();

// Sends "MSGVARNOWAPP" with 1090 and 0 to the Today item's window and waits for it to be handled;
// false when there is no such window.
bool NotifyTodayItem();
