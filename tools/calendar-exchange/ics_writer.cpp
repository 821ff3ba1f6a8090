// tools/calendar-exchange/ics_writer.cpp: exchange records to libical components.
#include "tools/calendar-exchange/ics_writer.h"

#include "tools/calendar-exchange/ics_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds a libical component tree from exchange records and turns it into one iCalendar text.
// WriteIcs makes the VCALENDAR and passes a shared Writer through the events, tasks and
// anniversaries, in that order. NewItem hangs each component into the calendar at once, and the
// helpers then add properties to it. TimeValue notes in the Writer that the device's zone was
// needed, which is why the VTIMEZONE can be added only after the last item.
struct Writer {
    const IcsWriteOptions& options;
    icaltimezone* zone;
    // Borrowed from the root pointer in WriteIcs, which frees the whole tree.
    icalcomponent* calendar;
    bool zoneUsed = false;
};

// Starts from libical's null date, which is marked as a date, so that the value is written without
// a time of day.
icaltimetype DateValue(const ExchangeDate& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    return t;
}

// Every call marks the zone as used, also where the caller converts the result to UTC afterwards.
icaltimetype TimeValue(Writer& w, const LocalTime& time)
{
    icaltimetype t = icaltime_null_time();
    t.year = time.date.year;
    t.month = time.date.month;
    t.day = time.date.day;
    t.hour = time.hour;
    t.minute = time.minute;
    w.zoneUsed = true;
    return icaltime_set_timezone(&t, w.zone);
}

// A date or a time in the device's zone, with its TZID.
icalproperty* WithZone(Writer& w, icalproperty* prop, bool isDate)
{
    // Setting the zone on the value does not write a TZID, so the parameter is added here; a date
    // has no zone to name.
    if (!isDate)
        icalproperty_add_parameter(prop, icalparameter_new_tzid(icaltimezone_get_tzid(w.zone)));
    return prop;
}

void AddText(icalcomponent* comp, icalproperty* (*make)(const char*), const std::string& text)
{
    if (!text.empty())
        icalcomponent_add_property(comp, make(text.c_str()));
}

void AddMark(icalcomponent* comp, const char* name, const std::string& value)
{
    icalproperty* prop = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(prop, name);
    icalcomponent_add_property(comp, prop);
}

void AddCategories(icalcomponent* comp, const std::vector<std::string>& categories)
{
    for (const std::string& name : categories)
        icalcomponent_add_property(comp, icalproperty_new_categories(name.c_str()));
}

