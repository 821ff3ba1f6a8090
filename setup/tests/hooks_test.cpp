// Noonsetup's hooks called one by one on a device, as the installer calls them: the Today item's
// placeholder, the Start-menu shortcut, the settings program, the reset question.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device/fs/file_api.h"
#include "device/platform/ce_setup.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/message_box.h"
#include "setup/tests/setup_test_support.h"

namespace {

using namespace setuptest;

const std::string kResetQuestion =
    "type=0x00000004 caption=\"설치완료\" text=\"초기화를 위해 소프트 리셋을 권해드립니다. \\r\\n계속 진행하시겠습니까?\"";

class NoonsetupHooks : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\AppMgr\\Noonlit.dll", NOONSETUP));
        m_module = LoadLibraryW(u"\\Windows\\AppMgr\\Noonlit.dll");
        ASSERT_NE(nullptr, m_module);
        m_installInit = reinterpret_cast<pfnInstall_Init>(GetProcAddress(m_module, "Install_Init"));
        m_installExit = reinterpret_cast<pfnInstall_Exit>(GetProcAddress(m_module, "Install_Exit"));
        m_uninstallInit = reinterpret_cast<pfnUninstall_Init>(GetProcAddress(m_module, "Uninstall_Init"));
        m_uninstallExit = reinterpret_cast<pfnUninstall_Exit>(GetProcAddress(m_module, "Uninstall_Exit"));
        ASSERT_TRUE(m_installInit && m_installExit && m_uninstallInit && m_uninstallExit);
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
        DeviceFolderTest::TearDown();
    }

    // Install_Exit for the folder, with the reset question answered ANSWER.
    void InstallExit(const char16_t* folder, int answer = IDNO)
    {
        ASSERT_TRUE(QueueMessageBoxAnswer(answer));
        EXPECT_EQ(codeINSTALL_EXIT_DONE, m_installExit(nullptr, folder, 0, 0, 0, 0, 0));
    }

    HMODULE m_module = nullptr;
    pfnInstall_Init m_installInit = nullptr;
    pfnInstall_Exit m_installExit = nullptr;
    pfnUninstall_Init m_uninstallInit = nullptr;
    pfnUninstall_Exit m_uninstallExit = nullptr;
};

TEST_F(NoonsetupHooks, InitHooksPutThePlaceholderOnlyWhereTheItemIsRegistered)
{
    // A first installation: no item key, and none is made.
    EXPECT_EQ(codeINSTALL_INIT_CONTINUE, m_installInit(nullptr, TRUE, FALSE, u"\\Program Files\\Noonlit"));
    EXPECT_EQ(codeUNINSTALL_INIT_CONTINUE, m_uninstallInit(nullptr, u"\\Program Files\\Noonlit"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTodayItemKey));

    for (bool uninstall : {false, true}) {
        SCOPED_TRACE(uninstall ? "Uninstall_Init" : "Install_Init");
        SetString(HKEY_LOCAL_MACHINE, kTodayItemKey, u"DLL", u"\\Program Files\\Noonlit\\Noonview.dll");
        SetDword(kTodayItemKey, u"Order", 3);
        if (uninstall)
            EXPECT_EQ(codeUNINSTALL_INIT_CONTINUE, m_uninstallInit(nullptr, u"\\Program Files\\Noonlit"));
        else
            EXPECT_EQ(codeINSTALL_INIT_CONTINUE, m_installInit(nullptr, TRUE, TRUE, u"\\Program Files\\Noonlit"));
        DWORD type = 0;
        // The five characters of "Dummy" in UTF-16, no terminator.
        EXPECT_EQ(std::string("D\0u\0m\0m\0y\0", 10), ValueBytes(HKEY_LOCAL_MACHINE, kTodayItemKey, u"DLL", &type));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        EXPECT_EQ(std::string("\3\0\0\0", 4), ValueBytes(HKEY_LOCAL_MACHINE, kTodayItemKey, u"Order"));
    }
}

TEST_F(NoonsetupHooks, ShortcutNamesTheSettingsProgramInTheSystemCodePage)
{
    struct Case { const char16_t* folder; std::string contents; };
    const Case cases[] = {
        // "\"\Program Files\Noonlit\Tunewell.exe\"": 1 + 22 + 13 + 1 = 37 characters.
        {u"\\Program Files\\Noonlit", "37#\"\\Program Files\\Noonlit\\Tunewell.exe\""},
        // 가 and 각 are B0 A1 and B0 A2 in code page 949; 1 + 3 + 13 + 1 = 18 characters.
        {u"\\가각", "18#\"\\\xB0\xA1\xB0\xA2\\Tunewell.exe\""},
    };
    // Each shortcut replaces the one before, the shorter the longer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        InstallExit(c.folder);
        EXPECT_EQ(c.contents, DeviceFileBytes(kShortcut));
    }
}

