// tools/calendar-exchange/ics_reader.cpp: libical components to exchange records.
#include "tools/calendar-exchange/ics_reader.h"

#include "tools/calendar-exchange/ics_support.h"
#include "tools/calendar-exchange/made_uid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <map>
#include <optional>
#include <set>

namespace {

// The reason an item cannot be taken; empty when it can.
using Reason = std::string;

// 366 * 1440 = 527040 minutes, the upper bound for event durations and reminders. It is a long
// long so that a difference of two far-apart times can be compared before it is narrowed; the
// bound itself fits an int.
constexpr long long kLongestMinutes = 366LL * 1440;

// The state of one ReadIcs call, handed through the readers. OPTIONS and RESULT are references, so
// a Reader must not outlive that call.
struct Reader {
    const IcsReadOptions& options;
    // The device's zone, one of libical's built-in ones and so not freed here. ReadIcs returns
    // before reading an item when it is null.
    icaltimezone* device;
    IcsReadResult& result;
    // One set for the whole text, also when it holds several calendars, handed to MadeUid for each
    // item without a UID.
    std::set<std::string> madeUids;
};

// Checks a time value, settles its zone and converts it to the device's local time. Each nullopt
// comes with WHY filled, so callers can tell a refused value from a missing property.
std::optional<LocalTime> PropertyTime(Reader& r, icalcomponent* comp, icalproperty* prop,
                                      icaltimetype value, Reason& why)
{
    if (icaltime_is_null_time(value) || !icaltime_is_valid_time(value) || !IsCivilTime(value)) {
        why = std::string("an unreadable ") + icalproperty_get_property_name(prop);
        return std::nullopt;
    }
    // The zone has to be settled before the conversion below. An unknown TZID refuses the value
    // rather than letting it be read in some other zone.
    if (!ResolveZone(comp, prop, value)) {
        why = "the unknown time zone " + TzidOf(prop);
        return std::nullopt;
    }
    return ToDeviceTime(value, r.device);
}

// Covers the properties that StartOf is asked for; EXDATE and RDATE are fetched in DatesOf.
// Another kind yields the null time, which PropertyTime refuses as unreadable.
icaltimetype TimeOfProperty(icalproperty* prop)
{
    switch (icalproperty_isa(prop)) {
    case ICAL_DTSTART_PROPERTY:      return icalproperty_get_dtstart(prop);
    case ICAL_DTEND_PROPERTY:        return icalproperty_get_dtend(prop);
    case ICAL_DUE_PROPERTY:          return icalproperty_get_due(prop);
    case ICAL_COMPLETED_PROPERTY:    return icalproperty_get_completed(prop);
    case ICAL_RECURRENCEID_PROPERTY: return icalproperty_get_recurrenceid(prop);
    default:                         return icaltime_null_time();
    }
}

// Reads the first property of KIND, which may as well be DTEND, DUE, COMPLETED or RECURRENCE-ID. A
// missing property gives nullopt and leaves WHY and ISDATE as they were; an unreadable one gives
// nullopt with WHY filled. Callers must therefore look at WHY before they take nullopt as "not
// there".
std::optional<LocalTime> StartOf(Reader& r, icalcomponent* comp, icalproperty_kind kind,
                                 bool& isDate, Reason& why)
{
    icalproperty* prop = icalcomponent_get_first_property(comp, kind);
    if (!prop)
        return std::nullopt;
    const icaltimetype value = TimeOfProperty(prop);
    // Taken from the libical value, because LocalTime does not carry the difference between a date
    // and a time at midnight.
    isDate = value.is_date;
    return PropertyTime(r, comp, prop, value, why);
}

// The object model's day mask of BYDAY values without positions; -1 when one has a position.
int DayMaskOf(const short* byDay)
{
    int mask = 0;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && byDay[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        if (icalrecurrencetype_day_position(byDay[i]) != 0)
            return -1;
        // libical counts weekdays from Sunday = 1, the mask from bit 0, hence the - 1: MO,WE gives
        // 1 << 1 | 1 << 3 = 10. An empty list gives 0, so callers accept a mask only when it is >
        // 0, which rules out the -1 as well.
        mask |= 1 << (icalrecurrencetype_day_day_of_week(byDay[i]) - 1);
    }
    return mask;
}

// The number of values in one BY... part of a rule. libical ends such an array with
// ICAL_RECURRENCE_ARRAY_MAX; the size bounds the search in an array that is full. A count of 0
// means the rule lacks the part, so callers also use the result as a yes or no.
int CountOf(const short* values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// 1..4 as they are, -1 (the last) as 5; 0 for what the object model cannot say.
int InstanceOf(int position)
{
    // A position of 5 is not passed through, since 5 stands for "the last" here and a fifth Monday
    // is missing in many months. It ends as 0, as do -2 and the 0 of a weekday without a position.
    if (position >= 1 && position <= 4)
        return position;
    return position == -1 ? 5 : 0;
}

// The nth weekday of a month from BYDAY with a position or BYDAY with one BYSETPOS.
bool ReadNth(const icalrecurrencetype& rule, Repeat& repeat)
{
    const int days = CountOf(rule.by_day, ICAL_BY_DAY_SIZE);
    const int setPositions = CountOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // BYDAY=2TU gives instance 2 and mask 1 << 2 = 4. A bare BYDAY=TU, meaning each Tuesday of the
    // month, has position 0, so the instance is 0 and the rule is refused.
    if (days == 1 && setPositions == 0) {
        repeat.instance = InstanceOf(icalrecurrencetype_day_position(rule.by_day[0]));
        repeat.dayMask = 1 << (icalrecurrencetype_day_day_of_week(rule.by_day[0]) - 1);
        return repeat.instance != 0;
    }
    // BYDAY=MO,TU,WE,TH,FR with BYSETPOS=-1, the last working day, gives mask 62 and instance 5.
    // Days that carry positions of their own make the mask -1 and are refused together with
    // BYSETPOS.
    if (days >= 1 && setPositions == 1) {
        repeat.dayMask = DayMaskOf(rule.by_day);
        repeat.instance = InstanceOf(rule.by_set_pos[0]);
        return repeat.dayMask > 0 && repeat.instance != 0;
    }
    // Reached by several days without BYSETPOS, such as 1MO,3MO, and by more than one BYSETPOS: a
    // Repeat has room for a single instance.
    return false;
}

// The object model's pattern for a Gregorian rule starting at START.
std::optional<Repeat> ReadRule(Reader& r, const icalrecurrencetype& rule, const LocalTime& start,
                               Reason& why)
{
    // A rule without any frequency is refused here too, under the same reason.
    if (rule.freq == ICAL_NO_RECURRENCE || rule.freq == ICAL_SECONDLY_RECURRENCE ||
        rule.freq == ICAL_MINUTELY_RECURRENCE || rule.freq == ICAL_HOURLY_RECURRENCE) {
        why = "a rule repeating more often than daily";
        return std::nullopt;
    }
    // Repeat has no field for a time of day, so these parts are refused even where they merely
    // repeat the time of DTSTART.
    if (CountOf(rule.by_second, ICAL_BY_SECOND_SIZE) || CountOf(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
        CountOf(rule.by_hour, ICAL_BY_HOUR_SIZE)) {
        why = "a rule with BYHOUR, BYMINUTE or BYSECOND";
        return std::nullopt;
    }
    if (CountOf(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) || CountOf(rule.by_year_day, ICAL_BY_YEARDAY_SIZE)) {
        why = "a rule with BYWEEKNO or BYYEARDAY";
        return std::nullopt;
    }
    Repeat repeat;
    // An interval of 0 or less is read as 1.
    repeat.interval = std::max<short>(1, rule.interval);
    const int days = CountOf(rule.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = CountOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = CountOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    const int setPositions = CountOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // Each case below must refuse every part it does not carry over into REPEAT; a part passed
    // over silently would make the series fall on more or other days than the file says. Starting
    // at false refuses any frequency without a case.
    bool fits = false;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        // FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR falls on the same days as a weekly rule with mask 62, so
        // it is kept as one. This holds for an interval of 1 alone: every second day filtered by
        // weekday is no weekly pattern and is refused in the else branch.
        if (days && repeat.interval == 1 && !monthDays && !months && !setPositions) {
            repeat.kind = RepeatKind::Weekly;
            repeat.dayMask = DayMaskOf(rule.by_day);
            fits = repeat.dayMask > 0;
        } else {
            repeat.kind = RepeatKind::Daily;
            fits = !days && !monthDays && !months && !setPositions;
        }
        break;
    case ICAL_WEEKLY_RECURRENCE:
        repeat.kind = RepeatKind::Weekly;
        // Without BYDAY the series repeats on the weekday it starts on: a Wednesday start gives 1
        // << 3 = 8.
        repeat.dayMask = days ? DayMaskOf(rule.by_day) : 1 << WeekdayOf(start.date);
        fits = repeat.dayMask > 0 && !monthDays && !months && !setPositions;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        if (days) {
            repeat.kind = RepeatKind::MonthlyNth;
            // BYSETPOS is not refused here, because ReadNth takes it as one of the two ways to
            // write the instance.
            fits = !monthDays && !months && ReadNth(rule, repeat);
        } else {
            repeat.kind = RepeatKind::MonthlyByDay;
            // The day comes from BYMONTHDAY or else from the start. Two days, as in
            // BYMONTHDAY=1,15, do not fit one field, and a day counted from the month's end, such
            // as -1, fails the >= 1 test.
            repeat.dayOfMonth = monthDays ? rule.by_month_day[0] : start.date.day;
            fits = monthDays <= 1 && repeat.dayOfMonth >= 1 && !months && !setPositions;
        }
        break;
    case ICAL_YEARLY_RECURRENCE:
        repeat.monthOfYear = months ? icalrecurrencetype_month_month(rule.by_month[0]) : start.date.month;
        // Repeat allows the yearly kinds an interval of 1 alone, so "every second year" is
        // refused, as are several months and a leap month.
        fits = months <= 1 && repeat.interval == 1 &&
               !(months && icalrecurrencetype_month_is_leap(rule.by_month[0]));
        if (days) {
            repeat.kind = RepeatKind::YearlyNth;
            fits = fits && !monthDays && ReadNth(rule, repeat);
        } else {
            repeat.kind = RepeatKind::Yearly;
            repeat.dayOfMonth = monthDays ? rule.by_month_day[0] : start.date.day;
            fits = fits && monthDays <= 1 && repeat.dayOfMonth >= 1 && !setPositions;
        }
        break;
    default:
        break;
    }
    if (!fits) {
        // The libical function takes a non-const pointer, hence the cast. The text it returns lies
        // in libical's own temporary memory and is copied into WHY at once.
        why = std::string("a rule the device cannot hold: ") + icalrecurrencetype_as_string(
                  const_cast<icalrecurrencetype*>(&rule));
        return std::nullopt;
    }
    // COUNT is looked at first, so at most one of count and until is set. With neither, the series
    // has no end.
    if (rule.count > 0) {
        repeat.count = rule.count;
    } else if (!icaltime_is_null_time(rule.until)) {
        if (!IsCivilTime(rule.until)) {
            why = "an unreadable UNTIL";
            return std::nullopt;
        }
        // The end is kept as a date in the device's zone, which may differ from the date written:
        // UNTIL=20240331T150000Z is midnight of 1 April on a device at UTC+9.
        repeat.until = ToDeviceTime(rule.until, r.device).date;
    }
    return repeat;
}

// Control characters other than line end and tab cannot be written back: none is kept, and in a
// UID not even those.
std::string WithoutControls(const char* text, bool keepLineEnds)
{
    std::string out;
    // The cast matters: where char is signed, the bytes of UTF-8 characters beyond ASCII are
    // negative and would be dropped as control characters. A null TEXT gives an empty string.
    for (const char* c = text; c && *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x20 || (keepLineEnds && (*c == '\n' || *c == '\t')))
            out += *c;
    return out;
}

// TEXT without its control characters and without bytes that belong to no UTF-8 character:
// libical writes a parameter's such bytes as blanks, so a name kept with them would not read back.
std::string ParameterText(const char* text)
{
    const std::string plain = WithoutControls(text, false);
    std::string out;
    for (size_t i = 0; i < plain.size();) {
        const unsigned char lead = static_cast<unsigned char>(plain[i]);
        // The lead byte tells the length of the character: 0x41 has 1 byte, 0xC3 has 2, 0xED has
        // 3, 0xF0 has 4. A continuation byte in the lead's place gives 0 and is dropped.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                              : (lead >> 3) == 0x1E ? 4 : 0;
        // The length is checked against the end of the text before the loop reads the following
        // bytes, so a character cut off at the end is not read past it.
        bool whole = length > 0 && i + length <= plain.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(plain[i + k]) & 0xC0) == 0x80;
        if (whole)
            out.append(plain, i, length);
        // After a broken character the search goes on at the very next byte, so a good one behind
        // it is kept: of the bytes C3 41 the first is dropped and the "A" stays.
        i += whole ? length : 1;
    }
    return out;
}

// The text of the first property of KIND, with line ends and tabs kept; further properties of that
// kind are not read. It goes through the property's value, so one function serves SUMMARY,
// LOCATION and DESCRIPTION alike. Missing gives an empty string.
std::string TextOf(icalcomponent* comp, icalproperty_kind kind)
{
    icalproperty* prop = icalcomponent_get_first_property(comp, kind);
    icalvalue* value = prop ? icalproperty_get_value(prop) : nullptr;
    return WithoutControls(value ? icalvalue_get_text(value) : nullptr, true);
}

// Joins the names of all CATEGORIES properties of the item in the order they first appear.
// Repeated and empty names are left out; the comparison is exact, so "Work" and "work" both stay.
std::vector<std::string> CategoriesOf(icalcomponent* comp)
{
    std::vector<std::string> names;
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_CATEGORIES_PROPERTY)) {
        const char* value = icalproperty_get_categories(p);
        for (const std::string& listed : SplitList(value ? value : "")) {
            // Cleaned before the comparison, so that two names differing in control characters
            // alone count as one.
            std::string name = WithoutControls(listed.c_str(), false);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    return names;
}

// The records have a single private flag, so CONFIDENTIAL counts as private too. No CLASS, or any
// other value, means not private.
bool IsPrivate(icalcomponent* comp)
{
    icalproperty* prop = icalcomponent_get_first_property(comp, ICAL_CLASS_PROPERTY);
    if (!prop)
        return false;
    const icalproperty_class value = icalproperty_get_class(prop);
    return value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_CONFIDENTIAL;
}

// The reminder in whole minutes before the start, from the TRIGGER of the first VALARM; further
// alarms are not read. An item without one, or with an absolute trigger that cannot be used,
// simply has no reminder and is not reported as a problem.
std::optional<int> ReminderOf(icalcomponent* comp, const std::optional<LocalTime>& start,
                              icaltimezone* device)
{
    icalcomponent* alarm = icalcomponent_get_first_component(comp, ICAL_VALARM_COMPONENT);
    icalproperty* prop = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (!prop)
        return std::nullopt;
    const icaltriggertype trigger = icalproperty_get_trigger(prop);
    int minutes = 0;
    // An absolute trigger: an alarm at 08:30 for a start at 09:00 gives 30. Without a start there
    // is nothing to measure it against. The clamp comes before the cast, so a trigger years away
    // cannot overflow the int.
    if (!icaltime_is_null_time(trigger.time)) {
        if (!start || !IsCivilTime(trigger.time))
            return std::nullopt;
        minutes = static_cast<int>(std::clamp<long long>(
            MinutesBetween(ToDeviceTime(trigger.time, device), *start), 0, kLongestMinutes));
    } else {
        // A trigger before the start is a negative duration, so the sign is turned: -PT15M is -900
        // seconds and gives 15. Seconds are cut off, so -PT90S gives 1.
        minutes = -icaldurationtype_as_int(trigger.duration) / 60;
    }
    // A trigger after the start came out negative and becomes 0, a reminder at the start itself.
    return std::clamp(minutes, 0, static_cast<int>(kLongestMinutes));
}

// One record for each ATTENDEE property, in file order and without removing repeated ones.
std::vector<Attendee> AttendeesOf(icalcomponent* comp)
{
    std::vector<Attendee> attendees;
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_ATTENDEE_PROPERTY)) {
        Attendee a;
        const char* value = icalproperty_get_attendee(p);
        a.address = WithoutControls(value, false);
        // The scheme is matched in any case, as URI schemes are, and removed; another kind of
        // address stays as written.
        if (a.address.size() >= 7 && strncasecmp(a.address.c_str(), "mailto:", 7) == 0)
            a.address.erase(0, 7);
        if (icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            a.name = ParameterText(icalparameter_get_cn(cn));
        // An attendee without a usable CN is shown by the address, so the name is empty only when
        // the address is empty too.
        if (a.name.empty())
            a.name = a.address;
        attendees.push_back(std::move(a));
    }
    return attendees;
}

// The first X-NOONLIT-… value of that name, or empty.
std::string MarkOf(icalcomponent* comp, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY)) {
        const char* x = icalproperty_get_x_name(p);
        // X- names are compared without regard to case, as iCalendar property names are.
        if (x && strcasecmp(x, name) == 0) {
            const char* value = icalproperty_get_x(p);
            return value ? value : "";
        }
    }
    return {};
}

