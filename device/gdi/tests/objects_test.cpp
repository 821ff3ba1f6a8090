// Stock objects, object descriptions, selection and deletion, device capabilities.
#include "device/base/winerror.h"
#include "device/gdi/tests/gdi_test_support.h"

namespace {

// Checks the life of drawing objects through their handles: what GetObjectW reports, what
// SelectObject gives back and what DeleteObject does. Created objects die at their first deletion,
// while stock objects outlive it. Created objects are selected out of the context before they are
// deleted.
TEST(Objects, StockSystemFontIsTahomaTwelvePixelsHigh)
{
    LOGFONTW lf {};
    ASSERT_EQ(static_cast<int>(sizeof lf), GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf));
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    EXPECT_EQ(std::u16string(u"Tahoma"), lf.lfFaceName);
    // The stock description is only a copy, so changing it affects just the font created from it.
    lf.lfWeight = FW_BOLD;
    lf.lfHeight -= 1;
    HFONT title = CreateFontIndirectW(&lf);
    LOGFONTW back {};
    GetObjectW(title, sizeof back, &back);
    EXPECT_EQ(-13, back.lfHeight);
    EXPECT_EQ(FW_BOLD, back.lfWeight);
    EXPECT_TRUE(DeleteObject(title));
    EXPECT_FALSE(DeleteObject(title));
    EXPECT_EQ(0, GetObjectW(title, sizeof back, &back));
}

TEST(Objects, StockObjectsAreDistinctAndSurviveDeletion)
{
    const int ids[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                       WHITE_PEN, BLACK_PEN, NULL_PEN, SYSTEM_FONT};
    std::vector<HGDIOBJ> seen;
    for (int id : ids) {
        HGDIOBJ h = GetStockObject(id);
        ASSERT_NE(nullptr, h) << id;
        EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), h));
        seen.push_back(h);
        // Deleting a stock object reports success yet does nothing: the same handle comes back on
        // the next line.
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(h, GetStockObject(id));
    }
    LOGPEN pen {};
    GetObjectW(GetStockObject(WHITE_PEN), sizeof pen, &pen);
    EXPECT_EQ(RGB(255, 255, 255), pen.lopnColor);
    EXPECT_EQ(nullptr, GetStockObject(11));   // no fixed fonts on the device
}

TEST(Objects, SelectReturnsWhatItReplaced)
{
    gditest::Canvas c(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(c.dc(), pen);
    EXPECT_EQ(GetStockObject(BLACK_PEN), old);
    // Putting the old pen back returns ours, which proves it was selected and frees it for
    // deletion.
    EXPECT_EQ(pen, SelectObject(c.dc(), old));
    HBITMAP other = CreateCompatibleBitmap(c.dc(), 3, 3);
    EXPECT_EQ(c.bitmap(), SelectObject(c.dc(), other));
    BITMAP bm {};
    GetObjectW(other, sizeof bm, &bm);
    EXPECT_EQ(3, bm.bmWidth);
    EXPECT_EQ(32, bm.bmBitsPixel);
    // The canvas gets its own bitmap back, so the other one can be deleted.
    SelectObject(c.dc(), c.bitmap());
    DeleteObject(other);
    DeleteObject(pen);
    // These describe the 240 x 320 screen, not the 2 x 2 bitmap selected into the context.
    EXPECT_EQ(240, GetDeviceCaps(c.dc(), HORZRES));
    EXPECT_EQ(320, GetDeviceCaps(c.dc(), VERTRES));
    EXPECT_EQ(32, GetDeviceCaps(c.dc(), BITSPIXEL));
}

} // namespace
