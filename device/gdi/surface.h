// device/gdi/surface.h: a 32-bit pixel buffer (0x00RRGGBB per pixel, rows top to bottom), what
// windows, bitmaps and the screen draw into; PNG output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "device/base/wintypes.h"

class Surface {
public:
    Surface(int width, int height, uint32_t fill = 0xFFFFFF);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    uint32_t Get(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void Set(int x, int y, uint32_t pixel) { m_pixels[static_cast<size_t>(y) * m_width + x] = pixel; }
    uint32_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const uint32_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    uint32_t* Data() { return m_pixels.data(); }
    // New size; what overlaps the old size is kept, the rest is FILL.
    void Resize(int width, int height, uint32_t fill = 0xFFFFFF);

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

constexpr uint32_t PixelOf(COLORREF color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

constexpr COLORREF ColorOf(uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

// The surface as an 8-bit RGB PNG; empty for an empty surface or when encoding fails.
std::vector<uint8_t> EncodePng(const Surface& surface);
// Writes the surface as an 8-bit RGB PNG; false when the file cannot be written.
[[nodiscard]] bool SavePng(const Surface& surface, const std::filesystem::path& path);
