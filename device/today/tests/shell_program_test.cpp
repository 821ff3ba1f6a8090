// The Today shell as the device program \Windows\explorer.exe, seen from another process.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_settings.h"
#include "device/base/handle_table.h"
#include "device/ipc/desktop_window.h"
#include "device/sys/process.h"
#include "device/testing/device_folder_test.h"
#include "device/today/tests/shell_test_support.h"
#include "device/today/today_shell.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

namespace {

using namespace todaytest;

// Each test writes the items to the registry first and then calls Start(), which runs the shell as
// a child process. From then on the two processes meet only through windows, the registry and the
// device log, so results that arrive asynchronously are polled with WaitFor.
class ShellProgramTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        InstallTestItem();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\explorer.exe", TODAY_EXPLORER));
    }

    void Start()
    {
        PROCESS_INFORMATION pi {};
        ASSERT_TRUE(CreateProcessW(u"\\Windows\\explorer.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        // Stored before the wait below, so that TearDown can still end the process when no item
        // window appears.
        m_process = pi.hProcess;
        CloseHandle(pi.hThread);
        // CreateProcessW returns before the shell has built its windows. Exactly one item window
        // is awaited, so a test must set up one item that loads.
        ASSERT_TRUE(WaitFor([] { return ItemLevelTexts().size() == 1; }));
    }

    void TearDown() override
    {
        if (m_process) {
            // A test that has already closed the shell finds no desktop window here, and the wait
            // below returns at once.
            if (HWND desktop = GetDesktopWindow())
                PostMessageW(desktop, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0)
                TerminateProcess(m_process, 1);
            CloseHandle(m_process);
        }
        DeviceFolderTest::TearDown();
    }

    // Waits up to 20 s of host time: the shell is another process on a possibly busy machine.
    template<typename Condition>
    static bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 2000; ++i) {
            // Tested before the first sleep, so a condition that already holds costs no delay.
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    HANDLE m_process = nullptr;
};

TEST_F(ShellProgramTest, ItemWindowIsFoundFromAnotherProcessAndReloadFreesTheLibrary)
{
    AddItem(u"VARNOWSUN", kItemDll, 0, 24);
    // "Dummy" is no loadable library, so this item gets no window and the count Start() waits for
    // stays 1.
    AddItem(u"Skipped", u"Dummy", 1);
    Start();
    EXPECT_EQ(std::vector<std::u16string> {u"VARNOWSUN"}, ItemLevelTexts());
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(nullptr, desktop);
    HWND item = FindWindowW(u"DesktopExplorerWindow", nullptr);
    for (int i = 0; i < 3; ++i)
        item = GetWindow(item, GW_CHILD);
    EXPECT_TRUE(IsWindowVisible(item));
    WCHAR cls[16] = {};
    GetClassNameW(item, cls, 16);
    // The library registers this class itself, which proves that its own code made the window.
    EXPECT_EQ(std::u16string(u"TESTITEM"), cls);

    // The installer's way to free the item's file: placeholder, reload; the send returns after.
    SetDll(u"VARNOWSUN", u"Dummy", true);
    // Sent rather than posted, so the checks that follow need no WaitFor.
    SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0);
    EXPECT_FALSE(IsWindow(item));
    EXPECT_TRUE(ItemLevelTexts().empty());
    EXPECT_EQ("detach", ItemLogOf({"attach", "detach"}).back());

    // Only DLL changes; Type, Enabled, Order and TestHeight are still in the key from AddItem.
    SetDll(u"VARNOWSUN", kItemDll);
    SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0);
    EXPECT_EQ(std::vector<std::u16string> {u"VARNOWSUN"}, ItemLevelTexts());

    PostMessageW(desktop, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_process, 5000));
    // Starts at 1 so that a failing GetExitCodeProcess cannot pass for a clean exit.
    DWORD code = 1;
    GetExitCodeProcess(m_process, &code);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(nullptr, GetDesktopWindow());
}

// The options dialog opened in the shell's process by a request from this one, and closed by a
// scripted press, as noonlit-emu options and press do it.
TEST_F(ShellProgramTest, OptionsRequestedFromAnotherProcessCloseWithAScriptedPress)
{
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "30000"));   // the press below ends it
    AddItem(u"VARNOWSUN", kItemDll, 0, 24);
    // AddItem writes no Options value, and ReadTodayItems would then take 0.
    SetDword(u"VARNOWSUN", u"Options", 1);
    Start();
    EXPECT_FALSE(Today::RequestItemOptions(u"Nobody"));
    ASSERT_TRUE(Today::RequestItemOptions(u"VARNOWSUN"));
    ASSERT_TRUE(WaitFor([] { return FindWindowW(u"Dialog", nullptr) != nullptr; }));
    // The dialog window exists before its WM_INITDIALOG is logged, so finding the window is not
    // enough.
    ASSERT_TRUE(WaitFor([] { return !ItemLogOf({"options "}).empty(); }));
    // "shown" means that hwndCustom was set: the dialog received the shell's live record, not one
    // built by RecordOf.
    EXPECT_EQ((std::vector<std::string> {"options init VARNOWSUN shown"}), ItemLogOf({"options "}));

    ASSERT_TRUE(QueueDialogPress(IDOK));
    ASSERT_TRUE(WaitFor([] { return ItemLogOf({"options "}).size() == 2; }));
    EXPECT_EQ("options end 1", ItemLogOf({"options "}).back());
    // The item logs its end line before it calls EndDialog, so the window may outlive that line
    // briefly.
    EXPECT_TRUE(WaitFor([] { return FindWindowW(u"Dialog", nullptr) == nullptr; }));
    EXPECT_TRUE(WaitFor([] { return ReadDeviceLog("today").find("VARNOWSUN: options ended with 1") != std::string::npos; }));
}

} // namespace