// True for the value TRUE in any case. A missing mark reads as an empty string and so counts as
// not set.
bool HasMark(icalcomponent* comp, const char* name)
{
    return strcasecmp(MarkOf(comp, name).c_str(), "TRUE") == 0;
}

// The first unreadable line libical left in the component, or empty.
std::string ParseErrorOf(icalcomponent* comp)
{
    // libical does not fail on a line it cannot read but leaves an X-LIC-ERROR property in its
    // place. The item readers turn that into a problem, so that no item is taken with a part of it
    // silently lost.
    icalproperty* p = icalcomponent_get_first_property(comp, ICAL_XLICERROR_PROPERTY);
    if (!p)
        return {};
    const char* text = icalproperty_get_xlicerror(p);
    return std::string("an unreadable line (") + (text ? text : "") + ")";
}

// The item's UID without control characters, or empty. Series and their changed occurrences both
// pass through here, so they still match after the cleaning.
std::string UidOf(icalcomponent* comp)
{
    return WithoutControls(icalcomponent_get_uid(comp), false);
}

// The UID an item is kept under: its own, or one made from its text for an item without one
// (which iCalendar cannot write back, and the device would mistake for any other without one).
std::string KeptUid(Reader& r, icalcomponent* comp, const std::string& uid)
{
    if (!uid.empty())
        return uid;
    // The _r variant returns memory that belongs to the caller, unlike the one without it, hence
    // the free below.
    char* text = icalcomponent_as_ical_string_r(comp);
    std::string made = MadeUid(text ? text : "", r.madeUids);
    std::free(text);
    return made;
}

