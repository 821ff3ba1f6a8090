// pim/calendar/holidays.h: the Korean public holidays and their placement on a month's days.
#pragma once

#include <array>

#include "pimvale/records.h"

// The twelve holidays in placement order: nine solar, then 설날, 석가탄신일 and 추석 (lunar).
extern const _stHolidayNode kHolidays[12];
// The days before and after 설날 and 추석; they carry the lunar date of their holiday.
extern const _stHolidayNode kSeollalEve;     // "설날연휴"
extern const _stHolidayNode kChuseokEve;     // "추석연휴"

// Marks of the days of (year, month), indexed by day number 0..31, null where a day has none.
// Rules, applied for each holiday in table order, a later mark replacing an earlier one:
// 1. a solar holiday marks its day when its month is the month;
// 2. a lunar holiday is converted in the lunar year equal to the month's year and marks its solar
//    day when that falls in the month; 설날 and 추석 also mark the day before (day 0 included)
//    and the day after (up to day 31) with their 연휴 record;
// 3. 설날 or 추석 on day 1 of the following month marks the month's last day with the 연휴
//    record, and on the last day of the preceding month marks day 1 of the month.
// Slot 0 and slots past the month's last day belong to no date. Outside the conversion's years
// (1845..2040) only the solar holidays are marked.
std::array<const _stHolidayNode*, 32> HolidayMarks(int year, int month);
