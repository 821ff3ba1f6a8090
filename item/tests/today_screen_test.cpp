// The built item on the device's Today screen with every panel: a default settings file, a full
// set of sections, and the weather strip filled by Skyfetch from a loopback weather server after
// the sync tap. With NOONVIEW_SNAPSHOTS set to a folder, each screen is also saved there as PNG.
#include <cstdlib>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/fs/file_api.h"
#include "device/platform/tests/picture_files.h"
#include "device/reg/registry.h"
#include "device/sys/program_image.h"
#include "device/testing/child_process.h"
#include "device/today/today_shell.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "item/tests/item_host.h"
#include "settings/envfile/env_file.h"
#include "tools/stand-ins/device_programs.h"
#include "weather/skyfetch_settings.h"

namespace {

using itemtest::ItemTest;

constexpr const char16_t* kPathKey = u"Software\\Varnow\\Noonlit\\Path";
// Serves both as the place where the updater is linked and as the "WUDT" value, so the item finds
// the program where the test put it.
constexpr const char16_t* kSkyfetch = u"\\Program Files\\Noonlit\\Skyfetch.exe";

// Fixture that runs the built item library inside the Today shell instead of creating the item
// window directly. SetUp() puts the programs and libraries in place and registers the item, Show()
// starts the shell and records the item's window, and Repaint() makes it draw again in full.
// Settings and registry values that a test needs must be written before Show(), as the shell loads
// the item there.
class TodayScreenTest : public ItemTest {
protected:
    // The base fixture is set up first. A failed ASSERT here makes the test framework skip the
    // test body but still run TearDown().
    void SetUp() override
    {
        ItemTest::SetUp();
        std::ostringstream err;
        ASSERT_TRUE(InstallDevicePrograms(err)) << err.str();
        ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Noonview.dll", NOONVIEW_LIBRARY));
        ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Pimvale.dll", PIMVALE_LIBRARY));
        itemtest::CreateOutlookDatabases();
        const std::u16string dll = u"\\Program Files\\Noonlit\\Noonview.dll";
        // The size is in bytes and includes the terminating null: 35 characters give (35 + 1) * 2
        // = 72.
        itemtest::SetItemValue(u"DLL", REG_SZ, dll.c_str(), static_cast<DWORD>((dll.size() + 1) * 2));
        const DWORD four = 4, one = 1, zero = 0;
        itemtest::SetItemValue(u"Type", REG_DWORD, &four, 4);
        itemtest::SetItemValue(u"Enabled", REG_DWORD, &one, 4);
        itemtest::SetItemValue(u"Order", REG_DWORD, &zero, 4);
    }

    void TearDown() override
    {
        // The shell goes before the base fixture's state that the item runs on. The picture test
        // has already stopped it by then, so this can be a second call.
        Today::StopShell();
        ItemTest::TearDown();
    }

    // The shell with the item; what the item draws from then on.
    std::shared_ptr<DisplayList> Show()
    {
        // EXPECT is used because the ASSERT macros cannot appear in a function that returns a
        // value.
        EXPECT_NE(nullptr, Today::StartShell(nullptr));
        itemtest::PumpAndPaint();
        const std::vector<Today::ShownItem> shown = Today::ShownItems();
        EXPECT_EQ(1u, shown.size());
        // An empty list lets the caller's own checks fail, where a null pointer would crash them.
        if (shown.empty())
            return std::make_shared<DisplayList>();
        m_shown = shown[0].hwnd;
        // Recording starts after the first paint, and the repaint below then draws everything
        // once. Tests that count texts or lines depend on getting one full drawing.
        auto drawn = RecordWindow(m_shown);
        Repaint();
        return drawn;
    }

    void Repaint()
    {
        InvalidateRect(m_shown, nullptr, TRUE);
        itemtest::PumpAndPaint();
    }

