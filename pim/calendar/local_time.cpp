// pim/calendar/local_time.cpp: the library's local-time conversion.
#include "pim/calendar/local_time.h"

#include "pim/calendar/gregorian.h"

namespace {

// Converts between local clock time and seconds since 1 January 1970 UTC. A zone's biases are
// minutes to add to local time to reach UTC. Both directions work out the year's two daylight
// changes from the zone's rules and choose the bias by whether the time lies between them.
constexpr int64_t kDayNumber1970 = DayNumber(1970, 1, 1);

// The month must be 1..12, but the other fields are simply summed: hour 24 equals hour 0 of the
// next day.
int64_t SecondsOf(int year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second)
{
    return (DayNumber(year, month, day) - kDayNumber1970) * 86400 + hour * 3600 + minute * 60 +
           second;
}

// Also guards the month table, which TransitionSeconds reads with these months.
bool KeepsDaylight(const TIME_ZONE_INFORMATION& zone)
{
    return IsMonth(zone.StandardDate.wMonth) && IsMonth(zone.DaylightDate.wMonth);
}

// Local seconds (in the clock time that runs before it) at which RULE takes effect in YEAR.
int64_t TransitionSeconds(int year, const SYSTEMTIME& rule)
{
    // With a year in the rule, wDay is the day of the month itself; otherwise it is the week
    // number, 1 to 5.
    int day = rule.wDay;
    if (rule.wYear == 0) {
        // Weekday of the first day (0 = Sunday): day number 7 is a Sunday.
        const int64_t first = DayNumber(year, rule.wMonth, 1);
        const int firstWeekday = int((first % 7 + 7) % 7);
        // Last Sunday of September 2004: the 1st is a Wednesday (3), so the first Sunday is the
        // 5th. Week 5 gives 33, which steps back to 26.
        day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + 7 * (rule.wDay - 1);
        while (day > DaysInMonth(year, rule.wMonth))   // 5 means the last one
            day -= 7;
    }
    return SecondsOf(year, rule.wMonth, day, rule.wHour, rule.wMinute, 0);
}

// The start is included and the end is not. A start later than the end means daylight time runs
// over New Year.
bool InPeriod(int64_t t, int64_t start, int64_t end)
{
    return start < end ? (t >= start && t < end) : (t >= start || t < end);
}

int64_t StandardBiasSeconds(const TIME_ZONE_INFORMATION& zone)
{
    return (int64_t(zone.Bias) + zone.StandardBias) * 60;
}

int64_t DaylightBiasSeconds(const TIME_ZONE_INFORMATION& zone)
{
    return (int64_t(zone.Bias) + zone.DaylightBias) * 60;
}

} // namespace

int64_t LocalToUtcSeconds(const LocalTime& t, const TIME_ZONE_INFORMATION& zone, Daylight daylight)
{
    const int64_t local = SecondsOf(t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (daylight == Daylight::Ignore || !KeepsDaylight(zone))
        return local + StandardBiasSeconds(zone);
    // Both changes are clock readings, so they compare directly with the local time. When clocks
    // go back, a reading in the repeated hour lies before the end and counts as daylight time.
    const int64_t start = TransitionSeconds(t.year, zone.DaylightDate);
    const int64_t end = TransitionSeconds(t.year, zone.StandardDate);
    return local + (InPeriod(local, start, end) ? DaylightBiasSeconds(zone)
                                                : StandardBiasSeconds(zone));
}

LocalTime UtcSecondsToLocal(int64_t seconds, const TIME_ZONE_INFORMATION& zone, Daylight daylight)
{
    int64_t local = seconds - StandardBiasSeconds(zone);
    if (daylight == Daylight::Apply && KeepsDaylight(zone)) {
        const int year = DateOfDayNumber(kDayNumber1970 + FloorDiv(local, 86400)).year;
        // Moved to UTC to compare with SECONDS: standard time runs up to the start, daylight time
        // up to the end, hence the different biases.
        const int64_t start = TransitionSeconds(year, zone.DaylightDate) + StandardBiasSeconds(zone);
        const int64_t end = TransitionSeconds(year, zone.StandardDate) + DaylightBiasSeconds(zone);
        if (InPeriod(seconds, start, end))
            local = seconds - DaylightBiasSeconds(zone);
    }
    // Rounds down for times before 1970: -1 gives day -1 and second 86399, 23:59:59 on 31 December
    // 1969.
    const int64_t days = FloorDiv(local, 86400);
    const int64_t inDay = local - days * 86400;   // [0, 86399]
    const CivilDate date = DateOfDayNumber(kDayNumber1970 + days);
    return {date.year, date.month, date.day, int(inDay / 3600), int(inDay / 60 % 60),
            int(inDay % 60)};
}