// The dates of all EXDATE or RDATE properties, in the device's zone. A single unreadable value
// discards the whole list. An empty result is also the answer when there are none, so callers must
// check WHY.
std::vector<ExchangeDate> DatesOf(Reader& r, icalcomponent* comp, icalproperty_kind kind, Reason& why)
{
    std::vector<ExchangeDate> dates;
    for (icalproperty* p = icalcomponent_get_first_property(comp, kind); p;
         p = icalcomponent_get_next_property(comp, kind)) {
        // An RDATE can hold a period instead of a time; its time is then the null time, and
        // PropertyTime refuses it as unreadable.
        icaltimetype value = kind == ICAL_EXDATE_PROPERTY ? icalproperty_get_exdate(p)
                                                          : icalproperty_get_rdate(p).time;
        const std::optional<LocalTime> t = PropertyTime(r, comp, p, value, why);
        if (!t)
            return {};
        // The time of day is dropped, since the records name occurrences by their date.
        dates.push_back(t->date);
    }
    return dates;
}

// A lunar anniversary of an RSCALE=DANGI yearly rule.
std::optional<ExchangeAnniversary> ReadLunarRule(Reader& r, const icalrecurrencetype& rule,
                                                 const LocalTime& start, Reason& why)
{
    const int months = CountOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    const int monthDays = CountOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    // Whatever an ExchangeAnniversary has no field for is refused: another frequency, several
    // months or days, weekdays, an interval or an end.
    if (rule.freq != ICAL_YEARLY_RECURRENCE || months > 1 || monthDays > 1 ||
        CountOf(rule.by_day, ICAL_BY_DAY_SIZE) || rule.interval > 1 || rule.count > 0 ||
        !icaltime_is_null_time(rule.until)) {
        why = "a lunar rule other than once a year on a month and day, without end";
        return std::nullopt;
    }
    // The record has no leap-month flag, so the date would otherwise turn into that of the
    // ordinary month with the same number.
    if (months && icalrecurrencetype_month_is_leap(rule.by_month[0])) {
        why = "a lunar date in a leap month";
        return std::nullopt;
    }
    // Needed even when the rule names both month and day, because the base year comes from it. The
    // caller's options must hold a toLunar function; calling an empty std::function throws.
    const std::optional<ExchangeDate> lunarStart = r.options.lunar.toLunar(start.date);
    if (!lunarStart) {
        why = "a lunar date outside the years 1845-2040";
        return std::nullopt;
    }
    ExchangeAnniversary anniversary;
    anniversary.lunar = true;
    anniversary.month = months ? icalrecurrencetype_month_month(rule.by_month[0]) : lunarStart->month;
    anniversary.day = monthDays ? rule.by_month_day[0] : lunarStart->day;
    anniversary.year = lunarStart->year;
    // A lunar month has at most 30 days. This also catches a BYMONTHDAY counted from the end,
    // which is negative.
    if (anniversary.day < 1 || anniversary.day > 30 || anniversary.month < 1 || anniversary.month > 12) {
        why = "a lunar month or day out of range";
        return std::nullopt;
    }
    return anniversary;
}

