// device/today/today_item.h: what a Today screen item and the Today shell share: the host's record
// of one item, the messages between them and the exports the shell calls.
#pragma once

#include "device/base/wintypes.h"

#define MAX_ITEMNAME 32

enum TODAYLISTITEMTYPE {
    tlitOwnerInfo = 0,
    tlitAppointments = 1,
    tlitMail = 2,
    tlitTasks = 3,
    tlitCustom = 4,
    tlitNil = 5,
};

// The host's record of one item; the same pointer goes to the item's entry and in wParam of
// the host's messages. Handle and pointer fields are pointer-sized on this host.
struct TODAYLISTITEM {
    WCHAR szName[MAX_ITEMNAME];        // the item's registry subkey
    TODAYLISTITEMTYPE tlit;
    DWORD dwOrder;
    DWORD cyp;                         // the item's height, written by the item
    BOOL fEnabled;
    BOOL fOptions;
    DWORD grfFlags;
    WCHAR szDLLPath[MAX_PATH];
    HINSTANCE hinstDLL;
    HWND hwndCustom;
    BOOL fSizeOnDraw;
    BYTE* prgbCachedData;              // LocalAlloc'ed by the item; freed by the host at unload
    DWORD cbCachedData;
};
using LPTODAYLISTITEM = TODAYLISTITEM*;

// Host to item; wParam is the item's TODAYLISTITEM*.
#define WM_TODAYCUSTOM_CLEARCACHE (WM_USER + 242)
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE (WM_USER + 243)   // TRUE: redraw me

// Item to its parent window (the host).
#define TODAYM_GETCOLOR (WM_USER + 100)                    // wParam TODAYCOLOR_*: COLORREF
#define TODAYM_DRAWWATERMARK (WM_USER + 101)               // lParam TODAYDRAWWATERMARKINFO*

#define TODAYCOLOR_TEXT 0x10000004
#define TODAYCOLOR_LINE 0x10000006                         // separators between items
#define TODAYCOLOR_HIGHLIGHT 0x10000022
#define TODAYCOLOR_HIGHLIGHTEDTEXT 0x10000023

struct TODAYDRAWWATERMARKINFO {
    HDC hdc;                           // where to draw
    RECT rc;                           // in the DC's coordinates
    HWND hwnd;                         // the item window, to align the watermark with the screen
};

// The item DLL's exports, by ordinal.
#define ORDINAL_INITIALIZECUSTOMITEM 240
#define ORDINAL_CUSTOMITEMOPTIONSDLGPROC 241
#define IDD_TODAY_CUSTOM 500           // the options dialog template in the item's resources

using PFNCUSTOMINITIALIZEITEM = HWND (*)(TODAYLISTITEM* ptli, HWND hwndParent);
using PFNCUSTOMOPTIONSDLGPROC = BOOL (*)(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
