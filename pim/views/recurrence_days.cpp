// pim/views/recurrence_days.cpp: occurrence days of a recurrence pattern in one month.
#include "pim/views/recurrence_days.h"

#include <cstdint>

#include "pim/calendar/gregorian.h"

namespace {

// Turns a recurrence pattern into a bit set of the days of one month on which it occurs.
// OccurrenceDays refuses unknown types first, then impossible dates and months outside the
// pattern, and only then fills the Frame from which the helpers take the month's length, weekdays
// and bounds. Daily and weekly patterns test each day between the bounds, while monthly and yearly
// ones work out a single candidate and pass it through Mark.
constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr int kMonthly = 2;
constexpr int kMonthNth = 3;
constexpr int kYearly = 5;
constexpr int kYearNth = 6;

// Years a pattern may name; past them the day counts would leave the int range.
bool IsYear(int year)
{
    return year >= 1 && year <= 9999;
}

bool HasWeekday(int mask, int weekday)
{
    // Bit 0 stands for Sunday, matching the weekday numbers, so a mask of 0x22 holds Monday and
    // Friday.
    return (mask >> weekday) & 1;
}

// The month being expanded and the pattern's bounds within it.
struct Frame {
    int year;
    int month;
    int days;           // days in the month
    int firstWeekday;   // of day 1
    int months;         // months from the pattern start's month to this one, >= 0
    int fromDay;        // first day not before the pattern start
    int lastDay;        // last day within the end
};

// The instance-th (1..4) day whose weekday is in MASK, or for any other instance (5 = last) the
// last one; 0 for none.
int NthWeekday(const Frame& f, int mask, int instance)
{
    if (instance < 1 || instance > 4) {
        for (int day = f.days; day >= 1; --day)
            if (HasWeekday(mask, (f.firstWeekday + day - 1) % 7))
                return day;
        return 0;
    }
    // Counts days that match the mask as a whole, not each weekday apart: with Monday and Tuesday
    // in the mask and day 1 a Monday, instance 2 is day 2.
    int seen = 0;
    for (int day = 1; day <= f.days; ++day)
        if (HasWeekday(mask, (f.firstWeekday + day - 1) % 7) && ++seen == instance)
            return day;
    return 0;
}

void Mark(MonthDays& out, const Frame& f, int day)
{
    // This test also drops the 0 that NthWeekday gives for no match, and a day such as 31 in a
    // 30-day month, since fromDay is at least 1 and lastDay never passes the month's end.
    if (day >= f.fromDay && day <= f.lastDay)
        out.set(day);
}

void ExpandDaily(const _stRecurrUnit& u, const Frame& f, MonthDays& out)
{
    // An interval of 0 selects the weekday mask instead of counting days.
    if (!u.nByInterval) {
        if (!(u.nDayOfWeekMask & 0x7F))
            return;
        for (int day = f.fromDay; day <= f.lastDay; ++day)
            if (HasWeekday(u.nDayOfWeekMask, (f.firstWeekday + day - 1) % 7))
                out.set(day);
        return;
    }
    if (u.nInterval < 1)
        return;
    // Counting from the pattern start keeps the rhythm across months: every 3 days from 30 January
    // reaches 2 February.
    const int64_t start = DayNumber(u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay);
    for (int day = f.fromDay; day <= f.lastDay; ++day)
        if ((DayNumber(f.year, f.month, day) - start) % u.nInterval == 0)
            out.set(day);
}

void ExpandWeekly(const _stRecurrUnit& u, const Frame& f, MonthDays& out)
{
    if (u.nInterval < 1 || !(u.nDayOfWeekMask & 0x7F))
        return;
    const int64_t start = DayNumber(u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay);
    // The Sunday that opens the week of the pattern start.
    const int64_t week0 = start - WeekdayOf(u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay);
    const int64_t first = DayNumber(f.year, f.month, 1);
    for (int day = f.fromDay; day <= f.lastDay; ++day) {
        const int weekday = (f.firstWeekday + day - 1) % 7;
        // Taking off the weekday gives that week's Sunday, so the division is exact. For a start
        // on Wednesday and an interval of 2, the Monday 5 days later is in week 1 and skipped, the
        // one 12 days later is in week 2 and taken.
        const int64_t week = (first + day - 1 - weekday - week0) / 7;   // >= 0 from the start
        if (week % u.nInterval == 0 && HasWeekday(u.nDayOfWeekMask, weekday))
            out.set(day);
    }
}

bool ValidNth(const _stRecurrUnit& u)
{
    return (u.nDayOfWeekMask & 0x7F) != 0;
}

} // namespace

std::optional<MonthDays> OccurrenceDays(const _stRecurrUnit& u, int year, int month)
{
    const int type = u.nType;
    if (type != kDaily && type != kWeekly && type != kMonthly && type != kMonthNth &&
        type != kYearly && type != kYearNth)
        return std::nullopt;

    MonthDays out;
    if (!IsYear(year) || !IsMonth(month))
        return out;
    if (!IsDate(u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay))
        return out;
    if (!u.bNoEnd && !IsDate(u.nPatEndYear, u.nPatEndMonth, u.nPatEndDay))
        return out;
    const int64_t key = MonthKey(year, month);
    const int64_t startKey = MonthKey(u.nPatStartYear, u.nPatStartMonth);
    // Without an end the month itself serves as the end key, so the upper bound below cannot fail.
    const int64_t endKey = u.bNoEnd ? key : MonthKey(u.nPatEndYear, u.nPatEndMonth);
    if (key < startKey || key > endKey)
        return out;

    Frame f{};
    f.year = year;
    f.month = month;
    f.days = DaysInMonth(year, month);
    f.firstWeekday = WeekdayOf(year, month, 1);
    f.months = key - startKey;
    f.fromDay = f.months == 0 ? u.nPatStartDay : 1;
    f.lastDay = (!u.bNoEnd && endKey == key) ? u.nPatEndDay : f.days;

    switch (type) {
    case kDaily:
        ExpandDaily(u, f, out);
        break;
    case kWeekly:
        ExpandWeekly(u, f, out);
        break;
    case kMonthly:
        // The interval is checked before the modulo, which would otherwise divide by zero.
        if (u.nInterval >= 1 && u.nDayOfMonth >= 1 && u.nDayOfMonth <= 31 &&
            f.months % u.nInterval == 0)
            Mark(out, f, u.nDayOfMonth);
        break;
    case kMonthNth:
        if (u.nInterval >= 1 && ValidNth(u) && f.months % u.nInterval == 0)
            Mark(out, f, NthWeekday(f, u.nDayOfWeekMask, u.nInstance));
        break;
    case kYearly:
        // The interval plays no part in the yearly types: they recur each year.
        if (u.nMonthOfYear == month && u.nDayOfMonth >= 1 && u.nDayOfMonth <= 31)
            Mark(out, f, u.nDayOfMonth);
        break;
    case kYearNth:
        if (u.nMonthOfYear == month && ValidNth(u))
            Mark(out, f, NthWeekday(f, u.nDayOfWeekMask, u.nInstance));
        break;
    }
    return out;
}
