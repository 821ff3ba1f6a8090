// bench/gdi/pixel_limit.h: the pixel limit of a recorded paint: its surface filled once, and the
// same glyphs and image rectangles that the paint drew put into it by plain loops over whole rows
// (glyphs blended as black text, images copied). A paint's time over this limit is its overhead.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "device/gdi/display_list.h"
#include "device/gdi/font_engine.h"
#include "device/gdi/text_utf.h"

namespace PixelLimit {

// Microseconds of one round of the limit over a WIDTH x HEIGHT surface and what LIST recorded
// (in that surface's coordinates): the median of three runs of 200 rounds.
inline double Microseconds(const DisplayList& list, int width, int height)
{
    struct Run { const Gdi::Glyph* glyph; int x, y; };
    std::vector<Run> glyphs;
    for (const DrawnText& text : list.Texts()) {
        LOGFONTW lf {};
        lf.lfHeight = text.height;
        lf.lfWeight = text.weight;
        Gdi::FontFace& face = Gdi::FontFace::For(lf);
        int pen = text.pos.x;
        for (size_t i = 0; i < text.text.size();) {
            const Gdi::Glyph& g = face.GlyphOf(NextCodePoint(text.text, i));
            glyphs.push_back(Run {&g, pen + g.left, text.pos.y + face.Ascent() - g.top});
            pen += g.advance;
        }
    }
    std::vector<RECT> images;
    for (const DrawnBlit& blit : list.Blits())
        images.push_back(blit.visible);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const std::vector<uint32_t> source(static_cast<size_t>(width), 0x808000u);
    auto round = [&] {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFu);
        for (const RECT& r : images) {
            const int left = std::max<int>(0, r.left), right = std::min<int>(width, r.right);
            for (int y = std::max<int>(0, r.top); y < std::min<int>(height, r.bottom) && left < right; ++y)
                std::copy_n(source.data(), right - left, &pixels[static_cast<size_t>(y) * width + left]);
        }
        for (const Run& run : glyphs) {
            const Gdi::Glyph& g = *run.glyph;
            if (run.x < 0 || run.x + g.width > width)
                continue;
            for (int gy = 0; gy < g.height; ++gy) {
                const int py = run.y + gy;
                if (py < 0 || py >= height)
                    continue;
                uint32_t* out = &pixels[static_cast<size_t>(py) * width + run.x];
                const uint8_t* a = &g.coverage[static_cast<size_t>(gy) * g.width];
                for (int i = 0; i < g.width; ++i) {
                    const uint32_t d = out[i];
                    const uint32_t inv = 255 - a[i];
                    out[i] = ((d & 0xFF) * inv / 255) | (((d >> 8) & 0xFF) * inv / 255) << 8 |
                             (((d >> 16) & 0xFF) * inv / 255) << 16;
                }
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    };
    round();
    double best[3];
    for (double& t : best) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            round();
        t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 200;
    }
    std::sort(std::begin(best), std::end(best));
    return best[1];
}

// Sets STATE's limit_us and x_limit (PAINTUS over the limit).
inline void Report(benchmark::State& state, double paintUs, double limitUs)
{
    state.counters["paint_us"] = paintUs;
    state.counters["limit_us"] = limitUs;
    state.counters["x_limit"] = limitUs > 0 ? paintUs / limitUs : 0;
}

} // namespace PixelLimit
