// pim/calendar/lunar.cpp: solar ⇄ lunar conversion over the day counts of the lunar table.
// Both directions are a few table reads: the lunar year is estimated from the mean year length
// and corrected by at most a step or two, the month found among its thirteen starts.
#include "pim/calendar/lunar.h"

#include "pim/calendar/gregorian.h"
#include "pim/calendar/lunar_table.h"

namespace {

constexpr int32_t kTableDays = kLunarYearDays[kLunarRowCount].firstDay;

// The row whose year holds DAY (0 <= DAY < kTableDays), counted from the epoch.
int RowOfDay(int32_t day)
{
    // Lunar years average the solar year, so the estimate is off by at most one row.
    int row = int(int64_t(day) * 10000 / 3652425);
    if (row >= kLunarRowCount)
        row = kLunarRowCount - 1;
    while (kLunarYearDays[row].firstDay > day)
        --row;
    while (kLunarYearDays[row + 1].firstDay <= day)
        ++row;
    return row;
}

} // namespace

int LunarMonthDays(int lunarYear, int lunarMonth)
{
    if (lunarYear < kConvertFirstYear || lunarYear > kConvertLastYear || !IsMonth(lunarMonth))
        return 0;
    return kRegularDaysForDigit[kLunarRows[lunarYear - kLunarFirstYear][lunarMonth - 1] - '0'];
}

std::optional<LunarDate> SolarToLunar(int year, int month, int day)
{
    if (year < kConvertFirstYear || year > kConvertLastYear || !IsMonth(month))
        return std::nullopt;
    const int64_t sinceEpoch = DayNumber(year, month, day) - kLunarEpochDayNumber;
    if (sinceEpoch < 0 || sinceEpoch >= kTableDays)
        return std::nullopt;
    const int32_t dayIndex = int32_t(sinceEpoch);
    const int row = RowOfDay(dayIndex);
    const LunarYearDays& days = kLunarYearDays[row];
    const int inYear = dayIndex - days.firstDay;   // [0, year length)
    int k = inYear / 30 < 11 ? inYear / 30 : 11;   // off by at most one month
    while (days.monthStart[k] > inYear)
        --k;
    while (days.monthStart[k + 1] <= inYear)
        ++k;
    const int inGroup = inYear - days.monthStart[k];   // [0, 60)
    const int regular = kRegularDaysForDigit[kLunarRows[row][k] - '0'];
    const bool leap = inGroup >= regular;
    return LunarDate{kLunarFirstYear + row, k + 1, leap ? inGroup - regular + 1 : inGroup + 1, leap};
}

std::optional<SolarDate> LunarToSolar(int lunarYear, int lunarMonth, int lunarDay)
{
    if (lunarYear < kConvertFirstYear || lunarYear > kConvertLastYear || !IsMonth(lunarMonth))
        return std::nullopt;
    const LunarYearDays& days = kLunarYearDays[lunarYear - kLunarFirstYear];
    const int64_t dayNumber = kLunarEpochDayNumber + days.firstDay +
                              days.monthStart[lunarMonth - 1] + int64_t(lunarDay) - 1;
    const CivilDate date = DateOfDayNumber(dayNumber);
    return SolarDate{date.year, date.month, date.day};
}
