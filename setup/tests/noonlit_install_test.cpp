// The Noonlit package installed and removed by the device's package installer with the Today
// screen running, its hooks from Noonsetup: what the user sees on the screen, in the Start menu,
// in the settings program and in the reset question. The settings program is the real Tunewell,
// closed with OK when it opens; the libraries and the weather updater that this test does not
// exercise are stand-ins: the Today test item as Noonview, and a program that logs its start as
// Skyfetch.
#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/ipc/desktop_window.h"
#include "device/sys/process.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/dialog.h"
#include "device/ui/message_box.h"
#include "device/win/window_api.h"
#include "setup/tests/setup_test_support.h"
#include "tools/device-install/package_installer.h"

namespace {

using namespace setuptest;

class NoonlitInstall : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        m_build = m_folder / "build";
        const std::pair<const char*, const char*> files[] = {
            {"lib/libnoonsetup.so", NOONSETUP},       {"lib/libnoonview.so", TODAY_TEST_ITEM},
            {"lib/libpimvale.so", TODAY_TEST_ITEM},   {"bin/tunewell", TUNEWELL_PROGRAM},
            {"bin/skyfetch", SETUP_TEST_TUNEWELL},
        };
        for (const auto& [file, target] : files) {
            std::filesystem::create_directories((m_build / file).parent_path());
            std::filesystem::create_symlink(target, m_build / file);
        }
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\explorer.exe", TODAY_EXPLORER));
        PROCESS_INFORMATION pi {};
        ASSERT_TRUE(CreateProcessW(u"\\Windows\\explorer.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        m_shell = pi.hProcess;
        CloseHandle(pi.hThread);
        for (int i = 0; i < 2000 && !GetDesktopWindow(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(nullptr, GetDesktopWindow());
    }

    void TearDown() override
    {
        if (m_shell) {
            if (HWND desktop = GetDesktopWindow())
                PostMessageW(desktop, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_shell, 5000) != WAIT_OBJECT_0)
                TerminateProcess(m_shell, 1);
            CloseHandle(m_shell);
        }
        DeviceFolderTest::TearDown();
    }

    // noonlit-device install with the reset question answered ANSWER; the exit code.
    int Install(int answer, std::string* error = nullptr)
    {
        EXPECT_TRUE(QueueMessageBoxAnswer(answer));
        EXPECT_TRUE(QueueDialogPress(IDOK));     // the settings program's main dialog
        std::ostringstream out, err;
        int code = InstallCommand("install", {NOONLIT_PACKAGE, "--from", m_build.string()}, out, err);
        if (error)
            *error = err.str();
        EXPECT_EQ(code == 0 ? "Noonlit installed in \\Program Files\\Noonlit\n" : "", out.str()) << err.str();
        return code;
    }

    // The texts of the item windows on the Today screen, in their order.
    static std::vector<std::u16string> TodayItems()
    {
        std::vector<std::u16string> texts;
        HWND hwnd = GetDesktopWindow();
        for (int level = 0; level < 3 && hwnd; ++level)
            hwnd = GetWindow(hwnd, GW_CHILD);
        for (; hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
            WCHAR text[64] = {};
            GetWindowTextW(hwnd, text, 64);
            texts.push_back(text);
        }
        return texts;
    }

    // The settings program's main dialog opening and ending, oldest first.
    static std::vector<std::string> SettingsDialogs()
    {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines("dialog")) {
            if (line.starts_with("open 500 "))
                lines.push_back("open 500");
            else if (line.starts_with("end 500 "))
                lines.push_back(line);
        }
        return lines;
    }

    // What the Today screen did with the Noonlit item, oldest first.
    static std::vector<std::string> ItemLoads() { return LogLines("today", "Noonlit: "); }

    std::filesystem::path m_build;
    HANDLE m_shell = nullptr;
};

const std::string kSettingsOpen = "open 500";
const std::string kSettingsOk = "end 500 result=1";
const std::string kDummySkipped = "Noonlit: library Dummy not loaded; item skipped";

TEST_F(NoonlitInstall, FirstInstallShowsTheItemTheShortcutAndTheSettingsProgram)
{
    ASSERT_EQ(0, Install(IDNO));
    // No item was there to release; the settings program's reload shows the item, and the
    // hook's reload after it loads it again.
    EXPECT_EQ((std::vector<std::string> {"Noonlit: loaded", "Noonlit: unloaded", "Noonlit: loaded"}), ItemLoads());
    EXPECT_EQ(std::vector<std::u16string> {u"Noonlit"}, TodayItems());
    const std::u16string dll = u"\\Program Files\\Noonlit\\Noonview.dll";   // with its terminator
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dll.c_str()), (dll.size() + 1) * 2),
              ValueBytes(HKEY_LOCAL_MACHINE, kTodayItemKey, u"DLL"));
    EXPECT_EQ("37#\"\\Program Files\\Noonlit\\Tunewell.exe\"", DeviceFileBytes(kShortcut));
    EXPECT_EQ((std::vector<std::string> {kSettingsOpen, kSettingsOk}), SettingsDialogs());
    std::vector<std::string> boxes = LogLines("msgbox", "caption=");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("caption=\"설치완료\"")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("answer=7")) << boxes[0];
    EXPECT_TRUE(LogLines("reset").empty());
}

