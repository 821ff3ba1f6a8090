// Pixel rules of lines, rectangles, fills, raster operations, origin and clipping, blits.
#include "device/base/winerror.h"
#include "device/gdi/tests/gdi_test_support.h"

namespace {

using gditest::Canvas;

// Draws small shapes on a Canvas and compares the result with a text picture or with single
// pixels, which pins down exactly which pixels each call touches. The rules covered are left-out
// end points, exclusive right and bottom edges, pen width, inversion, origin against clipping, and
// stretching. Each test makes its own Canvas, so no drawing state carries over. The last test
// checks that invalid handles fail and leave the picture blank.
TEST(Lines, OnePixelLinesLeaveOutTheirLastPoint)
{
    Canvas c(8, 6);
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 6, 1);                  // horizontal: x 1..5
    POINT diagonal[2] = {{1, 2}, {4, 5}};  // diagonal: (1,2) (2,3) (3,4)
    Polyline(c.dc(), diagonal, 2);
    MoveToEx(c.dc(), 7, 5, nullptr);
    LineTo(c.dc(), 7, 2);                  // upwards: y 5..3
    EXPECT_EQ("........\n"
              ".#####..\n"
              ".#......\n"
              "..#....#\n"
              "...#...#\n"
              ".......#\n", c.Picture());
}

TEST(Lines, ClosedPolylineOutlinesARectangle)
{
    Canvas c(6, 5);
    // The first point is repeated because Polyline does not close a figure itself. The last
    // segment leaves out its end (1, 1), which the first segment has already drawn.
    POINT outline[5] = {{1, 1}, {1, 3}, {4, 3}, {4, 1}, {1, 1}};
    ASSERT_TRUE(Polyline(c.dc(), outline, 5));
    EXPECT_EQ("......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n", c.Picture());
}

TEST(Lines, InvertedOutlineDrawnTwiceRestoresThePixels)
{
    Canvas c(10, 10);
    // Red follows x and green follows y, so all hundred pixels differ and a misplaced one would be
    // noticed.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            SetPixel(c.dc(), x, y, RGB(x * 20, y * 20, 77));
    std::vector<COLORREF> before;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            before.push_back(c.At(x, y));
    // SetROP2 returns the previous mode, which shows that a new context starts with R2_COPYPEN.
    EXPECT_EQ(R2_COPYPEN, SetROP2(c.dc(), R2_NOT));
    POINT outline[5] = {{2, 2}, {2, 7}, {7, 7}, {7, 2}, {2, 2}};
    Polyline(c.dc(), outline, 5);
    // The pixel was (40, 40, 77). As the first segment's start and the last one's left-out end,
    // this corner is inverted exactly once; a second touch would bring the old colour back.
    EXPECT_EQ(RGB(255 - 40, 255 - 40, 255 - 77), c.At(2, 2));
    EXPECT_EQ(RGB(255 - 140, 255 - 100, 255 - 77), c.At(7, 5));
    EXPECT_EQ(before[5 * 10 + 5], c.At(5, 5));   // inside stays
    Polyline(c.dc(), outline, 5);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(before[y * 10 + x], c.At(x, y)) << x << "," << y;
}

TEST(Lines, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas c(7, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc(), red);
    // The shape covers x 1 to 5 and y 1 to 4. The black pen takes the border, leaving x 2 to 4 and
    // y 2 to 3 for the red brush.
    ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 6, 5));
    EXPECT_EQ(RGB(0, 0, 0), c.At(1, 1));
    EXPECT_EQ(RGB(0, 0, 0), c.At(5, 4));     // right - 1, bottom - 1
    EXPECT_EQ(RGB(255, 255, 255), c.At(6, 4));
    EXPECT_EQ(RGB(255, 0, 0), c.At(2, 2));
    EXPECT_EQ(RGB(255, 0, 0), c.At(4, 3));
    SelectObject(c.dc(), oldBrush);
    DeleteObject(red);
    RECT rc {0, 0, 2, 2};
    FillRect(c.dc(), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(RGB(0, 0, 0), c.At(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), c.At(2, 0));
}

