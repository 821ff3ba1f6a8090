// Window creation and destruction, the tree, visibility, window longs, classes, handles.
#include <string>

#include <unistd.h>

#include "device/base/winerror.h"
#include "device/win/window_manager.h"
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Checks the window tree through the public calls: creation and teardown order, sibling links,
// visibility, window longs, text and geometry, class registration and the form of handles. Order
// is judged from the messages the recording procedure logged, which LifeMessages cuts down to the
// create and destroy ones; the rest is judged from return values and GetLastError. Most windows
// are the fixture's own class, while refusing and subclassed procedures cover the cases it cannot
// show.
class WindowTree : public WindowTest {};

// Pairs each message with its window, because the same message from parent and child must be told
// apart in the expected sequence.
std::vector<std::pair<HWND, UINT>> LifeMessages()
{
    std::vector<std::pair<HWND, UINT>> out;
    for (const Seen& s : Messages(0, 0xFFFF))
        if (s.msg == WM_CREATE || s.msg == WM_DESTROY || s.msg == WM_NCDESTROY)
            out.emplace_back(s.hwnd, s.msg);
    return out;
}

TEST_F(WindowTree, CreatesThenDestroysParentFirstAndFreesChildrenFirst)
{
    HWND p = Make(WS_VISIBLE, 0, 0, 240, 320);
    HWND a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
    HWND b = Make(WS_CHILD | WS_VISIBLE, 0, 10, 10, 10, p);
    // WM_DESTROY runs down from the parent, while the children's handles still work; WM_NCDESTROY
    // ends with the parent, so a child's data is freed before that of the window it lives in.
    ASSERT_TRUE(DestroyWindow(p));
    std::vector<std::pair<HWND, UINT>> expected = {
        {p, WM_CREATE}, {a, WM_CREATE}, {b, WM_CREATE},
        {p, WM_DESTROY}, {a, WM_DESTROY}, {b, WM_DESTROY},
        {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {p, WM_NCDESTROY},
    };
    EXPECT_EQ(expected, LifeMessages());
    EXPECT_FALSE(IsWindow(p));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

LRESULT CALLBACK RefusingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RecordingProc(hwnd, msg, wParam, lParam);
    // Answering -1 to WM_CREATE makes CreateWindowExW give up and return null.
    return msg == WM_CREATE ? -1 : DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTree, CreateAnsweringMinusOneDestroysTheWindow)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = RefusingProc;
    wc.lpszClassName = u"Refusing";
    ASSERT_NE(0, RegisterClassW(&wc));
    EXPECT_EQ(nullptr, CreateWindowExW(0, u"Refusing", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                       nullptr, nullptr));
    // The caller gets no handle, so the log is the one place to learn it. The failed window still
    // gets both destroy messages, which lets a procedure free what it set up before refusing.
    auto life = LifeMessages();
    ASSERT_EQ(3u, life.size());
    EXPECT_EQ(WM_CREATE, life[0].second);
    EXPECT_EQ(WM_DESTROY, life[1].second);
    EXPECT_EQ(WM_NCDESTROY, life[2].second);
    EXPECT_FALSE(IsWindow(life[0].first));
}

TEST_F(WindowTree, SiblingsRunInCreationOrder)
{
    HWND p = Make(0, 0, 0, 100, 100);
    HWND a = Make(WS_CHILD, 0, 0, 10, 10, p);
    HWND b = Make(WS_CHILD, 0, 0, 10, 10, p);
    HWND c = Make(WS_CHILD, 0, 0, 10, 10, p);
    // The first child created is the first in the list, and later ones follow it; the links end in
    // null and do not wrap round.
    EXPECT_EQ(a, GetWindow(p, GW_CHILD));
    EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
    EXPECT_EQ(c, GetWindow(b, GW_HWNDNEXT));
    EXPECT_EQ(nullptr, GetWindow(c, GW_HWNDNEXT));
    EXPECT_EQ(a, GetWindow(c, GW_HWNDFIRST));
    EXPECT_EQ(c, GetWindow(a, GW_HWNDLAST));
    EXPECT_EQ(b, GetWindow(c, GW_HWNDPREV));
    EXPECT_EQ(p, GetParent(b));
    EXPECT_EQ(nullptr, GetWindow(a, GW_CHILD));
    EXPECT_TRUE(IsChild(p, c));
}

TEST_F(WindowTree, FindsTopLevelWindowsByClassAndTextIgnoringCase)
{
    HWND top = Make(0, 0, 0, 10, 10, nullptr, u"Desktop");
    // This child has a text of its own, so the search for it below fails because it is a child and
    // not because the text is missing.
    Make(WS_CHILD, 0, 0, 10, 10, top, u"VARNOWSUN");
    EXPECT_EQ(top, FindWindowW(u"testwindow", nullptr));
    EXPECT_EQ(top, FindWindowW(nullptr, u"DESKTOP"));
    EXPECT_EQ(top, FindWindowW(kClass, u"Desktop"));
    EXPECT_EQ(nullptr, FindWindowW(nullptr, u"VARNOWSUN"));   // children are not searched
    EXPECT_EQ(nullptr, FindWindowW(u"Other", nullptr));
}