// A lunar anniversary written as its solar dates: every date falls on the same lunar month and day.
std::optional<ExchangeAnniversary> ReadLunarDates(Reader& r, const LocalTime& start,
                                                  const std::vector<ExchangeDate>& more)
{
    // The first date sets the month, day and base year that the others are held against. Failure
    // is plain nullopt without a reason; the caller words it, because the same failure means
    // different things for a list and for a single date.
    std::optional<ExchangeDate> first = r.options.lunar.toLunar(start.date);
    if (!first)
        return std::nullopt;
    for (const ExchangeDate& date : more) {
        const std::optional<ExchangeDate> lunar = r.options.lunar.toLunar(date);
        if (!lunar || lunar->month != first->month || lunar->day != first->day)
            return std::nullopt;
    }
    ExchangeAnniversary anniversary;
    anniversary.lunar = true;
    anniversary.month = first->month;
    anniversary.day = first->day;
    anniversary.year = first->year;
    return anniversary;
}

// Records an item that was not taken; UID may be empty. It returns nothing, so that the void
// readers can report and leave with a single "return Problem(...)".
void Problem(Reader& r, const std::string& uid, const Reason& why)
{
    r.result.problems.push_back({uid, why});
}

// Reads the anniversary an event stands for; false when it is no anniversary. A lunar one is an
// RSCALE=DANGI rule, a list of solar dates of one lunar date, or a single date marked lunar.
bool ReadAnniversary(Reader& r, icalcomponent* comp, const LocalTime& start,
                     icalproperty* ruleProp, const std::string& uid)
{
    const std::string mark = MarkOf(comp, "X-NOONLIT-ANNIVERSARY");
    Reason why;
    std::optional<ExchangeAnniversary> anniversary;
    std::optional<icalrecurrencetype> rule;
    if (ruleProp)
        rule = icalproperty_get_rrule(ruleProp);
    // rscale is null for a rule without RSCALE, so it is tested before the comparison.
    const bool lunarRule = rule && rule->rscale && strcasecmp(rule->rscale, "DANGI") == 0;
    const bool hasRdates = icalcomponent_get_first_property(comp, ICAL_RDATE_PROPERTY) != nullptr;
    // The order of the branches matters. A DANGI rule and a list of RDATEs without a rule are
    // recognised by themselves and need no mark; a single solar date looks like any other event,
    // so the mark alone tells it apart.
    if (lunarRule) {
        anniversary = ReadLunarRule(r, *rule, start, why);
    } else if (hasRdates && !rule) {
        const std::vector<ExchangeDate> dates = DatesOf(r, comp, ICAL_RDATE_PROPERTY, why);
        if (why.empty())
            anniversary = ReadLunarDates(r, start, dates);
        if (!anniversary && why.empty())
            why = "RDATE lists other than a lunar date's solar dates";
    } else if (strcasecmp(mark.c_str(), "LUNAR") == 0 && !rule) {
        anniversary = ReadLunarDates(r, start, {});
        if (anniversary)
            anniversary->everyYear = false;
        else
            why = "a lunar date outside the years 1845-2040";
    } else if (!mark.empty()) {
        // A solar anniversary: any mark that was not taken above will do. Month, day and base year
        // come from the start, and having a rule at all means every year.
        anniversary = ExchangeAnniversary{};
        anniversary->month = start.date.month;
        anniversary->day = start.date.day;
        anniversary->year = start.date.year;
        anniversary->everyYear = rule.has_value();
        // The record is already filled at this point; a reason set here makes the test below
        // discard it.
        if (rule && (rule->freq != ICAL_YEARLY_RECURRENCE || rule->count > 0 ||
                     !icaltime_is_null_time(rule->until) || rule->interval > 1))
            why = "an anniversary rule other than once a year without end";
    } else {
        // No anniversary: ReadEvent goes on and reads the component as an ordinary event.
        return false;
    }
    if (!why.empty() || !anniversary) {
        // The result is true even for a refused anniversary. It has been dealt with, and false
        // would let ReadEvent read the same component again as an event.
        Problem(r, uid, why.empty() ? "an unreadable anniversary" : why);
        return true;
    }
    // A UID is made only now, when the item is sure to be kept.
    anniversary->uid = KeptUid(r, comp, uid);
    anniversary->title = TextOf(comp, ICAL_SUMMARY_PROPERTY);
    anniversary->special = HasMark(comp, "X-NOONLIT-SPECIAL");
    const std::string year = MarkOf(comp, "X-NOONLIT-YEAR");
    // The marked year replaces the one taken from the start. Text that is no number gives 0, which
    // means no base year.
    if (!year.empty())
        anniversary->year = std::atoi(year.c_str());
    // Comes after X-NOONLIT-YEAR, so it wins when an item has both marks.
    if (HasMark(comp, "X-NOONLIT-NO-YEAR"))
        anniversary->year = 0;
    r.result.calendar.anniversaries.push_back(std::move(*anniversary));
    return true;
}

