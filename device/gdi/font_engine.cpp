// device/gdi/font_engine.cpp: faces, metrics and the glyph cache over FreeType.
#include "device/gdi/font_engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "device/base/device_log.h"
#include "device/gdi/system_font.h"

namespace Gdi {
namespace {

// Maps font descriptions to cached faces and characters to cached coverage bitmaps. FontFace::For
// reduces a description to an em size and a bold flag and finds or makes the face for that pair in
// the process-wide Engine; GlyphOf then rasterises a character at its first request. OpenFace
// falls back from the bold file to the regular one and then to none. In that last case the metrics
// and box glyphs are computed from the em size, so callers need no separate path.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/nanum/";
constexpr const char* kRegular = "NanumGothic.ttf";
constexpr const char* kBold = "NanumGothicBold.ttf";

// The two flags keep the FreeType start-up and the missing-font message to one occurrence each,
// even when they end in failure.
struct Engine {
    FT_Library library = nullptr;
    bool tried = false;
    bool warned = false;
    std::map<std::pair<int, bool>, std::unique_ptr<FontFace>> faces;
    uint64_t rasterised = 0;
};

Engine& E()
{
    // Never deleted, so no destructor runs at exit and faces stay usable for other static objects
    // that are being torn down.
    static Engine* engine = new Engine;
    return *engine;
}

FT_Library Library()
{
    Engine& e = E();
    if (!e.tried) {
        e.tried = true;
        if (FT_Init_FreeType(&e.library) != 0)
            e.library = nullptr;
    }
    return e.library;
}

// The caller owns the returned face and must release it with FT_Done_Face; nullptr means that no
// font could be opened.
FT_Face OpenFace(bool bold)
{
    FT_Library library = Library();
    FT_Face face = nullptr;
    std::filesystem::path path = std::filesystem::path(kFontFolder) / (bold ? kBold : kRegular);
    if (library && FT_New_Face(library, path.c_str(), 0, &face) != 0)
        face = nullptr;
    // The retry passes false, so it goes only one level deep. The message below is therefore
    // reached only when the regular file fails as well.
    if (!face && bold)
        return OpenFace(false);
    if (!face && !E().warned) {
        E().warned = true;
        WriteDeviceLog("device", "the Korean font " + path.string() +
                                     " is missing (install fonts-nanum); text is drawn as boxes");
    }
    return face;
}

// Em size for a cell height: the font's ascent + descent scaled to the height.
int EmForCell(int cell, bool bold)
{
    FT_Face face = OpenFace(bold);
    if (!face)
        return std::max(1, cell * 5 / 6);
    // The descender is negative, so subtracting it adds its size. With 1000 units per em, ascender
    // 900 and descender -250, units is 1150, and a cell of 23 gives an em of 20.
    double units = face->ascender - face->descender;
    int em = static_cast<int>(std::lround(cell * face->units_per_EM / units));
    // This face was opened only to read its proportions; the cached FontFace opens its own.
    FT_Done_Face(face);
    return std::max(1, em);
}

} // namespace

uint64_t GlyphsRasterised()
{
    return E().rasterised;
}

FontFace& FontFace::For(const LOGFONTW& lf)
{
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    LONG height = lf.lfHeight == 0 ? kSystemFontHeight : lf.lfHeight;
    // The negation is done in 64 bits because the lowest LONG has no positive counterpart in 32.
    int em = height < 0 ? static_cast<int>(-static_cast<int64_t>(height)) : EmForCell(height, bold);
    // Clamped before the lookup, so heights beyond the limit share one face instead of filling the
    // cache.
    em = std::clamp(em, 1, 512);
    auto& slot = E().faces[{em, bold}];
    if (!slot)
        slot = std::make_unique<FontFace>(em, bold);
    return *slot;
}

FontFace::FontFace(int em, bool bold) : m_em(em), m_bold(bold)
{
    FT_Face face = OpenFace(bold);
    // A face that cannot take the size is dropped and handled like a missing font.
    if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        face = nullptr;
    }
    m_face = face;
    if (face) {
        // FreeType's metrics are in 1/64 pixel; adding 63 rounds up so that no glyph row is lost.
        // 1040 (16.25 pixels) gives 17. The descender is negated first, because m_descent counts
        // downwards as a positive number.
        m_ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        m_descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        m_maxWidth = static_cast<int>((face->size->metrics.max_advance + 63) >> 6);
    } else {
        // Stand-alone metrics for the box glyphs: an em of 20 gives ascent 16 and descent 5.
        m_ascent = em - em / 5;
        m_descent = em / 5 + 1;
        m_maxWidth = em;
    }
}

FontFace::~FontFace()
{
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
}

int FontFace::AverageWidth()
{
    // The width of "x" stands for the average; the first call may rasterise it, so the method is
    // not const.
    return GlyphOf(U'x').advance;
}

const Glyph& FontFace::GlyphOf(char32_t c)
{
    // Characters with the same low byte share an entry: U+0041 and U+0141 both use 0x41. The
    // comparison of the full code point detects this, and the later one simply replaces the
    // earlier.
    Recent& recent = m_recent[c & 0xFF];
    if (recent.glyph && recent.c == c)
        return *recent.glyph;
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        it = m_glyphs.try_emplace(c).first;
        Rasterise(c, it->second);
        ++E().rasterised;
    }
    recent = Recent {c, &it->second};
    return it->second;
}

void FontFace::Rasterise(char32_t c, Glyph& glyph)
{
    auto face = static_cast<FT_Face>(m_face);
    if (face && FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Adding 32, half a pixel, rounds to the nearest: an advance of 480 (7.5 pixels) becomes
        // 8.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        // Copied pixel by pixel because FreeType's rows are pitch bytes apart, which may differ
        // from the width. The copy is needed since the slot is reused by the next load.
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        return;
    }
    // The box of a missing font: half an em wide (a full em for wide characters).
    bool wide = c >= 0x1100;
    glyph.advance = wide ? m_em : std::max(2, m_em / 2);
    // A space keeps its advance but has an empty bitmap, so it takes up room without showing a
    // box.
    if (c == U' ')
        return;
    glyph.left = 0;
    // One column less than the advance leaves a gap between neighbouring boxes.
    glyph.width = glyph.advance - 1;
    glyph.height = m_ascent - 1;
    // Top and height are equal, so the box stands on the baseline.
    glyph.top = m_ascent - 1;
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (x == 0 || y == 0 || x == glyph.width - 1 || y == glyph.height - 1)
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = 255;
}

} // namespace Gdi
