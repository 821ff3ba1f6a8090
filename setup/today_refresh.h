// setup/today_refresh.h: taking the Today item out of use and asking the Today screen to reload.
#pragma once

// Sends WM_WININICHANGE 0xF2 to the desktop window, which makes the Today screen reload its
// items; nothing when no Today screen runs.
void RequestTodayRefresh();

// Sets the Today item's "DLL" to the placeholder "Dummy", so the Today screen no longer loads
// the item's library and its file can be replaced or deleted, then requests the reload. Nothing
// at all when the item's key does not exist (a first installation).
void ReleaseTodayItem();