// The duration in minutes from DTEND or DURATION; nullopt (and why) when it cannot be.
std::optional<int> MinutesOf(Reader& r, icalcomponent* comp, const LocalTime& start, bool allDay,
                             Reason& why)
{
    bool endIsDate = false;
    // DTEND is tried first, and DURATION counts only without it. DTEND is exclusive, so an all-day
    // event from 3 May with DTEND 5 May lasts 2 * 1440 = 2880 minutes.
    if (const std::optional<LocalTime> end = StartOf(r, comp, ICAL_DTEND_PROPERTY, endIsDate, why)) {
        const long long minutes = MinutesBetween(start, *end);
        if (minutes < 0) {
            why = "DTEND before DTSTART";
            return std::nullopt;
        }
        if (minutes > kLongestMinutes) {
            why = "an event longer than a year";
            return std::nullopt;
        }
        return static_cast<int>(minutes);
    }
    // StartOf gives nullopt for a missing and for an unreadable DTEND. The unreadable one ends
    // here and does not fall through to DURATION.
    if (!why.empty())
        return std::nullopt;
    if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_DURATION_PROPERTY)) {
        const int seconds = icaldurationtype_as_int(icalproperty_get_duration(p));
        if (seconds < 0 || seconds / 60 > kLongestMinutes) {
            why = seconds < 0 ? "a negative DURATION" : "an event longer than a year";
            return std::nullopt;
        }
        // Seconds are cut off: PT90S is 1 minute.
        return seconds / 60;
    }
    // iCalendar's own default without either property: a start given as a date lasts that day, a
    // start with a time takes no time.
    return allDay ? 1440 : 0;
}

