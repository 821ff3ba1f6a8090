// device/gdi/canvas.h: pixel access of one device context, in its device coordinates, limited
// to its clipping; mixing by raster operation; recording.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "device/gdi/gdi_objects.h"
#include "device/gdi/rect_math.h"

namespace Gdi {

// The result of a binary raster operation R2_* on pen colour P and destination D (pixels).
inline uint32_t Mix(int rop2, uint32_t p, uint32_t d)
{
    uint32_t table = static_cast<uint32_t>(rop2 - 1);   // bit (p << 1 | d) of the truth table
    uint32_t r = 0;
    if (table & 1)
        r |= ~p & ~d;
    if (table & 2)
        r |= ~p & d;
    if (table & 4)
        r |= p & ~d;
    if (table & 8)
        r |= p & d;
    return r & 0xFFFFFF;
}

class Canvas {
public:
    explicit Canvas(Dc& dc) : m_dc(dc), m_clip(ClipBoxOf(dc)) {}

    const RECT& Clip() const { return m_clip; }
    void Narrow(const RECT& device) { m_clip = Intersect(m_clip, device); }
    Dc& Context() { return m_dc; }
    POINT ToDevice(int x, int y) const { return POINT {x + m_dc.state.viewport.x, y + m_dc.state.viewport.y}; }
    RECT ToDevice(const RECT& rc) const
    {
        POINT o = m_dc.state.viewport;
        return RECT {rc.left + o.x, rc.top + o.y, rc.right + o.x, rc.bottom + o.y};
    }
    bool Visible(int x, int y) const
    {
        return x >= m_clip.left && x < m_clip.right && y >= m_clip.top && y < m_clip.bottom && m_dc.surface;
    }
    uint32_t Get(int x, int y) const
    {
        return m_dc.surface->Get(x + m_dc.surfaceOrigin.x, y + m_dc.surfaceOrigin.y);
    }
    void Put(int x, int y, uint32_t pixel)
    {
        if (Visible(x, y))
            m_dc.surface->Set(x + m_dc.surfaceOrigin.x, y + m_dc.surfaceOrigin.y, pixel);
    }
    void MixPixel(int x, int y, uint32_t pen, int rop2)
    {
        if (Visible(x, y))
            m_dc.surface->Set(x + m_dc.surfaceOrigin.x, y + m_dc.surfaceOrigin.y, Mix(rop2, pen, Get(x, y)));
    }
    // Blends COLOR over the WIDTH x HEIGHT block at (x, y) with one coverage (0..255) per pixel,
    // row by row: the block is clipped once, and the rows inside are blended whole. Each channel
    // becomes d + (c - d) * alpha / 255, the quotient truncated toward zero; a pixel of coverage 0
    // keeps its value, any other gets a zero top byte; nothing outside the clip changes.
    void BlendCoverage(int x, int y, int width, int height, const uint8_t* coverage, uint32_t color)
    {
        if (!m_dc.surface)
            return;
        RECT r = Intersect(RECT {x, y, x + width, y + height}, m_clip);
        if (IsEmpty(r))
            return;
        const int count = r.right - r.left;
        for (int row = r.top; row < r.bottom; ++row) {
            uint32_t* out = m_dc.surface->Row(row + m_dc.surfaceOrigin.y) + r.left + m_dc.surfaceOrigin.x;
            const uint8_t* a = coverage + static_cast<size_t>(row - y) * width + (r.left - x);
            BlendRow(out, a, count, color);
        }
    }
    void FillDevice(const RECT& rc, uint32_t pixel, int rop2 = R2_COPYPEN)
    {
        RECT r = Intersect(rc, m_clip);
        if (!m_dc.surface || IsEmpty(r))
            return;
        for (int y = r.top; y < r.bottom; ++y) {   // whole rows inside the clip
            uint32_t* out = m_dc.surface->Row(y + m_dc.surfaceOrigin.y) + r.left + m_dc.surfaceOrigin.x;
            const int count = r.right - r.left;
            if (rop2 == R2_COPYPEN) {
                std::fill_n(out, count, pixel);
                continue;
            }
            for (int i = 0; i < count; ++i)
                out[i] = Mix(rop2, pixel, out[i]);
        }
    }
    void Record(DrawnItem item)
    {
        if (m_dc.recorder)
            m_dc.recorder->Add(std::move(item));
    }
    bool Recording() const { return m_dc.recorder != nullptr; }

private:
    // The channel at bit SHIFT of D moved toward the one of C by ALPHA / 255. The distance times
    // alpha is at most 65025, where (v + 1 + (v >> 8)) >> 8 is exactly v / 255.
    static uint32_t BlendChannel(uint32_t d, uint32_t c, uint32_t alpha, int shift)
    {
        const uint16_t dc = (d >> shift) & 0xFF, cc = (c >> shift) & 0xFF;
        const uint16_t high = cc > dc ? cc : dc, low = cc > dc ? dc : cc;
        const auto v = static_cast<uint16_t>((high - low) * alpha);
        const auto q = static_cast<uint16_t>((v + 1 + (v >> 8)) >> 8);
        return static_cast<uint32_t>(static_cast<uint16_t>(cc >= dc ? dc + q : dc - q)) << shift;
    }
    static uint32_t BlendPixel(uint32_t d, uint32_t alpha, uint32_t color)
    {
        if (alpha == 0)
            return d;
        return alpha == 255 ? color & 0xFFFFFF
                            : BlendChannel(d, color, alpha, 0) | BlendChannel(d, color, alpha, 8) |
                                  BlendChannel(d, color, alpha, 16);
    }
#if defined(__SSE2__)
    // BlendPixel on eight channels in 16-bit lanes: D's toward C's by ALPHA. With x = c - d and
    // m its sign (all ones when negative), |x| = (x ^ m) - m, and q = |x| * alpha / 255 is taken
    // back to x's sign the same way: the quotient is truncated toward zero.
    static __m128i BlendLanes(__m128i d, __m128i alpha, __m128i c)
    {
        const __m128i x = _mm_sub_epi16(c, d);
        const __m128i m = _mm_srai_epi16(x, 15);
        const __m128i v = _mm_mullo_epi16(_mm_sub_epi16(_mm_xor_si128(x, m), m), alpha);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(d, _mm_sub_epi16(_mm_xor_si128(q, m), m));
    }
    // BlendPixel on the four pixels at OUT at once; COLOR holds a pixel's channels in 16-bit
    // lanes twice, top bytes 0. A top byte moves all the way to 0 unless its coverage is 0.
    static void BlendQuad(uint32_t* out, const uint8_t* a, __m128i color)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        uint32_t four;
        std::memcpy(&four, a, sizeof four);
        __m128i alpha = _mm_cvtsi32_si128(static_cast<int>(four));
        alpha = _mm_unpacklo_epi8(alpha, alpha);
        alpha = _mm_unpacklo_epi16(alpha, alpha);          // each coverage in its pixel's four bytes
        const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        alpha = _mm_or_si128(_mm_andnot_si128(top, alpha), _mm_andnot_si128(_mm_cmpeq_epi8(alpha, zero), top));
        const __m128i low = BlendLanes(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(alpha, zero), color);
        const __m128i high = BlendLanes(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(alpha, zero), color);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    }
#endif
    // Eight pixels at a time: eight coverages of 0 leave the pixels, eight of 255 set them, and
    // the others are blended four at a time in vector lanes where the processor has them.
    static void BlendRow(uint32_t* out, const uint8_t* a, int count, uint32_t color)
    {
        int i = 0;
#if defined(__SSE2__)
        const auto b = static_cast<short>(color & 0xFF), g = static_cast<short>((color >> 8) & 0xFF),
                   r = static_cast<short>((color >> 16) & 0xFF);
        const __m128i lanes = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
        for (; i + 8 <= count; i += 8) {
            uint64_t block;
            std::memcpy(&block, a + i, sizeof block);
            if (block == 0)
                continue;
            if (block == ~uint64_t {0}) {
                std::fill_n(out + i, 8, color & 0xFFFFFF);
                continue;
            }
            BlendQuad(out + i, a + i, lanes);
            BlendQuad(out + i + 4, a + i + 4, lanes);
        }
        for (; i + 4 <= count; i += 4)
            BlendQuad(out + i, a + i, lanes);
#endif
        for (; i < count; ++i)
            out[i] = BlendPixel(out[i], a[i], color);
    }

