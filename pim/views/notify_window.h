// pim/views/notify_window.h: the window procedure of the hidden "NOTIWND" windows (the Pocket
// Outlook databases of appointments, tasks and contacts) and the "NOTIWNDANNI" window (the
// anniversary database), which receive the object store's change reports.
// 1. A report about appointments, tasks or contacts whose oid is in the own-change list is the
//    echo of the library's own write: its record leaves the list and nothing else happens. Any
//    other such report schedules the reload of its kind one second later.
// 2. A report about anniversaries reloads the list at once, resets the appointment view and
//    posts 0x5F8 to the client window; the library's own writes are not filtered.
// 3. A window that is not (or not yet) one of the store's notification windows answers 0.
#pragma once

#include "device/base/wintypes.h"

LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
