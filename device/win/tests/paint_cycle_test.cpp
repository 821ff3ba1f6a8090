// Update regions and WM_PAINT.
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Follows a window's update region from InvalidateRect to the WM_PAINT that clears it.
// Invalidations gather in the region, the queue turns a non-empty region of a visible window into
// a paint, and the default handling validates it during dispatch. Each test that compares regions
// pumps first, so the paint due from creation does not blur the result.
class PaintCycle : public WindowTest {};

TEST_F(PaintCycle, InvalidatedVisibleWindowGetsOnePaintAndDefaultHandlingValidates)
{
    HWND hwnd = Make(WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    size_t before = Messages(WM_PAINT, WM_PAINT).size();
    RECT a {10, 10, 20, 20}, b {30, 5, 40, 15};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    // The region is read as its bounding box: (10,10)-(20,20) and (30,5)-(40,15) give
    // (10,5)-(40,20).
    RECT u;
    ASSERT_TRUE(GetUpdateRect(hwnd, &u, FALSE));
    EXPECT_EQ(10, u.left);
    EXPECT_EQ(5, u.top);
    EXPECT_EQ(40, u.right);
    EXPECT_EQ(20, u.bottom);
    Pump();
    EXPECT_EQ(before + 1, Messages(WM_PAINT, WM_PAINT).size());
    EXPECT_FALSE(GetUpdateRect(hwnd, &u, FALSE));
}

TEST_F(PaintCycle, HiddenWindowsAreNotPaintedUntilShown)
{
    HWND top = Make(0, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    InvalidateRect(child, nullptr, TRUE);
    MSG msg;
    // The child has WS_VISIBLE itself, but its hidden parent holds the paint back.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ShowWindow(top, SW_SHOW);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(top, msg.hwnd);              // parents first
    Pump();
    auto paints = Messages(WM_PAINT, WM_PAINT);
    ASSERT_EQ(2u, paints.size());
    EXPECT_EQ(top, paints[0].hwnd);
    EXPECT_EQ(child, paints[1].hwnd);
}

TEST_F(PaintCycle, ParentInvalidationReachesChildrenUnlessItClipsThem)
{
    HWND top = Make(WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top);
    HWND clipping = Make(WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    HWND clipped = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, clipping);
    Pump();
    RECT rc {0, 0, 15, 15};
    InvalidateRect(top, &rc, TRUE);
    InvalidateRect(clipping, &rc, TRUE);
    RECT u;
    // The parent's rectangle ends at 15 and the child starts at 10, so 15 - 10 = 5 pixels reach
    // it, in the child's own coordinates.
    ASSERT_TRUE(GetUpdateRect(child, &u, FALSE));
    EXPECT_EQ(0, u.left);
    EXPECT_EQ(5, u.right);
    EXPECT_EQ(5, u.bottom);
    EXPECT_FALSE(GetUpdateRect(clipped, &u, FALSE));
}

} // namespace
