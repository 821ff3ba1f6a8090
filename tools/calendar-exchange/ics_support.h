// tools/calendar-exchange/ics_support.h: what the iCalendar reader and writer share: libical
// ownership, time zones and civil-date arithmetic.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/calendar-exchange/exchange_model.h"

struct IcalComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The text's top-level component (VCALENDAR, or XROOT holding several); null with the reason in
// error when the text is not an iCalendar text or ends inside a component.
IcalComponentPtr ParseIcs(std::string_view text, std::string& error);

// The TZID parameter of the property, or empty.
std::string TzidOf(icalproperty* prop);
// Gives VALUE the zone its property's TZID names (a VTIMEZONE of the file, else a zone libical
// knows by that name); false when the TZID names no zone. Without a TZID: true, VALUE unchanged.
bool ResolveZone(icalcomponent* comp, icalproperty* prop, icaltimetype& value);
// Whether the date (and the time of day, unless a date) lies in the civil ranges: libical reads
// a month 47 or an hour 99 as it stands.
bool IsCivilTime(const icaltimetype& value);
// A date, a UTC time or a time with its zone as the device's local time; floating times are
// taken as the device's already.
LocalTime ToDeviceTime(icaltimetype value, icaltimezone* device);

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(const ExchangeDate& date);
ExchangeDate CivilFromDays(long days);
// 0 Sunday .. 6 Saturday.
int WeekdayOf(const ExchangeDate& date);
// Minutes from A to B (negative when B is earlier).
long long MinutesBetween(const LocalTime& a, const LocalTime& b);
LocalTime AddMinutes(const LocalTime& t, long long minutes);

// The comma-separated names of a list value, trimmed, empty ones left out.
std::vector<std::string> SplitList(std::string_view value);
