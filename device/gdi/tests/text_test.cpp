// Text output: extents against ink, DrawTextW layout, metrics, the recorder, the glyph cache.
#include <string>
#include <vector>

#include "device/gdi/display_list.h"
#include "device/gdi/font_engine.h"
#include "device/gdi/gdi_objects.h"
#include "device/gdi/tests/gdi_test_support.h"

namespace {

using gditest::Canvas;

// Draws text into small memory bitmaps and checks the outcome in three ways: by reading pixels
// back, by comparing with the measured extents, and through a DisplayList that records each text
// drawn. Where the exact shape depends on the font, the tests accept a narrow range; positions and
// blending are compared exactly. Fonts made for a test are deselected before they are deleted,
// since a context must not be left holding a deleted font.
const char16_t kDate[] = u"2004년 6월 4일[금]";

// Starts from the stock system font so that only height and weight differ from it. A negative
// height means character height, without the internal leading. The caller deletes the font.
HFONT MakeFont(LONG height, LONG weight)
{
    LOGFONTW lf {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    return CreateFontIndirectW(&lf);
}

TEST(Text, ExtentHoldsTheInkOfWhatIsDrawn)
{
    const char16_t* texts[] = {kDate, u"예정된 약속 없음", u"Today 10:30", u"진행(0) 오늘(0)"};
    for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        for (const char16_t* text : texts) {
            SCOPED_TRACE(weight);
            Canvas c(240, 30);
            HFONT font = MakeFont(-12, weight);
            HGDIOBJ old = SelectObject(c.dc(), font);
            SetBkMode(c.dc(), TRANSPARENT);
            int n = static_cast<int>(std::char_traits<char16_t>::length(text));
            SIZE size {};
            ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text, n, &size));
            ASSERT_TRUE(TextOutW(c.dc(), 3, 2, text, n));
            // The text starts at x = 3, and up to two blank pixels before the first stroke are
            // accepted. With an extent of 80 the right edge of the ink may lie from 80 to 84. If
            // nothing was drawn, Ink gives a left edge of 240 and the test fails.
            RECT ink = c.Ink();
            EXPECT_GE(ink.left, 3);
            EXPECT_LE(ink.left, 5);
            EXPECT_GE(ink.top, 2);
            EXPECT_LE(ink.right, 3 + size.cx + 1);
            EXPECT_GE(ink.right, 3 + size.cx - 3);
            EXPECT_LE(ink.bottom, 2 + size.cy);
            SelectObject(c.dc(), old);
            DeleteObject(font);
        }
    }
}

TEST(Text, MetricsFollowTheFontHeightAndWeight)
{
    Canvas c(10, 10);
    TEXTMETRICW normal {}, bold {}, large {};
    // Nothing was selected yet, so this measures the font a new memory context starts with.
    GetTextMetricsW(c.dc(), &normal);
    EXPECT_GE(normal.tmHeight, 13);        // a 12-pixel character height
    EXPECT_LE(normal.tmHeight, 15);
    EXPECT_EQ(normal.tmHeight, normal.tmAscent + normal.tmDescent);
    HFONT b = MakeFont(-12, FW_BOLD), l = MakeFont(-14, FW_NORMAL);
    SelectObject(c.dc(), b);
    GetTextMetricsW(c.dc(), &bold);
    SelectObject(c.dc(), l);
    GetTextMetricsW(c.dc(), &large);
    // Puts the stock font back so that neither made font is selected when it is deleted below.
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(FW_BOLD, bold.tmWeight);
    EXPECT_EQ(FW_NORMAL, normal.tmWeight);
    EXPECT_GT(large.tmHeight, normal.tmHeight);
    DeleteObject(b);
    DeleteObject(l);
}

// Bold strokes put more ink on the screen than normal ones.
TEST(Text, BoldDrawsHeavierStrokes)
{
    // Each call draws the same text on a fresh white canvas, so the two counts differ only by
    // weight.
    auto inkOf = [](LONG weight) {
        Canvas c(240, 20);
        HFONT font = MakeFont(-12, weight);
        SelectObject(c.dc(), font);
        // The date text is 14 UTF-16 units long; each Hangul syllable counts as one.
        TextOutW(c.dc(), 0, 0, kDate, 14);
        // Counts the pixels darker than half. The text is black on white, so the red channel alone
        // tells the shade.
        int dark = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 240; ++x)
                dark += GetRValue(c.At(x, y)) < 128;
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return dark;
    };
    // Asks for more than a tenth of extra ink: if the normal weight gives 200 dark pixels, bold
    // needs at least 221.
    EXPECT_GT(inkOf(FW_BOLD), inkOf(FW_NORMAL) * 11 / 10);
}

