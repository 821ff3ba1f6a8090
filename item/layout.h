// item/layout.h: the stacking of the item's shown panels in the order of the item list: heights,
// painting with separators, tap dispatch and invalidation of one panel.
#pragma once

#include "device/base/wintypes.h"

// Computes every shown panel's height, keeps it in the item list and returns the item's height:
// the sum of (height + 1) over the shown panels.
int TotalHeight();
// Paints every shown panel at the running sum of the heights, each clipped to its height + 3
// pixels, with a separator of pen B above every panel but the first.
void PaintItem(HWND hwnd, HDC hdc);
// Hands the point to every shown panel in its own coordinates.
void TapItem(HWND hwnd, POINT pt);
// Invalidates (with erase) the panel of KIND, or RC inside it; kind 0 invalidates the window.
void InvalidatePanel(int kind, const RECT* rc);
