// device/today/today_scroll.h: the item area's scroll bar: its parts for an area, a content
// height and a position, how a stylus press on it scrolls, and its painting.
// The bar stands at the right edge of the desktop view, kScrollBarWidth wide, whenever the items
// are taller than the view; an arrow box at each end, the thumb between them sized by the share
// of the content the view shows.
#pragma once

#include "device/base/wintypes.h"

namespace Today {

inline constexpr int kScrollBarWidth = 13;
inline constexpr int kScrollLine = 16;        // an arrow or an up/down key

struct ScrollBarParts {
    RECT bar {}, up {}, down {}, thumb {};    // in the view's client coordinates
    int track = 0;                            // pixels the thumb can travel
};

// AREA: the view's width and height; CONTENT: the items' height (> area height); POS in
// [0, content - area height].
ScrollBarParts ScrollBarPartsFor(SIZE area, int content, int pos);
// The largest position: 0 when the content fits.
int LastScrollPosition(int areaHeight, int content);
// The position a thumb drag reaches: START when the stylus went down at START_Y, now at Y.
int DraggedPosition(const ScrollBarParts& parts, int areaHeight, int content, int start, int startY, int y);

enum class ScrollPress { None, LineUp, LineDown, PageUp, PageDown, Thumb };
ScrollPress ScrollPressAt(const ScrollBarParts& parts, POINT pt);

void PaintScrollBar(HDC hdc, const ScrollBarParts& parts);

} // namespace Today