// Reads one VEVENT into an event or an anniversary, or reports why not. After the first reason
// nothing more is read, so a refused event adds exactly one problem.
void ReadEvent(Reader& r, icalcomponent* comp, std::map<std::string, std::vector<icalcomponent*>>& overrides)
{
    const std::string uid = UidOf(comp);
    if (icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY)) {
        // A changed occurrence may stand before its series in the file, so it is put aside until
        // the whole calendar is read. The pointer stays valid because ReadIcs holds the component
        // tree until it returns.
        overrides[uid].push_back(comp);
        return;
    }
    Reason why = ParseErrorOf(comp);
    bool isDate = false;
    std::optional<LocalTime> start;
    if (why.empty())
        start = StartOf(r, comp, ICAL_DTSTART_PROPERTY, isDate, why);
    if (!start && why.empty())
        why = "no DTSTART";
    if (!why.empty())
        return Problem(r, uid, why);
    // An event has room for one Repeat, and taking just the first rule would lose occurrences.
    if (icalcomponent_count_properties(comp, ICAL_RRULE_PROPERTY) > 1)
        return Problem(r, uid, "more than one RRULE");
    icalproperty* ruleProp = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY);
    // Has to come before the rule is read below, where a DANGI rule would be refused for its
    // calendar scale.
    if (ReadAnniversary(r, comp, *start, ruleProp, uid))
        return;
    ExchangeEvent event;
    event.uid = uid;
    event.summary = TextOf(comp, ICAL_SUMMARY_PROPERTY);
    event.location = TextOf(comp, ICAL_LOCATION_PROPERTY);
    event.note = TextOf(comp, ICAL_DESCRIPTION_PROPERTY);
    event.start = *start;
    event.allDay = isDate;
    // The duration is nullopt only together with a reason, so WHY can be reported as it is.
    const std::optional<int> minutes = MinutesOf(r, comp, *start, isDate, why);
    if (!minutes)
        return Problem(r, uid, why);
    event.minutes = *minutes;
    event.isPrivate = IsPrivate(comp);
    event.reminderMinutes = ReminderOf(comp, start, r.device);
    event.categories = CategoriesOf(comp);
    event.attendees = AttendeesOf(comp);
    if (ruleProp) {
        const icalrecurrencetype rule = icalproperty_get_rrule(ruleProp);
        // A rule may name the Gregorian scale outright; that is the same as naming none.
        if (rule.rscale && strcasecmp(rule.rscale, "GREGORIAN") != 0)
            return Problem(r, uid, std::string("the calendar scale ") + rule.rscale);
        event.repeat = ReadRule(r, rule, *start, why);
        if (!event.repeat)
            return Problem(r, uid, why);
        // EXDATE is read for recurring events alone, as there is no occurrence to delete
        // otherwise.
        event.deleted = DatesOf(r, comp, ICAL_EXDATE_PROPERTY, why);
        if (!why.empty())
            return Problem(r, uid, why);
    } else if (icalcomponent_get_first_property(comp, ICAL_RDATE_PROPERTY)) {
        return Problem(r, uid, "RDATE lists other than a lunar date's solar dates");
    }
    // Up to here the uid is the file's own, which is what the problems above report. One is made
    // for an event without it only once the event is accepted.
    event.uid = KeptUid(r, comp, uid);
    r.result.calendar.events.push_back(std::move(event));
}

