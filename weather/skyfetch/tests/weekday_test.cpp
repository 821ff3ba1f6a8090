// The weekday of the first forecast day and the weekdays that follow it.
#include "weather/skyfetch/weather_update.h"
#include "weather/skyfetch/weather_weekday.h"

#include <gtest/gtest.h>

namespace {

TEST(WeatherWeekday, FollowsTheCalendar)
{
    struct Case { int year, month, day, weekday; };
    const Case cases[] = {
        {2004, 12, 12, 0},   // Sunday
        {2004, 6, 4, 5},     // Friday
        {2000, 1, 1, 6},     // January counts as month 13 of 1999
        {2000, 2, 29, 2},
        {2000, 3, 1, 3},
        {1900, 3, 1, 4},     // 1900 had no 29 February
        {2024, 12, 31, 2},
        {1582, 10, 15, 5},   // the first Gregorian day, a Friday
        {1582, 10, 4, 4},    // the day before it, Julian: a Thursday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(c.weekday, WeatherWeekday(c.year, c.month, c.day));
    }
}

TEST(WeatherWeekday, GivesAWeekdayForAnyValues)
{
    // A reply without dates has year, month and day 0.
    const int values[] = {0, -1, 13, -2147483647 - 1, 2147483647};
    for (int year : values) {
        for (int month : values) {
            for (int day : values) {
                const int weekday = WeatherWeekday(year, month, day);
                EXPECT_GE(weekday, 0);
                EXPECT_LE(weekday, 6);
            }
        }
    }
}

TEST(WithWeekdays, ContinuesFromTheFirstDayWhateverTheDatesSay)
{
    WeatherDays days{};
    const int dates[8][3] = {{2004, 12, 12}, {2004, 12, 20}, {2003, 1, 1}, {0, 0, 0},
                             {2004, 12, 13}, {2004, 12, 13}, {2010, 7, 7}, {2004, 12, 19}};
    for (int i = 0; i < 8; ++i) {
        days[i].nYear = dates[i][0];
        days[i].nMonth = dates[i][1];
        days[i].nDay = dates[i][2];
        days[i].nType = i + 1;
        days[i].nTempLow = -1000;
        days[i].nWeekday = 3;     // the server's weekday means nothing
    }
    CopyFieldText(days[1].szComment, u"맑음");
    const WeatherDays stored = WithWeekdays(days);
    const int weekdays[8] = {0, 1, 2, 3, 4, 5, 6, 0};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(weekdays[i], stored[i].nWeekday);
        EXPECT_EQ(dates[i][0], stored[i].nYear);
        EXPECT_EQ(dates[i][2], stored[i].nDay);
        EXPECT_EQ(i + 1, stored[i].nType);
        EXPECT_EQ(-1000, stored[i].nTempLow);
    }
    EXPECT_EQ(u"맑음", FieldText(stored[1].szComment));
}

TEST(UpdateModeOf, IsAutomaticOnlyForAutosyncWithItsCase)
{
    EXPECT_EQ(UpdateMode::Automatic, UpdateModeOf(u"AUTOSYNC"));
    EXPECT_EQ(UpdateMode::Manual, UpdateModeOf(u"autosync"));
    EXPECT_EQ(UpdateMode::Manual, UpdateModeOf(u""));
    EXPECT_EQ(UpdateMode::Manual, UpdateModeOf(nullptr));
    EXPECT_EQ(UpdateMode::Manual, UpdateModeOf(u"AUTOSYNC "));
}

} // namespace
