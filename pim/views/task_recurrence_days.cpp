// pim/views/task_recurrence_days.cpp: occurrence days of a recurring task in one month.
#include "pim/views/task_recurrence_days.h"

#include "pim/calendar/gregorian.h"

namespace {

// Gives the days of a month on which a recurring task occurs. Type 6 is expanded here over a range
// of seven days, in which each matching weekday counts; the other types go to OccurrenceDays
// unchanged.
constexpr int kYearNth = 6;

MonthDays YearNthDays(const _stRecurrUnit& u, int year, int month)
{
    MonthDays out;
    if (year < 1 || year > 9999 || !IsMonth(month) || u.nMonthOfYear != month)
        return out;
    if (!IsDate(u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay))
        return out;
    if (!u.bNoEnd && !IsDate(u.nPatEndYear, u.nPatEndMonth, u.nPatEndDay))
        return out;
    const int64_t key = MonthKey(year, month);
    const int64_t startKey = MonthKey(u.nPatStartYear, u.nPatStartMonth);
    const int64_t endKey = u.bNoEnd ? key : MonthKey(u.nPatEndYear, u.nPatEndMonth);
    if (key < startKey || key > endKey)
        return out;

    const int days = DaysInMonth(year, month);
    const int fromDay = key == startKey ? u.nPatStartDay : 1;
    const int lastDay = endKey == key && !u.bNoEnd ? u.nPatEndDay : days;
    // Instance 2 starts at day 8 and covers 8 to 14; in a 30-day month the last range starts at
    // 24.
    const int first = u.nInstance >= 1 && u.nInstance <= 4 ? 7 * u.nInstance - 6 : days - 6;
    const int firstWeekday = WeekdayOf(year, month, 1);
    // Seven days in a row hold each weekday once, so a mask of one weekday gives at most one day.
    for (int day = first; day < first + 7; ++day) {
        const bool inMask = (u.nDayOfWeekMask >> ((firstWeekday + day - 1) % 7)) & 1;
        if (inMask && day <= days && day >= fromDay && day <= lastDay)
            out.set(day);
    }
    return out;
}

} // namespace

std::optional<MonthDays> TaskOccurrenceDays(const _stRecurrUnit& unit, int year, int month)
{
    if (unit.nType == kYearNth)
        return YearNthDays(unit, year, month);
    return OccurrenceDays(unit, year, month);
}
