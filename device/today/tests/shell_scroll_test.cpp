// The Today shell's item area when the items are taller than the view: the scroll bar, the
// stylus and the up and down keys scroll it, items keep their own coordinates.
#include <gtest/gtest.h>

#include "device/sys/device_clock.h"
#include "device/testing/device_folder_test.h"
#include "device/today/tests/shell_test_support.h"
#include "device/today/today_shell.h"
#include "device/win/input.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"

namespace {

using namespace todaytest;

class ShellScrollTest : public InProcessShellTest {
protected:
    // Delivers what is queued, paints included.
    static void Drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    static int ItemTop(size_t index)
    {
        RECT rc;
        GetWindowRect(Today::ShownItems().at(index).hwnd, &rc);
        return rc.top;
    }
    static void Stylus(StylusAction action, int x, int y)
    {
        ASSERT_NE(nullptr, InjectStylus(action, POINT {x, y}));
        Drain();
    }
};

constexpr uint32_t kWhite = 0xFFFFFF;

TEST_F(ShellScrollTest, ItemsThatFitHaveNoBarAndTheKeysDoNothing)
{
    AddItem(u"First", kItemDll, 1, 100);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    Drain();
    RECT rc;
    GetWindowRect(Today::ShownItems()[0].hwnd, &rc);
    EXPECT_EQ(240, rc.right);
    SendMessageW(desktop, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(0, Today::ScrollPosition());
    std::optional<Surface> area = Today::RenderItemArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(240, area->Width());
    EXPECT_EQ(268, area->Height());
}

TEST_F(ShellScrollTest, TallItemsScrollByKeysArrowsTroughAndThumb)
{
    AddItem(u"First", kItemDll, 1, 200);
    AddItem(u"Second", kItemDll, 2, 200);       // 400 in a view of 268: the last position is 132
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    Drain();
    RECT rc;
    GetWindowRect(Today::ShownItems()[1].hwnd, &rc);
    EXPECT_EQ(227, rc.right);                  // narrower by the bar
    Surface screen = ComposeScreen();
    EXPECT_NE(kWhite, screen.Get(234, 30));     // the up arrow box
    EXPECT_NE(kWhite, screen.Get(234, 290));    // the down arrow box

    SendMessageW(desktop, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(16, Today::ScrollPosition());
    EXPECT_EQ(26 + 200 - 16, ItemTop(1));
    Drain();
    screen = ComposeScreen();
    EXPECT_NE(kWhite, screen.Get(234, 30));     // still there after scrolling
    EXPECT_NE(kWhite, screen.Get(234, 290));
    SendMessageW(desktop, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(desktop, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(0, Today::ScrollPosition());      // not above the top

    Stylus(StylusAction::Down, 233, 26 + 268 - 4);   // the down arrow
    Stylus(StylusAction::Up, 233, 26 + 268 - 4);
    EXPECT_EQ(16, Today::ScrollPosition());
    Stylus(StylusAction::Down, 233, 26 + 250);        // the trough below the thumb: a page
    Stylus(StylusAction::Up, 233, 26 + 250);
    EXPECT_EQ(132, Today::ScrollPosition());          // not below the last position

    // The thumb follows the stylus: from the top, a drag down its whole track reaches the end.
    SendMessageW(desktop, WM_KEYDOWN, VK_UP, 0);
    for (int i = 0; i < 10; ++i)
        SendMessageW(desktop, WM_KEYDOWN, VK_UP, 0);
    ASSERT_EQ(0, Today::ScrollPosition());
    Stylus(StylusAction::Down, 233, 26 + 20);
    Stylus(StylusAction::Move, 233, 26 + 60);
    int halfway = Today::ScrollPosition();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 132);
    Stylus(StylusAction::Move, 233, 319);
    EXPECT_EQ(132, Today::ScrollPosition());
    Stylus(StylusAction::Up, 233, 319);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(ShellScrollTest, ScrolledItemsGetTapsInTheirOwnCoordinates)
{
    AddItem(u"First", kItemDll, 1, 200);
    AddItem(u"Second", kItemDll, 2, 200);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    Drain();
    for (int i = 0; i < 3; ++i)
        SendMessageW(desktop, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(48, Today::ScrollPosition());
    // Screen y 26 + 200 - 48 + 10 is 10 pixels into the second item.
    HWND hit = InjectStylus(StylusAction::Down, POINT {50, 26 + 200 - 48 + 10});
    EXPECT_EQ(Today::ShownItems()[1].hwnd, hit);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hit, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(50, static_cast<SHORT>(LOWORD(msg.lParam)));
    EXPECT_EQ(10, static_cast<SHORT>(HIWORD(msg.lParam)));
    InjectStylus(StylusAction::Up, POINT {50, 26 + 200 - 48 + 10});
    Drain();
}

TEST_F(ShellScrollTest, TheWholeItemAreaIsAsTallAsTheItemsAndThePositionStays)
{
    AddItem(u"First", kItemDll, 1, 200);
    AddItem(u"Second", kItemDll, 2, 200);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    Drain();
    SendMessageW(desktop, WM_KEYDOWN, VK_DOWN, 0);
    std::optional<Surface> area = Today::RenderItemArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(227, area->Width());
    EXPECT_EQ(400, area->Height());
    EXPECT_EQ(16, Today::ScrollPosition());
    // Each item writes its name at (4, 2): some dark pixel in both rows of text.
    auto darkIn = [&](int top) {
        for (int y = top; y < top + 16; ++y)
            for (int x = 0; x < 60; ++x)
                if ((area->Get(x, y) & 0xFF) < 0x80)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(0));
    EXPECT_TRUE(darkIn(200));
    EXPECT_FALSE(darkIn(100));
}

} // namespace
