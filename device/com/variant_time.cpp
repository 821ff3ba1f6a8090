// device/com/variant_time.cpp: DATE <-> SYSTEMTIME through a day count of the proleptic
// Gregorian calendar.
#include "device/com/variant_time.h"

#include <cmath>

namespace {

// Turns a DATE into calendar fields and back, with days since 1970-01-01 as the common middle
// step. VariantTimeToSystemTime splits the value into a whole day and rounded seconds, then lets
// CivilFromDays name the date; SystemTimeToVariantTime checks the fields first, then uses
// DaysFromCivil. kEpochDays shifts between the two day counts.
constexpr DATE kMinDate = -657434.0;           // 0100-01-01
constexpr DATE kMaxDate = 2958465.99999999;    // 9999-12-31 23:59:59

// Days since 1970-01-01 of a Gregorian date (any year).
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, so a leap day is the last day of
    // its counted year.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1 and year
    // 399 within it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March = 0, and (153 * month + 2) / 5 is the days before it: April gives
    // 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

constexpr int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

static_assert(DaysFromCivil(4501, 1, 1) - kEpochDays == 949998);
static_assert(DaysFromCivil(2004, 6, 4) - kEpochDays == 38142);

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int MonthDays(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[m - 1] + (m == 2 && IsLeap(y));
}

} // namespace

INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!lpSystemTime || !(vtime >= kMinDate && vtime <= kMaxDate))
        return FALSE;
    // Truncation goes toward zero, so -1.25 gives day -1 and fraction 0.25, which is 06:00.
    int64_t day = static_cast<int64_t>(std::trunc(vtime));
    double fraction = std::fabs(vtime - static_cast<double>(day));
    int64_t seconds = static_cast<int64_t>(std::llround(fraction * 86400.0));
    // Rounding can fill the day: 1.999999 gives 86400 seconds, which becomes day 2 at 00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(day + kEpochDays, y, m, d);
    int64_t weekday = (day + kEpochDays + 4) % 7;   // 1970-01-01 was a Thursday
    // The remainder takes the dividend's sign: DATE 0 gives -25565 % 7 = -1, corrected to 6,
    // Saturday.
    if (weekday < 0)
        weekday += 7;
    lpSystemTime->wYear = static_cast<WORD>(y);
    lpSystemTime->wMonth = static_cast<WORD>(m);
    lpSystemTime->wDay = static_cast<WORD>(d);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(weekday);
    lpSystemTime->wHour = static_cast<WORD>(seconds / 3600);
    lpSystemTime->wMinute = static_cast<WORD>(seconds / 60 % 60);
    lpSystemTime->wSecond = static_cast<WORD>(seconds % 60);
    lpSystemTime->wMilliseconds = 0;
    return TRUE;
}

INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime)
{
    if (!lpSystemTime || !pvtime)
        return FALSE;
    const SYSTEMTIME& st = *lpSystemTime;
    // The month must be checked before MonthDays uses it as a table index.
    if (st.wYear < 100 || st.wYear > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > MonthDays(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59)
        return FALSE;
    int64_t day = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kEpochDays;
    // Before the epoch the time is subtracted: 1899-12-29 06:00 is day -1 and 0.25, hence -1.25.
    double time = (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / 86400.0;
    *pvtime = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
    return TRUE;
}
