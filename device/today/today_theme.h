// device/today/today_theme.h: the Today screen's theme: the colours items ask for and the
// watermark behind them.
#pragma once

#include "device/base/wintypes.h"

// The theme's colour for a TODAYCOLOR_* index:
//   TODAYCOLOR_TEXT black, TODAYCOLOR_LINE (separators) grey-blue 0x00A58C7B,
//   TODAYCOLOR_HIGHLIGHT dark blue 0x00800000, TODAYCOLOR_HIGHLIGHTEDTEXT white;
//   any other index black.
COLORREF TodayColor(DWORD index);

// Fills RC of HDC with the watermark; SCREENTOP is the screen row of RC's top, so pieces drawn
// by different windows line up into one picture.
void DrawTodayWatermark(HDC hdc, const RECT& rc, int screenTop);
