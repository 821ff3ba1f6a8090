// pim/store/notify_window.h: the window procedure of the hidden "NOTIWND" windows that receive
// the change reports of the Pocket Outlook databases.
#pragma once

#include "device/base/wintypes.h"

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
