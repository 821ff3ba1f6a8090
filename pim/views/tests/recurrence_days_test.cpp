// Occurrence days of every recurrence type within one month: intervals, month and year ends,
// pattern starts and ends, and patterns whose fields describe nothing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "pim/views/recurrence_days.h"

namespace {

// The fields stand in the order in which the table rows list them, so moving one changes the
// meaning of every row. byInterval comes last with a default, which lets a row stop after end.
struct Pattern {
    int type;
    int interval;
    int mask;
    int dayOfMonth;
    int instance;
    int monthOfYear;
    int start[3];
    int end[3];     // {0, 0, 0}: no end
    // With 0 a type 0 pattern goes by its weekday mask instead of a day interval. The row with
    // interval 0 and mask 62 from 10 to 14 May still expects all five days.
    int byInterval = 1;
};

// The unit starts zeroed, so a member not set here reads as 0 and cannot vary between runs.
_stRecurrUnit UnitOf(const Pattern& p)
{
    _stRecurrUnit u{};
    u.nType = p.type;
    u.nByInterval = p.byInterval;
    u.nInterval = p.interval;
    u.nDayOfWeekMask = p.mask;
    u.nDayOfMonth = p.dayOfMonth;
    u.nInstance = p.instance;
    u.nMonthOfYear = p.monthOfYear;
    u.nPatStartYear = p.start[0];
    u.nPatStartMonth = p.start[1];
    u.nPatStartDay = p.start[2];
    // Only the end year decides whether there is an end. A row that gives {} for end gets three
    // zeros and so runs on without one.
    u.bNoEnd = p.end[0] == 0;
    u.nPatEndYear = p.end[0];
    u.nPatEndMonth = p.end[1];
    u.nPatEndDay = p.end[2];
    return u;
}

// The bit number is the day of the month. Bit 0 is read too, so a day wrongly stored there appears
// as 0 in the result and fails the comparison.
std::vector<int> DaysOf(const MonthDays& days)
{
    std::vector<int> out;
    for (int d = 0; d < 32; ++d)
        if (days.test(d))
            out.push_back(d);
    return out;
}

// One bit for each weekday with Sunday lowest; kWeekdays is Monday to Friday, 2 + 4 + 8 + 16 + 32
// = 62.
constexpr int kSun = 1, kMon = 2, kWed = 8, kFri = 32, kWeekdays = 62;

TEST(OccurrenceDays, FollowsEachTypeAcrossMonthAndYearEnds)
{
    struct Case {
        const char* what;
        Pattern p;
        int year, month;
        std::vector<int> days;
    };
    // Steps are counted from the pattern start, not from the first of the month asked for. 30
    // December plus 3 days is 2 January, and 28 February 2004 plus 2 is 1 March because of the
    // 29th. Every 2 weeks from Wednesday 5 May drops Monday the 3rd, skips the week of the 10th
    // and goes on with 17 and 19. Every 2 months from 20 November misses 15 November and first
    // falls on 15 January. A 31st or a 29 February that the month lacks is left out, not moved to
    // its last day.
    const Case cases[] = {
        {"every 2 days from 30 April", {0, 2, 0, 0, 0, 0, {2004, 4, 30}, {}}, 2004, 5,
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
        {"every 2 days, its start month", {0, 2, 0, 0, 0, 0, {2004, 4, 30}, {}}, 2004, 4, {30}},
        {"every 3 days from 30 December", {0, 3, 0, 0, 0, 0, {2003, 12, 30}, {}}, 2004, 1,
         {2, 5, 8, 11, 14, 17, 20, 23, 26, 29}},
        {"every 2 days over leap February", {0, 2, 0, 0, 0, 0, {2004, 2, 28}, {}}, 2004, 3,
         {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31}},
        {"weekdays from 10 to 14 May", {0, 0, kWeekdays, 0, 0, 0, {2004, 5, 10}, {2004, 5, 14}, 0},
         2004, 5, {10, 11, 12, 13, 14}},
        {"every 2 weeks Mon and Wed from Wed 5 May", {1, 2, kMon | kWed, 0, 0, 0, {2004, 5, 5}, {}},
         2004, 5, {5, 17, 19, 31}},
        {"the same, in June", {1, 2, kMon | kWed, 0, 0, 0, {2004, 5, 5}, {}}, 2004, 6,
         {2, 14, 16, 28, 30}},
        {"Fridays over the year end", {1, 1, kFri, 0, 0, 0, {2003, 12, 26}, {2004, 1, 16}}, 2004, 1,
         {2, 9, 16}},
        {"Mondays up to 9 June", {1, 1, kMon, 0, 0, 0, {2004, 5, 1}, {2004, 6, 9}}, 2004, 6, {7}},
        {"monthly on the 31st, May", {2, 1, 0, 31, 0, 0, {2004, 1, 31}, {}}, 2004, 5, {31}},
        {"monthly on the 31st, April", {2, 1, 0, 31, 0, 0, {2004, 1, 31}, {}}, 2004, 4, {}},
        {"monthly on the 31st, February", {2, 1, 0, 31, 0, 0, {2004, 1, 31}, {}}, 2004, 2, {}},
        {"every 2 months on the 15th, start month past it", {2, 2, 0, 15, 0, 0, {2004, 11, 20}, {}},
         2004, 11, {}},
        {"every 2 months, the month between", {2, 2, 0, 15, 0, 0, {2004, 11, 20}, {}}, 2004, 12,
         {}},
        {"every 2 months, over the year end", {2, 2, 0, 15, 0, 0, {2004, 11, 20}, {}}, 2005, 1,
         {15}},
        {"last Friday", {3, 1, kFri, 0, 5, 0, {2004, 1, 1}, {}}, 2004, 5, {28}},
        {"second weekday", {3, 1, kWeekdays, 0, 2, 0, {2004, 1, 1}, {}}, 2004, 5, {4}},
        {"instance 0 is the last Monday", {3, 1, kMon, 0, 0, 0, {2004, 1, 1}, {}}, 2004, 5, {31}},
        {"instance 9 is the last Monday", {3, 1, kMon, 0, 9, 0, {2004, 1, 1}, {}}, 2004, 5, {31}},
        {"first Monday, before the start day", {3, 1, kMon, 0, 1, 0, {2004, 5, 4}, {}}, 2004, 5,
         {}},
        {"first Monday, the month after", {3, 1, kMon, 0, 1, 0, {2004, 5, 4}, {}}, 2004, 6, {7}},
        {"first Monday every 3 months, off month", {3, 3, kMon, 0, 1, 0, {2004, 5, 1}, {}}, 2004,
         7, {}},
        {"first Monday every 3 months, on month", {3, 3, kMon, 0, 1, 0, {2004, 5, 1}, {}}, 2004, 8,
         {2}},
        {"29 February, leap year", {5, 0, 0, 29, 0, 2, {2004, 2, 29}, {}}, 2004, 2, {29}},
        {"29 February, common year", {5, 0, 0, 29, 0, 2, {2004, 2, 29}, {}}, 2005, 2, {}},
        {"29 February, next leap year", {5, 0, 0, 29, 0, 2, {2004, 2, 29}, {}}, 2008, 2, {29}},
        {"25 December, start after it", {5, 0, 0, 25, 0, 12, {2004, 12, 26}, {}}, 2004, 12, {}},
        {"25 December, a year on", {5, 0, 0, 25, 0, 12, {2004, 12, 26}, {}}, 2005, 12, {25}},
        {"yearly, another month", {5, 0, 0, 25, 0, 12, {2004, 12, 26}, {}}, 2005, 11, {}},
        {"yearly, past the end", {5, 0, 0, 25, 0, 12, {2004, 1, 1}, {2005, 12, 24}}, 2005, 12, {}},
        {"second Sunday of May", {6, 0, kSun, 0, 2, 5, {2004, 1, 1}, {}}, 2004, 5, {9}},
        {"second Sunday of May, start after it", {6, 0, kSun, 0, 2, 5, {2004, 5, 10}, {}}, 2004, 5,
         {}},
        {"second Sunday of May, next year", {6, 0, kSun, 0, 2, 5, {2004, 5, 10}, {}}, 2005, 5, {8}},
        {"daily to 3 May", {0, 1, 0, 0, 0, 0, {2004, 5, 1}, {2004, 5, 3}}, 2004, 5, {1, 2, 3}},
        {"daily to 3 May, in June", {0, 1, 0, 0, 0, 0, {2004, 5, 1}, {2004, 5, 3}}, 2004, 6, {}},
        {"daily, before its start month", {0, 1, 0, 0, 0, 0, {2004, 5, 1}, {}}, 2004, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MonthDays> days = OccurrenceDays(UnitOf(c.p), c.year, c.month);
        // ASSERT ends the test here when there is no value, since the next line dereferences it.
        ASSERT_TRUE(days.has_value());
        EXPECT_EQ(c.days, DaysOf(*days));
    }
}

// An unknown type is answered with an empty optional, which a caller can tell from a known type
// that has no day in the month. The other fields are filled sensibly, so the type alone can be the
// cause.
TEST(OccurrenceDays, KnowsNoTypeBesidesTheStoresSix)
{
    for (int type : {4, 7, -1, 100}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(OccurrenceDays(UnitOf({type, 1, kMon, 1, 1, 1, {2004, 1, 1}, {}}), 2004, 5));
    }
}

// Here the type is known but its fields cannot yield a day. The answer must be a value with no bit
// set, not an empty optional.
TEST(OccurrenceDays, GivesNothingForFieldsThatDescribeNoPattern)
{
    struct Case {
        const char* what;
        Pattern p;
    };
    // Zero and negative intervals matter because a loop stepping by them would never move forward.
    // Mask 128 lies above the seven weekday bits, 1 to 64, so it counts as empty. The years
    // INT_MAX and -400 check that extreme starts give no days rather than upsetting the date
    // arithmetic.
    const Case cases[] = {
        {"daily every 0 days", {0, 0, 0, 0, 0, 0, {2004, 5, 1}, {}}},
        {"daily every -2 days", {0, -2, 0, 0, 0, 0, {2004, 5, 1}, {}}},
        {"daily by an empty mask", {0, 0, 0, 0, 0, 0, {2004, 5, 1}, {}, 0}},
        {"weekly every 0 weeks", {1, 0, kMon, 0, 0, 0, {2004, 5, 1}, {}}},
        {"weekly with an empty mask", {1, 1, 0, 0, 0, 0, {2004, 5, 1}, {}}},
        {"weekly with only the eighth bit", {1, 1, 128, 0, 0, 0, {2004, 5, 1}, {}}},
        {"monthly every 0 months", {2, 0, 0, 5, 0, 0, {2004, 5, 1}, {}}},
        {"monthly on day 0", {2, 1, 0, 0, 0, 0, {2004, 5, 1}, {}}},
        {"monthly on day 40", {2, 1, 0, 40, 0, 0, {2004, 5, 1}, {}}},
        {"month-nth every 0 months", {3, 0, kMon, 0, 1, 0, {2004, 5, 1}, {}}},
        {"yearly in month 13", {5, 0, 0, 5, 0, 13, {2004, 5, 1}, {}}},
        {"yearly on day 32", {5, 0, 0, 32, 0, 5, {2004, 5, 1}, {}}},
        {"year-nth with an empty mask", {6, 0, 0, 0, 1, 5, {2004, 5, 1}, {}}},
        {"start month 0", {0, 1, 0, 0, 0, 0, {2004, 0, 1}, {}}},
        {"start day 31 April", {0, 1, 0, 0, 0, 0, {2004, 4, 31}, {}}},
        {"end month 14", {0, 1, 0, 0, 0, 0, {2004, 1, 1}, {2004, 14, 1}}},
        {"end before the start", {0, 1, 0, 0, 0, 0, {2004, 5, 10}, {2004, 5, 2}}},
        {"start in the largest year", {0, 1, 0, 0, 0, 0, {INT_MAX, 5, 1}, {}}},
        {"start in a negative year", {1, 1, kMon, 0, 0, 0, {-400, 5, 1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MonthDays> days = OccurrenceDays(UnitOf(c.p), 2004, 5);
        ASSERT_TRUE(days.has_value());
        EXPECT_TRUE(days->none());
    }
    // Now the pattern is sound and the month asked for is not: neither the year INT_MAX nor month
    // 13 may yield days, even though the pattern has no end.
    EXPECT_TRUE(OccurrenceDays(UnitOf({0, 1, 0, 0, 0, 0, {2004, 5, 1}, {}}), INT_MAX, 5)->none());
    EXPECT_TRUE(OccurrenceDays(UnitOf({0, 1, 0, 0, 0, 0, {2004, 5, 1}, {}}), 2004, 13)->none());
}

} // namespace
