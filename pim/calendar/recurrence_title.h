// pim/calendar/recurrence_title.h: the Korean phrase that describes a recurrence pattern, such as
// "매주 월, 수요일 마다" or "매달 첫번째 월요일".
#pragma once

#include <optional>
#include <string>

#include "pimvale/records.h"

// The phrase for UNIT's type, interval, weekday mask, day of month, instance and month of year;
// nothing for a type other than 0 daily, 1 weekly, 2 monthly, 3 month-nth, 5 yearly, 6 year-nth.
// At most 63 characters.
std::optional<std::u16string> RecurrenceTitle(const _stRecurrUnit& unit);
