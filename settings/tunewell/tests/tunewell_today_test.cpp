// Tunewell beside a running Today screen, as installed by the Noonlit package: OK in Tunewell
// makes the Today screen reload its items, which then draw with the new settings; and a snapshot
// of each of Tunewell's pages for a person to look at (build/snapshots/tunewell-*.png).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/ipc/desktop_window.h"
#include "device/sys/device_clock.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/dialog.h"
#include "device/ui/message_box.h"
#include "settings/tunewell/tests/tunewell_test_support.h"
#include "tools/device-install/package_installer.h"
#include "tools/noonlit-device/device_tool.h"
#include "tools/noonlit-emu/emu_commands.h"

namespace {

using namespace tunewell_test;

const std::filesystem::path kSnapshots = SNAPSHOT_DIR;

class TunewellTodayTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "30000"));
        std::ostringstream out, err;
        ASSERT_EQ(0, RunDeviceTool({"create"}, out, err)) << err.str();
        ASSERT_EQ(0, RunDeviceTool({"clock", "fixed", "2004-06-04T09:30"}, out, err)) << err.str();
        // The installation runs Tunewell once; its dialog closes with OK, the reset is declined.
        ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
        ASSERT_TRUE(QueueDialogPress(IDOK));
        ASSERT_EQ(0, InstallCommand("install", {NOONLIT_PACKAGE, "--from", NOONLIT_BUILD_DIR}, out, err))
            << out.str() << err.str();
        std::filesystem::create_directories(kSnapshots);
    }
    void TearDown() override
    {
        std::ostringstream out, err;
        RunEmulator({"stop"}, out, err);
        DeviceFolderTest::TearDown();
    }

    static std::string Emu(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        const int code = RunEmulator(args, out, err);
        EXPECT_EQ(0, code) << args[0] << ": " << out.str() << err.str();
        return out.str();
    }
    static void Tab(int index) { Emu({"tab", std::to_string(index)}); }

    static bool WaitFor(const std::function<bool()>& condition, int ms)
    {
        for (int i = 0; i < ms / 10; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    static size_t Count(const std::string& text, const std::string& word)
    {
        size_t n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

    static std::string Snapshot(const std::string& name)
    {
        const std::filesystem::path file = kSnapshots / ("tunewell-" + name + ".png");
        Emu({"snapshot", file.string()});
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static HANDLE StartTunewell(const char16_t* commandLine)
    {
        std::u16string line = commandLine;
        PROCESS_INFORMATION pi {};
        EXPECT_TRUE(CreateProcessW(kProgramPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        CloseHandle(pi.hThread);
        EXPECT_TRUE(WaitFor([] { return Count(ReadDeviceLog("dialog"), "open 500") >= 2; }, 20000));
        return pi.hProcess;
    }
};

TEST_F(TunewellTodayTest, OkRedrawsTheTodayScreenWithTheNewFontSizeAndOrder)
{
    Emu({"boot"});
    const std::string before = Snapshot("today-before");
    const size_t loads = Count(ReadDeviceLog("today"), "Noonlit: loaded");
    HANDLE tunewell = StartTunewell(u"");
    Tab(1);
    Emu({"select", "1004", "2"});        // 글자크기: 크게
    Tab(0);
    Emu({"select", "1011", "0"});        // 개인정보 ...
    Emu({"press", "1012"});              // ... one place down, below 날씨
    Emu({"press", "1"});
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tunewell, 20000));
    CloseHandle(tunewell);
    // The reload request made the Today screen load the item again; no restart.
    ASSERT_TRUE(WaitFor([&] { return Count(ReadDeviceLog("today"), "Noonlit: loaded") > loads; }, 20000))
        << ReadDeviceLog("today");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string after = Snapshot("today-after");
    EXPECT_NE(before, after);
    const std::vector<uint8_t> file = ReadDeviceBytes(kSettingsPath);
    ASSERT_EQ(kEnvFileSize, file.size());
    EXPECT_EQ(2, DecodeSchedule(std::span<const uint8_t>(file).subspan(kEnvScheduleOffset)).nFontSize);
    EnvItemList list = DefaultItemList();
    DecodeItemList(std::span<const uint8_t>(file).subspan(kEnvItemListOffset), list);
    EXPECT_EQ(2, list.entries[0].nKind);
    EXPECT_EQ(3, list.entries[1].nKind);
}

TEST_F(TunewellTodayTest, EachPageAsTheScreenShowsIt)
{
    Emu({"boot"});
    HANDLE tunewell = StartTunewell(u"-NOREFRESH");
    const char* names[] = {"common", "schedule", "weather", "owner", "shortcut", "alarm", "about"};
    for (int tab = 0; tab < 7; ++tab) {
        SCOPED_TRACE(names[tab]);
        Tab(tab);
        EXPECT_FALSE(Snapshot(std::string("page-") + names[tab]).empty());
    }
    Emu({"press", "2"});
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tunewell, 20000));
    CloseHandle(tunewell);
}

} // namespace
