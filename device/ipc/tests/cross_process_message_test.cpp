// Messages between processes: sent with their result, posted into the owner's queue, nested
// sends both ways, the desktop window's reload request, registered numbers, change reports.
#include <gtest/gtest.h>

#include "device/base/handle_table.h"
#include "device/db/object_store.h"
#include "device/ipc/desktop_window.h"
#include "device/ipc/tests/ipc_peer_client.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"

namespace {

using ipctest::Hex;
using ipctest::Peer;
using CrossProcessMessageTest = DeviceFolderTest;

// The tests start a second process through Peer, give it commands as text lines and then use the
// window API across the process border. They check either the value a call returns here or the
// "got" line the peer prints when its window procedure runs. AnswerProc multiplies its two
// arguments where the peer's procedure adds them, so a result also shows which process computed
// it.
LRESULT CALLBACK AnswerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 1)
        return static_cast<LRESULT>(wParam * lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeAnswerWindow()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = u"Answer";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"Answer", u"answer", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(CrossProcessMessageTest, SendReturnsTheOwnersResultAndPostArrives)
{
    Peer peer;
    HWND hwnd = peer.AskHwnd("window PeerClass one");
    ASSERT_NE(nullptr, hwnd);
    // The peer answers 1000 + 41; AnswerProc would have given 41000. WM_USER is 1024, so the peer
    // reports this message as 1025 and WM_USER + 7 below as 1031.
    EXPECT_EQ(1041, SendMessageW(hwnd, WM_USER + 1, 1000, 41));
    EXPECT_TRUE(peer.Received("1025 1000 41"));
    EXPECT_TRUE(PostMessageW(hwnd, WM_USER + 7, 3, 4));
    EXPECT_TRUE(peer.Received("1031 3 4"));
}

TEST_F(CrossProcessMessageTest, PeerSendsToThisProcessAndNestedSendsDoNotLockUp)
{
    HWND mine = MakeAnswerWindow();
    ASSERT_NE(nullptr, mine);
    Peer peer;
    HWND theirs = peer.AskHwnd("window PeerClass two");
    ASSERT_NE(nullptr, theirs);
    // The peer's SendMessageW runs AnswerProc in this process: 6 x 7 = 42. It can finish because
    // Ask pumps this thread's messages while it waits for the "result" line.
    EXPECT_EQ("42", peer.Ask("send " + Hex(mine) + " 1025 6 7", "result").value_or(""));
    // This thread waits for the peer, which meanwhile sends 5 x 6 back here: 30 + 100.
    EXPECT_EQ(130, SendMessageW(theirs, WM_USER + 2, reinterpret_cast<WPARAM>(mine), 0));
    DestroyWindow(mine);
}

TEST_F(CrossProcessMessageTest, ReloadRequestToTheDesktopWindowReachesItsOwner)
{
    Peer peer;
    ASSERT_NE(nullptr, peer.AskHwnd("desktop"));
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(nullptr, desktop);
    // The peer prints decimal numbers: WM_WININICHANGE is 26 and 0xF2 is 242.
    SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0);
    EXPECT_TRUE(peer.Received("26 242 0"));
}

TEST_F(CrossProcessMessageTest, RegisteredMessageNumbersAgree)
{
    UINT here = RegisterWindowMessageW(u"MSGVARNOWAPP");
    // Registered messages have numbers from 0xC000 up, clear of the WM_USER range.
    ASSERT_GE(here, 0xC000u);
    Peer peer;
    EXPECT_EQ(std::to_string(here), peer.Ask("register MSGVARNOWAPP", "number").value_or(""));
    std::optional<std::string> other = peer.Ask("register SomethingElse", "number");
    ASSERT_TRUE(other);
    // The two processes spell the name in different case and must still get one number.
    EXPECT_EQ(static_cast<UINT>(std::stoul(*other)), RegisterWindowMessageW(u"somethingelse"));
    EXPECT_NE(here, RegisterWindowMessageW(u"SomethingElse"));
}

TEST_F(CrossProcessMessageTest, ChangeReportReachesReportWindowOfAnotherProcess)
{
    CEDBASEINFO info {};
    info.dwFlags = CEDB_VALIDCREATE;
    std::u16string name = u"Watched";
    std::copy(name.begin(), name.end(), info.szDbaseName);
    CEOID db = CeCreateDatabaseEx(nullptr, &info);
    ASSERT_NE(0u, db);
    Peer peer;
    ASSERT_NE(nullptr, peer.AskHwnd("window Watcher w"));
    // The order matters: "watch" names the peer's first window as the report window, so "window"
    // has to come before it, and the write below has to come after it to be reported.
    ASSERT_EQ("1", peer.Ask("watch Watched", "watching").value_or(""));

    HANDLE h = CeOpenDatabaseEx(nullptr, &db, nullptr, 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CEPROPVAL value {};
    value.propid = 0x00010003;
    value.val.lVal = 7;
    CEOID record = CeWriteRecordProps(h, 0, 1, &value);
    ASSERT_NE(0u, record);
    // The report carries the new record's id in wParam and the database's id in lParam.
    EXPECT_TRUE(peer.Received("1025 " + std::to_string(record) + " " + std::to_string(db)));
    CloseHandle(h);
}

} // namespace
