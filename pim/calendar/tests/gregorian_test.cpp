// Leap years, month lengths, weekdays, day gaps and day and month steps through the exports.
#include <gtest/gtest.h>

#include "device/testing/test_values.h"
#include "pimvale/pimvale.h"

namespace {

// 1900 and 2100 divide by 100 but not by 400, so they are common years; 2000 divides by 400 and is
// a leap year. The two exports are checked on the same rows, so the flag and the year length must
// agree.
TEST(LeapYear, FollowsTheGregorianRule)
{
    struct Case { int year, leap, days; };
    const Case cases[] = {
        {1900, 0, 365}, {2000, 1, 366}, {2004, 1, 366}, {2100, 0, 365}, {2003, 0, 365},
        {1500, 0, 365},   // Gregorian rule also before 1582
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(c.leap, PVL_Calc_LeapYear(c.year));
        EXPECT_EQ(c.days, PVL_Calc_GetDaysInYear(c.year));
    }
}

// February is tried in a plain leap year, a common year and both kinds of century year. A month
// outside 1..12 must give 0, including a negative one, which must not be used as a table index.
TEST(DaysInMonth, GivesTableLengthsWithLeapFebruaryAndZeroOutsideTheYear)
{
    struct Case { int year, month, days; };
    const Case cases[] = {
        {2004, 2, 29}, {2003, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2004, 12, 31},
        {2004, 4, 30}, {2004, 1, 31}, {2004, 0, 0}, {2004, 13, 0}, {2004, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month);
        EXPECT_EQ(c.days, PVL_Calc_GetDaysInMonth(c.year, c.month));
    }
}

// The calendar switch shows in the October 1582 rows: the 4th is Thursday (4), and counting on in
// the Julian calendar makes the 10th (4 + 6) % 7 = 3. The 15th is Friday (5), although the Julian
// count would give (4 + 11) % 7 = 1.
TEST(Weekday, IsSundayZeroAndJulianBefore15October1582)
{
    struct Case { int year, month, day, weekday; };
    const Case cases[] = {
        {2000, 1, 1, 6},     // Saturday
        {2004, 6, 1, 2},     // Tuesday
        {2004, 2, 29, 0},    // Sunday
        {2041, 1, 1, 2},     // Tuesday
        {1845, 1, 1, 3},     // Wednesday
        {1582, 10, 15, 5},   // Friday, the first Gregorian day
        {1582, 10, 4, 4},    // Thursday, the last Julian day
        {1582, 10, 10, 3},   // a day that the Gregorian calendar skipped, counted as Julian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(c.weekday, PVL_Calc_FDOM_DAY(c.year, c.month, c.day));
    }
    // PVL_Calc_FDOM takes no day and answers for the first of the month, so June 2004 gives the
    // same 2 as the 2004-6-1 row above.
    EXPECT_EQ(2, PVL_Calc_FDOM(2004, 6));
    EXPECT_EQ(4, PVL_Calc_FDOM(2004, 1));
}

// The result is signed, negative when the first date is the later one. A result of 0 is ambiguous:
// it stands for equal dates and also for a month outside 1..12. For 2000-6-10 to 2004-6-4, four
// years make 1461 days, less 6 gives 1455.
TEST(DayGap, CountsDaysFromFirstDateToSecond)
{
    struct Case { int y1, m1, d1, y2, m2, d2, days; };
    const Case cases[] = {
        {2004, 1, 1, 2004, 12, 31, 365},
        {2003, 12, 31, 2004, 1, 1, 1},
        {2004, 3, 15, 2004, 3, 15, 0},
        {2004, 5, 20, 2004, 5, 10, -10},    // within one month, the later date first
        {2004, 2, 28, 2004, 3, 1, 2},
        {2003, 2, 28, 2003, 3, 1, 1},
        {1845, 1, 1, 2040, 12, 31, 71587},   // 196 × 365 + 48 leap days − 1
        {2000, 6, 10, 2004, 6, 4, 1455},
        {2004, 3, 1, 2004, 2, 28, -2},      // the later date first, across months
        {2005, 1, 1, 2004, 12, 31, -1},     // and across years
        {2004, 1, 31, 2004, 2, 1, 1},
        {2004, 0, 1, 2004, 3, 1, 0},        // a month outside 1..12 counts as no date
        {2004, 1, 1, 2004, 13, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y1 << '-' << c.m1 << '-' << c.d1 << " to " << c.y2
                                        << '-' << c.m2 << '-' << c.d2);
        EXPECT_EQ(c.days, PVL_Calc_DayGap(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2));
    }
}

// Each row gives one date with both its neighbours, so the month ends, the leap day and the turn
// of the year are crossed in both directions.
TEST(DayStep, MovesAcrossMonthAndYearEnds)
{
    struct Case { int y, m, d, nextY, nextM, nextD, prevY, prevM, prevD; };
    const Case cases[] = {
        {2004, 2, 28, 2004, 2, 29, 2004, 2, 27},
        {2004, 2, 29, 2004, 3, 1, 2004, 2, 28},
        {2003, 2, 28, 2003, 3, 1, 2003, 2, 27},
        {2004, 12, 31, 2005, 1, 1, 2004, 12, 30},
        {2004, 3, 1, 2004, 3, 2, 2004, 2, 29},
        {2005, 1, 1, 2005, 1, 2, 2004, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        int y = c.y, m = c.m, d = c.d;
        PVL_Calc_NextDay(y, m, d);
        EXPECT_EQ(c.nextY, y);
        EXPECT_EQ(c.nextM, m);
        EXPECT_EQ(c.nextD, d);
        // PVL_Calc_NextDay changed the variables in place, so they are set back to the row's date
        // before the backward step.
        y = c.y, m = c.m, d = c.d;
        PVL_Calc_PrevDay(y, m, d);
        EXPECT_EQ(c.prevY, y);
        EXPECT_EQ(c.prevM, m);
        EXPECT_EQ(c.prevD, d);
    }
}

// Walks the whole range one day at a time and checks four exports against each other: the step
// forward must be a gap of 1, must advance the weekday by one, and must be undone by the step
// back. Only the first weekday is taken from the library on its own; later ones are counted on
// modulo 7.
TEST(DayStep, EveryDayOf1845To2040StepsForwardAndBackToItself)
{
    int y = 1845, m = 1, d = 1;
    int weekday = PVL_Calc_FDOM_DAY(y, m, d);
    int days = 0;
    // The last pass starts at 2040-12-31 and steps to 2041-1-1, so the end of the range is checked
    // too before the loop stops.
    while (y <= 2040) {
        int ny = y, nm = m, nd = d;
        PVL_Calc_NextDay(ny, nm, nd);
        // The assertions stop the walk at the first bad date; going on from a wrong step could
        // repeat the failure thousands of times or never reach 2041.
        ASSERT_EQ(1, PVL_Calc_DayGap(y, m, d, ny, nm, nd)) << y << '-' << m << '-' << d;
        ASSERT_EQ((weekday + 1) % 7, PVL_Calc_FDOM_DAY(ny, nm, nd)) << ny << '-' << nm << '-' << nd;
        int py = ny, pm = nm, pd = nd;
        PVL_Calc_PrevDay(py, pm, pd);
        ASSERT_TRUE(py == y && pm == m && pd == d) << y << '-' << m << '-' << d;
        y = ny, m = nm, d = nd;
        weekday = (weekday + 1) % 7;
        ++days;
    }
    EXPECT_EQ(71588, days);   // 196 × 365 + 48 leap days
}

// The same variables pass through all five calls without being reset, so each call must leave them
// alone. Day 31 would also reveal a month step that reset the day to 1 in spite of the bad month.
TEST(DayStep, LeavesADateWithAMonthOutsideTheYearUnchanged)
{
    for (int month : {0, 13, -1}) {
        int y = 2004, m = month, d = 31;
        PVL_Calc_NextDay(y, m, d);
        EXPECT_TRUE(y == 2004 && m == month && d == 31);
        PVL_Calc_PrevDay(y, m, d);
        EXPECT_TRUE(y == 2004 && m == month && d == 31);
        PVL_Calc_NextMonth(y, m, d);
        PVL_Calc_PrevMonth(y, m);
        EXPECT_TRUE(y == 2004 && m == month && d == 31);
        PVL_APT_CalcNextDay(&y, &m, &d);
        EXPECT_TRUE(y == 2004 && m == month && d == 31);
    }
}

// With the month pointer null, the year and day must stay as they are: the date remains 2005-1-1
// from the first call and the day does not become 2.
TEST(DayStep, ThroughPointersStepsLikeNextDayAndIgnoresANullPointer)
{
    int y = 2004, m = 12, d = 31;
    PVL_APT_CalcNextDay(&y, &m, &d);
    EXPECT_TRUE(y == 2005 && m == 1 && d == 1);
    PVL_APT_CalcNextDay(&y, nullptr, &d);
    EXPECT_TRUE(y == 2005 && m == 1 && d == 1);
}

// A day that the new month lacks becomes 1, not the month's last day. So 29 January moves to 29
// February in 2004 but to 1 February in 2003, and stepping forward and then back need not return
// to the start.
TEST(MonthStep, MovesTheMonthAndResetsADayPastItsEndToTheFirst)
{
    struct Case { int y, m, d, step, y2, m2, d2; };   // step +1 next, -1 previous
    const Case cases[] = {
        {2004, 3, 31, -1, 2004, 2, 1},     // the first of February, not its last day
        {2004, 1, 31, +1, 2004, 2, 1},
        {2004, 1, 29, +1, 2004, 2, 29},
        {2003, 1, 29, +1, 2003, 2, 1},
        {2003, 12, 15, +1, 2004, 1, 15},
        {2004, 1, 15, -1, 2003, 12, 15},
        {2004, 5, 31, -1, 2004, 4, 1},
        {2004, 5, 31, +1, 2004, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d << " step " << c.step);
        int y = c.y, m = c.m, d = c.d;
        if (c.step > 0)
            PVL_Calc_NextMonth(y, m, d);
        else
            PVL_Calc_PrevMonth(y, m, d);
        EXPECT_EQ(c.y2, y);
        EXPECT_EQ(c.m2, m);
        EXPECT_EQ(c.d2, d);
    }
    // The forms without a day only move the year and month; January back to December and forward
    // again crosses the year both ways.
    int y = 2004, m = 1;
    PVL_Calc_PrevMonth(y, m);
    EXPECT_TRUE(y == 2003 && m == 12);
    PVL_Calc_NextMonth(y, m);
    EXPECT_TRUE(y == 2004 && m == 1);
}

using devtest::Local;

// An end exactly at midnight stays on the start's day as hour 24: 23:00 plus 60 minutes is 24:00
// on the 4th, while 23:30 plus 60 is 0:30 on the 5th. 43200 minutes are 30 days, which lead from
// 31 January over the leap February to 1 March. A negative duration gives the start itself.
TEST(Duration, EndKeepsMidnightAsHour24AndCarriesIntoDaysMonthsAndYears)
{
    struct Case { SYSTEMTIME start; int minutes; SYSTEMTIME end; };
    const Case cases[] = {
        {Local(2004, 6, 4, 10, 30), 90, Local(2004, 6, 4, 12, 0)},
        {Local(2004, 6, 4, 23, 0), 60, Local(2004, 6, 4, 24, 0)},
        {Local(2004, 6, 4, 23, 30), 60, Local(2004, 6, 5, 0, 30)},
        {Local(2004, 1, 31, 23, 0), 43200, Local(2004, 3, 1, 23, 0)},
        {Local(2004, 12, 31, 23, 30), 45, Local(2005, 1, 1, 0, 15)},
        {Local(2004, 6, 4, 10, 30), 0, Local(2004, 6, 4, 10, 30)},
        {Local(2004, 6, 4, 10, 30), -30, Local(2004, 6, 4, 10, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.wDay << ' ' << c.start.wHour << ':'
                                        << c.start.wMinute << " + " << c.minutes);
        SYSTEMTIME end{};
        // Marker values for the two fields that must stay untouched. No expected end falls on a
        // Wednesday (3), so a computed weekday would show up as a difference.
        end.wDayOfWeek = 3;
        end.wSecond = 7;
        // The return value is 1 for the zero and negative durations as well.
        EXPECT_EQ(1, PVL_Duration_MakeEnd(c.start, c.minutes, end));
        EXPECT_EQ(c.end.wYear, end.wYear);
        EXPECT_EQ(c.end.wMonth, end.wMonth);
        EXPECT_EQ(c.end.wDay, end.wDay);
        EXPECT_EQ(c.end.wHour, end.wHour);
        EXPECT_EQ(c.end.wMinute, end.wMinute);
        EXPECT_EQ(3, end.wDayOfWeek);   // not written
        EXPECT_EQ(7, end.wSecond);
    }
}

// Three of these rows are the inverse of rows in the previous test, among them hour 24, which must
// count as 60 minutes after 23:00. The first crosses a year end: 60 minutes to midnight plus 90
// after it give 150.
TEST(Duration, CountsMinutesFromStartToEnd)
{
    EXPECT_EQ(150, PVL_Duration_MakeDur(Local(2003, 12, 31, 23, 0), Local(2004, 1, 1, 1, 30)));
    EXPECT_EQ(90, PVL_Duration_MakeDur(Local(2004, 6, 4, 10, 30), Local(2004, 6, 4, 12, 0)));
    EXPECT_EQ(60, PVL_Duration_MakeDur(Local(2004, 6, 4, 23, 0), Local(2004, 6, 4, 24, 0)));
    EXPECT_EQ(43200, PVL_Duration_MakeDur(Local(2004, 1, 31, 23, 0), Local(2004, 3, 1, 23, 0)));
}

} // namespace
