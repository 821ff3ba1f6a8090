// device/sys/system_time.cpp: calendar conversion of FILETIME ticks and the zone's rules.
#include "device/sys/system_time.h"

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// Converts between calendar fields and FILETIME ticks (100 ns units since 1601-01-01) and applies
// a zone's bias and daylight rules. The reading calls take UTC ticks from the device clock, add
// the local offset where needed and split them with FromTicks. The setting calls check the fields,
// go back to UTC ticks and fix the clock there. IsDaylightTime alone decides whether daylight
// saving holds, and it works on UTC ticks, so both conversion directions lean on it.
constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerMinute = 60 * 1000 * kTicksPerMs;
constexpr int64_t kTicksPerDay = 24 * 60 * kTicksPerMinute;
// Days from 0000-03-01 (proleptic Gregorian) to 1601-01-01.
constexpr int64_t kDaysTo1601 = 584694;

// Days since 1601-01-01 of a Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from 1 March, which puts the leap day last: 2004-02-29 belongs to year
    // 2003.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;                                   // [0, 399]
    // For 1601-01-01 the year is 1600 and the month 10, so doy is (153 * 10 + 2) / 5 = 306. With
    // era 4 that makes 4 * 146097 + 306 = 584694, and the result is 0.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + doe - kDaysTo1601;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d)
{
    int64_t z = days + kDaysTo1601;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. On the era's last day,
    // 146096, it is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[m - 1] + (m == 2 && IsLeap(y));
}

// Expects ticks of 0 or more: / and % round toward zero, so a negative value would give negative
// clock fields.
SYSTEMTIME FromTicks(int64_t ticks)
{
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);   // 1601-01-01 was a Monday
    st.wHour = static_cast<WORD>(rest / (60 * kTicksPerMinute));
    st.wMinute = static_cast<WORD>(rest / kTicksPerMinute % 60);
    st.wSecond = static_cast<WORD>(rest / (1000 * kTicksPerMs) % 60);
    st.wMilliseconds = static_cast<WORD>(rest / kTicksPerMs % 1000);
    return st;
}

// Local ticks of a zone transition in YEAR: an absolute date (wYear set) or "the wDay-th wDayOfWeek
// of wMonth" (wDay 5 = the last one).
int64_t TransitionTicks(const SYSTEMTIME& rule, int year)
{
    int64_t day;
    // An absolute date ignores the year argument.
    if (rule.wYear != 0) {
        day = DaysFromCivil(rule.wYear, rule.wMonth, rule.wDay);
    } else {
        int64_t first = DaysFromCivil(year, rule.wMonth, 1);
        int firstWeekday = static_cast<int>((first + 1) % 7);
        // Days from the 1st to the wanted weekday, then whole weeks. For the last Sunday of April
        // 2004, which began on a Thursday, it is 3 + 28 = 31; that is past the month's 30 days, so
        // the loop takes off a week and 24 means 25 April.
        int64_t offset = (rule.wDayOfWeek - firstWeekday + 7) % 7 + 7 * (rule.wDay - 1);
        while (offset >= DaysIn(year, rule.wMonth))
            offset -= 7;
        day = first + offset;
    }
    return day * kTicksPerDay + ((rule.wHour * 60 + rule.wMinute) * 60 + rule.wSecond) * 1000 * kTicksPerMs +
           rule.wMilliseconds * kTicksPerMs;
}

// Month 0 marks a missing rule, and TransitionTicks cannot work with it, so IsDaylightTime asks
// here first.
bool HasDaylight(const TIME_ZONE_INFORMATION& zone)
{
    return zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0;
}

bool Valid(const SYSTEMTIME& st)
{
    // The month is tested before DaysIn, which uses it as a table index.
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysIn(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
           st.wMilliseconds < 1000;
}

int64_t ToTicks(const SYSTEMTIME& st)
{
    return DaysFromCivil(st.wYear, st.wMonth, st.wDay) * kTicksPerDay +
           ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000 * kTicksPerMs + st.wMilliseconds * kTicksPerMs;
}

TIME_ZONE_INFORMATION Zone()
{
    TIME_ZONE_INFORMATION zone {};
    GetDeviceTimeZone(zone);
    return zone;
}

} // namespace