TEST_F(NoonsetupHooks, FolderTooLongForTheShortcutMakesNoneAndTheInstallationGoesOn)
{
    std::u16string folder = u"\\Program Files\\" + std::u16string(250, u'x');
    InstallExit(folder.c_str());
    EXPECT_FALSE(DeviceFileExists(kShortcut));
    EXPECT_EQ(1u, LogLines("debug", "the installation folder is too long for the shortcut").size());
    EXPECT_EQ(1u, LogLines("msgbox", kResetQuestion).size());
}

TEST_F(NoonsetupHooks, ResetQuestionSoftResetsOnlyOnYes)
{
    InstallExit(u"\\Program Files\\Noonlit", IDNO);
    EXPECT_TRUE(LogLines("reset").empty());
    InstallExit(u"\\Program Files\\Noonlit", IDYES);
    EXPECT_EQ(std::vector<std::string> {"soft reset (IOCTL_HAL_REBOOT)"}, LogLines("reset"));
    std::vector<std::string> boxes = LogLines("msgbox", "type=");
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(kResetQuestion + " answer=7", boxes[0]);
    EXPECT_EQ(kResetQuestion + " answer=6", boxes[1]);
}

// The hook returns only after the settings program ended; the shortcut is there while it runs and
// the reset question comes after it.
TEST_F(NoonsetupHooks, SettingsProgramRunsWithNoCommandLineAndIsWaitedFor)
{
    ASSERT_TRUE(WriteLinkFile(kTunewell, SETUP_TEST_TUNEWELL));
    // Stored bare, as a string value can be: read all the same.
    SetString(HKEY_CURRENT_USER, kPathKey, u"TUNE", kTunewell, true);
    SetDword(u"Software\\SetupTest", u"Hold", 1);
    ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
    std::atomic<bool> returned = false;
    std::thread hook([&] {
        m_installExit(nullptr, u"\\Program Files\\Noonlit", 0, 0, 0, 0, 0);
        returned = true;
    });
    bool waiting = false;
    for (int i = 0; i < 2000 && !waiting; ++i) {
        waiting = LogLines("tunewell", "waiting").size() == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(DeviceFileExists(kShortcut));
    EXPECT_TRUE(LogLines("msgbox").empty());
    SetDword(u"Software\\SetupTest", u"Go", 1);
    hook.join();
    EXPECT_EQ((std::vector<std::string> {"start \\Program Files\\Noonlit\\Tunewell.exe []", "waiting", "end"}),
              LogLines("tunewell"));
    EXPECT_EQ(1u, LogLines("msgbox", kResetQuestion).size());
}

TEST_F(NoonsetupHooks, MissingSettingsProgramIsNotedAndTheInstallationGoesOn)
{
    // No value: nothing is started.
    InstallExit(u"\\Program Files\\Noonlit");
    EXPECT_TRUE(LogLines("process", "start").empty());
    // A value naming a program that is not in its folder.
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr));
    SetString(HKEY_CURRENT_USER, kPathKey, u"TUNE", kTunewell);
    InstallExit(u"\\Program Files\\Noonlit");
    EXPECT_EQ(std::vector<std::string> {"Noonsetup: the settings program \\Program Files\\Noonlit\\Tunewell.exe "
                                        "cannot be started (error 2)"},
              LogLines("debug", "Noonsetup: the settings program"));
    // A value longer than 512 bytes is not read: nothing is started or noted.
    SetString(HKEY_CURRENT_USER, kPathKey, u"TUNE", u"\\" + std::u16string(256, u't'));
    InstallExit(u"\\Program Files\\Noonlit");
    EXPECT_EQ(1u, LogLines("debug", "Noonsetup: the settings program").size());
    EXPECT_TRUE(LogLines("process", "start").empty());
    EXPECT_EQ(3u, LogLines("msgbox", kResetQuestion).size());
    EXPECT_TRUE(DeviceFileExists(kShortcut));
}

TEST_F(NoonsetupHooks, UninstallExitRemovesTheShortcutAndItsFolderUnlessShared)
{
    InstallExit(u"\\Program Files\\Noonlit");
    ASSERT_TRUE(DeviceFileExists(kShortcut));
    EXPECT_EQ(codeUNINSTALL_EXIT_DONE, m_uninstallExit(nullptr));
    EXPECT_FALSE(DeviceFileExists(kShortcutFolder));
    EXPECT_TRUE(DeviceFileExists(u"\\Windows\\Start Menu\\Programs"));

    // Another program's shortcut in the folder keeps it.
    InstallExit(u"\\Program Files\\Noonlit");
    std::ofstream(ResolveDevicePath(std::u16string(kShortcutFolder) + u"\\Other.lnk").host) << "10#\\other.exe";
    EXPECT_EQ(codeUNINSTALL_EXIT_DONE, m_uninstallExit(nullptr));
    EXPECT_FALSE(DeviceFileExists(kShortcut));
    EXPECT_EQ("10#\\other.exe", DeviceFileBytes(std::u16string(kShortcutFolder) + u"\\Other.lnk"));
    // Nothing to remove is fine.
    EXPECT_EQ(codeUNINSTALL_EXIT_DONE, m_uninstallExit(nullptr));
}

} // namespace