TEST_F(WindowTree, IsVisibleOnlyWhenItAndEveryAncestorAre)
{
    HWND top = Make(0, 0, 0, 100, 100);
    HWND mid = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    HWND leaf = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, mid);
    // Both mid and leaf carry WS_VISIBLE; the hidden top alone makes the answer false.
    EXPECT_FALSE(IsWindowVisible(leaf));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(leaf));
    // ShowWindow returns the earlier visibility, not whether the call worked.
    EXPECT_TRUE(ShowWindow(mid, SW_HIDE));   // it was visible
    EXPECT_FALSE(IsWindowVisible(leaf));
    EXPECT_FALSE(IsWindowVisible(mid));
    EXPECT_TRUE(IsWindowVisible(top));
}

// Held in a global because a window procedure has no other way to reach the test's locals.
WNDPROC s_oldProc = nullptr;
int s_subclassCalls = 0;

// Adds 7 to the old procedure's answer for WM_USER + 1, so the result shows that both ran.
// Everything else passes through unchanged, which the window still needs for its default handling
// and teardown.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 1) {
        ++s_subclassCalls;
        return 7 + CallWindowProcW(s_oldProc, hwnd, msg, wParam, lParam);
    }
    return CallWindowProcW(s_oldProc, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTree, SubclassingReplacesTheProcedureAndCanCallTheOldOne)
{
    HWND hwnd = Make(0, 0, 0, 10, 10);
    // The old procedure is stored before any message is sent; SubclassProc would otherwise call
    // through a null pointer.
    s_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(RecordingProc, s_oldProc);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(SubclassProc), GetWindowLongPtrW(hwnd, GWL_WNDPROC));
    // DefWindowProcW answers 0 for this message, so 7 + 0 = 7.
    EXPECT_EQ(7, SendMessageW(hwnd, WM_USER + 1, 3, 4));
    EXPECT_EQ(1, s_subclassCalls);
    auto seen = Messages(WM_USER + 1, WM_USER + 1);
    ASSERT_EQ(1u, seen.size());   // the old procedure saw it once, through CallWindowProcW
    EXPECT_EQ(3u, seen[0].wParam);
}

TEST_F(WindowTree, KeepsUserDataStyleIdAndExtraSlots)
{
    HWND p = Make(0, 0, 0, 10, 10);
    HWND c = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p, u"", 1021);
    int state = 0;
    // The setter returns the previous value, 0 for a fresh window. The Ptr form is needed because
    // a pointer does not fit a 32-bit LONG on a 64-bit build.
    EXPECT_EQ(0, SetWindowLongPtrW(c, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&state)));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&state), GetWindowLongPtrW(c, GWL_USERDATA));
    EXPECT_EQ(1021, GetWindowLongW(c, GWL_ID));
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE), GetWindowLongW(c, GWL_STYLE));
    SetWindowLongPtrW(c, 8, 99);
    EXPECT_EQ(99, GetWindowLongPtrW(c, 8));
    // The class reserves 12 extra bytes, so offset 12 is the first one outside. A 0 could also be
    // a stored value; the error code is what marks the failure.
    EXPECT_EQ(0, GetWindowLongPtrW(c, 12));   // past cbWndExtra
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_INDEX), GetLastError());
}