int64_t FileTimeTicks(const FILETIME& time)
{
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME TicksToFileTime(int64_t ticks)
{
    return FILETIME {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

bool IsDaylightTime(const TIME_ZONE_INFORMATION& zone, int64_t utcTicks)
{
    if (!HasDaylight(zone))
        return false;
    // A bias is what is added to local time to get UTC, so it is subtracted here.
    int64_t standardLocal = utcTicks - (static_cast<int64_t>(zone.Bias) + zone.StandardBias) * kTicksPerMinute;
    // The rules need the local calendar year, which near New Year can differ from the UTC one.
    // Clamping to 0 keeps FromTicks off negative ticks.
    int year = FromTicks(standardLocal < 0 ? 0 : standardLocal).wYear;
    // Daylight starts at a local standard-time moment and ends at a local daylight-time moment.
    int64_t start = TransitionTicks(zone.DaylightDate, year) +
                    (static_cast<int64_t>(zone.Bias) + zone.StandardBias) * kTicksPerMinute;
    int64_t end = TransitionTicks(zone.StandardDate, year) +
                  (static_cast<int64_t>(zone.Bias) + zone.DaylightBias) * kTicksPerMinute;
    if (start < end)
        return utcTicks >= start && utcTicks < end;
    return utcTicks >= start || utcTicks < end;   // southern zones: daylight spans the new year
}

// With Bias 480 and DaylightBias -60 the summer result is -(480 - 60) = -420. StandardBias counts
// only in zones that have daylight saving.
int64_t LocalOffsetMinutes(const TIME_ZONE_INFORMATION& zone, int64_t utcTicks)
{
    LONG extra = IsDaylightTime(zone, utcTicks) ? zone.DaylightBias : (HasDaylight(zone) ? zone.StandardBias : 0);
    return -(static_cast<int64_t>(zone.Bias) + extra);
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (lpSystemTime)
        *lpSystemTime = FromTicks(DeviceNowTicks());
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime)
        return;
    // Read once, so the offset belongs to the same moment as the time it is added to.
    int64_t now = DeviceNowTicks();
    *lpSystemTime = FromTicks(now + LocalOffsetMinutes(Zone(), now) * kTicksPerMinute);
}

BOOL WINAPI SetSystemTime(const SYSTEMTIME* lpSystemTime)
{
    if (!lpSystemTime || !Valid(*lpSystemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetClockFixed(ToTicks(*lpSystemTime));
    return TRUE;
}

BOOL WINAPI SetLocalTime(const SYSTEMTIME* lpSystemTime)
{
    FILETIME local, utc;
    // SystemTimeToFileTime does the null and range checks and sets the last error. The offset used
    // is the one for the date being set, not for today.
    if (!SystemTimeToFileTime(lpSystemTime, &local) || !LocalFileTimeToFileTime(&local, &utc))
        return FALSE;
    SetClockFixed(FileTimeTicks(utc));
    return TRUE;
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation)
{
    if (!lpTimeZoneInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *lpTimeZoneInformation = Zone();
    if (!HasDaylight(*lpTimeZoneInformation))
        return TIME_ZONE_ID_UNKNOWN;
    return IsDaylightTime(*lpTimeZoneInformation, DeviceNowTicks()) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime)
{
    if (!lpSystemTime || !lpFileTime || !Valid(*lpSystemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpFileTime = TicksToFileTime(ToTicks(*lpSystemTime));
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime)
{
    // A set top bit would make the signed ticks negative, which FromTicks cannot split.
    if (!lpFileTime || !lpSystemTime || (lpFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpSystemTime = FromTicks(FileTimeTicks(*lpFileTime));
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime)
{
    if (!lpFileTime || !lpLocalFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t utc = FileTimeTicks(*lpFileTime);
    *lpLocalFileTime = TicksToFileTime(utc + LocalOffsetMinutes(Zone(), utc) * kTicksPerMinute);
    return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime)
{
    if (!lpLocalFileTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TIME_ZONE_INFORMATION zone = Zone();
    int64_t local = FileTimeTicks(*lpLocalFileTime);
    int64_t utc = local + static_cast<int64_t>(zone.Bias) * kTicksPerMinute;
    if (HasDaylight(zone)) {
        // A local time is standard time unless that reading falls in daylight saving; in the
        // repeated hour of the autumn change the standard reading wins.
        int64_t standardUtc = local + (static_cast<int64_t>(zone.Bias) + zone.StandardBias) * kTicksPerMinute;
        int64_t daylightUtc = local + (static_cast<int64_t>(zone.Bias) + zone.DaylightBias) * kTicksPerMinute;
        // With biases 480, 0 and -60, 10:00 on a July day reads as 18:00 UTC in standard time.
        // Where that falls in daylight saving, 17:00 UTC is the answer.
        utc = IsDaylightTime(zone, standardUtc) ? daylightUtc : standardUtc;
    }
    *lpFileTime = TicksToFileTime(utc);
    return TRUE;
}

// Counts from 1601 modulo 2^32, not from a start of the device, so only unsigned differences
// between two calls mean anything. It stands still while the clock is fixed.
DWORD WINAPI GetTickCount()
{
    return static_cast<DWORD>(static_cast<uint64_t>(DeviceNowTicks() / kTicksPerMs));
}
