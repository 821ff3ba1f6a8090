// The appointment block: selection by the appointment range, the two lines of each appointment
// with their marks, the time texts in 24- and 12-hour form, private appointments, the hot-spot cap.
#include <gtest/gtest.h>

#include "device/gdi/gdi_api.h"
#include "device/gdi/gdi_objects.h"
#include "device/win/window_api.h"
#include "item/appointment_lines.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::AllDay;
using itemtest::ItemTest;
using itemtest::Span;
using itemtest::Timed;

// Sets date, hour and minute and nothing else. launch_test gives a CurrentMoment a sixth value, so
// a test that depends on that one must set it itself.
CurrentMoment At(int y, int m, int d, int h, int min)
{
    CurrentMoment now;
    now.nYear = y;
    now.nMonth = m;
    now.nDay = d;
    now.nHour = h;
    now.nMinute = min;
    return now;
}

// Keeps the order and any repeats of the selection, so comparing ids also checks sorting and that
// no appointment is listed twice.
std::vector<DWORD> Oids(const std::vector<const _stAptNode*>& selection)
{
    std::vector<DWORD> oids;
    for (const _stAptNode* node : selection)
        oids.push_back(node->dwOid);
    return oids;
}

// Keeps paint order, so an index into the result tells which mark was drawn first. Blits from
// other bitmaps, such as the bullets of IDB_HEADITEM, are left out.
std::vector<DrawnBlit> MarksOf(const DisplayList& list)
{
    std::vector<DrawnBlit> out;
    for (const DrawnBlit& blit : list.Blits())
        if (blit.source == "IDB_BITMAP_KINDICON")
            out.push_back(blit);
    return out;
}

// Range 1 covers the current day, so oid 4 on 5 June is absent at both moments.
TEST_F(ItemTest, TodayFromNowDropsTimedAppointmentsThatEndedBeforeNow)
{
    m_pim.Add(2004, 6, 4, Timed(1, u"아침", 2004, 6, 4, 9, 0, 10, 0));
    m_pim.Add(2004, 6, 4, Timed(2, u"점심", 2004, 6, 4, 13, 0, 14, 30));
    m_pim.Add(2004, 6, 4, Timed(3, u"오후", 2004, 6, 4, 15, 0, 16, 0));
    m_pim.Add(2004, 6, 5, Timed(4, u"내일", 2004, 6, 5, 9, 0, 10, 0));
    // The end minute still counts as running: oid 2 ends at 14:30 and is listed at 14:30, then
    // dropped one minute later.
    EXPECT_EQ((std::vector<DWORD> {2, 3}), Oids(SelectAppointments(m_pim, 1, At(2004, 6, 4, 14, 30))));
    EXPECT_EQ((std::vector<DWORD> {3}), Oids(SelectAppointments(m_pim, 1, At(2004, 6, 4, 14, 31))));
}

// Range 0 at 8:00: the all-day entry and the meeting running from 7:30 to 8:30 are listed without
// stopping the search. Oid 3 at 9:00 is the first that has not begun, so it closes the list and
// oid 4 stays out.
TEST_F(ItemTest, FirstFromNowEndsWithTheFirstTimedAppointmentNotBegun)
{
    m_pim.Add(2004, 6, 4, AllDay(1, u"창립기념일", 2004, 6, 4));
    m_pim.Add(2004, 6, 4, Timed(2, u"회의", 2004, 6, 4, 7, 30, 8, 30));
    m_pim.Add(2004, 6, 4, Timed(3, u"면담", 2004, 6, 4, 9, 0, 10, 0));
    m_pim.Add(2004, 6, 4, Timed(4, u"보고", 2004, 6, 4, 11, 0, 12, 0));
    EXPECT_EQ((std::vector<DWORD> {1, 2, 3}), Oids(SelectAppointments(m_pim, 0, At(2004, 6, 4, 8, 0))));
}

