// The item's entry and refresh protocol with its host: the refresh query, the time check, the
// ten-minute timer, the codes of "MSGVARNOWAPP", Pimvale's notices and the unload.
#include <gtest/gtest.h>

#include "device/sys/device_clock.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/win/window_api.h"
#include "item/entry/item_window.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

// Drives the item from the host's side and checks what it answers and what it asks of the Pimvale
// link. Start creates the window and uses up the first redraw answer, so later queries return 1
// only for a new reason: time passed, the timer, a notice or a code. TakeUpdate tells apart the
// changes that the item repaints by itself. The fake's call log gives the order of library calls.
// A disabled record, as here, must end before any class, window or library call is made.
TEST_F(ItemTest, DisabledItemGetsNoWindowAndNoClass)
{
    m_record.fEnabled = FALSE;
    EXPECT_EQ(nullptr, Start());
    WNDCLASSW wc {};
    EXPECT_FALSE(GetClassInfoW(nullptr, u"NOONLIT", &wc));
    EXPECT_TRUE(m_pim.calls.empty());
}

TEST_F(ItemTest, WindowIsNamedForOtherProgramsAndStartsThePimLibrary)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    WCHAR text[32] = {};
    GetWindowTextW(m_item, text, 32);
    EXPECT_EQ(std::u16string(u"VARNOWSUN"), text);
    EXPECT_EQ(m_host, GetParent(m_item));
    ASSERT_FALSE(m_pim.calls.empty());
    EXPECT_EQ("Initialize", m_pim.calls[0]);
    EXPECT_EQ(0x13u, m_pim.env.dwKindMask);
    EXPECT_EQ(3u, m_pim.env.dwExtra);
    EXPECT_EQ(7u, m_pim.env.dwTskFlag);
    // The day passed at the start is empty; the current date follows through SetCurrDay.
    EXPECT_EQ(0, m_pim.env.nYear + m_pim.env.nMonth + m_pim.env.nDay);
    EXPECT_EQ(m_item, m_pim.window);
}

TEST_F(ItemTest, SecondEntryRegistersAfreshAndLoadsAgain)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    DestroyWindow(m_item);
    ASSERT_NE(nullptr, Start());
    // Terminate falls between the two starts, so the library is never initialised twice in a row.
    // The second start sends no SetCurrDay while the clock still stands on the same day.
    const std::vector<std::string> expected = {"Initialize", "SetCurrDay 2004-6-4", "Terminate", "Initialize"};
    EXPECT_EQ(expected, m_pim.calls);
}

TEST_F(ItemTest, FirstQueryAnswersRedrawWithTheTotalHeight)
{
    ScheduleOnly(4, 0, 1, 1);
    // Start is not used here, because it would swallow the first answer that is being checked.
    m_item = InitializeCustomItem(&m_record, m_host);
    ASSERT_NE(nullptr, m_item);
    EXPECT_EQ(1, Query());
    // Header 19, one line "예정된 약속 없음" of 14 + 2, 1 below; plus 1 for the panel.
    EXPECT_EQ(37u, m_record.cyp);
    EXPECT_EQ(0, Query());
}

TEST_F(ItemTest, RedrawsOnAnHourChangeAfterTenMinutesAndAtMidnight)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    struct Step { int day, hour, minute; LRESULT answer; };
    // Time counts from the last redraw and must exceed ten minutes: from 10:00, 10:10 is quiet and
    // 10:11 redraws, after which 10:21 is quiet again. At 11:00 the changed hour is enough, and at
    // 0:01 the new day.
    const Step steps[] = {
        {4, 10, 5, 0}, {4, 10, 10, 0}, {4, 10, 11, 1}, {4, 10, 21, 0}, {4, 11, 0, 1}, {4, 23, 59, 1},
        {5, 0, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.day << " " << s.hour << ":" << s.minute);
        SetNow(2004, 6, s.day, s.hour, s.minute);
        EXPECT_EQ(s.answer, Query());
    }
    EXPECT_EQ(5, Item().moment.nDay);
    EXPECT_EQ(0, Item().moment.nHour);
    // Weekdays count from Sunday as 0, so 6 is Saturday, 5 June 2004.
    EXPECT_EQ(6, Item().moment.nWeekday);
}

