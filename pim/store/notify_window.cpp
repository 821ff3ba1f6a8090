// pim/store/notify_window.cpp: the hidden windows' procedure.
#include "pim/store/notify_window.h"

#include "device/win/window_api.h"

// FIXME: change reports (DB_CEOID_CREATED, _RECORD_DELETED, _CHANGED) are not acted on: no view
// reloads on a report.
LRESULT CALLBACK NotifyWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
