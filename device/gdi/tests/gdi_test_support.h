// device/gdi/tests/gdi_test_support.h: a memory context over a fresh bitmap, and pixel helpers.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/gdi/gdi_api.h"

namespace gditest {

// A memory context with a W x H bitmap filled with FILL.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : m_w(w), m_h(h)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, w, h);
        m_old = SelectObject(m_dc, m_bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT rc {0, 0, w, h};
        FillRect(m_dc, &rc, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

    // Rows as text: '.' for BACKGROUND, '#' for anything else (for readable failures).
    std::string Picture(COLORREF background = RGB(255, 255, 255)) const
    {
        SaveDC(m_dc);
        SetViewportOrgEx(m_dc, 0, 0, nullptr);
        SelectClipRgn(m_dc, nullptr);
        std::string out;
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x)
                out += GetPixel(m_dc, x, y) == background ? '.' : '#';
            out += '\n';
        }
        RestoreDC(m_dc, -1);
        return out;
    }

    // The smallest rectangle holding every pixel that is not BACKGROUND; empty when none.
    RECT Ink(COLORREF background = RGB(255, 255, 255)) const
    {
        RECT ink {m_w, m_h, 0, 0};
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (GetPixel(m_dc, x, y) != background) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink;
    }

private:
    int m_w;
    int m_h;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

} // namespace gditest