TEST_F(ItemTest, FirstFromNowLooksThirtyDaysAhead)
{
    EXPECT_TRUE(SelectAppointments(m_pim, 0, At(2004, 6, 4, 8, 0)).empty());
    // 4 June + 29 days is 3 July, the last day scanned; 4 July lies beyond.
    m_pim.Add(2004, 7, 4, Timed(2, u"늦은 약속", 2004, 7, 4, 9, 0, 10, 0));
    // The appointment beyond the limit is added first, while nothing nearer exists. If both were
    // there, the one on 3 July would end the list and hide a scan that runs too far.
    EXPECT_TRUE(SelectAppointments(m_pim, 0, At(2004, 6, 4, 8, 0)).empty());
    m_pim.Add(2004, 7, 3, Timed(1, u"먼 약속", 2004, 7, 3, 9, 0, 10, 0));
    EXPECT_EQ((std::vector<DWORD> {1}), Oids(SelectAppointments(m_pim, 0, At(2004, 6, 4, 8, 0))));
}

TEST_F(ItemTest, DayRangesListAMultiDayAppointmentOnce)
{
    const _stAptNode trip = Span(7, u"제주 출장", 2004, 6, 4, 9, 0, 2004, 6, 6, 18, 0);
    // FakePim::Add copies the node on each call, so the three days hold three nodes at different
    // addresses with oid 7. Listing the trip once therefore cannot rest on comparing pointers.
    for (int day : {4, 5, 6})
        m_pim.Add(2004, 6, day, trip);
    m_pim.Add(2004, 6, 4, Timed(1, u"끝난 회의", 2004, 6, 4, 8, 0, 9, 0));
    m_pim.Add(2004, 6, 5, Timed(2, u"토요일", 2004, 6, 5, 8, 0, 9, 0));
    m_pim.Add(2004, 6, 7, Timed(3, u"월요일", 2004, 6, 7, 8, 0, 9, 0));
    m_pim.Add(2004, 6, 11, Timed(4, u"금요일", 2004, 6, 11, 8, 0, 9, 0));
    const CurrentMoment now = At(2004, 6, 4, 10, 0);
    struct Case { int range; std::vector<DWORD> oids; };
    // At 10:00 on the 4th the meeting that ended at 9:00 is in no list. Range 2 adds the 5th;
    // range 3 gives the same ids because the 6th holds just another copy of the trip; range 4
    // reaches Monday the 7th. Oid 4 on the 11th is never reached, and 5, 7 and -1 select nothing.
    const Case cases[] = {
        {1, {7}}, {2, {7, 2}}, {3, {7, 2}}, {4, {7, 2, 3}}, {5, {}}, {7, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(c.oids, Oids(SelectAppointments(m_pim, c.range, now)));
    }
}

TEST_F(ItemTest, TimeLineTextsInTwentyFourAndTwelveHourForm)
{
    struct Case { _stAptNode node; int twelveHour; const char16_t* text; };
    // In 12-hour form hour 0 stays 0, 12 stays 12 and 13 becomes 1, while an end hour of 24 reads
    // as 12 in the morning half. Minutes are padded to two digits, hours are not. A span repeats
    // the date at its end and puts the half of the day in brackets before the hour. The location
    // follows in brackets when there is one.
    const Case cases[] = {
        {Timed(1, u"", 2004, 6, 4, 0, 5, 12, 10), 1, u"6/4 오전 0:05 - 오후 12:10"},
        {Timed(1, u"", 2004, 6, 4, 13, 0, 14, 30, u"회의실"), 1, u"6/4 오후 1:00 - 오후 2:30 (회의실)"},
        {Timed(1, u"", 2004, 6, 4, 9, 0, 10, 30, u"회의실"), 0, u"6/4 9:00 - 10:30 (회의실)"},
        {AllDay(1, u"", 2004, 6, 4, u"본사"), 1, u"6/4 하루종일 (본사)"},
        {AllDay(1, u"", 2004, 6, 4), 0, u"6/4 하루종일"},
        {Span(1, u"", 2004, 6, 4, 9, 0, 2004, 6, 6, 18, 5), 0, u"6/4 9:00 - 6/6 18:05"},
        {Span(1, u"", 2004, 6, 4, 9, 0, 2004, 6, 6, 18, 5), 1, u"6/4 (오전)9:00 - 6/6 (오후)6:05"},
        // An end at 24:00 is midnight, not noon.
        {Timed(1, u"", 2004, 6, 4, 23, 0, 24, 0), 1, u"6/4 오후 11:00 - 오전 12:00"},
        {Timed(1, u"", 2004, 6, 4, 23, 0, 24, 0), 0, u"6/4 23:00 - 24:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.twelveHour << " " << c.node.nStartHour);
        // The expected text is wrapped in a string so that characters are compared, not pointers.
        EXPECT_EQ(std::u16string(c.text), AppointmentTimeText(c.node, c.twelveHour, 0));
    }
}

TEST_F(ItemTest, AppointmentLinesCarryBulletMarksSubjectAndTimes)
{
    // The settings file and the day lists are made before Start, whose first query already sizes
    // the window from them.
    ScheduleOnly(0, 0, 1, 2);
    _stAptNode weekly = Timed(1, u"주간 회의", 2004, 6, 4, 14, 0, 15, 0, u"회의실");
    weekly.nRecurring = 1;
    // Three bits give three marks behind the subject, while nRecurring gives one in front of it,
    // so this appointment has four marks in all.
    weekly.dwMarks = 0x1 | 0x8 | 0x4;                   // reminder, recipients, note
    m_pim.Add(2004, 6, 4, weekly);
    m_pim.Add(2004, 6, 5, Span(2, u"워크숍", 2004, 6, 5, 9, 0, 2004, 6, 6, 17, 0));
    ASSERT_NE(nullptr, Start());
    const auto drawn = Paint();

    // Line 1 of the first appointment at y 21; its time line right below; the next at 21 + 30.
    const DrawnText* subject = drawn->FindText(u"주간 회의");
    ASSERT_NE(nullptr, subject) << drawn->Describe();
    EXPECT_EQ(33 + 15, subject->pos.x);                  // after the recurring mark
    EXPECT_EQ(21, subject->layout.top);
    const DrawnText* times = drawn->FindText(u"6/4 오후 2:00 - 오후 3:00 (회의실)");
    ASSERT_NE(nullptr, times) << drawn->Describe();
    EXPECT_EQ(43, times->pos.x);
    // One text row is 14 high: 21 + 14 = 35. Two rows and a gap of 2 give the step of 30 to the
    // next appointment at 51.
    EXPECT_EQ(35, times->layout.top);
    const DrawnText* second = drawn->FindText(u"워크숍");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(33 + 30, second->pos.x);                   // after the span marks
    EXPECT_EQ(51, second->layout.top);

    const std::vector<DrawnBlit> marks = MarksOf(*drawn);
    // In paint order: 7 is the recurring mark before the subject, 8, 6 and 10 follow the subject
    // for the three bits of dwMarks, and 0 and 1 are the pair before the spanning appointment.
    const std::vector<int> expected = {7, 8, 6, 10, 0, 1};
    ASSERT_EQ(expected.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(expected[i], marks[i].imageIndex) << i;
    EXPECT_EQ(33, marks[0].dest.left);
    EXPECT_EQ(23, marks[0].dest.top);
    // Marks behind the subject begin 3 pixels after its text and stand 15 apart, hence 3 and 18.
    EXPECT_EQ(subject->bounds.right + 3, marks[1].dest.left);
    EXPECT_EQ(subject->bounds.right + 18, marks[2].dest.left);

    int bullets = 0;
    for (const DrawnBlit& blit : drawn->Blits())
        if (blit.source == "IDB_HEADITEM") {
            EXPECT_EQ(25, blit.dest.left);
            EXPECT_EQ(0, blit.src.x);
            ++bullets;
        }
    EXPECT_EQ(2, bullets);
    const HotSpotTable& spots = Settings().schedule.HotSpots();
    // The header line, the battery and the block's mark come first, so the appointments begin at
    // index 3.
    ASSERT_EQ(5, spots.Count());
    EXPECT_EQ(HotSpotKind::Appointment, spots.At(2).kind);
    EXPECT_EQ(nullptr, spots.At(2).apt);                  // the block's mark
    EXPECT_EQ(1u, spots.At(3).apt->dwOid);
    // The tappable area covers both rows, 21 + 2 * 14 = 49; the two pixels up to the next
    // appointment at 51 lie outside it.
    const RECT rc = spots.At(3).rc;
    EXPECT_EQ(20, rc.left);
    EXPECT_EQ(21, rc.top);
    EXPECT_EQ(222, rc.right);
    EXPECT_EQ(49, rc.bottom);
}

TEST_F(ItemTest, PrivateAppointmentInHiddenModeKeepsItsPrivateMark)
{
    ScheduleOnly(0, 0, 1, 1);
    _stAptNode secret = Timed(1, u"병원", 2004, 6, 4, 15, 0, 16, 0, u"서울대병원");
    secret.dwMarks = 0x2;
    m_pim.Add(2004, 6, 4, secret);
    ASSERT_NE(nullptr, Start());
    // Value 2 hides the contents of private appointments and value 1 shows them again; the item
    // need not be restarted in between.
    SendCode(1087, 2);
    const auto drawn = Paint();
    EXPECT_NE(nullptr, drawn->FindText(u"[비공개 일정]")) << drawn->Describe();
    EXPECT_NE(nullptr, drawn->FindText(u"**********"));
    // The location contains the subject's word, so this one search proves that neither the subject
    // nor the location was painted.
    EXPECT_TRUE(drawn->TextsContaining(u"병원").empty());
    const std::vector<DrawnBlit> marks = MarksOf(*drawn);
    ASSERT_EQ(1u, marks.size());
    EXPECT_EQ(9, marks[0].imageIndex);

    SendCode(1087, 1);
    EXPECT_NE(nullptr, Paint()->FindText(u"병원"));
}

// Calls DrawAppointment on a memory DC without an item window, so that the right edge can be
// chosen to the pixel.
TEST_F(ItemTest, LongSubjectEndsInDotsWithTheMarksOnTopOfThem)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(hdc, 240, 80);
    HGDIOBJ oldCanvas = SelectObject(hdc, canvas);
    auto drawn = std::make_shared<DisplayList>();
    Gdi::SetDcRecorder(hdc, drawn);
    LOGFONTW lf {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(hdc, font);
    HIMAGELIST marks = ImageList_LoadBitmap(nullptr, u"IDB_BITMAP_KINDICON", 12, 0, 0x808000);
    ASSERT_NE(nullptr, marks);
    // Widths are measured with the font the drawing uses, so the test does not depend on a
    // particular font's metrics.
    SIZE kept {};
    SIZE dots {};
    SIZE next {};
    GetTextExtentPoint32W(hdc, u"가나다", 3, &kept);
    GetTextExtentPoint32W(hdc, u"...", 3, &dots);
    GetTextExtentPoint32W(hdc, u"라", 1, &next);
    // The room behind the kept text is the dots plus the next character less one pixel. The mark
    // needs its gap of 3 and its slot of 15 there, which makes 18.
    ASSERT_GT(dots.cx + next.cx - 1, 18) << "a mark must fit where the next character does not";
    // The subject starts at x0 + 30 = 33; R leaves room for "가나다..." but not for "가나다라...".
    const int right = 33 + kept.cx + dots.cx + next.cx - 1;
    PlannerOptions planner;
    HotSpotTable spots;
    AppointmentPen pen {hdc, 3, right, 14, font, marks, nullptr, 0, &planner, &spots};
    _stAptNode node = Timed(1, u"가나다라마바사", 2004, 6, 4, 15, 0, 16, 0);
    node.dwMarks = 0x1;                  // reminder
    EXPECT_EQ(21 + 30, DrawAppointment(pen, node, 21));

    const DrawnText* subject = drawn->FindText(u"가나다...");
    ASSERT_NE(nullptr, subject) << drawn->Describe();
    const std::vector<DrawnBlit> drawnMarks = MarksOf(*drawn);
    ASSERT_EQ(1u, drawnMarks.size());
    EXPECT_EQ(8, drawnMarks[0].imageIndex);
    // The mark is placed from the end of the kept characters, not from the end of the dots, which
    // is why it covers them.
    EXPECT_EQ(33 + kept.cx + 3, drawnMarks[0].dest.left);
    EXPECT_LT(drawnMarks[0].dest.left, subject->bounds.right);     // over the dots
    ImageList_Destroy(marks);
    // The bitmap must leave the DC before it is deleted. The font is still selected, so the DC
    // goes before the font.
    SelectObject(hdc, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(hdc);
    DeleteObject(font);
}

TEST_F(ItemTest, ARepaintDrawsAnAppointmentChangedInPlaceAndTheNewClockForm)
{
    ScheduleOnly(0, 0, 1, 1);
    // Add returns the fake's own copy, the one the day list points to; changing the local node
    // passed in would have no effect.
    _stAptNode& node = m_pim.Add(2004, 6, 4, Timed(1, u"회의", 2004, 6, 4, 15, 0, 16, 0));
    ASSERT_NE(nullptr, Start());
    // Paint hands out the same list each time, so the checks on this result must come before the
    // next Paint clears it.
    const auto before = Paint();
    EXPECT_NE(nullptr, before->FindText(u"회의")) << before->Describe();
    EXPECT_NE(nullptr, before->FindText(u"6/4 오후 3:00 - 오후 4:00")) << before->Describe();
    // The library's node keeps its place and changes its contents; the planner turns to 24 hours.
    const std::u16string subject = u"점심 약속";
    subject.copy(node.szSubject, subject.size());
    // copy writes no terminator, and the new subject of five characters has overwritten the one
    // behind the old two.
    node.szSubject[subject.size()] = 0;
    node.nEndHour = 17;
    Settings().schedule.Planner().bTwelveHour = 0;
    // No Query comes in between: the paint alone has to pick up the changed node and the clock
    // option.
    const auto after = Paint();
    EXPECT_NE(nullptr, after->FindText(u"점심 약속")) << after->Describe();
    EXPECT_EQ(nullptr, after->FindText(u"회의"));
    EXPECT_NE(nullptr, after->FindText(u"6/4 15:00 - 17:00")) << after->Describe();
}

TEST_F(ItemTest, LinesPastThirtyHotSpotsAreDrawnButNotTappable)
{
    ScheduleOnly(0, 0, 1, 1);
    // The item becomes 917 pixels high, far more than the host's usual 268.
    MoveWindow(m_host, 0, 0, 240, 1000, FALSE);
    for (int i = 0; i < 28; ++i)
        m_pim.Add(2004, 6, 4, Timed(100 + i, (u"약속 " + std::u16string(1, u'A' + i % 26)).c_str(),
                                   2004, 6, 4, 12, i, 13, 0));
    ASSERT_NE(nullptr, Start());
    // 28 appointments of two lines make 56 lines, counted at 16 each: 19 + 896 + 2 = 917. Drawing
    // steps 30 per appointment, so the last one ends well above the bottom.
    EXPECT_EQ(19u + 56 * 16 + 1 + 1, m_record.cyp);
    const auto drawn = Paint();
    EXPECT_EQ(28u, drawn->TextsContaining(u"약속 ").size());
    const HotSpotTable& spots = Settings().schedule.HotSpots();
    EXPECT_EQ(30, spots.Count());
    // Header, battery, the block's mark, then 27 appointments; the 28th has no hot spot.
    EXPECT_EQ(126u, spots.At(29).apt->dwOid);
    // The 28th appointment starts at 831, so the tap at 834 finds nothing, while 804 falls into
    // the 27th, which covers 801 to 829.
    const int lastTop = 21 + 27 * 30;
    EXPECT_EQ(nullptr, spots.Find(POINT {100, lastTop + 3}));
    EXPECT_NE(nullptr, spots.Find(POINT {100, lastTop - 30 + 3}));
}

} // namespace
