// Solar ⇄ lunar conversion: known dates, leap months, the accepted years, the years that follow
// the official Korean calendar, and agreement with the table walk on every day of the range.
#include <gtest/gtest.h>

#include "pim/calendar/tests/lunar_walk.h"
#include "pimvale/pimvale.h"

namespace {

struct Date { int y, m, d; };

std::ostream& operator<<(std::ostream& out, const Date& date)
{
    return out << date.y << '-' << date.m << '-' << date.d;
}

Date ToLunar(Date solar)
{
    Date lunar{-1, -1, -1};
    PVL_Sol2Lun(solar.y, solar.m, solar.d, lunar.y, lunar.m, lunar.d);
    return lunar;
}

Date ToSolar(Date lunar)
{
    Date solar{-1, -1, -1};
    PVL_Lun2Sol(lunar.y, lunar.m, lunar.d, solar.y, solar.m, solar.d);
    return solar;
}

void ExpectDate(Date expected, Date actual)
{
    EXPECT_TRUE(expected.y == actual.y && expected.m == actual.m && expected.d == actual.d)
        << "expected " << expected << ", got " << actual;
}

TEST(SolarToLunar, GivesTheLunarDateWithLeapMonthsUnderTheirRegularNumber)
{
    struct Case { Date solar, lunar; };
    const Case cases[] = {
        {{2004, 1, 22}, {2004, 1, 1}},
        {{2004, 9, 28}, {2004, 8, 15}},
        {{2004, 2, 20}, {2004, 2, 1}},
        {{2004, 3, 20}, {2004, 2, 30}},
        {{2004, 3, 21}, {2004, 2, 1}},     // the first day of the leap second month
        {{2004, 4, 18}, {2004, 2, 29}},    // its last day
        {{2004, 4, 19}, {2004, 3, 1}},
        {{2036, 8, 21}, {2036, 6, 30}},    // the 30th day of a 30-day leap month
        {{1845, 1, 1}, {1844, 11, 23}},    // a lunar year before the range is a valid result
        {{2040, 12, 31}, {2040, 11, 28}},
        {{2004, 1, 21}, {2003, 12, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "solar " << c.solar);
        ExpectDate(c.lunar, ToLunar(c.solar));
    }
}

TEST(LunarToSolar, GivesTheSolarDateOfTheRegularMonth)
{
    struct Case { Date lunar, solar; };
    const Case cases[] = {
        {{2004, 1, 1}, {2004, 1, 22}},
        {{2004, 8, 15}, {2004, 9, 28}},
        {{2004, 2, 1}, {2004, 2, 20}},     // the regular month, never the leap month
        {{2004, 3, 1}, {2004, 4, 19}},     // after the leap month
        {{2040, 12, 29}, {2041, 1, 31}},   // a solar year after the range is a valid result
        {{1845, 1, 1}, {1845, 2, 7}},
        {{2004, 1, 30}, {2004, 2, 20}},    // day 30 of a 29-day month runs on into month 2
        {{2004, 2, 31}, {2004, 3, 21}},    // a day past the regular month runs into the leap month
        {{2004, 1, 0}, {2004, 1, 21}},     // and a day below 1 counts back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lunar " << c.lunar);
        ExpectDate(c.solar, ToSolar(c.lunar));
    }
}

TEST(LunarConversion, GivesZerosOutside1845To2040AndForMonthsOutsideTheYear)
{
    const Date outside[] = {
        {1844, 6, 1}, {2041, 1, 1}, {1844, 12, 31}, {2041, 1, 31},
        {2004, 0, 1}, {2004, 13, 1}, {2004, -1, 1},
    };
    for (const Date& date : outside) {
        SCOPED_TRACE(testing::Message() << date);
        ExpectDate({0, 0, 0}, ToLunar(date));
        ExpectDate({0, 0, 0}, ToSolar(date));
    }
    // A solar day that runs off the table's end.
    ExpectDate({0, 0, 0}, ToLunar({2040, 12, 2000000000}));
}

// These years follow the Korea Astronomy and Space Science Institute's calendar.
TEST(LunarConversion, FollowsTheOfficialKoreanCalendar)
{
    struct Case { Date lunar, solar; };
    const Case cases[] = {
        {{2006, 1, 1}, {2006, 1, 29}},     // 설날 2006 (and the end of lunar 2005)
        {{2016, 1, 1}, {2016, 2, 8}},      // 설날 2016 (and the end of lunar 2015)
        {{2033, 8, 15}, {2033, 9, 8}},     // 추석 2033
        {{1966, 1, 1}, {1966, 1, 22}},     // 설날 1966 (and the end of lunar 1965)
        {{1851, 9, 1}, {1851, 10, 24}},
        {{1862, 9, 1}, {1862, 10, 23}},
        {{1966, 2, 1}, {1966, 2, 20}},
        {{1990, 8, 15}, {1990, 10, 3}},    // 추석 1990 on 개천절
        {{2006, 2, 1}, {2006, 2, 28}},
        {{2016, 2, 1}, {2016, 3, 9}},
        {{2017, 2, 1}, {2017, 2, 26}},
        {{2036, 11, 1}, {2036, 12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lunar " << c.lunar);
        ExpectDate(c.solar, ToSolar(c.lunar));
        ExpectDate(c.lunar, ToLunar(c.solar));
    }
    ExpectDate({1965, 12, 30}, ToLunar({1966, 1, 21}));
    ExpectDate({2005, 12, 29}, ToLunar({2006, 1, 28}));
    ExpectDate({2015, 12, 29}, ToLunar({2016, 2, 7}));
}

TEST(LunarConversion, AgreesWithTheTableWalkOnEveryDayOf1845To2040)
{
    int days = 0;
    for (int y = 1845; y <= 2040; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= walk::MonthLength(y, m); ++d, ++days) {
                Date expected;
                walk::Sol2Lun(y, m, d, expected.y, expected.m, expected.d);
                const Date actual = ToLunar({y, m, d});
                ASSERT_TRUE(expected.y == actual.y && expected.m == actual.m &&
                            expected.d == actual.d)
                    << "solar " << Date{y, m, d} << ": walk " << expected << ", got " << actual;
            }
        }
    }
    EXPECT_EQ(71588, days);
    for (int y = 1845; y <= 2040; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= 30; ++d) {
                Date expected;
                walk::Lun2Sol(y, m, d, expected.y, expected.m, expected.d);
                const Date actual = ToSolar({y, m, d});
                ASSERT_TRUE(expected.y == actual.y && expected.m == actual.m &&
                            expected.d == actual.d)
                    << "lunar " << Date{y, m, d} << ": walk " << expected << ", got " << actual;
            }
        }
    }
}

TEST(LunarConversion, SolarToLunarToSolarReturnsTheStartOutsideLeapMonths)
{
    int leapDays = 0;
    for (int y = 1845; y <= 2040; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= walk::MonthLength(y, m); ++d) {
                const Date lunar = ToLunar({y, m, d});
                if (lunar.y < 1845)
                    continue;   // the lunar year lies before the range
                const Date back = ToSolar(lunar);
                if (back.y == y && back.m == m && back.d == d)
                    continue;
                // Otherwise the day lies in a leap month: the regular month is one month back.
                ++leapDays;
                ASSERT_GE(PVL_Calc_DayGap(back.y, back.m, back.d, y, m, d), 29)
                    << Date{y, m, d};
                ASSERT_LE(PVL_Calc_DayGap(back.y, back.m, back.d, y, m, d), 30)
                    << Date{y, m, d};
            }
        }
    }
    EXPECT_GT(leapDays, 0);
}

} // namespace