// A clock set back within the hour shows at the next query, not eleven minutes after the minute
// that was stored.
TEST_F(ItemTest, ClockSetBackWithinTheHourRedrawsAtOnce)
{
    ScheduleOnly(4, 0, 1, 1);
    SetNow(2004, 6, 4, 10, 40);
    ASSERT_NE(nullptr, Start());
    SetNow(2004, 6, 4, 10, 20);
    EXPECT_EQ(1, Query());
    EXPECT_EQ(20, Item().moment.nMinute);
    SetNow(2004, 6, 4, 10, 25);
    EXPECT_EQ(0, Query());
}

TEST_F(ItemTest, MidnightMovesTheLibrarysDayBeforeTheListsAreRead)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    // Forgets the calls made by Start, so the log begins with the ones caused by midnight.
    m_pim.calls.clear();
    m_pim.logDays = true;
    SetNow(2004, 6, 5, 0, 1);
    EXPECT_EQ(1, Query());
    ASSERT_GE(m_pim.calls.size(), 2u);
    // The library must know the new day before its lists are read, or they would be read against
    // the old one.
    EXPECT_EQ("SetCurrDay 2004-6-5", m_pim.calls[0]);
    EXPECT_EQ("AptDay 2004-6-5", m_pim.calls[1]);
}

