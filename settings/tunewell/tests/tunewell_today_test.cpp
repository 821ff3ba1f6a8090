// Tunewell beside a running Today screen, as installed by the Noonlit package: OK in Tunewell
// makes the Today screen reload its items, which then draw with the new settings; and a snapshot
// of each of Tunewell's pages for a person to look at (build/snapshots/tunewell-*.png); the owner
// section as the Today item and the owner page draw it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/gdi/surface.h"
#include "device/ipc/shared_surfaces.h"
#include "device/platform/tests/picture_files.h"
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
        const size_t opened = Count(ReadDeviceLog("dialog"), "open 500");
        PROCESS_INFORMATION pi {};
        EXPECT_TRUE(CreateProcessW(kProgramPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        CloseHandle(pi.hThread);
        // The installation's own run of Tunewell opened its dialog once before any test's.
        EXPECT_TRUE(WaitFor([&] { return Count(ReadDeviceLog("dialog"), "open 500") > std::max<size_t>(opened, 1); }, 20000));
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

// Each page with settings to show (an owner picture with its text, three shortcuts of the
// device's programs as large icons), the program list dropped down, and both pickers.
TEST_F(TunewellTodayTest, EachPageAsTheScreenShowsIt)
{
    ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\me.jpg",
                                 picturetest::MakeJpeg(64, 48, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0x3060C0u : 0xF0C040u; })));
    std::vector<uint8_t> file = ReadDeviceBytes(kSettingsPath);
    ASSERT_EQ(kEnvFileSize, file.size());
    EnvOwner owner = DefaultOwner();
    CopyFieldText(owner.szPicture, u"\\my documents\\me.jpg");
    CopyFieldText(owner.szText, u"홍길동\r\n010-1234-5678");
    PutSection(file, kEnvOwnerOffset, EncodeOwner(owner));
    EnvShortcuts shortcuts = DefaultShortcuts();
    shortcuts.bSmallIcons = 0;
    shortcuts.nCount = 3;
    const char16_t* programs[] = {u"\\windows\\daylark.exe", u"\\windows\\chimewell.exe", u"\\windows\\fexplore.exe"};
    for (size_t i = 0; i < 3; ++i)
        CopyFieldText(shortcuts.slots[i].szPath, programs[i]);
    PutSection(file, kEnvShortcutsOffset, EncodeShortcutsInFull(shortcuts));
    ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, file));
    Emu({"boot"});
    HANDLE tunewell = StartTunewell(u"-NOREFRESH");
    const char* names[] = {"common", "schedule", "weather", "owner", "shortcut", "alarm", "about"};
    for (int tab = 0; tab < 7; ++tab) {
        SCOPED_TRACE(names[tab]);
        Tab(tab);
        EXPECT_FALSE(Snapshot(std::string("page-") + names[tab]).empty());
    }
    // The program list dropped down, then the program picker with \Windows opened.
    Tab(4);
    Emu({"tap", "113", "179"});
    EXPECT_NE(std::string::npos, Emu({"dialog"}).find(" dropped"));
    EXPECT_FALSE(Snapshot("shortcut-list").empty());
    Emu({"tap", "120", "40"});           // a tap beside the list closes it
    Emu({"press", "1037"});
    ASSERT_TRUE(WaitFor([] { return Count(ReadDeviceLog("dialog"), "open 511") >= 1; }, 10000)) << ReadDeviceLog("dialog");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Emu({"expand", "1001", "\\/Windows"});
    EXPECT_FALSE(Snapshot("picker-program").empty());
    Emu({"press", "2"});
    ASSERT_TRUE(WaitFor([] { return Count(ReadDeviceLog("dialog"), "end 511") >= 1; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The picture picker over the owner page, the folder My Documents opened.
    Tab(3);
    Emu({"press", "1012"});
    ASSERT_TRUE(WaitFor([] { return Count(ReadDeviceLog("dialog"), "open 510") >= 1; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Emu({"select", "1001", "\\/My Documents/me.jpg"});
    EXPECT_FALSE(Snapshot("picker-picture").empty());
    Emu({"press", "2"});
    ASSERT_TRUE(WaitFor([] { return Count(ReadDeviceLog("dialog"), "end 510") >= 1; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Emu({"press", "2"});
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tunewell, 20000));
    CloseHandle(tunewell);
}

// The Today item's owner panel and the owner page's preview draw one section with one drawing:
// for a framed picture on the left beside two lines and a half-size one on the right beside one
// line, every pixel of the picture and its frame is the same on both screens, and the text lies
// on the same pixels (the preview's box is light yellow, the Today screen's background is its
// own). The section is found on the Today screen by its picture's (or frame's) first pixel.
TEST_F(TunewellTodayTest, TheOwnerPanelAndThePagePreviewDrawTheSamePixels)
{
    constexpr int kPageX = 1, kPageY = 27;
    constexpr uint32_t kPicture = 0xC02080, kFrame = 0x00C000, kPageFill = 0xFFFFCC;
    struct Case { const char* name; int width, height, size, left, frame; const char16_t* text; };
    const Case cases[] = {
        {"framed on the left", 60, 40, 100, 1, 1, u"홍길동\r\n010-1234-5678"},
        {"half size on the right", 80, 60, 50, 0, 0, u"Noonlit 소유자"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteDeviceBytes(u"\\My Documents\\me.bmp",
                                     picturetest::MakeBmp(c.width, c.height, [](int x, int y) {
                                         return (x / 4 + y / 4) % 2 ? kPicture : 0x3060F0u;
                                     })));
        std::vector<uint8_t> file = ReadDeviceBytes(kSettingsPath);
        ASSERT_EQ(kEnvFileSize, file.size());
        PutSection(file, kEnvItemListOffset, EncodeItemList({{{{3, 0, 1}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {5, 0, 0}}}}));
        EnvOwner owner = DefaultOwner();
        CopyFieldText(owner.szPicture, u"\\my documents\\me.bmp");
        owner.nPictureSize = c.size;
        owner.bPictureLeft = c.left;
        owner.bFrame = c.frame;
        owner.crFrame = ColorOf(kFrame);
        CopyFieldText(owner.szText, c.text);
        PutSection(file, kEnvOwnerOffset, EncodeOwner(owner));
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, file));
        Emu({"stop"});
        Emu({"boot"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Surface today = ComposeDeviceScreen();
        HANDLE tunewell = StartTunewell(u"-NOREFRESH");
        Tab(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Surface page = ComposeDeviceScreen();
        const std::string n = std::to_string(&c - cases);
        EXPECT_TRUE(SavePng(today, kSnapshots / ("tunewell-owner-today-" + n + ".png")));
        EXPECT_TRUE(SavePng(page, kSnapshots / ("tunewell-owner-page-" + n + ".png")));
        Emu({"press", "2"});
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tunewell, 20000));
        CloseHandle(tunewell);

        // The section's height from the preview box, whose bottom edge is black.
        int height = 1;
        while (height < 101 && page.Get(kPageX + 2, kPageY + height) != 0)
            ++height;
        ++height;
        ASSERT_LE(height, 100);
        // The first pixel of the picture or its frame, in the section and on the Today screen.
        auto first = [&](const Surface& screen, int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    if (screen.Get(x, y) == (c.frame ? kFrame : kPicture))
                        return POINT {x - x0, y - y0};
            return POINT {-1, -1};
        };
        const POINT inPage = first(page, kPageX, kPageY, 236, height);
        const POINT onToday = first(today, 0, 0, 240, 320);
        ASSERT_GE(inPage.x, 0);
        ASSERT_GE(onToday.x, 0);
        const int todayX = onToday.x - inPage.x, todayY = onToday.y - inPage.y;
        ASSERT_TRUE(today.Contains(todayX, todayY) && today.Contains(todayX + 235, todayY + height - 1));
        // The Today screen's background changes from row to row; nothing is drawn at x 1.
        auto todayFill = [&](int y) { return today.Get(todayX + 1, todayY + y); };
        // The text's coverage of a pixel, from its green part between the background and the
        // black ink; the two screens' backgrounds differ, so rounding may move it by a step or two.
        auto coverage = [](uint32_t pixel, uint32_t fill) {
            const double g = (pixel >> 8) & 0xFF, background = (fill >> 8) & 0xFF;
            return background > 0 ? (background - g) / background : 0.0;
        };
        int differ = 0, picture = 0, ink = 0;
        std::string firstDifference;
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < 235; ++x) {
                const uint32_t p = page.Get(kPageX + x, kPageY + y), t = today.Get(todayX + x, todayY + y);
                const bool drawn = p == kPicture || p == 0x3060F0u || p == kFrame;
                const double cp = coverage(p, kPageFill), ct = coverage(t, todayFill(y));
                picture += drawn;
                ink += !drawn && cp > 0.5;
                if (drawn ? p == t : std::abs(cp - ct) <= 0.04)
                    continue;
                char text[64];
                std::snprintf(text, sizeof text, " %d,%d %06x/%06x", x, y, p, t);
                if (differ++ < 5)
                    firstDifference += text;
            }
        EXPECT_EQ(0, differ) << "at" << firstDifference << " of the section (page/Today)";
        EXPECT_GT(picture, 300);
        EXPECT_GT(ink, 50);
    }
}

} // namespace
