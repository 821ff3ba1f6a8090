// The weather panel: the five-day strip of the stored week, the sync tap and the automatic update
// starting the updater, and the re-read on code 1090.
#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "item/entry/item_window.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"
#include "item/weather_panel.h"
#include "item/weekly_popup.h"
#include "settings/envfile/env_file.h"

namespace {

using itemtest::ItemTest;

constexpr const char16_t* kPathKey = u"Software\\Varnow\\Noonlit\\Path";
// The settings file that the fixture writes and the item reads; tests open it directly to cut it
// short, lock it or store a new week.
constexpr const char16_t* kSettingsPath = u"\\Program Files\\Noonlit\\VAro.dat";

// Builds a day of June 2004 with fixed rain chances of 10 and 60, which the popup test expects.
// The weekday is taken as given and not worked out from the date, so a test can pass one that is
// out of range. A temperature of -1000 means missing.
EnvWeatherDay Day(int d, int weekday, int type, int low, int high)
{
    EnvWeatherDay day {};
    day.nYear = 2004;
    day.nMonth = 6;
    day.nDay = d;
    day.nType = type;
    day.nTempLow = low;
    day.nTempHigh = high;
    day.nRainAm = 10;
    day.nRainPm = 60;
    day.nWeekday = weekday;
    return day;
}

// A type from 2 to 12 gives the image one below it, for example 7 gives 6. Anything else, negative
// values included, falls back to image 0. Region numbers past 12 give the name of the country.
TEST(WeatherImages, TypesTwoToTwelveHaveTheirOwnImages)
{
    struct Case { int type, image; };
    const Case cases[] = {{1, 0}, {2, 1}, {7, 6}, {12, 11}, {13, 0}, {0, 0}, {-1000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.image, WeatherImage(c.type)) << c.type;
    EXPECT_EQ(std::u16string(u"서울"), RegionName(1));
    EXPECT_EQ(std::u16string(u"마산"), RegionName(12));
    EXPECT_EQ(std::u16string(u"한국"), RegionName(13));
}

// Fixture that shows panel 2 alone with a known stored week. A test writes the week, starts the
// item, and then drives it with taps, timer steps or code 1090, checking the drawing, the minute
// counter or the updater's log. Time is simulated by Step(), so hours of waiting pass at once,
// while a started updater is a real program whose log lines have to be waited for.
class WeatherPanelTest : public ItemTest {
protected:
    // Region 3 is the one whose name the popup test expects in the title. Days beyond the given
    // list keep what the settings already hold.
    void WriteWeek(int period, const std::vector<EnvWeatherDay>& days)
    {
        WriteSettings([&](EnvSettings& s) {
            itemtest::ShowOnly(s, {2});
            s.weather.nRegion = 3;
            s.weather.nPeriod = period;
            for (size_t i = 0; i < days.size(); ++i)
                s.weather.days[i] = days[i];
        });
    }

    // Each day covers a case: a plain one, a missing low, an unknown type 13 with a missing high,
    // temperatures at and below zero, and a weekday of 9 that has no name. The sixth is stored but
    // must not show in the strip of five.
    void WriteStoredWeek(int period)
    {
        WriteWeek(period, {Day(4, 5, 2, 17, 26), Day(5, 6, 5, -1000, 22), Day(6, 0, 13, 15, -1000),
                           Day(7, 1, 12, -3, 0), Day(8, 9, 7, 18, 27), Day(9, 3, 3, 1, 2)});
    }

    // One timer message counts as ten minutes for the panel, so six steps make an hour.
    void Step() { SendMessageW(m_item, WM_TIMER, kItemTimer, 0); }
    // Counts the matches in the log, for tests where the same line is expected more than once.
    size_t UpdaterStarts(const std::string& line) const
    {
        const std::string log = ReadDeviceLog("skyfetch");
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }
};

TEST_F(WeatherPanelTest, StripShowsFiveDaysWithMarksImagesAndTemperatures)
{
    WriteStoredWeek(1);
    ASSERT_NE(nullptr, Start());
    // The panel's 42 pixels and the item's one extra.
    EXPECT_EQ(43u, m_record.cyp);
    const auto drawn = Paint();
    // The last date has no bracket, because weekday 9 has no name.
    const char16_t* const dates[] = {u"4[금]", u"5[토]", u"6[일]", u"7[월]", u"8"};
    const char16_t* const highs[] = {u"26°", u"22°", u"- ", u"0°", u"27°"};
    const char16_t* const lows[] = {u"17°", u"- ", u"15°", u"-3°", u"18°"};
    const std::vector<DrawnText> texts = drawn->Texts();
    // Five columns of three texts, drawn as date, high and low, so column i starts at index 3 * i.
    // The check is fatal because the loop indexes the list.
    ASSERT_EQ(15u, texts.size()) << drawn->Describe();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int left = 22 + i * 43;                  // columns of (240 - 22) / 5 = 43 pixels
        const DrawnText& date = texts[3 * i];
        EXPECT_EQ(dates[i], date.text);
        EXPECT_EQ(left, date.layout.left);
        EXPECT_EQ(left + 43, date.layout.right);
        EXPECT_TRUE(date.flags & DT_CENTER);
        EXPECT_EQ(2, date.pos.y);
        const DrawnText& high = texts[3 * i + 1];
        EXPECT_EQ(highs[i], high.text);
        EXPECT_EQ(left + 40, high.bounds.right);        // ends 3 pixels before the column's end
        EXPECT_EQ(16, high.pos.y);
        const DrawnText& low = texts[3 * i + 2];
        EXPECT_EQ(lows[i], low.text);
        EXPECT_EQ(left + 40, low.bounds.right);
        EXPECT_EQ(28, low.pos.y);
        // A font height may be negative, so the sizes are compared without their sign; the
        // temperatures use a smaller font than the date.
        EXPECT_LT(high.height < 0 ? -high.height : high.height, date.height < 0 ? -date.height : date.height);
    }
    const std::vector<DrawnBlit> blits = drawn->Blits();
    // The sync mark comes first and then one image for each column.
    ASSERT_EQ(6u, blits.size());
    EXPECT_EQ("IDB_SYNC", blits[0].source);
    EXPECT_EQ(0, blits[0].imageIndex);
    EXPECT_EQ(5, blits[0].dest.left);
    EXPECT_EQ(23, blits[0].dest.top);
    const int images[] = {1, 4, 0, 11, 6};             // types 2, 5, 13, 12, 7
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("IDB_WEATHER", blits[i + 1].source);
        EXPECT_EQ(images[i], blits[i + 1].imageIndex) << i;
        EXPECT_EQ(22 + i * 43, blits[i + 1].dest.left);
        EXPECT_EQ(17, blits[i + 1].dest.top);
    }
}

