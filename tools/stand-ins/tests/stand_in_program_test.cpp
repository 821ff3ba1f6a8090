// The stand-ins as device programs: the planner reads "DLSHARED" when told, a second start hands
// its command line over, Chimewell publishes alarms and tells the Today item.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/handle_table.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/process.h"
#include "device/sys/program_image.h"
#include "device/sys/shared_memory.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"

namespace {

class StandInProgramTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the links are written to the device it prepares.
        DeviceFolderTest::SetUp();
        for (const char* name : {"Daylark", "Chimewell", "ctlpnl"}) {
            std::string device = std::string("\\Windows\\") + name + ".exe";
            ASSERT_TRUE(WriteLinkFile(std::u16string(device.begin(), device.end()),
                                      std::filesystem::path(STAND_IN_BIN) / name));
        }
    }

    // Starts the program and pumps this thread's messages until it ends or 5 s passed; KEEP
    // leaves a program that keeps running.
    HANDLE Run(const char16_t* program, const char16_t* commandLine, bool keep = false)
    {
        // CreateProcessW may write to its command line buffer, so it gets a modifiable copy rather
        // than the literal.
        std::u16string line = commandLine;
        PROCESS_INFORMATION pi {};
        EXPECT_TRUE(CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
        CloseHandle(pi.hThread);
        // With keep, the caller owns the process handle and must close it; otherwise it is closed
        // here and the result is null.
        if (keep)
            return pi.hProcess;
        for (int i = 0; i < 2000 && WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT; ++i)
            Pump();
        CloseHandle(pi.hProcess);
        return nullptr;
    }

    static void Pump()
    {
        MSG msg;
        // PeekMessageW also delivers messages sent from other threads, which is what releases a
        // program waiting in SendMessageW.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    static bool LogHas(const char* channel, const std::string& text)
    {
        for (int i = 0; i < 2000; ++i) {
            if (ReadDeviceLog(channel).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(StandInProgramTest, PlannerReadsTheSharedCommandLineWhenToldAndTakesOverASecondStart)
{
    HANDLE planner = Run(u"\\Windows\\Daylark.exe", u"-SHOW APT@1, 2004, 6, 4, 123", true);
    ASSERT_TRUE(LogHas("daylark", "start: -SHOW APT@1, 2004, 6, 4, 123"));
    HWND hwnd = nullptr;
    // The planner logs its start before it creates its window, so the log line alone does not
    // prove that the window exists yet.
    for (int i = 0; i < 2000 && !(hwnd = FindWindowW(u"DAYLARK", nullptr)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(nullptr, hwnd);

    // As the Today item hands over a command line: the planner has read it when the send returns.
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, u"DLSHARED");
    auto* view = static_cast<char16_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, view);
    std::u16string line = u"-SHOW TSK, 2004, 6, 4, 77";
    std::copy(line.begin(), line.end(), view);
    view[line.size()] = 0;
    SendMessageW(hwnd, RegisterWindowMessageW(u"MSGVARNOWAPP"), 0x1043A, 0);
    // No polling is needed: the planner logs the line inside its message handler, before the send
    // returns.
    EXPECT_NE(std::string::npos, ReadDeviceLog("daylark").find("shared: -SHOW TSK, 2004, 6, 4, 77"));
    UnmapViewOfFile(view);
    CloseHandle(mapping);

    // This copy finds the first one's window, hands its line over and ends, so Run can wait for
    // it. The "shared:" prefix below shows that the first copy received the line; the second logs
    // its own as "start:".
    Run(u"\\Windows\\Daylark.exe", u"-SHOW ANNI@1, 0, 0, 0, 0");
    EXPECT_TRUE(LogHas("daylark", "shared: -SHOW ANNI@1, 0, 0, 0, 0"));

    // The default handling of WM_CLOSE destroys the window, which posts the quit message and ends
    // the planner's loop.
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(planner, 5000));
    CloseHandle(planner);
}

LRESULT CALLBACK ItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static UINT registered = RegisterWindowMessageW(u"MSGVARNOWAPP");
    if (msg == registered) {
        // The code is stored in the window itself, where the test reads it once Chimewell has
        // ended.
        SetWindowLongPtrW(hwnd, GWL_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(StandInProgramTest, ChimewellPublishesTheNextAlarmsAndTellsTheTodayItem)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = ItemProc;
    wc.lpszClassName = u"DesktopExplorerWindow";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND level = CreateWindowExW(0, wc.lpszClassName, u"Desktop", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
    // Two nested children under the top window put the item on the third child level, where
    // Chimewell looks after three GW_CHILD steps.
    for (int i = 0; i < 2; ++i)
        level = CreateWindowExW(0, wc.lpszClassName, u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 300, level, nullptr,
                                nullptr, nullptr);
    HWND item = CreateWindowExW(0, wc.lpszClassName, u"VARNOWSUN", WS_CHILD | WS_VISIBLE, 0, 0, 240, 40, level,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, item);

    Run(u"\\Windows\\Chimewell.exe", u"-set 회의 2004-06-04T12:05");
    EXPECT_EQ(1089, GetWindowLongPtrW(item, GWL_USERDATA));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Varnow\\Chimewell", 0, KEY_READ, &key));
    // NOID2 starts at 9 so that the expected 0 can only come from the registry.
    DWORD noid1 = 0, noid2 = 9, size = 4;
    RegQueryValueExW(key, u"NOID1", nullptr, nullptr, reinterpret_cast<BYTE*>(&noid1), &size);
    // The query overwrites size with the length it returned, so it is set again before each call.
    size = 4;
    RegQueryValueExW(key, u"NOID2", nullptr, nullptr, reinterpret_cast<BYTE*>(&noid2), &size);
    BYTE nalm[64] = {};
    size = sizeof nalm;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"NALM", nullptr, nullptr, nalm, &size));
    RegCloseKey(key);
    EXPECT_EQ(1u, noid1);
    EXPECT_EQ(0u, noid2);
    // Count 4, name length 4, two characters 4 and five numbers 10 make 22. The name starts at 8
    // with the low byte of U+D68C; the hour follows year, month and day at 12 + 6 = 18.
    EXPECT_EQ(22u, size);
    EXPECT_EQ(0x8C, nalm[8]);
    EXPECT_EQ(12, nalm[18]);
}

TEST_F(StandInProgramTest, ControlPanelLogsItsCommandLine)
{
    Run(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,9");
    EXPECT_TRUE(LogHas("ctlpnl", "start: cplmain.cpl,9"));
}

} // namespace
