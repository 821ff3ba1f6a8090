// settings/tunewell/about_page.cpp: the "정보" page: the product's icon, name and version. It
// edits nothing.
#include "device/windows.h"
#include "settings/tunewell/tunewell_pages.h"


INT_PTR CALLBACK AboutPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: PlacePage(hdlg); return TRUE;
    case WM_COMMAND:    return ClosePageOn(hdlg, LOWORD(wParam));
    }
    return FALSE;
}
