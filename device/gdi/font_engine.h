// device/gdi/font_engine.h: FreeType over the Korean TrueType font (NanumGothic, regular and
// bold). Every face name maps to it ("Tahoma", "System", ...). A negative lfHeight is the
// character (em) height in pixels; a positive one is the cell height (ascent + descent);
// 0 means the system font's. Weights from 600 use the bold file.
// 1. One FontFace per (em pixels, bold), made on first use and kept for the process.
// 2. Each glyph is rasterised once (8-bit coverage) and kept in its face.
// 3. Without the font files every glyph is an outlined box with the same metrics rules, and
//    the log says so once: text stays measurable and visible.
// Callers hold Gdi::Lock().
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "device/gdi/gdi_constants.h"

namespace Gdi {

struct Glyph {
    int advance = 0;                // pixels to the next pen position
    int left = 0;                   // bitmap's left edge from the pen position
    int top = 0;                    // bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, 0..255
};

class FontFace {
public:
    // The face for a font description; never nullptr.
    static FontFace& For(const LOGFONTW& lf);

    int EmPixels() const { return m_em; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    bool Bold() const { return m_bold; }
    int AverageWidth();
    int MaxWidth() const { return m_maxWidth; }
    const Glyph& GlyphOf(char32_t c);
    int Advance(char32_t c) { return GlyphOf(c).advance; }

    FontFace(int em, bool bold);
    ~FontFace();

private:
    void Rasterise(char32_t c, Glyph& glyph);

    int m_em;
    bool m_bold;
    int m_ascent = 0;
    int m_descent = 0;
    int m_maxWidth = 0;
    void* m_face = nullptr;         // FT_Face, nullptr when the font is missing
    std::unordered_map<char32_t, Glyph> m_glyphs;   // its elements never move
    // The glyph last looked up for each value of the code point's low byte, before the map.
    struct Recent {
        char32_t c = 0;
        const Glyph* glyph = nullptr;
    };
    Recent m_recent[256];
};

// Number of glyphs rasterised so far in this process (for checks that the cache serves).
uint64_t GlyphsRasterised();

} // namespace Gdi