TEST(Lines, WidePensAndTheNullPen)
{
    Canvas c(8, 6);
    // A two-pixel pen centred on y 3 fills rows 2 and 3, and the run from x 1 to 6 lands on
    // columns 0 to 5.
    HPEN wide = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c.dc(), wide);
    EXPECT_EQ(GetStockObject(BLACK_PEN), old);
    MoveToEx(c.dc(), 1, 3, nullptr);
    LineTo(c.dc(), 6, 3);
    // With the null pen LineTo still runs but leaves no mark, so the top row of the picture stays
    // blank.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 7, 0);
    EXPECT_EQ("........\n"
              "........\n"
              "######..\n"
              "######..\n"
              "........\n"
              "........\n", c.Picture());
    SelectObject(c.dc(), old);
    DeleteObject(wide);
}

TEST(Lines, OriginMovesDrawingAndClippingStaysWhereItWasSet)
{
    Canvas c(6, 8);
    SetViewportOrgEx(c.dc(), 0, 3, nullptr);
    SelectClipRgn(c.dc(), nullptr);
    IntersectClipRect(c.dc(), 0, 0, 6, 2);   // device rows 3 and 4
    // With the origin at row 3 this rectangle starts at device row 0 and reaches past the bottom,
    // so only the clipping limits what is filled.
    RECT all {0, -3, 6, 8};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The clipping is kept in device coordinates: moving the origin back does not shift it from
    // rows 3 and 4, and the line on row 5 is lost.
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    MoveToEx(c.dc(), 0, 5, nullptr);         // outside the clipping: nothing
    LineTo(c.dc(), 6, 5);
    POINT origin;
    GetViewportOrgEx(c.dc(), &origin);
    EXPECT_EQ(0, origin.y);
    SelectClipRgn(c.dc(), nullptr);
    SetPixel(c.dc(), 0, 7, RGB(0, 0, 0));    // no clipping any more
    EXPECT_EQ("......\n"
              "......\n"
              "......\n"
              "######\n"
              "######\n"
              "......\n"
              "......\n"
              "#.....\n", c.Picture());
}

TEST(Lines, BlitsCopyAndStretch)
{
    Canvas src(2, 2, RGB(0, 0, 255));
    SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
    Canvas dst(6, 4);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(255, 0, 0), dst.At(0, 0));
    EXPECT_EQ(RGB(0, 0, 255), dst.At(1, 1));
    // Each source pixel becomes a 2 x 2 block. The red one fills x 2 to 3 and y 0 to 1, so (3, 1)
    // is its last pixel and (4, 1) belongs to the blue neighbour.
    ASSERT_TRUE(StretchBlt(dst.dc(), 2, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(RGB(255, 0, 0), dst.At(3, 1));
    EXPECT_EQ(RGB(0, 0, 255), dst.At(4, 1));
    EXPECT_EQ(RGB(0, 0, 255), dst.At(5, 3));
    // WHITENESS takes nothing from a source, so a null source context is accepted here, while
    // SRCCOPY with an invalid one fails in the next test.
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(RGB(255, 255, 255), dst.At(0, 0));
}

TEST(Lines, InvalidHandlesFailWithoutDrawing)
{
    auto bogus = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x7654320));
    SetLastError(0);
    EXPECT_FALSE(LineTo(bogus, 1, 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(CLR_INVALID, GetPixel(bogus, 0, 0));
    EXPECT_EQ(0, FillRect(bogus, nullptr, nullptr));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    Canvas c(2, 2);
    // A failed selection returns null and must leave the canvas bitmap in place; the picture at
    // the end is read through it.
    EXPECT_EQ(nullptr, SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x7654320))));
    EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 1, 1, bogus, 0, 0, SRCCOPY));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ("..\n..\n", c.Picture());
}

} // namespace
