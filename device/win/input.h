// device/win/input.h: stylus input for tests, scripts and the emulator.
#pragma once

#include "device/base/wintypes.h"

enum class StylusAction { Down, Move, Up };

// Queues WM_LBUTTONDOWN / WM_MOUSEMOVE / WM_LBUTTONUP for a stylus event at a screen point: to
// the capture window when there is one, else to the deepest visible, enabled window under the
// point. lParam holds the point in that window's client coordinates as two signed 16-bit
// values; wParam is MK_LBUTTON while the stylus is down. A move counts only while the stylus is
// down. Returns the window that got the message, or nullptr when none did.
HWND InjectStylus(StylusAction action, POINT screen);

// Queues a key press for this process's focus window, or, when the focus is on no window of
// the front top-level window, for that top-level window itself: WM_KEYDOWN and WM_KEYUP with
// the virtual key KEY, or WM_CHAR with CH (a UTF-16 unit) for typed text. Returns the window
// that got it, or nullptr when this process shows no window.
HWND InjectKey(UINT key);
HWND InjectChar(char16_t ch);