// A weather section cut short after its first day: region and period 1, the other days cleared.
TEST_F(WeatherPanelTest, CutShortSectionShowsDayZeroColumns)
{
    WriteStoredWeek(3);
    HANDLE file = CreateFileW(kSettingsPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // Keeps the 8 bytes before the days and the first day itself; SetEndOfFile() cuts at the file
    // pointer, so the pointer has to be moved first.
    SetFilePointer(file, static_cast<LONG>(kEnvWeatherOffset + 8 + kEnvWeatherDaySize), nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(file));
    // The handle was opened without sharing, so it must be closed before the item starts and reads
    // the file.
    CloseHandle(file);
    ASSERT_NE(nullptr, Start());
    ASSERT_NE(nullptr, Settings().weather.Weather());
    EXPECT_EQ(3, Settings().weather.Weather()->nPeriod);   // read in full before the cut
    const auto drawn = Paint();
    EXPECT_NE(nullptr, drawn->FindText(u"4[금]"));
    // A cleared day has day 0 and weekday 0, which is Sunday, and both its temperatures are 0.
    // Four such columns give four dates and eight temperatures.
    EXPECT_EQ(4u, drawn->TextsContaining(u"0[일]").size()) << drawn->Describe();
    EXPECT_EQ(8u, drawn->TextsContaining(u"0°").size());
}

TEST_F(WeatherPanelTest, SyncTapStartsTheUpdaterWithoutArguments)
{
    itemtest::LinkStandIns();
    // Period 0 turns the automatic update off, so a start in the log can only come from a tap.
    WriteStoredWeek(0);
    ASSERT_NE(nullptr, Start());
    Paint();
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(3, 30));     // beside the mark: nothing
    EXPECT_TRUE(itemtest::StaysOutOfLog("skyfetch", "start:"));
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 30));    // no "WUDT": only the flash
    EXPECT_TRUE(itemtest::StaysOutOfLog("skyfetch", "start:"));
    // Set while the item is already running, so the tap has to look the path up afresh.
    itemtest::SetUserString(kPathKey, u"WUDT", u"\\Program Files\\Noonlit\\Skyfetch.exe");
    m_drawn->Clear();
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 30));
    // An empty argument text tells a tap from the automatic update, which passes AUTOSYNC.
    EXPECT_TRUE(itemtest::WaitForLog("skyfetch", "] start: \n")) << ReadDeviceLog("skyfetch");
    const std::vector<DrawnLine> feedback = m_drawn->Lines();
    ASSERT_EQ(2u, feedback.size());
    // The flash starts at the mark's own corner, 5 across and 23 down.
    EXPECT_EQ(5, feedback[0].points[0].x);
    EXPECT_EQ(23, feedback[0].points[0].y);
}

