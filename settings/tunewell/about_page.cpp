// settings/tunewell/about_page.cpp: the "정보" page: the product's icon, name and version. It
// edits nothing.
#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"

namespace {

// Icon 101 to the left of the product name.
constexpr int kIconX = 16;
constexpr int kIconY = 26;

} // namespace

INT_PTR CALLBACK AboutPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: PlacePage(hdlg); return TRUE;
    case WM_COMMAND:    return ClosePageOn(hdlg, LOWORD(wParam));
    case WM_PAINT:      PaintPageIcon(hdlg, IDI_ABOUT, kIconX, kIconY); return TRUE;
    }
    return FALSE;
}
