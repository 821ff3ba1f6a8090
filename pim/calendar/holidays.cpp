// pim/calendar/holidays.cpp: the holiday table and the placement of a month's holidays.
#include "pim/calendar/holidays.h"

#include "pim/calendar/gregorian.h"
#include "pim/calendar/lunar.h"

// Holds the holiday records and places them on the days of one month. HolidayMarks walks the table
// in order, taking solar dates as they stand and converting lunar ones for the requested year. The
// marks it returns point into these constant records, so callers own nothing and may keep the
// pointers.
const _stHolidayNode kHolidays[12] = {
    {u"신정", 1, 1, 1},
    {u"삼일절", 3, 1, 1},
    {u"식목일", 4, 5, 1},
    {u"어린이날", 5, 5, 1},
    {u"현충일", 6, 6, 1},
    {u"제헌절", 7, 17, 1},
    {u"광복절", 8, 15, 1},
    {u"개천절", 10, 3, 1},
    {u"성탄절", 12, 25, 1},
    {u"설날", 1, 1, 0},
    {u"석가탄신일", 4, 8, 0},
    {u"추석", 8, 15, 0},
};
const _stHolidayNode kSeollalEve = {u"설날연휴", 1, 1, 0};
const _stHolidayNode kChuseokEve = {u"추석연휴", 8, 15, 0};

namespace {

// Both indexes must follow the table's order, or the 연휴 days attach to another holiday.
constexpr int kSeollal = 9;    // index of 설날 in kHolidays
constexpr int kChuseok = 11;   // index of 추석

} // namespace

std::array<const _stHolidayNode*, 32> HolidayMarks(int year, int month)
{
    std::array<const _stHolidayNode*, 32> marks{};
    if (!IsMonth(month))
        return marks;
    const int lastDay = DaysInMonth(year, month);
    for (int i = 0; i < 12; ++i) {
        const _stHolidayNode& holiday = kHolidays[i];
        if (holiday.bSolar) {
            if (holiday.nMonth == month)
                marks[holiday.nDay] = &holiday;
            continue;
        }
        const std::optional<SolarDate> date = LunarToSolar(year, holiday.nMonth, holiday.nDay);
        if (!date)
            continue;
        const _stHolidayNode* eve = i == kSeollal ? &kSeollalEve
                                    : i == kChuseok ? &kChuseokEve
                                                    : nullptr;
        if (date->year == year && date->month == month) {
            // Replaces an earlier mark: in October 2009, 추석 takes day 3 from 개천절.
            marks[date->day] = &holiday;
            if (eve && date->day - 1 >= 0)
                marks[date->day - 1] = eve;
            // Day 31 has no slot after it; the array ends at index 31.
            if (eve && date->day + 1 <= 31)
                marks[date->day + 1] = eve;
            continue;
        }
        if (!eve)
            continue;
        // 설날 fell on 1 February 2003, so a call for January 2003 marks day 31 here.
        int y = year, m = month;
        StepNextMonth(y, m);
        if (date->year == y && date->month == m && date->day == 1)
            marks[lastDay] = eve;
        y = year;
        m = month;
        StepPrevMonth(y, m);
        // 추석 fell on 30 September 2012, so a call for October 2012 marks day 1.
        if (date->year == y && date->month == m && date->day == DaysInMonth(y, m))
            marks[1] = eve;
    }
    return marks;
}
