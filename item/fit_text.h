// item/fit_text.h: the drawing helpers every panel shares.
#pragma once

#include "device/base/wintypes.h"

// TEXT when it fits into WIDTH pixels in the selected font; otherwise the longest head of it
// (at most 127 characters) that fits together with "...", followed by "...", in one shared
// buffer that the next call overwrites. KEPTWIDTH, when given, gets the pixel width of the text
// without the dots; it is left alone for an empty text and when not even one character fits
// (the result is then "..." alone).
LPCWSTR FitText(HDC hdc, LPCWSTR text, int width, int* keptWidth);

// Inverts the outline of RC, waits 200 ms and inverts it again.
void ShowTapFeedback(HDC hdc, const RECT& rc);
