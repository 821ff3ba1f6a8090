// The device's screen composed from the windows of several processes, in z-order.
#include <filesystem>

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
    EXPECT_EQ(0x0000FFu, screen.Get(119, 79));
    EXPECT_EQ(0xFF0000u, screen.Get(120, 80));

    peer.Kill();
    screen = ComposeDeviceScreen();
    EXPECT_EQ(0xFFFFFFu, screen.Get(5, 5));        // nothing of a dead process is shown
    EXPECT_EQ(0x0000FFu, screen.Get(50, 50));
    DestroyWindow(blue);
}

// The run/ files (socket, surfaces) of process PID.
std::vector<std::string> RunFilesOf(pid_t pid)
{
    std::vector<std::string> names;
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
    EXPECT_EQ(2u, RunFilesOf(killedPid).size());
    killed.Kill();
    EXPECT_EQ(2u, RunFilesOf(killedPid).size());

    pid_t quitPid = 0;
    {
        Peer next;
        ASSERT_NE(nullptr, next.AskHwnd("colored 0 0 240 320 00FF00"));
        EXPECT_TRUE(RunFilesOf(killedPid).empty());
        (void)ComposeDeviceScreen();
        quitPid = next.Pid();
        EXPECT_EQ(2u, RunFilesOf(quitPid).size());
    }   // quits
    EXPECT_TRUE(RunFilesOf(quitPid).empty());
    EXPECT_EQ(0, ProcessOfRunFile("clock"));
    EXPECT_EQ(0, ProcessOfRunFile("ipc-x.sock"));
    EXPECT_EQ(42, ProcessOfRunFile("surface-42-1f.px.new"));
}

} // namespace