// On return the calendar's tree owns the component, so callers fill it but must not free it.
// DTSTAMP comes from the options and not from the clock, which keeps the text independent of the
// moment of writing.
icalcomponent* NewItem(Writer& w, icalcomponent_kind kind, const std::string& uid)
{
    icalcomponent* comp = icalcomponent_new(kind);
    icalcomponent_add_property(comp, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(comp,
        icalproperty_new_dtstamp(icaltime_from_timet_with_zone(w.options.stamp, 0,
                                                               icaltimezone_get_utc_timezone())));
    icalcomponent_add_component(w.calendar, comp);
    return comp;
}

// The index is the bit number in dayMask, 0 for Sunday, as in WeekdayOf.
const char* const kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Position 0 means no number before the day: mask 0b0001010 gives MO,WE, while mask 1 << 2 gives
// 2TU at position 2 and -1TU at position -1.
std::string DayList(int mask, int position)
{
    std::string days;
    for (int d = 0; d < 7; ++d) {
        if (!(mask & (1 << d)))
            continue;
        if (!days.empty())
            days += ',';
        if (position)
            days += std::to_string(position);
        days += kDayNames[d];
    }
    return days;
}

// BYDAY (and BYSETPOS when several days share the position) of an nth pattern.
std::string NthPart(const Repeat& repeat)
{
    // Instance 5 is written as the last one of the month, which iCalendar counts as -1.
    const int position = repeat.instance == 5 ? -1 : repeat.instance;
    // Clearing the lowest set bit leaves zero when there is just one day. Several days need
    // BYSETPOS: Monday to Friday with instance 2 means the second working day of the month,
    // whereas 2MO,2TU and so on would name five days.
    if ((repeat.dayMask & (repeat.dayMask - 1)) == 0)
        return ";BYDAY=" + DayList(repeat.dayMask, position);
    return ";BYDAY=" + DayList(repeat.dayMask, 0) + ";BYSETPOS=" + std::to_string(position);
}

std::string RuleText(Writer& w, const Repeat& repeat, bool allDay)
{
    std::string rule;
    const std::string interval = repeat.interval > 1 ? ";INTERVAL=" + std::to_string(repeat.interval) : "";
    switch (repeat.kind) {
    case RepeatKind::Daily:        rule = "FREQ=DAILY" + interval; break;
    case RepeatKind::Weekly:       rule = "FREQ=WEEKLY" + interval + ";BYDAY=" + DayList(repeat.dayMask, 0); break;
    case RepeatKind::MonthlyByDay: rule = "FREQ=MONTHLY" + interval + ";BYMONTHDAY=" + std::to_string(repeat.dayOfMonth); break;
    case RepeatKind::MonthlyNth:   rule = "FREQ=MONTHLY" + interval + NthPart(repeat); break;
    case RepeatKind::Yearly:
        rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(repeat.monthOfYear) +
               ";BYMONTHDAY=" + std::to_string(repeat.dayOfMonth);
        break;
    case RepeatKind::YearlyNth:
        rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(repeat.monthOfYear) + NthPart(repeat);
        break;
    }
    // COUNT and UNTIL may not stand in the same rule, so a count takes precedence over an end
    // date.
    if (repeat.count > 0) {
        rule += ";COUNT=" + std::to_string(repeat.count);
    } else if (repeat.until) {
        char until[32];
        // UNTIL has to be of the same kind as DTSTART, hence a bare date for all-day series.
        if (allDay) {
            std::snprintf(until, sizeof until, "%04d%02d%02d", repeat.until->year, repeat.until->month,
                          repeat.until->day);
        } else {
            // A timed series ends at the last minute of its local end day, given in UTC.
            icaltimetype end = TimeValue(w, LocalTime{*repeat.until, 23, 59});
            // For an end day of 31 December 2026 in Seoul, 23:59 becomes 20261231T145900Z.
            end = icaltime_convert_to_zone(end, icaltimezone_get_utc_timezone());
            std::snprintf(until, sizeof until, "%04d%02d%02dT%02d%02d00Z", end.year, end.month,
                          end.day, end.hour, end.minute);
        }
        rule += std::string(";UNTIL=") + until;
    }
    return rule;
}

void AddRule(icalcomponent* comp, const std::string& text)
{
    icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    icalcomponent_add_property(comp, icalproperty_new_rrule(rule));
    std::free(rule.rscale);                  // the property keeps a copy of its own
}

// DTSTART and DTEND of a timed or all-day span.
void AddSpan(Writer& w, icalcomponent* comp, const LocalTime& start, int minutes, bool allDay)
{
    if (allDay) {
        // Rounds up to whole days and never below one: 0 and 1440 minutes give 1 day, 1441 give 2.
        // DTEND is the first day after the span, so three days from 2 March end on 5 March.
        const long days = std::max(1, (minutes + 1439) / 1440);
        icalcomponent_add_property(comp, icalproperty_new_dtstart(DateValue(start.date)));
        icalcomponent_add_property(comp, icalproperty_new_dtend(
            DateValue(CivilFromDays(DaysFromCivil(start.date) + days))));
        return;
    }
    icalcomponent_add_property(comp, WithZone(w, icalproperty_new_dtstart(TimeValue(w, start)), false));
    icalcomponent_add_property(comp, WithZone(w, icalproperty_new_dtend(
        TimeValue(w, AddMinutes(start, minutes))), false));
}

void AddAlarm(icalcomponent* comp, int minutes, const std::string& summary)
{
    // The null time tells libical to write the duration instead; 15 minutes become -900 seconds,
    // that is, before the start. The description is added even when the summary is empty, because
    // a DISPLAY alarm must have one.
    icaltriggertype trigger {};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-minutes * 60);
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
    icalcomponent_add_component(comp, alarm);
}

