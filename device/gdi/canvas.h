// device/gdi/canvas.h: pixel access of one device context, in its device coordinates, limited
// to its clipping; mixing by raster operation; recording.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    using Bytes8 = uint8_t __attribute__((vector_size(8)));
    using Lanes = uint16_t __attribute__((vector_size(16)));
    using SignedLanes = int16_t __attribute__((vector_size(16)));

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
    // BlendPixel on the two pixels at OUT at once, a channel in each 16-bit lane of COLOR (its
    // pixel's channels twice, top bytes 0). The top byte's lane moves all the way to 0 unless
    // the coverage is 0, so it stays or becomes 0 as in BlendPixel.
    static void BlendPair(uint32_t* out, const uint8_t* a, Lanes color)
    {
        Bytes8 bytes;
        std::memcpy(&bytes, out, sizeof bytes);
        const Lanes d = __builtin_convertvector(bytes, Lanes);
        const uint16_t a0 = a[0], a1 = a[1];
        const uint16_t top0 = a0 ? 255 : 0, top1 = a1 ? 255 : 0;
        const Lanes alpha {a0, a0, a0, top0, a1, a1, a1, top1};
        const auto up = reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(color) >=
                                                reinterpret_cast<SignedLanes>(d));
        const Lanes v = (((color - d) & up) | ((d - color) & ~up)) * alpha;
        const Lanes q = (v + 1 + (v >> 8)) >> 8;
        bytes = __builtin_convertvector(((d + q) & up) | ((d - q) & ~up), Bytes8);
        std::memcpy(out, &bytes, sizeof bytes);
    }
    // Eight pixels at a time: eight coverages of 0 leave the pixels, eight of 255 set them, and
    // the others are blended a pair at a time in vector lanes.
    static void BlendRow(uint32_t* out, const uint8_t* a, int count, uint32_t color)
    {
        const uint16_t b = color & 0xFF, g = (color >> 8) & 0xFF, r = (color >> 16) & 0xFF;
        const Lanes lanes {b, g, r, 0, b, g, r, 0};
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t block;
            std::memcpy(&block, a + i, sizeof block);
            if (block == 0)
                continue;
            if (block == ~uint64_t {0}) {
                std::fill_n(out + i, 8, color & 0xFFFFFF);
                continue;
            }
            for (int k = 0; k < 8; k += 2)
                BlendPair(out + i + k, a + i + k, lanes);
        }
        for (; i < count; ++i)
            out[i] = BlendPixel(out[i], a[i], color);
    }

    Dc& m_dc;
    RECT m_clip;
};

} // namespace Gdi
