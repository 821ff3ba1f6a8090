// device/com/variant_time.h: OLE automation dates. A DATE counts days since 1899-12-30 00:00; the
// fraction is the time of day, and for negative values it still counts forward within the day
// (-1.25 is 1899-12-29 06:00). Dates are local time; nothing shifts zones here.
// 949998.0 is 4501-01-01 00:00, which the object model uses as "no date".
#pragma once

#include "device/base/wintypes.h"

using DATE = double;

inline constexpr DATE kNoDate = 949998.0;

// Valid for 100-01-01 .. 9999-12-31; TRUE on success. Times are rounded to the second.
INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime);
// FALSE for fields out of range (month, day of that month, hour, minute, second, year 100..9999);
// wDayOfWeek and wMilliseconds are ignored.
INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime);
