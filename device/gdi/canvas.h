// device/gdi/canvas.h: pixel access of one device context, in its device coordinates, limited
// to its clipping; mixing by raster operation; recording.
#pragma once

#include <algorithm>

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
    // row by row: the block is clipped once, and the rows inside are blended whole (the loop has
    // no test or branch per pixel, so the compiler runs it in vector registers). Each channel
    // becomes d + (c - d) * alpha / 255, the quotient truncated toward zero; nothing outside the
    // clip changes.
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
    // Glyph rows are short and mostly empty or solid: those pixels are skipped or set.
    static void BlendRow(uint32_t* out, const uint8_t* a, int count, uint32_t color)
    {
        for (int i = 0; i < count; ++i) {
            const uint32_t alpha = a[i];
            if (alpha == 0)
                continue;
            const uint32_t d = out[i];
            out[i] = alpha == 255 ? color & 0xFFFFFF
                                  : BlendChannel(d, color, alpha, 0) | BlendChannel(d, color, alpha, 8) |
                                        BlendChannel(d, color, alpha, 16);
        }
    }

    Dc& m_dc;
    RECT m_clip;
};

} // namespace Gdi