// Attaches the moved or changed occurrences to their series.
void ReadOverrides(Reader& r, const std::map<std::string, std::vector<icalcomponent*>>& overrides)
{
    for (const auto& [seriesUid, comps] : overrides) {
        // A plain reference for the lambda below, which before C++20 could not capture a
        // structured binding.
        const std::string& uid = seriesUid;
        auto series = std::find_if(r.result.calendar.events.begin(), r.result.calendar.events.end(),
                                   [&](const ExchangeEvent& e) { return e.uid == uid; });
        // A series that was refused, or read as an anniversary, is not among the events and ends
        // here too. All changes under that UID then share one problem.
        if (series == r.result.calendar.events.end() || !series->repeat) {
            Problem(r, uid, "a changed occurrence without its recurring series");
            continue;
        }
        // Each occurrence is judged by itself: a refused one is reported and skipped, while the
        // series and its other changes stay.
        for (icalcomponent* comp : comps) {
            Reason why = ParseErrorOf(comp);
            bool isDate = false;
            std::optional<LocalTime> original, start;
            if (why.empty())
                original = StartOf(r, comp, ICAL_RECURRENCEID_PROPERTY, isDate, why);
            // Read after RECURRENCE-ID, so that isDate ends up describing the new start. MinutesOf
            // needs that for its default: an occurrence moved from a time to a whole day lasts
            // 1440 minutes.
            if (why.empty())
                start = StartOf(r, comp, ICAL_DTSTART_PROPERTY, isDate, why);
            std::optional<int> minutes;
            if (why.empty() && start)
                minutes = MinutesOf(r, comp, *start, isDate, why);
            if (!why.empty() || !original || !start || !minutes) {
                Problem(r, uid, why.empty() ? "a changed occurrence without DTSTART" : why);
                continue;
            }
            OccurrenceChange change;
            change.originalDate = original->date;
            change.start = *start;
            change.minutes = *minutes;
            change.summary = TextOf(comp, ICAL_SUMMARY_PROPERTY);
            change.location = TextOf(comp, ICAL_LOCATION_PROPERTY);
            change.note = TextOf(comp, ICAL_DESCRIPTION_PROPERTY);
            // A cancelled occurrence is the same as an excluded date, so it joins the dates read
            // from EXDATE, and the rest of CHANGE is dropped.
            if (icalcomponent_get_status(comp) == ICAL_STATUS_CANCELLED)
                series->deleted.push_back(change.originalDate);
            else
                series->changed.push_back(std::move(change));
        }
    }
}

// StartOf without the time of day, as tasks hold dates alone. The date is that of the device's
// zone: 20:00 UTC on 1 May is 2 May at UTC+9. A missing property leaves WHY empty, an unreadable
// one fills it.
std::optional<ExchangeDate> DateOf(Reader& r, icalcomponent* comp, icalproperty_kind kind, Reason& why)
{
    bool isDate = false;
    const std::optional<LocalTime> t = StartOf(r, comp, kind, isDate, why);
    return t ? std::optional<ExchangeDate>(t->date) : std::nullopt;
}

