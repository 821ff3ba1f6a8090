// The device's screen composed from the windows of several processes, in z-order.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"

#include "device/gdi/gdi_api.h"
#include "device/ipc/shared_surfaces.h"
#include "device/ipc/tests/ipc_peer_client.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"

namespace {

using ipctest::Peer;
using SharedSurfacesTest = DeviceFolderTest;

// Checks the composed screen by sampling single pixels, the watch mark's control over unasked
// publishing, and which run/ files remain after a process quits or is killed. A peer process
// supplies the foreign windows and is driven by text commands. Colours change their byte order on
// the way: a COLORREF has red in its lowest byte and a surface pixel has it in the third, so the
// peer's 0000FF is read back as 0xFF0000.
TEST_F(SharedSurfacesTest, ScreenShowsEveryProcesssWindowsBackToFront)
{
    Peer peer;
    ASSERT_NE(nullptr, peer.AskHwnd("colored 0 0 240 320 0000FF"));      // red, full screen
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Blue";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 0xFF));
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND blue = CreateWindowExW(0, u"Blue", u"", WS_VISIBLE, 20, 30, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, blue);
    UpdateWindow(blue);

    Surface screen = ComposeDeviceScreen();
    EXPECT_EQ(0xFF0000u, screen.Get(5, 5));        // the peer's window
    EXPECT_EQ(0x0000FFu, screen.Get(20, 30));      // this process's, created later, in front
    // The blue window covers x 20 to 119 (20 + 100 - 1) and y 30 to 79 (30 + 50 - 1), so this is
    // its last pixel and (120, 80) already shows the window behind.
    EXPECT_EQ(0x0000FFu, screen.Get(119, 79));
    EXPECT_EQ(0xFF0000u, screen.Get(120, 80));

    peer.Kill();
    screen = ComposeDeviceScreen();
    EXPECT_EQ(0xFFFFFFu, screen.Get(5, 5));        // nothing of a dead process is shown
    EXPECT_EQ(0x0000FFu, screen.Get(50, 50));
    DestroyWindow(blue);
}

// Waits up to 5 s for CONDITION, checking every 5 ms.
template<typename Condition>
bool Eventually(Condition condition)
{
    // 1000 rounds of 5 ms make the 5 s, with the time of the checks on top; a condition that
    // already holds costs no wait.
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(SharedSurfacesTest, WindowsPublishTheirChangesOnTheirOwnOnlyWhileTheScreenIsWatched)
{
    // Static, because a lambda used as a window procedure cannot capture.
    static COLORREF color = RGB(0xFF, 0, 0);
    WNDCLASSW wc {};
    wc.lpszClassName = u"Changing";
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_PAINT)
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc, &ps.rcPaint, brush);
        DeleteObject(brush);
        // Giving the context back is what bumps the window's counter.
        EndPaint(hwnd, &ps);
        return 0;
    };
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND hwnd = CreateWindowExW(0, u"Changing", u"", WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    auto repaint = [&](COLORREF next) {
        color = next;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Paints before returning, so the counter can be read straight after repaint.
        UpdateWindow(hwnd);
    };
    repaint(RGB(0xFF, 0, 0));
    uint64_t counted = SurfaceChanges(hwnd);
    EXPECT_GT(counted, 0u);
    repaint(RGB(0, 0xFF, 0));
    EXPECT_GT(SurfaceChanges(hwnd), counted);     // every paint counts

    // Unwatched, nothing is written without being asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // (20, 20) lies inside the window, which spans 10 to 59 both ways, so white means no file was
    // drawn. The 50 ms before it are well beyond the 10 ms settling limit.
    EXPECT_EQ(0xFFFFFFu, ComposePublishedScreen().Get(20, 20));

    ASSERT_TRUE(WatchScreen());
    EXPECT_TRUE(ScreenIsWatched());
    // The earlier bumps were used up while nobody watched; this paint wakes the publishing thread
    // again.
    repaint(RGB(0, 0, 0xFF));
    // The file is written on another thread, so the result has to be polled for.
    EXPECT_TRUE(Eventually([] { return ComposePublishedScreen().Get(20, 20) == 0x0000FFu; }));
    ShowWindow(hwnd, SW_HIDE);                     // a window no longer shown leaves the screen
    EXPECT_TRUE(Eventually([] { return ComposePublishedScreen().Get(20, 20) == 0xFFFFFFu; }));
    StopWatchingScreen();
    EXPECT_FALSE(ScreenIsWatched());
    DestroyWindow(hwnd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // a publish under way ends
}

// The run/ files (socket, surfaces) of process PID.
std::vector<std::string> RunFilesOf(pid_t pid)
{
    std::vector<std::string> names;
    // Names that belong to no process give 0, which matches no peer's pid.
    for (const auto& entry : std::filesystem::directory_iterator(DeviceRunFolder()))
        if (ProcessOfRunFile(entry.path().filename().string()) == pid)
            names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(SharedSurfacesTest, RunFilesGoWithTheirProcessOrWithTheNextOneAfterAKill)
{
    Peer killed;
    ASSERT_NE(nullptr, killed.AskHwnd("colored 0 0 240 320 0000FF"));
    (void)ComposeDeviceScreen();   // the peer publishes its surface
    pid_t killedPid = killed.Pid();
    // One socket and one surface, as the peer has a single window.
    EXPECT_EQ(2u, RunFilesOf(killedPid).size());
    killed.Kill();
    // A killed process runs no cleanup, so both files are still there.
    EXPECT_EQ(2u, RunFilesOf(killedPid).size());

    pid_t quitPid = 0;
    {
        Peer next;
        ASSERT_NE(nullptr, next.AskHwnd("colored 0 0 240 320 00FF00"));
        // The answer to AskHwnd shows that the new peer is running, so the leftovers must be gone
        // by now.
        EXPECT_TRUE(RunFilesOf(killedPid).empty());
        (void)ComposeDeviceScreen();
        quitPid = next.Pid();
        EXPECT_EQ(2u, RunFilesOf(quitPid).size());
    }   // quits
    EXPECT_TRUE(RunFilesOf(quitPid).empty());
    EXPECT_EQ(0, ProcessOfRunFile("clock"));
    EXPECT_EQ(0, ProcessOfRunFile("ipc-x.sock"));
    // A file still being written aside counts as its process's too.
    EXPECT_EQ(42, ProcessOfRunFile("surface-42-1f.px.new"));
}

} // namespace
