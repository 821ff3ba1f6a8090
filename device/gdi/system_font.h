// device/gdi/system_font.h: the stock system font's description.
// Its character height is 12 pixels (lfHeight -12): text made from it with the line height
// |height| + 2 gives 14-pixel lines, and the fonts one smaller and two larger give 13 and 16,
// which matches the look of a Pocket PC Today screen (Tahoma at about 9 points on a 96 dpi
// 240 x 320 screen). The face is "Tahoma", which the font engine maps to the Korean font.
#pragma once

#include "device/gdi/gdi_constants.h"

namespace Gdi {

inline constexpr LONG kSystemFontHeight = -12;
inline constexpr int kDefaultBitmapStock = 31;   // not a platform stock id: a memory DC's 1 x 1

inline LOGFONTW SystemFontDescription()
{
    LOGFONTW lf {};
    lf.lfHeight = kSystemFontHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Tahoma";
    for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

} // namespace Gdi