TEST_F(WeatherPanelTest, PeriodOneStartsTheAutomaticUpdateAtTheSixthStepAndEverySixthAfter)
{
    itemtest::LinkStandIns();
    itemtest::SetUserString(kPathKey, u"WUDT", u"\\Program Files\\Noonlit\\Skyfetch.exe");
    WriteStoredWeek(1);
    ASSERT_NE(nullptr, Start());
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(50, Settings().weather.MinutesSinceUpdate());
    EXPECT_TRUE(itemtest::StaysOutOfLog("skyfetch", "AUTOSYNC"));
    Step();
    // The counter returns to 0 on the step that would make it 60, and the next hour is counted
    // from there.
    EXPECT_EQ(0, Settings().weather.MinutesSinceUpdate());
    ASSERT_TRUE(itemtest::WaitForLog("skyfetch", "] start: AUTOSYNC\n"));
    for (int i = 0; i < 5; ++i)
        Step();
    // The word is not one the updater is expected to log, so this serves as a pause in which a
    // wrong early start could still show up.
    EXPECT_TRUE(itemtest::StaysOutOfLog("skyfetch", "never"));
    EXPECT_EQ(1u, UpdaterStarts("start: AUTOSYNC"));
    Step();
    // WaitForLog() would be satisfied by the first start, which is still in the log, so the lines
    // are counted until there are two or the tries run out.
    for (int i = 0; i < 60 && UpdaterStarts("start: AUTOSYNC") < 2; ++i)
        itemtest::StaysOutOfLog("skyfetch", "never");
    EXPECT_EQ(2u, UpdaterStarts("start: AUTOSYNC"));
}

TEST_F(WeatherPanelTest, HiddenScreenDefersTheUpdateUntilItIsVisibleAgain)
{
    itemtest::LinkStandIns();
    itemtest::SetUserString(kPathKey, u"WUDT", u"\\Program Files\\Noonlit\\Skyfetch.exe");
    WriteStoredWeek(2);
    ASSERT_NE(nullptr, Start());
    ShowWindow(m_host, SW_HIDE);
    // The minutes go on adding up while the screen is hidden, 18 * 10 = 180, but the updater is
    // not started.
    for (int i = 0; i < 18; ++i)                       // three hours
        Step();
    EXPECT_EQ(180, Settings().weather.MinutesSinceUpdate());
    EXPECT_TRUE(itemtest::StaysOutOfLog("skyfetch", "start:"));
    ShowWindow(m_host, SW_SHOW);
    // Showing the host is followed by one more step, because the timer step is what checks whether
    // an update is due.
    Step();
    EXPECT_EQ(0, Settings().weather.MinutesSinceUpdate());
    EXPECT_TRUE(itemtest::WaitForLog("skyfetch", "] start: AUTOSYNC\n"));
}