// A series becomes one component with the rule and the deleted days, followed by one component of
// the same UID for each changed occurrence, told apart by its RECURRENCE-ID.
void WriteEvent(Writer& w, const ExchangeEvent& e)
{
    icalcomponent* comp = NewItem(w, ICAL_VEVENT_COMPONENT, e.uid);
    AddText(comp, icalproperty_new_summary, e.summary);
    AddText(comp, icalproperty_new_location, e.location);
    AddText(comp, icalproperty_new_description, e.note);
    AddSpan(w, comp, e.start, e.minutes, e.allDay);
    if (e.isPrivate)
        icalcomponent_add_property(comp, icalproperty_new_class(ICAL_CLASS_PRIVATE));
    AddCategories(comp, e.categories);
    for (const Attendee& a : e.attendees) {
        icalproperty* prop = icalproperty_new_attendee(("mailto:" + a.address).c_str());
        // A name that merely repeats the address is not written as CN.
        if (!a.name.empty() && a.name != a.address)
            icalproperty_add_parameter(prop, icalparameter_new_cn(a.name.c_str()));
        icalcomponent_add_property(comp, prop);
    }
    if (e.reminderMinutes)
        AddAlarm(comp, *e.reminderMinutes, e.summary);
    // Deleted and changed occurrences refer to a series, so they are written for repeating events
    // only.
    if (!e.repeat)
        return;
    AddRule(comp, RuleText(w, *e.repeat, e.allDay));
    for (const ExchangeDate& day : e.deleted) {
        // An EXDATE has to match the occurrence's own start, so the day is joined with the time of
        // day of the series: 14 January of a 10:00 series gives 20260114T100000.
        const icaltimetype value = e.allDay ? DateValue(day) : TimeValue(w, {day, e.start.hour, e.start.minute});
        icalcomponent_add_property(comp, WithZone(w, icalproperty_new_exdate(value), e.allDay));
    }
    for (const OccurrenceChange& change : e.changed) {
        icalcomponent* moved = NewItem(w, ICAL_VEVENT_COMPONENT, e.uid);
        // RECURRENCE-ID names the place in the series, not the new time. An occurrence moved from
        // 19 January 10:00 to 20 January 14:00 has RECURRENCE-ID 20260119T100000 and DTSTART
        // 20260120T140000.
        const icaltimetype original = e.allDay ? DateValue(change.originalDate)
                                               : TimeValue(w, {change.originalDate, e.start.hour, e.start.minute});
        icalcomponent_add_property(moved, WithZone(w, icalproperty_new_recurrenceid(original), e.allDay));
        AddText(moved, icalproperty_new_summary, change.summary);
        AddText(moved, icalproperty_new_location, change.location);
        AddText(moved, icalproperty_new_description, change.note);
        // All-day or timed is taken from the series, so that DTSTART and RECURRENCE-ID are of the
        // same kind.
        AddSpan(w, moved, change.start, change.minutes, e.allDay);
    }
}

void WriteTask(Writer& w, const ExchangeTask& t)
{
    icalcomponent* comp = NewItem(w, ICAL_VTODO_COMPONENT, t.uid);
    AddText(comp, icalproperty_new_summary, t.summary);
    AddText(comp, icalproperty_new_description, t.note);
    if (t.start)
        icalcomponent_add_property(comp, icalproperty_new_dtstart(DateValue(*t.start)));
    if (t.due)
        icalcomponent_add_property(comp, icalproperty_new_due(DateValue(*t.due)));
    if (t.completed) {
        // COMPLETED is a UTC time: noon of the local day keeps the date in every zone.
        icaltimetype noon = TimeValue(w, LocalTime{*t.completed, 12, 0});
        icalcomponent_add_property(comp, icalproperty_new_completed(
            icaltime_convert_to_zone(noon, icaltimezone_get_utc_timezone())));
    }
    icalcomponent_add_property(comp, icalproperty_new_status(t.complete ? ICAL_STATUS_COMPLETED
                                                                        : ICAL_STATUS_NEEDSACTION));
    // PRIORITY runs the other way from importance: 1 is the highest and 9 the lowest, so
    // importance 2 gives 1, importance 0 gives 9 and other values give 5.
    icalcomponent_add_property(comp, icalproperty_new_priority(t.importance == 2 ? 1 : t.importance == 0 ? 9 : 5));
    if (t.isPrivate)
        icalcomponent_add_property(comp, icalproperty_new_class(ICAL_CLASS_PRIVATE));
    AddCategories(comp, t.categories);
    // Task dates are written without a time of day, so the rule is built as all-day and its UNTIL
    // is a date.
    if (t.repeat)
        AddRule(comp, RuleText(w, *t.repeat, true));
}

// The solar date of the lunar month and day in lunar year YEAR or, where that year lacks the
// day, in the next year that has it.
std::optional<ExchangeDate> SolarOfLunar(const Writer& w, int year, int month, int day)
{
    // Tries four years at most, YEAR included.
    for (int y = year; y < year + 4; ++y)
        if (std::optional<ExchangeDate> solar = w.options.lunar.toSolar({y, month, day}))
            return solar;
    return std::nullopt;
}

