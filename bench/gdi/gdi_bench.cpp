// bench/gdi: thirty lines of Korean text with their marks drawn into a 240-pixel-wide surface
// (the Today item's worst case) beside its pixel limit (the fill, the same glyph blends in vector
// lanes and the image copies; x_limit is the ratio), and a full-screen blit.
#include <algorithm>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/gdi/pixel_limit.h"
#include "device/gdi/font_engine.h"
#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_objects.h"

namespace {

// Times two drawing jobs on memory surfaces: a list of thirty text lines with images, and a copy
// of a whole 240 x 320 surface. Target ties a device context to its bitmap for one benchmark; its
// members initialise in declaration order, so dc must stay first because the bitmap is made from
// it. The list is painted once more after the timing, to record the drawing that PixelLimit
// compares with the measured time.
struct Target {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Target(int w, int h) : bitmap(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bitmap)) {}
    ~Target()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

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
    auto paint = [&] {
        FillRect(target.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < 30; ++i) {
            // Rows are 16 pixels apart: the last, 29, starts at 464 and its text box ends at 478,
            // inside the 480-pixel surface.
            int y = i * 16;
            ImageList_Draw(marks, 0, target.dc, 3, y, ILD_TRANSPARENT);
            ImageList_Draw(bullets, i % 3, target.dc, 25, y + 6, ILD_TRANSPARENT);
            RECT line {33, y, 237, y + 14};
            DrawTextW(target.dc, texts[i % 4], -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    };
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        paint();
        benchmark::ClobberMemory();
    }
    const double paintUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Read before the recording pass below, so that pass adds nothing to it.
    state.counters["glyphs_rasterised"] = static_cast<double>(Gdi::GlyphsRasterised());
    auto drawn = std::make_shared<DisplayList>();
    // Recording starts only after the clock has been read, which keeps its cost out of paintUs.
    Gdi::SetDcRecorder(target.dc, drawn);
    paint();
    Gdi::SetDcRecorder(target.dc, nullptr);
    PixelLimit::Report(state, paintUs, *drawn, 240, 30 * 16);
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
    // Items are pixels, 76,800 a blit, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(FullScreenBlit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
