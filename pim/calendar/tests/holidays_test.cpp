// Placement of a month's Korean public holidays on its day slots.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "pim/calendar/holidays.h"

namespace {

// Day → holiday name of every marked slot of the month.
std::map<int, std::u16string> Marks(int year, int month)
{
    std::map<int, std::u16string> names;
    const auto marks = HolidayMarks(year, month);
    for (int day = 0; day < 32; ++day)
        if (marks[day])
            names[day] = marks[day]->szName;
    return names;
}

std::string Show(const std::map<int, std::u16string>& marks)
{
    std::string text;
    for (const auto& [day, name] : marks)
        text += std::to_string(day) + ":" + std::to_string(name.size()) + " ";
    return text;
}

TEST(Holidays, MarksEachMonthsHolidaysWithTheDaysAroundSeollalAndChuseok)
{
    struct Case { int year, month; std::map<int, std::u16string> marks; };
    const Case cases[] = {
        {2004, 1, {{1, u"신정"}, {21, u"설날연휴"}, {22, u"설날"}, {23, u"설날연휴"}}},
        {2004, 9, {{27, u"추석연휴"}, {28, u"추석"}, {29, u"추석연휴"}}},
        {2004, 5, {{5, u"어린이날"}, {26, u"석가탄신일"}}},
        {2004, 3, {{1, u"삼일절"}}},
        {2004, 12, {{25, u"성탄절"}}},
        {2004, 11, {}},
        // 추석 on the first of a month: the eve is the preceding month's last day.
        {2001, 9, {{30, u"추석연휴"}}},
        {2001, 10, {{0, u"추석연휴"}, {1, u"추석"}, {2, u"추석연휴"}, {3, u"개천절"}}},
        // 추석 on the last day of a month: the day after is the following month's first day.
        {2012, 10, {{1, u"추석연휴"}, {3, u"개천절"}}},
        {2012, 9, {{29, u"추석연휴"}, {30, u"추석"}, {31, u"추석연휴"}}},
        {2003, 1, {{1, u"신정"}, {31, u"설날연휴"}}},
        {2014, 2, {{1, u"설날연휴"}}},
        {2014, 1, {{1, u"신정"}, {30, u"설날연휴"}, {31, u"설날"}}},   // no mark past day 31
        // A lunar holiday's 연휴 replaces a solar holiday on the same day.
        {2017, 10, {{3, u"추석연휴"}, {4, u"추석"}, {5, u"추석연휴"}}},
        {1990, 10, {{2, u"추석연휴"}, {3, u"추석"}, {4, u"추석연휴"}}},
        {2006, 1, {{1, u"신정"}, {28, u"설날연휴"}, {29, u"설날"}, {30, u"설날연휴"}}},
        {2033, 9, {{7, u"추석연휴"}, {8, u"추석"}, {9, u"추석연휴"}}},
        // Outside the conversion's years only the solar holidays are marked.
        {2041, 2, {}},
        {2041, 1, {{1, u"신정"}}},
        {1844, 10, {{3, u"개천절"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << ": " << Show(Marks(c.year, c.month)));
        EXPECT_EQ(c.marks, Marks(c.year, c.month));
    }
}

TEST(Holidays, KeepsTheTableOrderAndTheEveRecordsCarryTheirHolidaysLunarDate)
{
    EXPECT_EQ(std::u16string(u"신정"), kHolidays[0].szName);
    EXPECT_EQ(std::u16string(u"추석"), kHolidays[11].szName);
    EXPECT_EQ(0, kHolidays[11].bSolar);
    EXPECT_EQ(1, kSeollalEve.nMonth);
    EXPECT_EQ(1, kSeollalEve.nDay);
    EXPECT_EQ(8, kChuseokEve.nMonth);
    EXPECT_EQ(15, kChuseokEve.nDay);
    EXPECT_EQ(0, kChuseokEve.bSolar);
    // The marks point into the constant table.
    EXPECT_EQ(&kHolidays[9], HolidayMarks(2004, 1)[22]);
    EXPECT_EQ(&kSeollalEve, HolidayMarks(2004, 1)[21]);
}

TEST(Holidays, MarksNothingForAMonthOutsideTheYear)
{
    EXPECT_TRUE(Marks(2004, 0).empty());
    EXPECT_TRUE(Marks(2004, 13).empty());
}

} // namespace
