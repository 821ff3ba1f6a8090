// pim/calendar/lunar_table.h: the lunar month table and the day counts built from it at compile
// time. Day 0 is lunar 1 January 1841, which is solar 23 January 1841.
#pragma once

#include <array>
#include <cstdint>

#include "pim/calendar/gregorian.h"
#include "pim/calendar/lunar_table_data.h"

// Days that one digit of the lunar table counts, its leap month included.
//   1: 29   2: 30   3: 29 + 29   4: 29 + 30   5: 30 + 29   6: 30 + 30
inline constexpr int kDaysForDigit[7] = {0, 29, 30, 58, 59, 59, 60};
// Days of the regular month that a digit describes; a leap month follows it.
inline constexpr int kRegularDaysForDigit[7] = {0, 29, 30, 29, 29, 30, 30};

// Serial day (DayNumber) of lunar 1 January 1841.
inline constexpr int64_t kLunarEpochDayNumber = DayNumber(1841, 1, 23);

struct LunarYearDays {
    int32_t firstDay;            // day of the year's 1 January, counted from the epoch
    uint16_t monthStart[13];     // days from 1 January to month k + 1 (its leap month follows it);
                                 // monthStart[12] is the year's length
};

constexpr std::array<LunarYearDays, kLunarRowCount + 1> BuildLunarYearDays()
{
    std::array<LunarYearDays, kLunarRowCount + 1> years{};
    int32_t firstDay = 0;
    for (int row = 0; row < kLunarRowCount; ++row) {
        years[row].firstDay = firstDay;
        int offset = 0;
        for (int k = 0; k < 12; ++k) {
            years[row].monthStart[k] = uint16_t(offset);
            offset += kDaysForDigit[kLunarRows[row][k] - '0'];
        }
        years[row].monthStart[12] = uint16_t(offset);
        firstDay += offset;
    }
    years[kLunarRowCount].firstDay = firstDay;   // the end of the table
    return years;
}

// One record per table row, and a last one whose firstDay is the table's total length.
inline constexpr std::array<LunarYearDays, kLunarRowCount + 1> kLunarYearDays =
    BuildLunarYearDays();

constexpr bool IsValidLunarTable()
{
    for (int row = 0; row < kLunarRowCount; ++row) {
        int leapMonths = 0;
        for (int k = 0; k < 12; ++k) {
            const char digit = kLunarRows[row][k];
            if (digit < '1' || digit > '6')
                return false;
            leapMonths += digit >= '3';
        }
        const int length = kLunarYearDays[row].monthStart[12];
        if (kLunarRows[row][12] != '\0' || leapMonths > 1 || length < 353 || length > 385)
            return false;
    }
    return true;
}
static_assert(IsValidLunarTable());
// Lunar 1 January 2004 is solar 22 January 2004.
static_assert(kLunarEpochDayNumber + kLunarYearDays[2004 - kLunarFirstYear].firstDay ==
              DayNumber(2004, 1, 22));