std::string Digits2(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Four forms share the same head: a single day, a solar yearly rule, a lunar rule, and a lunar
// date spelled out as solar RDATEs. The X-NOONLIT marks carry what the solar DTSTART cannot tell,
// so that reading the text back can restore the record.
void WriteAnniversary(Writer& w, const ExchangeAnniversary& a)
{
    const int year = a.year ? a.year : w.options.firstYear;
    std::optional<ExchangeDate> start;
    if (a.lunar) {
        start = SolarOfLunar(w, year, a.month, a.day);
    } else {
        // A 29 February without a year of its own is put into the next leap year.
        int y = year;
        // From 2026, for instance, this stops at 2028.
        while (a.month == 2 && a.day == 29 && !(y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)))
            ++y;
        start = ExchangeDate{y, a.month, a.day};
    }
    // Leaves before NewItem, so that no component without a DTSTART stays in the calendar.
    if (!start)
        return;
    icalcomponent* comp = NewItem(w, ICAL_VEVENT_COMPONENT, a.uid);
    AddText(comp, icalproperty_new_summary, a.title);
    AddSpan(w, comp, LocalTime{*start, 0, 0}, 1440, true);
    AddMark(comp, "X-NOONLIT-ANNIVERSARY", a.lunar ? "LUNAR" : "SOLAR");
    if (a.special)
        AddMark(comp, "X-NOONLIT-SPECIAL", "TRUE");
    // DTSTART needs some year, here one counted from firstYear; the mark says that it is not the
    // anniversary's own.
    if (!a.year)
        AddMark(comp, "X-NOONLIT-NO-YEAR", "TRUE");
    if (!a.everyYear) {
        // Without a rule nothing else holds the lunar month and day: the 12th of the third month
        // is kept as 03-12.
        if (a.lunar)
            AddMark(comp, "X-NOONLIT-LUNAR", Digits2(a.month) + "-" + Digits2(a.day));
        return;
    }
    if (!a.lunar) {
        // The month and day follow from DTSTART.
        AddRule(comp, "FREQ=YEARLY");
        return;
    }
    if (!w.options.lunarAsDates) {
        AddRule(comp, "RSCALE=DANGI;FREQ=YEARLY;BYMONTH=" + std::to_string(a.month) +
                          ";BYMONTHDAY=" + std::to_string(a.day));
        return;
    }
    AddMark(comp, "X-NOONLIT-LUNAR", Digits2(a.month) + "-" + Digits2(a.day));
    // The lunar year cannot be taken from DTSTART, as the last lunar months can fall into the next
    // solar year.
    if (a.year)
        AddMark(comp, "X-NOONLIT-YEAR", std::to_string(a.year));
    // An anniversary of 1958 with firstYear 2026 and 10 years keeps its DTSTART in 1958 and lists
    // lunar years 2026 to 2035.
    const int first = std::max(year, w.options.firstYear);
    for (int y = first; y < first + w.options.years; ++y) {
        const std::optional<ExchangeDate> solar = w.options.lunar.toSolar({y, a.month, a.day});
        // Skips years that lack the day, and the date that DTSTART already gives as the first
        // occurrence.
        if (!solar || *solar == *start)
            continue;
        icaldatetimeperiodtype period {};
        period.time = DateValue(*solar);
        // With a null period libical writes the RDATE as the plain date in time.
        period.period = icalperiodtype_null_period();
        icalcomponent_add_property(comp, icalproperty_new_rdate(period));
    }
}

} // namespace

std::string WriteIcs(const ExchangeCalendar& calendar, const IcsWriteOptions& options)
{
    icaltimezone* zone = icaltimezone_get_builtin_timezone(options.deviceZone.c_str());
    // A zone name libical does not know falls back to UTC.
    if (!zone)
        zone = icaltimezone_get_utc_timezone();
    IcalComponentPtr root(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Noonlit//noonlit-pim//KO"));
    icalcomponent_add_property(root.get(), icalproperty_new_calscale("GREGORIAN"));
    Writer w {options, zone, root.get()};
    for (const ExchangeEvent& e : calendar.events)
        WriteEvent(w, e);
    for (const ExchangeTask& t : calendar.tasks)
        WriteTask(w, t);
    for (const ExchangeAnniversary& a : calendar.anniversaries)
        WriteAnniversary(w, a);
    // UTC needs no VTIMEZONE. The component is cloned because the built-in one stays libical's,
    // while the root frees whatever is added to it.
    if (w.zoneUsed && zone != icaltimezone_get_utc_timezone()) {
        icalcomponent_add_component(root.get(),
                                    icalcomponent_new_clone(icaltimezone_get_component(zone)));
    }
    // The _r form returns a string the caller owns, hence the free below.
    char* text = icalcomponent_as_ical_string_r(root.get());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}
