// device/ipc/desktop_window.h: the desktop window, which the Today shell owns.
#pragma once

#include "device/base/wintypes.h"

// The shell's top-level window (class "DesktopExplorerWindow") in whichever process of the device
// runs it, so WM_WININICHANGE sent here reaches the Today screen; nullptr while no shell runs.
HWND WINAPI GetDesktopWindow();