TEST(Text, DrawTextAlignsInItsRectangle)
{
    Canvas c(200, 40);
    auto list = std::make_shared<DisplayList>();
    // The recorder keeps the position at which each text was placed, so alignment can be checked
    // without searching for ink.
    Gdi::SetDcRecorder(c.dc(), list);
    SIZE size;
    GetTextExtentPoint32W(c.dc(), u"42%", 3, &size);
    struct Case { UINT format; LONG x; LONG y; };
    // The expected positions follow from a rectangle 180 wide and 30 high at (10, 5). With an
    // extent of 24 x 14, right alignment gives x = 166, centring gives (88, 13) and bottom
    // alignment gives y = 21.
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, 10, 5},
        {DT_RIGHT | DT_SINGLELINE, 190 - size.cx, 5},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (180 - size.cx) / 2, 5 + (30 - size.cy) / 2},
        {DT_BOTTOM | DT_SINGLELINE, 10, 35 - size.cy},
        {DT_VCENTER, 10, 5},                // centring needs a single line
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        // Without this the texts of earlier cases would stay in the list and the count of one
        // would fail.
        list->Clear();
        RECT rc {10, 5, 190, 35};
        DrawTextW(c.dc(), u"42%", -1, &rc, k.format);
        ASSERT_EQ(1u, list->Texts().size());
        EXPECT_EQ(k.x, list->Texts()[0].pos.x);
        EXPECT_EQ(k.y, list->Texts()[0].pos.y);
        EXPECT_EQ(k.format, list->Texts()[0].flags);
    }
}

TEST(Text, CalcRectMeasuresWithoutDrawing)
{
    Canvas c(100, 60);
    SIZE a, bb;
    GetTextExtentPoint32W(c.dc(), u"일정", 2, &a);
    GetTextExtentPoint32W(c.dc(), u"일정 없음", 5, &bb);
    // Starts far smaller than the text, so the right and bottom edges must come from measuring;
    // left and top stay at 5.
    RECT rc {5, 5, 6, 6};
    // The CR LF pair is one line break, so there are two lines, and the wider second one sets the
    // width. With 14-pixel lines the height is 28 and the bottom edge 33.
    int height = DrawTextW(c.dc(), u"일정\r\n일정 없음", -1, &rc, DT_CALCRECT);
    EXPECT_EQ(2 * a.cy, height);
    EXPECT_EQ(5 + bb.cx, rc.right);
    EXPECT_EQ(5 + 2 * a.cy, rc.bottom);
    RECT one {0, 0, 0, 0};
    // DT_SINGLELINE does not break at the newline, so the height is that of one line.
    EXPECT_EQ(a.cy, DrawTextW(c.dc(), u"일정\n없음", -1, &one, DT_CALCRECT | DT_SINGLELINE));
    // Ink starts with a right edge of 0 and raises it only when it meets a coloured pixel, so 0
    // means an untouched canvas.
    EXPECT_EQ(RECT {}.left, c.Ink().right);   // nothing drawn
}

