// bench/gdi: thirty lines of Korean text with their marks drawn into a 240-pixel-wide surface
// (the Today item's worst case) beside its pixel limit (the fill and the same glyph blends in a
// plain loop; x_limit is the ratio), and a full-screen blit.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "device/gdi/font_engine.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/system_font.h"

namespace {

struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Target(int w, int h) : bitmap(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bitmap)) {}
    ~Target()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The paint's pixel limit: the same surface filled, and the same glyphs (and mark pixels)
// blended into it by a plain loop over whole rows; reported beside the paint with the ratio.
void ReportPixelLimit(benchmark::State& state, const char16_t* const* texts, size_t textCount)
{
    Gdi::FontFace& face = Gdi::FontFace::For(Gdi::SystemFontDescription());
    std::vector<uint32_t> pixels(240 * 30 * 16);
    auto limit = [&] {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFu);
        for (int line = 0; line < 30; ++line) {
            const int y = line * 16;
            for (int row = 0; row < 16; ++row)   // a 16 x 16 mark and a 4 x 4 bullet, copied
                std::fill_n(&pixels[static_cast<size_t>(y + row) * 240 + 3], 16, 0x808000u);
            int pen = 33;
            const std::u16string_view text = texts[line % textCount];
            for (char16_t c : text) {
                const Gdi::Glyph& g = face.GlyphOf(c);
                for (int gy = 0; gy < g.height; ++gy) {
                    const int py = y + face.Ascent() - g.top + gy;
                    const int px = pen + g.left;
                    if (py < 0 || py >= 30 * 16 || px < 0 || px + g.width > 240)
                        continue;
                    uint32_t* out = &pixels[static_cast<size_t>(py) * 240 + px];
                    const uint8_t* a = &g.coverage[static_cast<size_t>(gy) * g.width];
                    for (int i = 0; i < g.width; ++i) {
                        const uint32_t d = out[i];
                        const uint32_t k = a[i], inv = 255 - k;   // black text
                        out[i] = ((d & 0xFF) * inv / 255) | (((d >> 8) & 0xFF) * inv / 255) << 8 |
                                 (((d >> 16) & 0xFF) * inv / 255) << 16;
                    }
                }
                pen += g.advance;
            }
        }
        benchmark::DoNotOptimize(pixels.data());
    };
    limit();   // every glyph rasterised before the timing
    double best[3];
    for (double& t : best) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            limit();
        t = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 200;
    }
    std::sort(std::begin(best), std::end(best));
    const double paintUs = state.iterations() ? state.counters["paint_us"].value : 0;
    state.counters["limit_us"] = best[1];
    state.counters["x_limit"] = best[1] > 0 ? paintUs / best[1] : 0;
}

void ThirtyKoreanLinesWithImages(benchmark::State& state)
{
    Target target(240, 30 * 16);
    HIMAGELIST marks = ImageList_LoadImage(nullptr, u"SAMPLE_MARK", 16, 0, 0x808000, IMAGE_BITMAP, 0);
    HIMAGELIST bullets = ImageList_LoadImage(nullptr, u"SAMPLE_BULLETS", 4, 0, 0x808000, IMAGE_BITMAP, 0);
    if (!marks || !bullets) {
        state.SkipWithError("resources missing");
        return;
    }
    const char16_t* texts[] = {u"09:00 팀 회의 (3층 회의실)", u"어머니 생신 - 3일 남았습니다",
                               u"진행(3) 오늘(1) 중요(2) 지남(0)", u"2004년 6월 4일[금] 4/17"};
    SetBkMode(target.dc, TRANSPARENT);
    RECT all {0, 0, 240, 30 * 16};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FillRect(target.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < 30; ++i) {
            int y = i * 16;
            ImageList_Draw(marks, 0, target.dc, 3, y, ILD_TRANSPARENT);
            ImageList_Draw(bullets, i % 3, target.dc, 25, y + 6, ILD_TRANSPARENT);
            RECT line {33, y, 237, y + 14};
            DrawTextW(target.dc, texts[i % 4], -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        benchmark::ClobberMemory();
    }
    state.counters["paint_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["glyphs_rasterised"] = static_cast<double>(Gdi::GlyphsRasterised());
    ReportPixelLimit(state, texts, std::size(texts));
    ImageList_Destroy(marks);
    ImageList_Destroy(bullets);
}
BENCHMARK(ThirtyKoreanLinesWithImages)->Unit(benchmark::kMicrosecond);

void FullScreenBlit(benchmark::State& state)
{
    Target source(240, 320), screen(240, 320);
    for (auto _ : state) {
        BitBlt(screen.dc, 0, 0, 240, 320, source.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(FullScreenBlit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
