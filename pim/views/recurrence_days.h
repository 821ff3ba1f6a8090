// pim/views/recurrence_days.h: the days of one month on which a recurrence pattern has an
// occurrence. Pure: a function of the pattern fields of a _stRecurrUnit and the month.
#pragma once

#include <bitset>
#include <optional>

#include "pimvale/records.h"

// Bit d set: day d (1..31) of the month has an occurrence; bit 0 is never set.
using MonthDays = std::bitset<32>;

// The occurrence days of UNIT's pattern in (year, month). Nothing for a type other than 0 daily,
// 1 weekly, 2 monthly, 3 month-nth, 5 yearly, 6 year-nth.
// Rules (a "day" is a day number of the month; within the end: the pattern has no end, or its
// end month is not this month, or the end day is not before the day):
// - only months from the pattern start's month to its end's month (unless it has no end);
// - daily every N days: days whose distance from the pattern start is a multiple of N; daily by
//   mask: days whose weekday is in the mask; both from the pattern start on;
// - weekly every N weeks: weeks run Sunday to Saturday, week 0 holds the pattern start; days of
//   weeks 0, N, 2N, ... whose weekday is in the mask, from the pattern start on;
// - monthly every N months on day D: months 0, N, 2N, ... after the start's month; in the start
//   month only when D is not before the start day;
// - month-nth every N months: in months 0, N, 2N, ... the instance-th (1..4) day whose weekday is
//   in the mask, or for any other instance (5 = last) the last such day; not before the start;
// - yearly on month M, day D, and year-nth in month M: only in month M, not before the start;
// - a day past the month's length gives nothing.
// Fields that cannot describe a pattern give no occurrence: an interval below 1 (for the types
// that count one), an empty weekday mask, a day of month outside 1..31, a month of year outside 1..12, or a pattern start or end that is no date.
std::optional<MonthDays> OccurrenceDays(const _stRecurrUnit& unit, int year, int month);

// Where the month (YEAR, MONTH) lies in the pattern: the months since the pattern's start month,
// and whether it is the month of the pattern's end. None when the start (or the end, unless there
// is none) is no date of years 1..9999, or the month lies outside the two.
struct PatternMonth {
    int64_t sinceStart;
    bool isEnd;
};
std::optional<PatternMonth> PatternMonthOf(const _stRecurrUnit& unit, int year, int month);
