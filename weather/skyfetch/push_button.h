// weather/skyfetch/push_button.h: the push button class of the progress window. When the system
// offers a "BUTTON" class it is used as it is; otherwise Skyfetch registers a small one of that
// name for its own instance: a framed caption, centred; a tap that goes down and comes up on the
// button sends WM_COMMAND (low word the button's id, high word BN_CLICKED, lParam the button)
// to its parent.
#pragma once

#include "device/base/wintypes.h"

inline constexpr const WCHAR* kButtonClass = u"BUTTON";

#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#endif

// True when a "BUTTON" class can be used by INSTANCE's windows.
[[nodiscard]] bool EnsureButtonClass(HINSTANCE instance);
