// pim/views/task_recurrence_days.h: the days of one month on which a recurring task has an
// occurrence. Pure: a function of the pattern fields of a _stRecurrUnit and the month.
#pragma once

#include <optional>

#include "pim/views/recurrence_days.h"
#include "pimvale/records.h"

// The occurrence days of a task's pattern in (year, month): those of an appointment with the same
// pattern, except for year-nth (type 6), which for tasks works on week-long ranges of days:
// - only in the pattern's month of year, within the months from the pattern start's to its end's;
// - the candidate days are 7k - 6 .. 7k for instance k of 1..4, or the month's last seven days
//   for any other instance (5 = last);
// - every candidate whose weekday is in the mask, that is a day of the month, not before the
//   pattern start and within the end, is an occurrence (so a mask of several weekdays gives
//   several days).
// Nothing for an unknown type; fields that describe no pattern give no occurrence.
std::optional<MonthDays> TaskOccurrenceDays(const _stRecurrUnit& unit, int year, int month);
