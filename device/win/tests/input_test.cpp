// Stylus delivery to the deepest visible enabled window, client coordinates, capture; keys to the
// front window's focus.
#include "device/win/input.h"
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Injects stylus actions at screen points and checks which window InjectStylus picks and what
// mouse messages land in the thread's queue. Without capture the target follows from the tree's
// geometry, visibility and enabled state; with capture the holder gets down, move and up wherever
// they fall. Stylus state carries over between calls, so each tap is finished with an Up, and a
// Move after the Up has no target.
class Stylus : public WindowTest {};

TEST_F(Stylus, TapGoesToTheDeepestVisibleEnabledWindowInClientCoordinates)
{
    // Top starts at screen y 26, so mixing up screen and client coordinates shows: the first tap
    // is at y 83, and 83 - 26 - 50 = 7 inside item.
    HWND top = Make(WS_VISIBLE, 0, 26, 240, 294);
    HWND host = Make(WS_CHILD | WS_VISIBLE, 0, 0, 240, 200, top);
    HWND item = Make(WS_CHILD | WS_VISIBLE, 0, 50, 240, 61, host);
    Make(WS_CHILD, 0, 120, 240, 20, host);                                // hidden
    Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 150, 240, 20, host);     // disabled
    struct Case { POINT screen; HWND target; int x, y; };
    // item covers screen rows 76 to 136, so 26 + 110 hits its last row (client y 60) and 26 + 111
    // already belongs to host.
    const Case cases[] = {
        {{10, 26 + 50 + 7}, item, 10, 7},
        {{239, 26 + 110}, item, 239, 60},
        {{5, 26 + 111}, host, 5, 111},     // below the item
        {{5, 26 + 125}, host, 5, 125},     // the hidden window does not count
        {{5, 26 + 155}, host, 5, 155},     // nor the disabled one
        {{5, 26 + 250}, top, 5, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        EXPECT_EQ(c.target, InjectStylus(StylusAction::Down, c.screen));
        InjectStylus(StylusAction::Up, c.screen);
        MSG msg;
        // The filter takes the button message past the paints that the new visible windows have
        // pending.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
        EXPECT_EQ(c.target, msg.hwnd);
        EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), msg.wParam);
        EXPECT_EQ(c.x, GET_X_LPARAM(msg.lParam));
        EXPECT_EQ(c.y, GET_Y_LPARAM(msg.lParam));
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
        EXPECT_EQ(0u, msg.wParam);
    }
    EXPECT_EQ(nullptr, InjectStylus(StylusAction::Down, POINT {5, 5}));   // nothing there
}

TEST_F(Stylus, CaptureTakesEverythingWithSignedCoordinates)
{
    HWND top = Make(WS_VISIBLE, 0, 0, 240, 320);
    HWND button = Make(WS_CHILD | WS_VISIBLE, 100, 100, 40, 20, top);
    EXPECT_EQ(nullptr, SetCapture(button));
    EXPECT_EQ(button, GetCapture());
    EXPECT_EQ(button, InjectStylus(StylusAction::Down, POINT {110, 105}));
    EXPECT_EQ(button, InjectStylus(StylusAction::Move, POINT {20, 30}));
    EXPECT_EQ(button, InjectStylus(StylusAction::Up, POINT {20, 30}));
    ReleaseCapture();
    EXPECT_EQ(nullptr, GetCapture());
    auto moves = Messages(WM_MOUSEMOVE, WM_MOUSEMOVE);
    MSG msg;
    // Messages reads what the window procedure logged, so the queued moves must be dispatched
    // first.
    Pump();
    moves = Messages(WM_MOUSEMOVE, WM_MOUSEMOVE);
    ASSERT_EQ(1u, moves.size());
    // 20 - 100 = -80 and 30 - 100 = -70; the 16-bit halves of lParam must be sign-extended, or x
    // would read as 65456.
    EXPECT_EQ(-80, GET_X_LPARAM(moves[0].lParam));
    EXPECT_EQ(-70, GET_Y_LPARAM(moves[0].lParam));
    EXPECT_EQ(nullptr, InjectStylus(StylusAction::Move, POINT {20, 30}));   // stylus is up
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

} // namespace

namespace {

using namespace wintest;

class Keys : public WindowTest {};

TEST_F(Keys, KeysGoToTheFocusInTheFrontWindowElseToTheFrontWindow)
{
    HWND back = Make(WS_VISIBLE, 0, 0, 240, 320);
    HWND backEdit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, back);
    HWND front = Make(WS_VISIBLE, 0, 26, 240, 268);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, 8, 70, 200, 20, front);
    ASSERT_TRUE(SetForegroundWindow(front));
    struct Case { HWND focus; HWND target; };
    const Case cases[] = {
        {edit, edit},
        {backEdit, front},                 // a focus in another window does not take the keys
        {nullptr, front},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target);
        SetFocus(c.focus);
        EXPECT_EQ(c.target, InjectKey(VK_DOWN));
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
        EXPECT_EQ(c.target, msg.hwnd);
        EXPECT_EQ(static_cast<WPARAM>(VK_DOWN), msg.wParam);
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
        EXPECT_EQ(c.target, InjectChar(u'눈'));
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
        EXPECT_EQ(static_cast<WPARAM>(u'눈'), msg.wParam);
    }
    DestroyWindow(front);
    DestroyWindow(back);
    EXPECT_EQ(nullptr, InjectKey(VK_UP));   // no window shown
}

} // namespace
