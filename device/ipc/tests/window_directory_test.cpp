// Windows of another process: found, walked and described through the window directory.
#include <gtest/gtest.h>

#include "device/base/store.h"
#include "device/ipc/desktop_window.h"
#include "device/ipc/tests/ipc_peer_client.h"
#include "device/ipc/window_directory.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"

namespace {

using ipctest::Peer;
using WindowDirectoryTest = DeviceFolderTest;

// The peer creates windows in its own process, and the tests use the ordinary window calls on them
// from here: find, walk, read text, send. Handles are compared directly, because a window has the
// same handle value in both processes. RowsOf looks past those calls into the ipc_windows table,
// to show when a process's rows come and go.
std::u16string TextOf(HWND hwnd)
{
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// Counts the stored rows without asking whether the process still runs, so rows of a dead process
// count until something deletes them. -1 marks a failed query and cannot be mistaken for "no
// rows".
int64_t RowsOf(pid_t pid)
{
    Statement st(*Store::Get(), "SELECT COUNT(*) FROM ipc_windows WHERE pid = ?1;");
    if (!st.Ok() || st.Bind(1, pid).Step() != Statement::Result::Row)
        return -1;
    return st.Int(0);
}

TEST_F(WindowDirectoryTest, FindsAndDescribesAnotherProcesssWindow)
{
    Peer peer;
    ASSERT_TRUE(peer.Started());
    HWND hwnd = peer.AskHwnd("window PeerClass Hello");
    ASSERT_NE(nullptr, hwnd);

    EXPECT_EQ(hwnd, FindWindowW(u"PeerClass", nullptr));
    EXPECT_EQ(hwnd, FindWindowW(u"peerclass", u"hello"));   // both compare without case
    EXPECT_EQ(nullptr, FindWindowW(u"PeerClass", u"Other"));
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(u"Hello", TextOf(hwnd));
    EXPECT_EQ(5, GetWindowTextLengthW(hwnd));
    WCHAR cls[32] = {};
    EXPECT_EQ(9, GetClassNameW(hwnd, cls, 32));
    EXPECT_EQ(std::u16string(u"PeerClass"), cls);
    DWORD pid = 0;
    EXPECT_NE(0u, GetWindowThreadProcessId(hwnd, &pid));
    EXPECT_EQ(static_cast<DWORD>(peer.Pid()), pid);

    // The peer prints "done" after its SetWindowTextW has returned, so the new text is expected
    // here at once, without a retry.
    ASSERT_TRUE(peer.Ask("settext Renamed", "done"));
    EXPECT_EQ(u"Renamed", TextOf(hwnd));
    WCHAR small[4] = {};
    EXPECT_EQ(3, GetWindowTextW(hwnd, small, 4));          // cut and terminated
    EXPECT_EQ(std::u16string(u"Ren"), small);
}

TEST_F(WindowDirectoryTest, PeerFindsThisProcesssWindow)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TestOwned";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND mine = CreateWindowExW(0, u"TestOwned", u"mine", WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, mine);
    Peer peer;
    EXPECT_EQ(mine, peer.AskHwnd("find TestOwned"));
    DestroyWindow(mine);
    // The peer answers "hwnd 0", which AskHwnd turns into null: destroying the window must also
    // take it out of the directory.
    EXPECT_EQ(nullptr, peer.AskHwnd("find TestOwned"));
}

// The Today item's search: the desktop window, three times its first child, then that level's
// windows in order until one has the text "VARNOWSUN".
TEST_F(WindowDirectoryTest, TodayItemSearchWalksAnotherProcesssTree)
{
    Peer peer;
    HWND desktop = peer.AskHwnd("desktop");
    ASSERT_NE(nullptr, desktop);
    EXPECT_EQ(desktop, GetDesktopWindow());

    HWND level = FindWindowW(u"DesktopExplorerWindow", nullptr);
    ASSERT_EQ(desktop, level);
    // The peer's tree is top, view, host, then "OTHER" and "VARNOWSUN". Three GW_CHILD steps from
    // the top therefore end at "OTHER", the first child of host.
    for (int i = 0; i < 3 && level; ++i)
        level = GetWindow(level, GW_CHILD);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(u"OTHER", TextOf(level));
    HWND item = nullptr;
    for (HWND w = level; w; w = GetWindow(w, GW_HWNDNEXT))
        if (TextOf(w) == u"VARNOWSUN")
            item = w;
    ASSERT_NE(nullptr, item);
    // With two siblings, the item's predecessor is the window the walk began at and it has no
    // successor.
    EXPECT_EQ(level, GetWindow(item, GW_HWNDPREV));
    EXPECT_EQ(nullptr, GetWindow(item, GW_HWNDNEXT));
    EXPECT_EQ(nullptr, GetWindow(item, GW_CHILD));
    EXPECT_EQ(GetWindow(level, GW_HWNDFIRST), level);
    EXPECT_TRUE(IsWindowVisible(item));
    HWND host = GetParent(item);
    // From host, one step up is view and the second is the desktop window.
    EXPECT_EQ(desktop, GetParent(GetParent(host)));
}

TEST_F(WindowDirectoryTest, KilledProcesssWindowsAreGoneAndItsRowsDropped)
{
    Peer peer;
    HWND hwnd = peer.AskHwnd("desktop");
    ASSERT_NE(nullptr, hwnd);
    pid_t pid = peer.Pid();
    // One row per window: top, view, host and the two windows in host.
    EXPECT_EQ(5, RowsOf(pid));
    peer.Kill();

    // The killed peer could not delete its rows, so these calls have to notice that the owner is
    // dead. RowsOf is asked last because the rows are expected to be dropped in the course of the
    // calls before it.
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, FindWindowW(u"DesktopExplorerWindow", nullptr));
    EXPECT_EQ(nullptr, GetDesktopWindow());
    // A live peer would have answered 1 + 2 = 3; a send to a dead owner gives 0 and does not hang.
    EXPECT_EQ(0, SendMessageW(hwnd, WM_USER + 1, 1, 2));
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER + 1, 1, 2));
    EXPECT_EQ(0, RowsOf(pid));
}

TEST_F(WindowDirectoryTest, ProcessThatQuitsWithdrawsItsRows)
{
    pid_t pid;
    {
        // The scope ends the peer through its destructor, which sends "quit" and waits. RowsOf
        // checks no process itself, so 0 afterwards means that the rows were withdrawn on the way
        // out.
        Peer peer;
        ASSERT_NE(nullptr, peer.AskHwnd("window Short lived"));
        pid = peer.Pid();
        EXPECT_EQ(1, RowsOf(pid));
    }
    EXPECT_EQ(0, RowsOf(pid));
}

} // namespace
