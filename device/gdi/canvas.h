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
    // Blends COLOR over the pixel with coverage ALPHA (0..255).
    void Blend(int x, int y, uint32_t color, int alpha)
    {
        if (!Visible(x, y) || alpha <= 0)
            return;
        uint32_t d = Get(x, y);
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            int dc = (d >> shift) & 0xFF;
            int cc = (color >> shift) & 0xFF;
            out |= static_cast<uint32_t>(dc + (cc - dc) * alpha / 255) << shift;
        }
        Put(x, y, out);
    }
    void FillDevice(const RECT& rc, uint32_t pixel, int rop2 = R2_COPYPEN)
    {
        RECT r = Intersect(rc, m_clip);
        if (!m_dc.surface)
            return;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                MixPixel(x, y, pixel, rop2);
    }
    void Record(DrawnItem item)
    {
        if (m_dc.recorder)
            m_dc.recorder->Add(std::move(item));
    }
    bool Recording() const { return m_dc.recorder != nullptr; }

private:
    Dc& m_dc;
    RECT m_clip;
};

} // namespace Gdi
