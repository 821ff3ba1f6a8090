// tools/calendar-exchange/ics_support.cpp: libical parsing, zones and civil dates.
#include "tools/calendar-exchange/ics_support.h"

#include "pim/calendar/gregorian.h"

#include <cstring>
#include <strings.h>

namespace {

// Guards libical against texts it should not get, then converts between its times and the device's
// local time. ParseIcs returns the owned component tree, or null with a reason. A time property
// goes through ResolveZone before ToDeviceTime, since ToDeviceTime converts only values that are
// UTC or already carry a zone. The date helpers all go through the serial day numbers of
// gregorian.h, shifted by kEpoch where days since 1970 are wanted.
constexpr size_t kLongestLine = 64 * 1024;

} // namespace

IcalComponentPtr ParseIcs(std::string_view text, std::string& error)
{
    if (text.find('\0') != std::string_view::npos) {
        error = "not an iCalendar file (it holds NUL bytes)";
        return nullptr;
    }
    // An iCalendar text starts with BEGIN:VCALENDAR, and its lines are folded short: a text that
    // is neither is refused before libical, whose reading slows down on very long lines.
    size_t first = text.find_first_not_of(" \t\r\n");
    // 15 is the length of BEGIN:VCALENDAR; the size test comes first because the view has no
    // terminating NUL to stop strncasecmp at its end.
    if (first == std::string_view::npos || text.size() - first < 15 ||
        strncasecmp(text.data() + first, "BEGIN:VCALENDAR", 15) != 0) {
        error = "not an iCalendar file (it does not start with BEGIN:VCALENDAR)";
        return nullptr;
    }
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - at > kLongestLine) {
            error = "not an iCalendar file (a line longer than 64 KB)";
            return nullptr;
        }
        // After a last line without a line feed, end is the text's size, so at passes it and the
        // loop ends.
        at = end + 1;
    }
    // libical wants a NUL-terminated string; the NUL check above makes sure this copy is not read
    // as a shorter text.
    const std::string copy(text);
    IcalComponentPtr root(icalparser_parse_string(copy.c_str()));
    if (!root) {
        error = "not an iCalendar file, or it ends inside a component";
        return nullptr;
    }
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT) {
        const char* name = icalcomponent_kind_to_string(kind);
        error = std::string("the file holds a ") + (name ? name : "non-standard component") +
                ", not a VCALENDAR";
        return nullptr;
    }
    return root;
}

std::string TzidOf(icalproperty* prop)
{
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    return tzid ? tzid : "";
}

bool ResolveZone(icalcomponent* comp, icalproperty* prop, icaltimetype& value)
{
    const std::string tzid = TzidOf(prop);
    if (tzid.empty() || value.is_date)
        return true;
    icaltimezone* zone = nullptr;
    // Climbs from the item to its enclosing components, so a VTIMEZONE of the file wins over a
    // zone of the same name in libical.
    for (icalcomponent* c = comp; c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid.c_str());
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str());
    // The lookup before this one expects libical's own prefixed TZIDs; this one takes a plain
    // location name such as Asia/Seoul.
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(tzid.c_str());
    if (!zone)
        return false;
    value = icaltime_set_timezone(&value, zone);
    return true;
}

bool IsCivilTime(const icaltimetype& value)
{
    // The month is tested first, so that icaltime_days_in_month is asked only about months 1 to
    // 12.
    if (value.month < 1 || value.month > 12 || value.day < 1 ||
        value.day > icaltime_days_in_month(value.month, value.year))
        return false;
    return value.is_date || (value.hour >= 0 && value.hour <= 23 && value.minute >= 0 &&
                             value.minute <= 59 && value.second >= 0 && value.second <= 60);
}

LocalTime ToDeviceTime(icaltimetype value, icaltimezone* device)
{
    // A floating time is neither UTC nor zoned and passes unchanged. Seconds are dropped below.
    if (!value.is_date && (icaltime_is_utc(value) || value.zone))
        value = icaltime_convert_to_zone(value, device);
    LocalTime t;
    t.date = {value.year, value.month, value.day};
    if (!value.is_date) {
        t.hour = value.hour;
        t.minute = value.minute;
    }
    return t;
}

namespace {

const int64_t kEpoch = DayNumber(1970, 1, 1);

} // namespace

long DaysFromCivil(const ExchangeDate& date)
{
    return static_cast<long>(DayNumber(date.year, date.month, date.day) - kEpoch);
}

ExchangeDate CivilFromDays(long days)
{
    const CivilDate date = DateOfDayNumber(days + kEpoch);
    return {date.year, date.month, date.day};
}

int WeekdayOf(const ExchangeDate& date)
{
    // Serial day 1, 1 January of year 1, is a Monday by the Gregorian rule.
    const int64_t n = DayNumber(date.year, date.month, date.day);
    // FloorDiv keeps the remainder in 0..6 for negative serial days too; day 7 gives 0, a Sunday.
    return static_cast<int>(n - 7 * FloorDiv(n, 7));
}

long long MinutesBetween(const LocalTime& a, const LocalTime& b)
{
    // Counts on the wall clock: a calendar day is 1440 minutes, whatever the zone's clock changes.
    const long long days = DaysFromCivil(b.date) - DaysFromCivil(a.date);
    return days * 1440 + (b.hour - a.hour) * 60 + (b.minute - a.minute);
}

LocalTime AddMinutes(const LocalTime& t, long long minutes)
{
    long long total = DaysFromCivil(t.date) * 1440LL + t.hour * 60 + t.minute + minutes;
    // Rounds down, not toward zero: a total of -1 gives day -1 and rest 1439, which is 23:59 of
    // the day before.
    long long days = total >= 0 ? total / 1440 : (total - 1439) / 1440;
    const int rest = static_cast<int>(total - days * 1440);
    return {CivilFromDays(static_cast<long>(days)), rest / 60, rest % 60};
}

std::vector<std::string> SplitList(std::string_view value)
{
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin <= value.size()) {
        size_t end = value.find(',', begin);
        if (end == std::string_view::npos)
            end = value.size();
        std::string_view name = value.substr(begin, end - begin);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
        begin = end + 1;
    }
    return names;
}
