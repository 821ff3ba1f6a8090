// device/today/today_scroll.cpp: the item area's scroll bar.
#include "device/today/today_scroll.h"

#include <algorithm>

#include "device/gdi/gdi_api.h"

namespace Today {
namespace {

// Computes and paints a scroll bar while keeping no state of its own. The caller passes area,
// content height and position; ScrollBarPartsFor turns them into rectangles, which ScrollPressAt
// reads for a press and PaintScrollBar for drawing. DraggedPosition runs the thumb formula
// backwards, from pixels to a position.
constexpr COLORREF kTrough = RGB(0xE6, 0xE6, 0xEE);
constexpr COLORREF kFace = RGB(0xC6, 0xC7, 0xD0);
constexpr COLORREF kEdge = RGB(0x6B, 0x6D, 0x7B);
constexpr int kSmallestThumb = 8;

bool Inside(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void Fill(HDC hdc, const RECT& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void Box(HDC hdc, const RECT& rc)
{
    Fill(hdc, rc, kEdge);
    Fill(hdc, RECT {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, kFace);
}

// A filled triangle of rows, pointing up (DIR -1) or down (1), centred in RC.
void Arrow(HDC hdc, const RECT& rc, int dir)
{
    int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // Row i is 2i + 1 pixels wide, so row 0 is the tip: at cy - 2 for an up arrow, at cy + 1
        // for a down arrow.
        int y = dir < 0 ? cy - 2 + i : cy + 1 - i;
        Fill(hdc, RECT {cx - i, y, cx + i + 1, y + 1}, RGB(0, 0, 0));
    }
}

} // namespace

int LastScrollPosition(int areaHeight, int content)
{
    return std::max(0, content - areaHeight);
}

ScrollBarParts ScrollBarPartsFor(SIZE area, int content, int pos)
{
    ScrollBarParts parts;
    int left = area.cx - kScrollBarWidth;
    parts.bar = RECT {left, 0, area.cx, area.cy};
    parts.up = RECT {left, 0, area.cx, kScrollBarWidth};
    parts.down = RECT {left, area.cy - kScrollBarWidth, area.cx, area.cy};
    int trackLength = std::max(0, area.cy - 2 * kScrollBarWidth);
    // A 240 by 268 area with content 536 has a track length of 242 and a thumb of 242 * 268 / 536
    // = 121, leaving 121 of travel; position 134 then puts the thumb's top at 13 + 60 = 73.
    // Content 0 must not reach the division.
    int thumb = content > 0 ? std::max(kSmallestThumb, trackLength * area.cy / content) : trackLength;
    thumb = std::min(thumb, trackLength);
    parts.track = trackLength - thumb;
    int last = LastScrollPosition(area.cy, content);
    int offset = last > 0 ? parts.track * pos / last : 0;
    parts.thumb = RECT {left, kScrollBarWidth + offset, area.cx, kScrollBarWidth + offset + thumb};
    return parts;
}

int DraggedPosition(const ScrollBarParts& parts, int areaHeight, int content, int start, int startY, int y)
{
    int last = LastScrollPosition(areaHeight, content);
    // Without travel there is nothing to divide by. With 121 of travel and a last position of 268,
    // a drag 30 pixels down from 0 reaches 30 * 268 / 121 = 66.
    if (parts.track <= 0)
        return start;
    int pos = start + (y - startY) * last / parts.track;
    return std::clamp(pos, 0, last);
}

ScrollPress ScrollPressAt(const ScrollBarParts& parts, POINT pt)
{
    // This settles x for the whole press, so past the arrow boxes only y is compared.
    if (!Inside(parts.bar, pt))
        return ScrollPress::None;
    if (Inside(parts.up, pt))
        return ScrollPress::LineUp;
    if (Inside(parts.down, pt))
        return ScrollPress::LineDown;
    if (pt.y < parts.thumb.top)
        return ScrollPress::PageUp;
    if (pt.y >= parts.thumb.bottom)
        return ScrollPress::PageDown;
    return ScrollPress::Thumb;
}

void PaintScrollBar(HDC hdc, const ScrollBarParts& parts)
{
    Fill(hdc, parts.bar, kTrough);
    Fill(hdc, RECT {parts.bar.left, parts.bar.top, parts.bar.left + 1, parts.bar.bottom}, kEdge);
    Box(hdc, parts.up);
    Box(hdc, parts.down);
    Arrow(hdc, parts.up, -1);
    Arrow(hdc, parts.down, 1);
    Box(hdc, parts.thumb);
}

} // namespace Today
