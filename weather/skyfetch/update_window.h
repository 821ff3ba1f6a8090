// weather/skyfetch/update_window.h: Skyfetch's progress window, class "TWUdt": a title with its
// image, the status line and a cancel button, over the update it drives (weather_update.h).
#pragma once

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"

class WeatherUpdate;

// Registers the class "TWUdt" for INSTANCE (redraw on resize, white background) and makes sure
// the system's push buttons are there. False when either cannot be registered.
[[nodiscard]] bool RegisterUpdateWindowClass(HINSTANCE instance);

// Creates the progress window for UPDATE: no caption, visible, at (45, 115), 150 x 90, no
// parent. Its creation starts the update; its destruction stops it, tells the Today item
// (code 1090) and posts the quit message with 0. nullptr when it cannot be made.
HWND CreateUpdateWindow(WeatherUpdate& update);
// Shows the window with the start-up show command, brings it to the front and paints it.
void ShowUpdateWindow(HWND hwnd, int nCmdShow);

// Draws the window's client area RC: white inside a one-pixel frame, the image at (1, 1), the
// title centred vertically in (40, 0)-(right, 26), a line across at y 26, STATUS from (10, 36).
void PaintUpdateWindow(HDC hdc, const RECT& rc, HIMAGELIST image, const WCHAR* status);