TEST_F(WindowTree, TextGeometryAndMoves)
{
    HWND p = Make(WS_VISIBLE, 0, 26, 240, 294, nullptr, u"Desktop");
    HWND c = Make(WS_CHILD | WS_VISIBLE, 5, 20, 100, 40, p);
    WCHAR text[4];
    // The buffer size includes the terminator: 4 units hold three characters of the text, and the
    // return value leaves the terminator out.
    EXPECT_EQ(3, GetWindowTextW(p, text, 4));
    EXPECT_EQ(std::u16string(u"Des"), text);
    ASSERT_TRUE(SetWindowTextW(p, u"Today"));
    EXPECT_EQ(5, GetWindowTextLengthW(p));
    RECT rc;
    ASSERT_TRUE(GetWindowRect(c, &rc));
    EXPECT_EQ(5, rc.left);
    // The window rectangle is in screen coordinates: 26 + 20 = 46 down, and 5 + 100 = 105 for the
    // right edge.
    EXPECT_EQ(46, rc.top);
    EXPECT_EQ(105, rc.right);
    ASSERT_TRUE(MoveWindow(c, 0, 0, 240, 61, TRUE));
    ASSERT_TRUE(GetClientRect(c, &rc));
    EXPECT_EQ(240, rc.right);
    EXPECT_EQ(61, rc.bottom);
    auto sizes = Messages(WM_SIZE, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // The last WM_SIZE is compared, since earlier ones may stem from creation; it carries the
    // client width and height in lParam.
    EXPECT_EQ(MAKELPARAM(240, 61), sizes.back().lParam);
}

TEST_F(WindowTree, InvalidHandlesFailWithInvalidWindowHandle)
{
    HWND gone = Make(0, 0, 0, 10, 10);
    DestroyWindow(gone);
    // Three kinds of bad handle: one that was valid until destroyed, one that was not handed out
    // here, and null.
    HWND bogus[] = {gone, reinterpret_cast<HWND>(0x12345670), nullptr};
    for (HWND hwnd : bogus) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(hwnd));
        RECT rc;
        WCHAR text[8];
        struct Call { const char* name; bool ok; };
        // The calls run while this table is built; the loop below just reports each result under
        // its name. Where hwnd && stands in front, null has a meaning of its own, such as a thread
        // message or a thread timer, so the call is skipped for it.
        const Call calls[] = {
            {"DestroyWindow", DestroyWindow(hwnd) != FALSE},
            {"GetClientRect", GetClientRect(hwnd, &rc) != FALSE},
            {"PostMessageW", hwnd && PostMessageW(hwnd, WM_USER, 0, 0) != FALSE},
            {"SetWindowTextW", SetWindowTextW(hwnd, u"x") != FALSE},
            {"GetWindowTextW", GetWindowTextW(hwnd, text, 8) != 0},
            {"SetTimer", hwnd && SetTimer(hwnd, 1, 100, nullptr) != 0},
            {"InvalidateRect", hwnd && InvalidateRect(hwnd, nullptr, TRUE) != FALSE},
            {"GetWindow", GetWindow(hwnd, GW_CHILD) != nullptr},
        };
        for (const Call& call : calls) {
            SCOPED_TRACE(call.name);
            SetLastError(0);
            EXPECT_FALSE(call.ok);
        }
        SetLastError(0);
        EXPECT_EQ(0, SendMessageW(hwnd, WM_USER, 0, 0));
        // SendMessageW may answer 0 for a valid window as well, so the error code has to tell the
        // two apart.
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    }
}

TEST_F(WindowTree, ClassesAreRegisteredOncePerInstanceAndKeptWhileWindowsLive)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"TESTWINDOW";
    // The fixture has registered this name in other letter case, and class names ignore case.
    EXPECT_EQ(0, RegisterClassW(&wc));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS), GetLastError());
    HWND hwnd = Make(0, 0, 0, 10, 10);
    // A live window still needs its class, so removal is refused until the window is destroyed;
    // after that the name is free to register again.
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS), GetLastError());
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
    EXPECT_TRUE(RegisterClassW(&wc));
    EXPECT_FALSE(UnregisterClassW(u"Nothing", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST), GetLastError());
    EXPECT_EQ(nullptr, CreateWindowExW(0, u"Nothing", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                                       nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS), GetLastError());
}

TEST_F(WindowTree, HandlesAreDeviceWideThirtyTwoBitValuesOfThisProcess)
{
    HWND a = Make(0, 0, 0, 10, 10);
    HWND b = Make(0, 0, 0, 10, 10);
    for (HWND hwnd : {a, b}) {
        auto value = reinterpret_cast<uintptr_t>(hwnd);
        // The upper half of a 64-bit handle must be zero, so it survives being stored in 32 bits.
        EXPECT_EQ(0u, value >> 32);
        EXPECT_EQ(0u, value & 3);          // bit 0 stays free for SetForegroundWindow
        EXPECT_EQ(static_cast<DWORD>(getpid()), User::OwnerProcessOf(hwnd));
    }
    EXPECT_NE(a, b);
    // Sets the spare low bit on a; the call must strip it, as GetForegroundWindow then returns the
    // plain handle.
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(a) | 1)));
    EXPECT_EQ(a, GetForegroundWindow());
}

TEST_F(WindowTree, RegisteredMessagesAreOneNumberPerName)
{
    UINT a = RegisterWindowMessageW(u"MSGVARNOWAPP");
    UINT b = RegisterWindowMessageW(u"msgvarnowapp");
    UINT c = RegisterWindowMessageW(u"OtherMessage");
    // Registered messages take numbers from 0xC000 to 0xFFFF, apart from the WM_USER range that
    // the tests use for private messages.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    // Names that differ only in case get the same number, so senders and receivers need not agree
    // on spelling in that respect.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(0u, RegisterWindowMessageW(u""));
}

} // namespace
