// Stacking the shown panels: heights, separators with pen B, tap dispatch, the schedule panel's
// computed height.
#include <gtest/gtest.h>

#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

// Checks how shown panels stack: the total height reported to the host, the separator between
// panels, and the way a tap is translated into the panel under it. Each test writes settings,
// starts the item and reads the height from m_record or the lines from the display list. Every
// panel adds its own height plus one row, and that row holds the separator when another panel
// follows. ShowOnly hides all entries except the given kinds and leaves their order alone, because
// the order of the list decides the stacking.
void ShowOnly(EnvSettings& s, std::initializer_list<int> kinds)
{
    // The list keeps the default order 3, 2, 4, 5, 1.
    for (EnvItemEntry& entry : s.items.entries) {
        entry.bShown = 0;
        for (int kind : kinds)
            if (entry.nKind == kind)
                entry.bShown = 1;
    }
}

TEST_F(ItemTest, OnlyTheWeatherPanelGivesHeight43AndNoSeparator)
{
    WriteSettings([](EnvSettings& s) { ShowOnly(s, {2}); });
    ASSERT_NE(nullptr, Start());
    // 42 for the weather panel plus its one closing row.
    EXPECT_EQ(43u, m_record.cyp);
    EXPECT_TRUE(Paint()->Lines().empty());
}

TEST_F(ItemTest, SecondPanelSitsBelowTheFirstWithASeparatorAndGetsTapsInItsOwnCoordinates)
{
    // Weather (42) above the schedule panel.
    WriteSettings([](EnvSettings& s) {
        // The first two entries are the shown ones, kind 2 above kind 1; the hidden ones add no
        // height.
        s.items.entries = {EnvItemEntry {2, 0, 1}, EnvItemEntry {1, 0, 1}, EnvItemEntry {3, 0, 0},
                           EnvItemEntry {4, 0, 0}, EnvItemEntry {5, 0, 0}};
        s.schedule.dwHeaderFlags = 0;
        s.schedule.bShowTasks = 0;
    });
    ASSERT_NE(nullptr, Start());
    // The schedule part is 19 for the header, 16 for one line, 1 below and 1 closing row, so the
    // window is 80 high.
    EXPECT_EQ(43u + 37u, m_record.cyp);
    const std::vector<DrawnLine> lines = Paint()->Lines();
    ASSERT_FALSE(lines.empty());
    // The separator leaves 5 pixels free on both sides of the 240 wide window.
    EXPECT_EQ(5, lines[0].points[0].x);
    EXPECT_EQ(42, lines[0].points[0].y);
    EXPECT_EQ(235, lines[0].points[1].x);
    EXPECT_EQ(42, lines[0].points[1].y);
    EXPECT_EQ(RGB(0x7B, 0x8C, 0xA5), lines[0].color);
    const DrawnText* date = m_drawn->FindText(u"2004년 6월 4일[금]");
    ASSERT_NE(nullptr, date) << m_drawn->Describe();
    EXPECT_EQ(3, date->pos.x);

    // y 50 is panel y 7 (50 - 43): inside the header line's hot spot, drawn 42 lower.
    m_drawn->Clear();
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 50));
    const std::vector<DrawnLine> feedback = m_drawn->Lines();
    ASSERT_EQ(2u, feedback.size());
    // R2_NOT inverts the pixels, so drawing the same lines a second time restores them.
    EXPECT_EQ(R2_NOT, feedback[0].rop2);
    EXPECT_EQ(1, feedback[0].points[0].x);        // x0 - 2
    EXPECT_EQ(42 + 2, feedback[0].points[0].y);
    m_drawn->Clear();
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 44));   // panel y 1: above every hot spot
    EXPECT_TRUE(m_drawn->Lines().empty());
}

TEST_F(ItemTest, WeatherAndOneLineAlarmStackTo61)
{
    WriteSettings([](EnvSettings& s) { ShowOnly(s, {2, 5}); });
    ASSERT_NE(nullptr, Start());
    // 43 for the weather panel and 18 for the alarm panel.
    EXPECT_EQ(61u, m_record.cyp);
    const std::vector<DrawnLine> lines = Paint()->Lines();
    // Two panels have one separator; none is drawn below the last.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(42, lines[0].points[0].y);
}

TEST_F(ItemTest, EmptySchedulePanelHeightFollowsTheFontSizeAndTheTaskBlock)
{
    // The line height follows the font size: 15, 16 or 18, giving 36, 37 and 39. With the task
    // block size 1 grows from 37 to 75, which is two more lines of 16 and 6 for the gap around the
    // separator.
    struct Case { int fontSize; int showTasks; DWORD height; };
    const Case cases[] = {
        {0, 0, 19 + 15 + 1 + 1}, {1, 0, 19 + 16 + 1 + 1}, {2, 0, 19 + 18 + 1 + 1},
        {7, 0, 19 + 16 + 1 + 1},            // other sizes use the normal line
        {1, 1, 19 + 3 * 16 + 6 + 1 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fontSize << " " << c.showTasks);
        ScheduleOnly(0, c.showTasks, c.fontSize, 1);
        ASSERT_NE(nullptr, Start());
        EXPECT_EQ(c.height, m_record.cyp);
        // The settings are read afresh by a new window, so each round starts its own.
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(ItemTest, TaskSeparatorFollowsTheAppointmentBlock)
{
    ScheduleOnly(0, 1, 1, 1);
    ASSERT_NE(nullptr, Start());
    const std::vector<DrawnLine> lines = Paint()->Lines();
    // The battery outline, then the separator below "예정된 약속 없음" (top 21, 14 high).
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(33, lines[1].points[0].x);
    EXPECT_EQ(21 + 14 + 3, lines[1].points[0].y);
    EXPECT_EQ(251, lines[1].points[1].x);
    EXPECT_NE(nullptr, m_drawn->FindText(u"예정된 약속 없음"));
}

TEST_F(ItemTest, SchedulePanelHeightCountsTwoLinesPerAppointment)
{
    ScheduleOnly(0, 0, 1, 2);
    // The nodes are added before Start, because the first query already computes the height from
    // the day lists. A range of 2 takes in both 4 and 5 June.
    m_pim.Add(2004, 6, 4, itemtest::Timed(1, u"회의", 2004, 6, 4, 14, 0, 15, 0));
    m_pim.Add(2004, 6, 5, itemtest::Timed(2, u"점심", 2004, 6, 5, 12, 0, 13, 0));
    ASSERT_NE(nullptr, Start());
    // Two appointments of two lines each: 19 + 64 + 2 = 85.
    EXPECT_EQ(19u + 4 * 16 + 1 + 1, m_record.cyp);
}

} // namespace