TEST_F(ItemTest, TimerStepMakesTheNextQueryRedraw)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    // One second short of ten minutes, so the timer has not yet fired.
    AdvanceClock(599'000);
    Pump();
    EXPECT_EQ(0, Query());
    AdvanceClock(1'000);                 // 10:10, ten minutes: the time check stays quiet
    Pump();
    // The timer only leaves a request behind; this query answers and clears it, and the next one
    // is quiet.
    EXPECT_EQ(1, Query());
    EXPECT_EQ(0, Query());
}

TEST_F(ItemTest, PimNoticesOfAppointmentsTasksAndAnniversariesAskForARedraw)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    // Each answer uses up its request, so the 0 after a 1 also shows that nothing carried over
    // from the round before.
    const struct { UINT msg; LRESULT answer; } cases[] = {{0x5F5, 1}, {0x5F6, 1}, {0x5F7, 0}, {0x5F8, 1}, {0x5F9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        SendMessageW(m_item, c.msg, 0, 0);
        EXPECT_EQ(c.answer, Query());
    }
}

TEST_F(ItemTest, PlannerCodesStoreTheirOptionAndRepaint)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    const PlannerOptions& planner = Settings().schedule.Planner();
    // The pointer leads to the live option, so it is read after the code has been handled.
    struct Case { WPARAM code; LPARAM value; const int* option; };
    const Case cases[] = {
        {1083, 0, &planner.bTwelveHour}, {1084, 0, &planner.nPastAppointment},
        {1085, 0, &planner.bStrikeOut}, {1087, 2, &planner.nPrivateMode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TakeUpdate();
        SendCode(c.code, c.value);
        EXPECT_EQ(c.value, *c.option);
        RECT rc {};
        EXPECT_TRUE(TakeUpdate(&rc));
        EXPECT_EQ(0, rc.top);
        EXPECT_EQ(240, rc.right);
        // The item stores the option and repaints its whole width itself, without asking the host
        // for a redraw.
        EXPECT_EQ(0, Query());
    }
}

TEST_F(ItemTest, OtherCodesRefreshResetOrDoNothing)
{
    WriteSettings([](EnvSettings& s) {
        for (EnvItemEntry& entry : s.items.entries)
            entry.bShown = entry.nKind == 1 || entry.nKind == 5;
    });
    ASSERT_NE(nullptr, Start());
    TakeUpdate();
    struct Case { WPARAM code; bool repaint; LRESULT answer; bool reset; };
    // Codes 1088 and 1091 both repaint and make the next query answer 1, but only 1091 also has
    // the library reload its data.
    const Case cases[] = {
        {1086, false, 0, false}, {1088, true, 1, false}, {1089, false, 0, false},
        {1090, false, 0, false},            // the weather panel is hidden
        {1091, true, 1, true}, {1092, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_pim.calls.clear();
        SendCode(c.code);
        EXPECT_EQ(c.repaint, TakeUpdate());
        // Read before the query, which may make library calls of its own.
        EXPECT_EQ(c.reset, !m_pim.calls.empty() && m_pim.calls[0] == "ResetData 1");
        EXPECT_EQ(c.answer, Query());
        // Clears what the query may have left invalid, so the next code starts from a clean
        // window.
        TakeUpdate();
    }
}

TEST_F(ItemTest, ResetCodeIsIgnoredWhileTheSchedulePanelIsHidden)
{
    WriteSettings([](EnvSettings& s) {
        for (EnvItemEntry& entry : s.items.entries)
            entry.bShown = entry.nKind == 2;
    });
    ASSERT_NE(nullptr, Start());
    TakeUpdate();
    SendCode(1091);
    EXPECT_FALSE(TakeUpdate());
    EXPECT_EQ(0, Query());
    // The log was never cleared, so this also shows that the library is not even initialised while
    // the schedule panel is hidden.
    EXPECT_TRUE(m_pim.calls.empty());
}

TEST_F(ItemTest, ErasingAsksTheHostForItsWatermark)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    Paint();
    // Paint invalidates with erasing on, which leads to the watermark request. How often it is
    // sent is left open.
    EXPECT_GE(itemtest::g_watermarks, 1);
}

// Off a Pocket PC the item asks the host for no colours: separators are 2-pixel grey lines and
// the background is erased by the default handling, not the host's watermark.
TEST_F(ItemTest, OffPocketPcSeparatorsAreTwoPixelGreyAndErasingIsLeftToTheDefault)
{
    WriteSettings([](EnvSettings& s) { itemtest::ShowOnly(s, {2, 5}); });
    ASSERT_NE(nullptr, Start());
    struct Case { bool pocketPc; COLORREF color; int width; int watermarks; };
    const Case cases[] = {{true, RGB(0x7B, 0x8C, 0xA5), 1, 1}, {false, RGB(0x80, 0x80, 0x80), 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pocketPc);
        Item().pocketPc = c.pocketPc;
        LoadItem(m_item);
        const auto drawn = Paint();
        const std::vector<DrawnLine> lines = drawn->Lines();
        ASSERT_EQ(1u, lines.size());                    // the separator above the alarm panel
        EXPECT_EQ(c.color, lines[0].color);
        EXPECT_EQ(c.width, lines[0].width);
        itemtest::g_watermarks = 0;
        HDC hdc = GetDC(m_item);
        SendMessageW(m_item, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        ReleaseDC(m_item, hdc);
        EXPECT_EQ(c.watermarks, itemtest::g_watermarks);
    }
}

TEST_F(ItemTest, UnloadReleasesTheSchedulePanelAndTerminatesTheLibraryOnce)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    DestroyWindow(m_item);
    m_item = nullptr;
    UnloadItem();
    // The second unload finds nothing left to release, so Terminate appears once in the log.
    UnloadItem();
    const std::vector<std::string> expected = {"Initialize", "SetCurrDay 2004-6-4", "Terminate"};
    EXPECT_EQ(expected, m_pim.calls);
}

// The library itself, loaded as the host loads it.
TEST_F(ItemTest, LibraryExportsItsEntriesByOrdinalAndTheDaylightSwitch)
{
    ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Noonview.dll", NOONVIEW_LIBRARY));
    HMODULE module = LoadLibraryW(u"\\Program Files\\Noonlit\\Noonview.dll");
    ASSERT_NE(nullptr, module);
    // The entry is looked up by its ordinal 240 and not by a name.
    auto entry = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(GetProcAddressW(module, MAKEINTRESOURCE(240)));
    ASSERT_NE(nullptr, entry);
    EXPECT_NE(nullptr, GetProcAddressW(module, MAKEINTRESOURCE(241)));
    auto* useDst = reinterpret_cast<int*>(GetProcAddressW(module, u"g_bUseDST"));
    ASSERT_NE(nullptr, useDst);
    EXPECT_EQ(1, *useDst);

    TODAYLISTITEM record {};
    record.fEnabled = TRUE;
    // The record names the loaded library, unlike m_record, whose null stands for this program's
    // own code.
    record.hinstDLL = module;
    HWND hwnd = entry(&record, m_host);
    ASSERT_NE(nullptr, hwnd);
    // Sent directly, because Query works with m_item and m_record, which are not used here.
    EXPECT_EQ(1, SendMessageW(hwnd, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&record), 0));
    EXPECT_GT(record.cyp, 0u);
    // The window's procedure lies in the library, so the window has to go before the library is
    // freed.
    DestroyWindow(hwnd);
    EXPECT_TRUE(FreeLibrary(module));
}

} // namespace