    HWND m_shown = nullptr;
};

TEST_F(TodayScreenTest, DefaultSettingsFileShowsFiveDrawnPanels)
{
    const auto drawn = Show();
    const char16_t* const texts[] = {u"  소유자 정보를 설정합니다.", u"0[일]", u"설정된 '바로가기'가 없습니다",
                                     u"다음 알람이 없습니다", u"2004년 6월 4일[금]", u"예정된 약속 없음"};
    for (const char16_t* text : texts)
        EXPECT_NE(nullptr, drawn->FindText(text)) << WideToUtf8(text) << "\n" << drawn->Describe();
    // Order 3, 2, 4, 5, 1: owner 21, weather 42, shortcuts 21, alarm 17, then the schedule.
    EXPECT_EQ(4, drawn->FindText(u"  소유자 정보를 설정합니다.")->pos.y);
    // The text sits 4 pixels below the top of its panel, which starts after the owner and weather
    // panels: 21 + 42 + 4 = 67.
    EXPECT_EQ(21 + 42 + 4, drawn->FindText(u"설정된 '바로가기'가 없습니다")->pos.y);
    EXPECT_EQ(21 + 42 + 21 + 2, drawn->FindText(u"다음 알람이 없습니다")->pos.y);
    size_t separators = 0;
    // A separator is a line of two points running from x 5 to x 235, which leaves out other
    // recorded lines. Five panels have four separators between them.
    for (const DrawnLine& line : drawn->Lines())
        separators += line.points.size() == 2 && line.points[0].x == 5 && line.points[1].x == 235;
    EXPECT_EQ(4u, separators);
    itemtest::SaveSnapshot("today-default.png");
}

TEST_F(TodayScreenTest, EveryPanelFilledWithPicturesOnEitherSide)
{
    CreateDirectoryW(u"\\My Documents", nullptr);
    // A disc on a two-coloured ground, off-square at 64 by 48, so a wrong scale or a flipped
    // picture shows in the snapshot.
    const std::vector<uint8_t> jpeg = picturetest::MakeJpeg(64, 48, [](int x, int y) {
        const int dx = x - 32, dy = y - 24;
        return dx * dx + dy * dy < 300 ? 0xF0B040u : (y < 30 ? 0x80B0E0u : 0x50A050u);
    });
    HANDLE file = CreateFileW(u"\\My Documents\\owner.jpg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, jpeg.data(), static_cast<DWORD>(jpeg.size()), &written, nullptr));
    CloseHandle(file);
    itemtest::SetUserDword(u"Software\\Varnow\\Chimewell", u"NOID1", 0);
    // Both sides are tried in one test; each round writes the settings anew and starts the shell
    // again to load them.
    for (int left : {1, 0}) {
        SCOPED_TRACE(left);
        WriteSettings([&](EnvSettings& s) {
            CopyFieldText(s.owner.szPicture, u"\\My Documents\\owner.jpg");
            s.owner.nPictureSize = 75;
            s.owner.bPictureLeft = left;
            CopyFieldText(s.owner.szText, u"홍길동\r\n010-1234-5678\r\n주워주시면 사례합니다");
            s.weather.nRegion = 1;
            const int types[] = {2, 4, 6, 9, 12};
            // The weekday follows from the date: 4 June is 5, a Friday, and (5 + i) % 7 wraps to 0
            // on Sunday the 6th and reaches 2 on Tuesday the 8th.
            for (int i = 0; i < 5; ++i)
                s.weather.days[i] = EnvWeatherDay {2004, 6, 4 + i, types[i], 15 + i, 24 + i, 10, 30, {}, (5 + i) % 7};
            // -1000 marks a missing temperature, which the strip shows as a dash.
            s.weather.days[2].nTempLow = -1000;
            s.shortcuts.nCount = 3;
            CopyFieldText(s.shortcuts.slots[0].szPath, u"\\Windows\\Daylark.exe");
            CopyFieldText(s.shortcuts.slots[1].szPath, u"\\Windows\\Chimewell.exe");
            CopyFieldText(s.shortcuts.slots[2].szPath, u"\\Windows\\fexplore.exe");
            s.alarm.bOneLine = 0;
        });
        const auto drawn = Show();
        EXPECT_NE(nullptr, drawn->FindText(u"홍길동")) << drawn->Describe();
        EXPECT_NE(nullptr, drawn->FindText(u"8[화]"));
        EXPECT_NE(nullptr, drawn->FindText(u"- "));
        EXPECT_EQ(2u, drawn->TextsContaining(u"다음 알람이 없습니다").size());
        itemtest::SaveSnapshot(left ? "today-panels-left.png" : "today-panels-right.png");
        // Stopped here so that the next round's Show() starts a fresh shell that reads the other
        // picture side.
        Today::StopShell();
    }
}

// The sync tap starts Skyfetch, which fetches the week from noonlit-weather serve on loopback,
// stores it and sends code 1090 when its window closes; the item then reads the week and repaints.
TEST_F(TodayScreenTest, SyncTapFetchesTheWeekFromTheWeatherServerAndRedrawsTheStrip)
{
    // Port 0 lets the system choose a free port, so the real number has to be read from the
    // server's first line.
    ChildProcess server({WEATHER_TOOL, "serve", "--port", "0", "--start", "2004-06-11"});
    ASSERT_TRUE(server.Started());
    const std::optional<std::string> listening = server.ReadLine();
    ASSERT_TRUE(listening && listening->find("listening on 127.0.0.1:") == 0) << listening.value_or("");
    // The port is whatever follows the last colon of that line.
    const std::u16string port = Utf8ToWide(listening->substr(listening->rfind(':') + 1));
    ASSERT_TRUE(WriteLinkFile(kSkyfetch, SKYFETCH_PROGRAM));
    // The updater's path and server settings are all in place before the tap that starts it.
    itemtest::SetUserString(kPathKey, u"WUDT", kSkyfetch);
    itemtest::SetUserString(kSkyfetchKey, u"WebHost", u"127.0.0.1");
    itemtest::SetUserString(kSkyfetchKey, u"WeatherHost", u"127.0.0.1");
    itemtest::SetUserDword(kSkyfetchKey, u"WeatherPort", static_cast<DWORD>(std::stoi(WideToUtf8(port))));

    const auto drawn = Show();
    // All five columns still show day zero, so any date found later must come from the fetch.
    ASSERT_EQ(5u, drawn->TextsContaining(u"0[일]").size()) << drawn->Describe();
    // The owner panel's 21 pixels and its extra pixel above the weather panel; the sync mark.
    SendMessageW(m_shown, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 22 + 30));
    bool redrawn = false;
    // Waits up to 2000 rounds of 10 milliseconds, about 20 seconds plus painting. The messages
    // have to be pumped on this thread, or the item could not handle the updater's code and
    // repaint.
    for (int i = 0; i < 2000 && !redrawn; ++i) {
        itemtest::PumpAndPaint();
        redrawn = drawn->FindText(u"11[금]") != nullptr;
        if (!redrawn)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(redrawn) << drawn->Describe() << ReadDeviceLog("process");
    // The first day was found by the loop above; these are the other four of the week that starts
    // on 11 June.
    for (const char16_t* day : {u"12[토]", u"13[일]", u"14[월]", u"15[화]"})
        EXPECT_NE(nullptr, drawn->FindText(day)) << WideToUtf8(day);
    itemtest::SaveSnapshot("today-weather-synced.png");
}

} // namespace
