// tools/calendar-exchange/ics_support.cpp: libical parsing, zones and civil dates.
#include "tools/calendar-exchange/ics_support.h"

#include <cstring>

IcalComponentPtr ParseIcs(std::string_view text, std::string& error)
{
    if (text.find('\0') != std::string_view::npos) {
        error = "not an iCalendar file (it holds NUL bytes)";
        return nullptr;
    }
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
    for (icalcomponent* c = comp; c && !zone; c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid.c_str());
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str());
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(tzid.c_str());
    if (!zone)
        return false;
    value = icaltime_set_timezone(&value, zone);
    return true;
}

LocalTime ToDeviceTime(icaltimetype value, icaltimezone* device)
{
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

long DaysFromCivil(const CivilDate& date)
{
    // Counting years from March, so the leap day ends a year.
    const long y = date.year - (date.month <= 2);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;                                        // [0, 399]
    const long doy = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;               // [0, 146096]
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(long days)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

int WeekdayOf(const CivilDate& date)
{
    const long days = DaysFromCivil(date);                                 // 1970-01-01 a Thursday
    return static_cast<int>(((days % 7) + 11) % 7);
}

long long MinutesBetween(const LocalTime& a, const LocalTime& b)
{
    const long long days = DaysFromCivil(b.date) - DaysFromCivil(a.date);
    return days * 1440 + (b.hour - a.hour) * 60 + (b.minute - a.minute);
}

LocalTime AddMinutes(const LocalTime& t, long long minutes)
{
    long long total = DaysFromCivil(t.date) * 1440LL + t.hour * 60 + t.minute + minutes;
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