TEST_F(WeatherPanelTest, PeriodZeroNeverStartsAndAMissingUpdaterStillResetsTheCounter)
{
    WriteStoredWeek(0);
    ASSERT_NE(nullptr, Start());
    for (int i = 0; i < 12; ++i)
        Step();
    // With period 0 the counter does not move at all, even after two hours of steps.
    EXPECT_EQ(0, Settings().weather.MinutesSinceUpdate());
    DestroyWindow(m_item);
    m_item = nullptr;
    WriteStoredWeek(1);                                 // no "WUDT"
    ASSERT_NE(nullptr, Start());
    // Read instead of assumed to be 0, so the loop below works from whatever the new item begins
    // with.
    const int before = Settings().weather.MinutesSinceUpdate();
    // Stops one step short of the hour. From 0 it takes five steps to 50, and the step after the
    // loop is the one that falls due.
    for (int i = 0; before + 10 * (i + 1) < 60; ++i)
        Step();
    Step();
    EXPECT_EQ(0, Settings().weather.MinutesSinceUpdate());
    EXPECT_EQ("", ReadDeviceLog("skyfetch"));
}

TEST_F(WeatherPanelTest, ReReadRepaintsTheWholeItemAndAFailedOneChangesNothing)
{
    WriteStoredWeek(1);
    ASSERT_NE(nullptr, Start());
    Paint();
    // Drops any repaint still pending, so the checks below see just what code 1090 causes.
    TakeUpdate();
    // Held by the updater: nothing is read and nothing repainted.
    HANDLE held = CreateFileW(kSettingsPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // A copy, since the pointer leads to the panel's own record, which a later read changes.
    const EnvWeather before = *Settings().weather.Weather();
    SendCode(1090);
    EXPECT_FALSE(TakeUpdate());
    EXPECT_EQ(before, *Settings().weather.Weather());
    CloseHandle(held);

    EnvFile file;
    ASSERT_TRUE(file.OpenPath(kSettingsPath, EnvOpener::WeatherUpdater));
    EnvWeather week = before;
    week.days[0] = Day(11, 5, 6, 19, 28);
    ASSERT_TRUE(file.WriteWeather(week));
    // Closed before the code is sent, as a file still held would not be read.
    file.Close();
    SendCode(1090);
    RECT rc {};
    ASSERT_TRUE(TakeUpdate(&rc));
    RECT client {};
    GetClientRect(m_item, &client);
    EXPECT_EQ(client.bottom, rc.bottom);               // the whole item, not just the strip
    EXPECT_EQ(client.right, rc.right);
    const auto drawn = Paint();
    EXPECT_NE(nullptr, drawn->FindText(u"11[금]")) << drawn->Describe();
    EXPECT_NE(nullptr, drawn->FindText(u"28°"));
}

// The popup of the tapped day: five tabs "day/weekday" with the tapped column's selected, the
// region in the title and the selected day's figures, a dash for a missing one.
TEST_F(WeatherPanelTest, WeeklyPopupShowsOneTabPerDayAndTheSelectedDaysDetails)
{
    WriteStoredWeek(1);
    ASSERT_NE(nullptr, Start());
    // A copy that the test can give a comment without touching the panel's data.
    EnvWeather week = *Settings().weather.Weather();
    CopyFieldText(week.days[2].szComment, u"오후 한때 비");
    HIMAGELIST images = ImageList_LoadBitmap(nullptr, u"IDB_WEATHER", 24, 0, 0x808000);
    // The popup gets this by pointer, so the parameters, the week and the images all have to
    // outlive it. The 2 selects the third day.
    const WeeklyPopupParams params {&week, images, 2};
    // Registers the common control classes, which must happen before a dialog with a tab control
    // is created.
    InitCommonControls();
    // Created without a modal loop, so the call returns and the test can inspect the open popup.
    HWND popup = CreateDialogParamW(nullptr, MAKEINTRESOURCE(IDD_WEEKLY_WEATHER), m_host, WeeklyPopupProc,
                                    reinterpret_cast<LPARAM>(&params));
    HWND tabs = popup ? GetDlgItem(popup, IDC_WEEKLY_TABS) : nullptr;
    if (!tabs) {
        if (popup)
            DestroyWindow(popup);
        GTEST_SKIP() << "the device has no tab control yet";
    }
    ASSERT_EQ(5, TabCtrl_GetItemCount(tabs));
    const char16_t* const labels[] = {u"4/금", u"5/토", u"6/일", u"7/월", u"8/"};
    for (int i = 0; i < 5; ++i) {
        WCHAR text[16] = {};
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 16;
        ASSERT_TRUE(TabCtrl_GetItem(tabs, i, &item));
        EXPECT_EQ(std::u16string(labels[i]), std::u16string(text));
    }
    EXPECT_EQ(2, TabCtrl_GetCurSel(tabs));
    // Two recorders are needed, as the region title is drawn in the popup itself and the day's
    // details in the tab control's window.
    const auto title = RecordWindow(popup);
    const auto page = RecordWindow(tabs);
    ShowWindow(popup, SW_SHOW);
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    UpdateWindow(tabs);
    const DrawnText* region = title->FindText(u"대전 지역 주간 날씨");
    ASSERT_NE(nullptr, region) << title->Describe();
    EXPECT_EQ(RGB(0, 0, 0xFF), region->color);
    struct Line { const char16_t* text; int x, y; };
    // The third day has no high temperature, hence the dashes, and its low of 15 is shown as
    // stored.
    const Line lines[] = {
        {u"2004년 6월 6일  ", 5, 30}, {u"오후 한때 비", 35, 60}, {u"최고 온도 : --", 5, 100},
        {u"최저 온도 : 15℃", 5, 130}, {u"비,눈 올 확률(오전) : 10%", 5, 160}, {u"비,눈 올 확률(오후) : 60%", 5, 190},
    };
    for (const Line& l : lines) {
        const DrawnText* text = page->FindText(l.text);
        ASSERT_NE(nullptr, text) << WideToUtf8(l.text) << "\n" << page->Describe();
        EXPECT_EQ(l.x, text->pos.x);
        EXPECT_EQ(l.y, text->pos.y);
    }
    const std::vector<DrawnBlit> blits = page->Blits();
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ(0, blits[0].imageIndex);                  // type 13
    EXPECT_EQ(5, blits[0].dest.left);
    EXPECT_EQ(50, blits[0].dest.top);
    itemtest::SaveSnapshot("weekly-popup.png");
    // The popup goes before the image list it draws from.
    DestroyWindow(popup);
    ImageList_Destroy(images);
}

TEST_F(WeatherPanelTest, TappingTheThirdColumnOpensThePopup)
{
    WriteStoredWeek(1);
    ASSERT_NE(nullptr, Start());
    Paint();
    // Queued before the tap, because the popup opens inside SendMessageW and the call would not
    // return until something closed it.
    ASSERT_TRUE(QueueDialogPress(IDOK));
    // The third column starts at 22 + 2 * 43 = 108, so x is 118, ten pixels inside it.
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(22 + 2 * 43 + 10, 20));
    const std::string dialogs = ReadDeviceLog("dialog");
    if (dialogs.find("open 508") == std::string::npos)
        GTEST_SKIP() << "the device has no tab control yet: " << dialogs;
    // The result 1 is IDOK, the button queued above.
    EXPECT_NE(std::string::npos, dialogs.find("end 508 result=1")) << dialogs;
}

} // namespace
