// bench/gdi/pixel_limit.h: the pixel limit of a recorded paint: its surface filled once, and the
// same glyphs and image rectangles that the paint drew put into it over whole rows (glyphs
// blended as black text, images copied). A paint's time over this limit is its overhead.
// The limit blends with an exact divide-free quotient in 16-bit SSE2 lanes (four pixels per step;
// the baseline x86-64 instruction set has them); the plain loop beside it (three divides by 255
// per pixel) is the figure that paints were first measured against.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <benchmark/benchmark.h>

#include "device/gdi/display_list.h"
#include "device/gdi/font_engine.h"
#include "device/gdi/text_utf.h"

namespace PixelLimit {

struct Placed {
    const Gdi::Glyph* glyph;
    int x, y;
};

// Every glyph that LIST's texts drew, at its place.
inline std::vector<Placed> GlyphsOf(const DisplayList& list)
{
    std::vector<Placed> glyphs;
    for (const DrawnText& text : list.Texts()) {
        LOGFONTW lf {};
        lf.lfHeight = text.height;
        lf.lfWeight = text.weight;
        Gdi::FontFace& face = Gdi::FontFace::For(lf);
        int pen = text.pos.x;
        for (size_t i = 0; i < text.text.size();) {
            const Gdi::Glyph& g = face.GlyphOf(NextCodePoint(text.text, i));
            if (!g.coverage.empty())
                glyphs.push_back(Placed {&g, pen + g.left, text.pos.y + face.Ascent() - g.top});
            pen += g.advance;
        }
    }
    return glyphs;
}

// Each channel of COUNT pixels at OUT moved toward black by its pixel's coverage: d - d * a / 255.
inline void BlendPlain(uint32_t* out, const uint8_t* a, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t d = out[i];
        const uint32_t inv = 255 - a[i];
        out[i] = ((d & 0xFF) * inv / 255) | (((d >> 8) & 0xFF) * inv / 255) << 8 |
                 (((d >> 16) & 0xFF) * inv / 255) << 16;
    }
}

#if defined(__SSE2__)
// Channels D (16-bit lanes) moved toward black by ALPHA: d - q with v = d * a and
// q = (v + 1 + (v >> 8)) >> 8, which is v / 255 (truncated) for every v up to 255 * 255.
inline __m128i TowardBlack(__m128i d, __m128i alpha)
{
    const __m128i v = _mm_mullo_epi16(d, alpha);
    return _mm_sub_epi16(d, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8));
}
#endif

// The same blend, exact and without a divide, four pixels per step in 16-bit lanes.
inline void BlendVector(uint32_t* out, const uint8_t* a, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        uint32_t four;
        std::memcpy(&four, a + i, sizeof four);
        __m128i alpha = _mm_cvtsi32_si128(static_cast<int>(four));
        alpha = _mm_unpacklo_epi8(alpha, alpha);
        alpha = _mm_unpacklo_epi16(alpha, alpha);
        const __m128i low = TowardBlack(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(alpha, zero));
        const __m128i high = TowardBlack(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(alpha, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        uint32_t r = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t d = (out[i] >> shift) & 0xFF, v = d * a[i];
            r |= (d - ((v + 1 + (v >> 8)) >> 8)) << shift;
        }
        out[i] = r;
    }
}

// Microseconds of one round of the limit over a WIDTH x HEIGHT surface and what LIST recorded
// (in that surface's coordinates), with glyph rows blended by BLEND: the median of three runs of
// 200 rounds.
template <typename Blend>
double Measure(const DisplayList& list, int width, int height, Blend blend)
{
    const std::vector<Placed> glyphs = GlyphsOf(list);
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
        for (const Placed& run : glyphs) {
            const Gdi::Glyph& g = *run.glyph;
            if (run.x < 0 || run.x + g.width > width)
                continue;
            for (int gy = 0; gy < g.height; ++gy) {
                const int py = run.y + gy;
                if (py >= 0 && py < height)
                    blend(&pixels[static_cast<size_t>(py) * width + run.x],
                          &g.coverage[static_cast<size_t>(gy) * g.width], g.width);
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

// Sets STATE's paint_us, limit_us (the vector limit of LIST over WIDTH x HEIGHT), x_limit
// (PAINTUS over it) and plain_limit_us (the plain loop's).
inline void Report(benchmark::State& state, double paintUs, const DisplayList& list, int width, int height)
{
    const double limitUs = Measure(list, width, height, [](uint32_t* out, const uint8_t* a, int count) {
        BlendVector(out, a, count);
    });
    state.counters["paint_us"] = paintUs;
    state.counters["limit_us"] = limitUs;
    state.counters["plain_limit_us"] = Measure(list, width, height, [](uint32_t* out, const uint8_t* a, int count) {
        BlendPlain(out, a, count);
    });
    state.counters["x_limit"] = limitUs > 0 ? paintUs / limitUs : 0;
}

} // namespace PixelLimit