TEST(Text, PrefixesUnlessNoPrefix)
{
    Canvas c(100, 60);
    auto list = std::make_shared<DisplayList>();
    Gdi::SetDcRecorder(c.dc(), list);
    RECT rc {0, 0, 100, 20};
    // A single ampersand is a prefix mark and vanishes, while a double one stands for one
    // ampersand. The recorder holds the text after this step.
    DrawTextW(c.dc(), u"&Save && go", -1, &rc, DT_SINGLELINE);
    DrawTextW(c.dc(), u"&Save", -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
    ASSERT_EQ(2u, list->Texts().size());
    EXPECT_EQ(u"Save & go", list->Texts()[0].text);
    EXPECT_EQ(u"&Save", list->Texts()[1].text);
}

TEST(Text, RecorderTellsWhichTextsWereDrawnWhereInWhichFont)
{
    Canvas c(240, 60);
    auto list = std::make_shared<DisplayList>();
    Gdi::SetDcRecorder(c.dc(), list);
    HFONT date = MakeFont(-12, FW_BOLD);
    SelectObject(c.dc(), date);
    SetTextColor(c.dc(), RGB(0, 0, 255));
    // Moves the logical origin down by 20, so the text drawn at y = 2 must be recorded at 22.
    SetViewportOrgEx(c.dc(), 0, 20, nullptr);
    TextOutW(c.dc(), 3, 2, kDate, 14);
    // The clip is given in logical units and covers device rows 20 to 29. The next text starts at
    // device row 50, entirely outside it.
    IntersectClipRect(c.dc(), 0, 0, 240, 10);
    TextOutW(c.dc(), 3, 30, u"hidden", 6);   // clipped away: not recorded
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    // The font is gone before the list is read, so the face, height and weight checked below must
    // have been recorded at drawing time.
    DeleteObject(date);
    ASSERT_EQ(1u, list->Texts().size()) << list->Describe();
    const DrawnText* t = list->FindText(kDate);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(3, t->pos.x);
    EXPECT_EQ(22, t->pos.y);               // device coordinates
    EXPECT_EQ(u"Tahoma", t->face);
    EXPECT_EQ(-12, t->height);
    EXPECT_EQ(FW_BOLD, t->weight);
    EXPECT_EQ(RGB(0, 0, 255), t->color);
    EXPECT_EQ(1u, list->TextsContaining(u"6월").size());
}

// Glyphs that overlap (advances narrower than the glyphs) over a background of every shade:
// each glyph in turn moves each channel by (text - background) * coverage / 255, truncated
// toward zero, and nothing outside the clipping rectangle changes.
TEST(Text, OverlappingGlyphsBlendExactlyInTurnInsideTheClip)
{
    constexpr int kW = 120, kH = 40;
    Canvas c(kW, kH);
    // A model of the bitmap, kept beside the real one: it starts with the same background and then
    // gets each glyph blended by the test's own arithmetic.
    COLORREF expected[kH][kW];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            expected[y][x] = RGB(x * 2 + y, 255 - x * 2, (x * 7 + y * 13) % 256);
            SetPixel(c.dc(), x, y, expected[y][x]);
        }
    LOGFONTW lf {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(c.dc(), font);
    SetBkMode(c.dc(), TRANSPARENT);
    const COLORREF text = RGB(200, 40, 90);
    SetTextColor(c.dc(), text);
    const std::u16string line = u"한글 WAV 약속";
    // Every character advances by 6 pixels whatever its width, which makes neighbours of a
    // 16-pixel font overlap.
    const std::vector<INT> dx(line.size(), 6);
    const RECT clip {5, 6, 100, 30};
    const int x0 = 2, y0 = 4;
    ASSERT_TRUE(ExtTextOutW(c.dc(), x0, y0, ETO_CLIPPED, &clip, line.c_str(), static_cast<UINT>(line.size()), dx.data()));

    // Takes the face from the same LOGFONTW as the selected font, so the model uses the same glyph
    // coverage as the drawing.
    Gdi::FontFace& face = Gdi::FontFace::For(lf);
    // Integer division cuts toward zero in both directions: from 200 to 100 at coverage 128 the
    // step is -12800 / 255 = -50, giving 150, where rounding down would give 149.
    auto toward = [](int d, int t, int a) { return d + (t - d) * a / 255; };
    // The order matters: each glyph blends over what the earlier ones left in the model, so an
    // overlapped pixel is blended twice.
    for (size_t i = 0; i < line.size(); ++i) {
        const Gdi::Glyph& g = face.GlyphOf(line[i]);
        // The baseline lies at y0 plus the ascent, and g.top counts upward from it. The third
        // character has its origin at x = 2 + 2 * 6 = 14, shifted by g.left.
        const int left = x0 + static_cast<int>(i) * 6 + g.left, top = y0 + face.Ascent() - g.top;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int x = left + gx, y = top + gy, a = g.coverage[static_cast<size_t>(gy) * g.width + gx];
                // The right and bottom edges of the clip are excluded, so column 99 may change and
                // column 100 may not.
                if (a == 0 || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
                    continue;
                const COLORREF d = expected[y][x];
                expected[y][x] = RGB(toward(GetRValue(d), GetRValue(text), a), toward(GetGValue(d), GetGValue(text), a),
                                     toward(GetBValue(d), GetBValue(text), a));
            }
    }
    // Counts every differing pixel but reports only the first five, which keeps the output short
    // when much is wrong.
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (c.At(x, y) != expected[y][x] && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    EXPECT_EQ(0, wrong);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, GlyphsAreRasterisedOnce)
{
    Canvas c(240, 20);
    // The first drawing brings all glyphs of the text into the cache, so the counter read next
    // already includes them and must not move during the repeats.
    TextOutW(c.dc(), 0, 0, kDate, 14);
    uint64_t before = Gdi::GlyphsRasterised();
    for (int i = 0; i < 5; ++i)
        TextOutW(c.dc(), 0, 0, kDate, 14);
    EXPECT_EQ(before, Gdi::GlyphsRasterised());
}

} // namespace