// Reads one VTODO into a task. All three dates are optional, so each step goes on after a missing
// one and stops at the first unreadable one.
void ReadTodo(Reader& r, icalcomponent* comp)
{
    ExchangeTask task;
    task.uid = UidOf(comp);
    Reason why = ParseErrorOf(comp);
    if (why.empty())
        task.start = DateOf(r, comp, ICAL_DTSTART_PROPERTY, why);
    if (why.empty())
        task.due = DateOf(r, comp, ICAL_DUE_PROPERTY, why);
    if (why.empty())
        task.completed = DateOf(r, comp, ICAL_COMPLETED_PROPERTY, why);
    if (!why.empty())
        return Problem(r, task.uid, why);
    // Compared only when both are there; the same day for both is allowed.
    if (task.start && task.due && *task.due < *task.start)
        return Problem(r, task.uid, "DUE before DTSTART");
    task.summary = TextOf(comp, ICAL_SUMMARY_PROPERTY);
    task.note = TextOf(comp, ICAL_DESCRIPTION_PROPERTY);
    // Either sign is enough, so a task can be complete while its completed date is empty.
    task.complete = task.completed.has_value() || icalcomponent_get_status(comp) == ICAL_STATUS_COMPLETED;
    if (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_PRIORITY_PROPERTY)) {
        const int priority = icalproperty_get_priority(p);
        // In iCalendar 1 is the highest priority, 9 the lowest and 0 means undefined: 1 to 4
        // become high, 6 to 9 low, and 5 and 0 normal.
        task.importance = priority >= 1 && priority <= 4 ? 2 : priority >= 6 ? 0 : 1;
    }
    task.isPrivate = IsPrivate(comp);
    task.categories = CategoriesOf(comp);
    if (icalproperty* ruleProp = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY)) {
        // ReadRule takes the weekday, day or month a rule leaves out from this date: FREQ=MONTHLY
        // with only a DUE on the 15th repeats on day 15. DTSTART comes first when both are there.
        const std::optional<ExchangeDate> anchor = task.start ? task.start : task.due;
        if (!anchor)
            return Problem(r, task.uid, "a recurring task without DTSTART or DUE");
        const icalrecurrencetype rule = icalproperty_get_rrule(ruleProp);
        if (rule.rscale && strcasecmp(rule.rscale, "GREGORIAN") != 0)
            return Problem(r, task.uid, std::string("the calendar scale ") + rule.rscale);
        // Midnight merely fills the LocalTime; ReadRule looks at the date alone.
        task.repeat = ReadRule(r, rule, LocalTime{*anchor, 0, 0}, why);
        if (!task.repeat)
            return Problem(r, task.uid, why);
    }
    task.uid = KeptUid(r, comp, task.uid);
    r.result.calendar.tasks.push_back(std::move(task));
}

// The component's name; libical names no X- or unknown component.
const char* KindName(icalcomponent* c)
{
    const char* name = icalcomponent_kind_to_string(icalcomponent_isa(c));
    return name ? name : "non-standard";
}

// Sorts the components of one calendar to their readers. The changed occurrences are collected per
// calendar and attached at the end, when every series of the calendar has been read.
void ReadCalendar(Reader& r, icalcomponent* calendar)
{
    std::map<std::string, std::vector<icalcomponent*>> overrides;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        switch (icalcomponent_isa(c)) {
        case ICAL_VEVENT_COMPONENT: ReadEvent(r, c, overrides); break;
        case ICAL_VTODO_COMPONENT:  ReadTodo(r, c); break;
        // A time zone definition is no item of its own, so it is passed over without a problem.
        case ICAL_VTIMEZONE_COMPONENT: break;
        default:
            Problem(r, UidOf(c), std::string("a ") + KindName(c) + " component, which the device does not keep");
            break;
        }
    }
    ReadOverrides(r, overrides);
}

} // namespace

// Reads a whole iCalendar text. An unknown device zone or a text that does not parse leaves
// readable unset, with the cause in error. After that a failure concerns single items: they go to
// the problems, and the rest is still read.
IcsReadResult ReadIcs(std::string_view text, const IcsReadOptions& options)
{
    IcsReadResult result;
    // Keeps a reference to RESULT, so all readers write straight into what is returned.
    Reader r {options, icaltimezone_get_builtin_timezone(options.deviceZone.c_str()), result, {}};
    if (!r.device) {
        result.error = "the device's time zone " + options.deviceZone + " is unknown to libical";
        return result;
    }
    // Owns the component tree until the end of the function; the readers hold bare pointers into
    // it.
    IcalComponentPtr root = ParseIcs(text, result.error);
    if (!root)
        return result;
    result.readable = true;
    // libical puts several top-level components under one XROOT. Each VCALENDAR in it is read in
    // turn into the same result; a single calendar is the root itself.
    if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            ReadCalendar(r, c);
    } else {
        ReadCalendar(r, root.get());
    }
    return result;
}
