// device/today/today_theme.cpp: theme colours and the watermark.
#include "device/today/today_theme.h"

#include "device/gdi/gdi_api.h"
#include "device/today/today_item.h"

namespace {

// The watermark runs from white at the top of the screen to a pale blue at its bottom.
constexpr int kTop[3] = {0xFF, 0xFF, 0xFF};
constexpr int kBottom[3] = {0xD8, 0xE4, 0xF4};
constexpr int kScreenHeight = 320;

COLORREF WatermarkRow(int screenY)
{
    int y = screenY < 0 ? 0 : (screenY > kScreenHeight ? kScreenHeight : screenY);
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = kTop[i] + (kBottom[i] - kTop[i]) * y / kScreenHeight;
    return RGB(c[0], c[1], c[2]);
}

} // namespace

COLORREF TodayColor(DWORD index)
{
    switch (index) {
    case TODAYCOLOR_TEXT:            return RGB(0, 0, 0);
    case TODAYCOLOR_LINE:            return RGB(0x7B, 0x8C, 0xA5);
    case TODAYCOLOR_HIGHLIGHT:       return RGB(0, 0, 0x80);
    case TODAYCOLOR_HIGHLIGHTEDTEXT: return RGB(0xFF, 0xFF, 0xFF);
    }
    return RGB(0, 0, 0);
}

void DrawTodayWatermark(HDC hdc, const RECT& rc, int screenTop)
{
    // Rows of one colour are drawn as one band.
    int y = rc.top;
    while (y < rc.bottom) {
        COLORREF color = WatermarkRow(screenTop + (y - rc.top));
        int end = y + 1;
        while (end < rc.bottom && WatermarkRow(screenTop + (end - rc.top)) == color)
            ++end;
        HBRUSH brush = CreateSolidBrush(color);
        RECT band {rc.left, y, rc.right, end};
        FillRect(hdc, &band, brush);
        DeleteObject(brush);
        y = end;
    }
}