TEST_F(NoonlitInstall, ReinstallReleasesTheRunningItemFirstAndResetsOnYes)
{
    ASSERT_EQ(0, Install(IDNO));
    ASSERT_EQ(0, Install(IDYES));
    // Install_Init's placeholder and reload free the library before its file is replaced; the
    // settings program's reload and then Install_Exit's load the new one.
    EXPECT_EQ((std::vector<std::string> {"Noonlit: loaded", "Noonlit: unloaded", "Noonlit: loaded",
                                         "Noonlit: unloaded", kDummySkipped, "Noonlit: loaded",
                                         "Noonlit: unloaded", "Noonlit: loaded"}),
              ItemLoads());
    EXPECT_EQ(std::vector<std::u16string> {u"Noonlit"}, TodayItems());
    EXPECT_EQ((std::vector<std::string> {kSettingsOpen, kSettingsOk, kSettingsOpen, kSettingsOk}), SettingsDialogs());
    EXPECT_EQ(std::vector<std::string> {"soft reset (IOCTL_HAL_REBOOT)"}, LogLines("reset"));
}

TEST_F(NoonlitInstall, UninstallRemovesThePackageAndKeepsTheUsersSettings)
{
    ASSERT_EQ(0, Install(IDNO));
    std::ostringstream out, err;
    ASSERT_EQ(0, InstallCommand("uninstall", {"Noonlit"}, out, err)) << err.str();
    EXPECT_EQ((std::vector<std::string> {"Noonlit: loaded", "Noonlit: unloaded", "Noonlit: loaded",
                                         "Noonlit: unloaded", kDummySkipped}),
              ItemLoads());
    EXPECT_TRUE(TodayItems().empty());
    for (const char16_t* path : {u"\\Program Files\\Noonlit\\Tunewell.exe", u"\\Program Files\\Noonlit\\Noonview.dll",
                                 u"\\Program Files\\Noonlit\\Pimvale.dll", u"\\Program Files\\Noonlit\\Skyfetch.exe",
                                 kShortcutFolder, u"\\Windows\\AppMgr\\Noonlit.dll", u"\\Windows\\AppMgr\\Noonlit.pkg"}) {
        SCOPED_TRACE(WideToUtf8(path));
        EXPECT_FALSE(DeviceFileExists(path));
    }
    // The settings the user made stay: the package never held VAro.dat, which keeps its folder.
    EXPECT_TRUE(DeviceFileExists(u"\\Program Files\\Noonlit\\VAro.dat"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTodayItemKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kPathKey));
    // The settings program ran once, at the installation only.
    EXPECT_EQ((std::vector<std::string> {kSettingsOpen, kSettingsOk}), SettingsDialogs());
}

// Without the settings program the package cannot be installed: the installer names it.
TEST_F(NoonlitInstall, PackageWithoutTheSettingsProgramIsRefusedNamingIt)
{
    std::filesystem::remove(m_build / "bin" / "tunewell");
    std::string error;
    EXPECT_EQ(1, Install(IDNO, &error));
    EXPECT_NE(std::string::npos, error.find((m_build / "bin" / "tunewell").string())) << error;
    EXPECT_TRUE(LogLines("msgbox").empty());
    EXPECT_FALSE(DeviceFileExists(u"\\Program Files\\Noonlit"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTodayItemKey));
}

} // namespace