    Dc& m_dc;
    RECT m_clip;
};

// The coverage of one text line's glyphs gathered into one block over AREA (device coordinates),
// so that its rows are blended whole. A glyph is clipped to the area once; glyphs whose
// coverage meets on a pixel are not merged, as blending the sum would round differently from
// blending each: Add refuses such a glyph, and the caller blends what is gathered first.
class CoverageStrip {
public:
    // Starts gathering over AREA (not empty). The cells are all 0 between a Flush and the next Add.
    void Reset(const RECT& area)
    {
        m_area = area;
        m_width = area.right - area.left;
        m_used = area.left;
        m_size = static_cast<size_t>(m_width) * (area.bottom - area.top);
        if (m_cells.size() < m_size || m_cells.size() > std::max(m_size, kKept))
            m_cells = std::vector<uint8_t>(m_size);   // a large strip's memory is not kept
    }
    // Adds the WIDTH x HEIGHT coverage at (x, y); false, adding nothing, when a pixel of it with
    // coverage meets one already gathered.
    bool Add(int x, int y, int width, int height, const uint8_t* coverage)
    {
        const RECT r = Intersect(RECT {x, y, x + width, y + height}, m_area);
        if (IsEmpty(r))
            return true;
        const int count = r.right - r.left;
        auto rowOf = [&](int row) { return coverage + static_cast<size_t>(row - y) * width + (r.left - x); };
        auto cellsOf = [&](int row) {
            return &m_cells[static_cast<size_t>(row - m_area.top) * m_width + (r.left - m_area.left)];
        };
        if (r.left < m_used) {                 // overlaps a glyph gathered before it
            const int shared = std::min(m_used, static_cast<int>(r.right)) - r.left;
            for (int row = r.top; row < r.bottom; ++row) {
                const uint8_t* a = rowOf(row);
                const uint8_t* cells = cellsOf(row);
                for (int i = 0; i < shared; ++i)
                    if (a[i] && cells[i])
                        return false;
            }
        }
        for (int row = r.top; row < r.bottom; ++row) {
            const uint8_t* a = rowOf(row);
            uint8_t* cells = cellsOf(row);
            if (r.left >= m_used) {
                std::memcpy(cells, a, static_cast<size_t>(count));   // cells not yet gathered are 0
                continue;
            }
            for (int i = 0; i < count; ++i)
                cells[i] |= a[i];              // one of the two is 0
        }
        m_used = std::max(m_used, static_cast<int>(r.right));
        return true;
    }
    // Blends what was gathered in COLOR through CANVAS and empties the strip.
    void Flush(Canvas& canvas, uint32_t color)
    {
        if (m_used == m_area.left)
            return;
        canvas.BlendCoverage(m_area.left, m_area.top, m_width, m_area.bottom - m_area.top, m_cells.data(), color);
        std::fill_n(m_cells.begin(), m_size, 0);
        m_used = m_area.left;
    }

private:
    static constexpr size_t kKept = 256 * 1024;
    RECT m_area {};
    int m_width = 0;
    int m_used = 0;                            // right edge of what was gathered
    size_t m_size = 0;                         // cells of the area
    std::vector<uint8_t> m_cells;              // row-major, m_width per row; kept between lines
};

} // namespace Gdi
