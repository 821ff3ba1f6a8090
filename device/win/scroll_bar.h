// device/win/scroll_bar.h: scroll bars: the bars of windows with WS_VSCROLL or WS_HSCROLL and the
// SCROLLBAR control class share these numbers, records and calls.
// 1. A window's bars take their width (SM_CXVSCROLL, SM_CYHSCROLL) from its client area, at its
//    right and bottom edges. A tap on an arrow, the track or the thumb sends the window
//    WM_VSCROLL or WM_HSCROLL (SB_LINE*, SB_PAGE*, SB_THUMBTRACK then SB_THUMBPOSITION, and
//    SB_ENDSCROLL) with lParam NULL; a SCROLLBAR control sends them to its parent with lParam
//    the control. The window itself moves the position (SetScrollInfo); the bar does not.
// 2. The position is kept within nMin .. nMax - max(nPage - 1, 0).
#pragma once

#include "device/base/wintypes.h"

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

// SCROLLBAR control styles and messages.
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// The new position; 0 when HWND has no such bar (SB_CTL: HWND is a SCROLLBAR control).
int WINAPI SetScrollInfo(HWND hwnd, int fnBar, LPCSCROLLINFO lpsi, BOOL fRedraw);
// FALSE when LPSI is null, its cbSize is wrong, it asks nothing or HWND has no such bar.
BOOL WINAPI GetScrollInfo(HWND hwnd, int fnBar, LPSCROLLINFO lpsi);
int WINAPI SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw);
int WINAPI GetScrollPos(HWND hwnd, int nBar);
BOOL WINAPI SetScrollRange(HWND hwnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL WINAPI GetScrollRange(HWND hwnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
BOOL WINAPI ShowScrollBar(HWND hwnd, int wBar, BOOL bShow);
BOOL WINAPI EnableScrollBar(HWND hwnd, UINT wSBflags, UINT wArrows);

// Registers the SCROLLBAR control class in this process (a second call is a no-op).
bool RegisterScrollBarClass();
