// iCalendar reading and writing: the fixtures read field by field, written and read back the
// same, lunar anniversaries on their solar dates, and what cannot be held reported by UID.
#include "tools/calendar-exchange/ics_reader.h"
#include "tools/calendar-exchange/ics_support.h"
#include "tools/calendar-exchange/ics_writer.h"
#include "tools/calendar-exchange/lunar_pimvale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Checks that iCalendar texts are read into the expected records, come through writing and reading
// again unchanged, and are refused or reported where they cannot be taken. Tests get their text
// either whole from a fixture file or from lines wrapped by Event and Calendar, and pass it to
// ReadIcs with the options from Seoul. The round-trip tests then run WriteIcs and a second ReadIcs
// and compare records, not texts. The lunar test instead walks the written components with
// libical, as it needs the single RDATEs.
std::string Fixture(const char* name)
{
    // Binary mode keeps the CRLF line ends as they are in the file. A file that cannot be opened
    // yields an empty text, so the test fails on its readable check or on the counts that follow.
    std::ifstream in(std::string(NOONLIT_EXCHANGE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The device zone stays at its default, Asia/Seoul, which the expected times rely on; the lunar
// conversion has no default and must be set.
IcsReadOptions Seoul()
{
    IcsReadOptions options;
    options.lunar = PimvaleLunar();
    return options;
}

IcsWriteOptions SeoulWriter()
{
    IcsWriteOptions options;
    options.lunar = PimvaleLunar();
    // A fixed year keeps the output the same in every run; with the default of 10 years, lunar
    // dates are written for 2026 to 2035.
    options.firstYear = 2026;
    return options;
}

// The body must end with a line end of its own, or END:VCALENDAR would run into its last line.
std::string Calendar(const std::string& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//KO\r\n" + body + "END:VCALENDAR\r\n";
}

// Each of the lines must end in CRLF; an empty string gives an event without DTSTART.
std::string Event(const std::string& uid, const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:x\r\n" + lines +
           "END:VEVENT\r\n";
}

TEST(IcsRead, TakesTheWorkCalendarFieldByField)
{
    const IcsReadResult r = ReadIcs(Fixture("work.ics"), Seoul());
    ASSERT_TRUE(r.readable) << r.error;
    // The message is evaluated only when the check fails, so problems[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(r.problems.empty()) << r.problems[0].uid << ": " << r.problems[0].reason;
    ASSERT_EQ(3u, r.calendar.events.size());

    const ExchangeEvent& weekly = r.calendar.events[0];
    EXPECT_EQ("주간 회의", weekly.summary);
    EXPECT_EQ("본사 3층 회의실", weekly.location);
    EXPECT_EQ("안건: 예산\n담당: 김철수", weekly.note);
    EXPECT_EQ((LocalTime{{2026, 1, 5}, 10, 0}), weekly.start);
    EXPECT_EQ(60, weekly.minutes);
    EXPECT_TRUE(weekly.isPrivate);
    EXPECT_EQ(15, weekly.reminderMinutes);
    EXPECT_EQ((std::vector<std::string>{"업무", "회의"}), weekly.categories);
    ASSERT_EQ(1u, weekly.attendees.size());
    EXPECT_EQ("이영희", weekly.attendees[0].name);
    EXPECT_EQ("younghee@work.example", weekly.attendees[0].address);
    ASSERT_TRUE(weekly.repeat);
    EXPECT_EQ(RepeatKind::Weekly, weekly.repeat->kind);
    EXPECT_EQ(0b0001010, weekly.repeat->dayMask);              // Monday and Wednesday
    EXPECT_FALSE(weekly.repeat->until);
    // 14 January 2026 is a Wednesday, hence an occurrence of the series.
    EXPECT_EQ((std::vector<ExchangeDate>{{2026, 1, 14}}), weekly.deleted);
    ASSERT_EQ(1u, weekly.changed.size());
    // The original date, a Monday, ties the change to its place in the series, although the
    // occurrence now takes place on the Tuesday.
    EXPECT_EQ((ExchangeDate{2026, 1, 19}), weekly.changed[0].originalDate);
    EXPECT_EQ((LocalTime{{2026, 1, 20}, 14, 0}), weekly.changed[0].start);
    EXPECT_EQ(90, weekly.changed[0].minutes);

    // 06:00 UTC is 15:00 in Seoul; the UNTIL in UTC is the last day in Seoul's time.
    const ExchangeEvent& review = r.calendar.events[1];
    EXPECT_EQ((LocalTime{{2026, 1, 13}, 15, 0}), review.start);
    EXPECT_EQ(120, review.minutes);
    ASSERT_TRUE(review.repeat);
    EXPECT_EQ(RepeatKind::MonthlyNth, review.repeat->kind);
    // 13 January 2026 is the second Tuesday of its month, so the start itself fits the pattern.
    EXPECT_EQ(2, review.repeat->instance);
    EXPECT_EQ(1 << 2, review.repeat->dayMask);
    EXPECT_EQ((ExchangeDate{2026, 12, 31}), review.repeat->until);

    const ExchangeEvent& trip = r.calendar.events[2];
    EXPECT_TRUE(trip.allDay);
    EXPECT_EQ((ExchangeDate{2026, 3, 2}), trip.start.date);
    // Lengths are in minutes for all-day events too: three days, 2 to 4 March.
    EXPECT_EQ(3 * 1440, trip.minutes);

    ASSERT_EQ(3u, r.calendar.tasks.size());
    // Importance 2 is the high end and 0 the low end; the writer turns them into PRIORITY 1 and 9.
    EXPECT_EQ(2, r.calendar.tasks[0].importance);
    EXPECT_EQ((ExchangeDate{2026, 1, 9}), r.calendar.tasks[0].due);
    EXPECT_TRUE(r.calendar.tasks[1].complete);
    EXPECT_EQ((ExchangeDate{2026, 1, 20}), r.calendar.tasks[1].completed);
    EXPECT_EQ(0, r.calendar.tasks[1].importance);
    EXPECT_TRUE(r.calendar.tasks[1].isPrivate);
    ASSERT_TRUE(r.calendar.tasks[2].repeat);
    // Bit 6 is Saturday.
    EXPECT_EQ(1 << 6, r.calendar.tasks[2].repeat->dayMask);
}

TEST(IcsRead, TakesLunarRulesAsLunarAnniversaries)
{
    const IcsReadResult r = ReadIcs(Fixture("family.ics"), Seoul());
    ASSERT_TRUE(r.problems.empty()) << r.problems[0].reason;
    ASSERT_EQ(3u, r.calendar.anniversaries.size());
    // An anniversary must not turn up as an event as well.
    EXPECT_TRUE(r.calendar.events.empty());
    const ExchangeAnniversary& mother = r.calendar.anniversaries[0];
    EXPECT_EQ("어머니 생신", mother.title);
    EXPECT_TRUE(mother.lunar);
    EXPECT_EQ(3, mother.month);
    EXPECT_EQ(12, mother.day);
    EXPECT_EQ(1958, mother.year);
    EXPECT_TRUE(mother.special);
    EXPECT_TRUE(mother.everyYear);
    const ExchangeAnniversary& seollal = r.calendar.anniversaries[1];
    EXPECT_TRUE(seollal.lunar);
    // Year 0 means that the anniversary has no year of its own.
    EXPECT_EQ(0, seollal.year);
    EXPECT_EQ(1, seollal.month);
    const ExchangeAnniversary& wedding = r.calendar.anniversaries[2];
    EXPECT_FALSE(wedding.lunar);
    EXPECT_EQ(2005, wedding.year);
    EXPECT_EQ(5, wedding.month);
    EXPECT_EQ(21, wedding.day);
}

// Every fixture, written and read back, gives the same records; libical re-reads the written
// text without an error line.
TEST(IcsWrite, RoundTripsEveryFixtureBothWaysOfWritingLunarDates)
{
    for (const char* name : {"work.ics", "family.ics"}) {
        // Written as dates, a lunar anniversary has no lunar rule left, so the second read has to
        // find its month, day and year in the marks.
        for (bool lunarAsDates : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (lunarAsDates ? " as dates" : " as rules"));
            const IcsReadResult first = ReadIcs(Fixture(name), Seoul());
            IcsWriteOptions options = SeoulWriter();
            options.lunarAsDates = lunarAsDates;
            const std::string text = WriteIcs(first.calendar, options);
            std::string error;
            IcalComponentPtr root = ParseIcs(text, error);
            ASSERT_TRUE(root) << error;
            // libical can return a tree and still have failed on single lines, for which it leaves
            // error properties in the tree; a non-null root alone would not show that.
            EXPECT_EQ(0, icalcomponent_count_errors(root.get())) << text;
            const IcsReadResult second = ReadIcs(text, Seoul());
            ASSERT_TRUE(second.problems.empty()) << second.problems[0].reason << "\n" << text;
            // The vectors are compared element by element, so the order of the items has to
            // survive too.
            EXPECT_EQ(first.calendar.events, second.calendar.events) << text;
            EXPECT_EQ(first.calendar.tasks, second.calendar.tasks) << text;
            EXPECT_EQ(first.calendar.anniversaries, second.calendar.anniversaries) << text;
        }
    }
}

// Odd but readable items: what is read, written and read again is the same, nothing is left out
// on the way, and every item keeps a UID of its own.
TEST(IcsWrite, RoundTripsOddItemsTheFirstReadTook)
{
    // items is the number of different UIDs expected from the first read, over events, tasks and
    // anniversaries together.
    struct Case { const char* name; std::string text; size_t items; };
    // Used once alone and once doubled: two tasks alike in every line have the same hash, so the
    // second needs a number after its UID.
    const std::string todo = "BEGIN:VTODO\r\nSUMMARY:t\r\nEND:VTODO\r\n";
    const Case cases[] = {
        {"a task without UID", Calendar(todo), 1},
        {"a task without UID, cut short", "BEGIN:Vcalendar\nBEGIN:VTODO\nEND:\nEND:", 1},
        {"tasks alike without UID", Calendar(todo + todo), 2},
        {"a UID with control characters", Calendar("BEGIN:VTODO\r\nUID:a\rb\x01c\r\nEND:VTODO\r\n"), 1},
        {"a UID of control characters only", Calendar("BEGIN:VTODO\r\nUID:\x01\r\nEND:VTODO\r\n"), 1},
        {"an event without UID",
         Calendar("BEGIN:VEVENT\r\nDTSTART:20260701T090000\r\nRRULE:FREQ=DAILY\r\nEND:VEVENT\r\n"), 1},
        {"an anniversary without UID",
         Calendar("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20050521\r\nRRULE:FREQ=YEARLY\r\n"
                  "X-NOONLIT-ANNIVERSARY:SOLAR\r\nEND:VEVENT\r\n"), 1},
        {"a category with a line end",
         Calendar("BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20260110\r\nCATEGORIES:S\rME,\x01\r\nEND:VEVENT\r\n"), 1},
        {"an attendee's name of no UTF-8 character",
         Calendar("BEGIN:VEVENT\r\nUID:n\r\nDTSTART:20260110\r\nATTENDEE;CN=\xff:5\r\n"
                  "ATTENDEE;CN=\xea\xb9\x80\xc3:mailto:k@x\r\nEND:VEVENT\r\n"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IcsReadResult first = ReadIcs(c.text, Seoul());
        ASSERT_TRUE(first.readable) << first.error;
        // One set for all three kinds: two items sharing a UID would leave it smaller than the
        // expected count.
        std::set<std::string> uids;
        for (const ExchangeEvent& e : first.calendar.events)
            uids.insert(e.uid);
        for (const ExchangeTask& t : first.calendar.tasks)
            uids.insert(t.uid);
        for (const ExchangeAnniversary& a : first.calendar.anniversaries)
            uids.insert(a.uid);
        EXPECT_EQ(c.items, uids.size());
        EXPECT_FALSE(uids.count(""));
        // Reads the text a second time to see that made UIDs depend on the text alone; otherwise
        // importing a file again would not find the items stored before.
        EXPECT_EQ(first.calendar.tasks, ReadIcs(c.text, Seoul()).calendar.tasks);   // the same UIDs again
        const std::string written = WriteIcs(first.calendar, SeoulWriter());
        const IcsReadResult second = ReadIcs(written, Seoul());
        // Stops here on a problem, because the comparisons below would only repeat that an item is
        // missing.
        ASSERT_TRUE(second.problems.empty()) << second.problems[0].reason << "\n" << written;
        EXPECT_EQ(first.calendar.events, second.calendar.events) << written;
        EXPECT_EQ(first.calendar.tasks, second.calendar.tasks) << written;
        EXPECT_EQ(first.calendar.anniversaries, second.calendar.anniversaries) << written;
    }
}

// A lunar month and day written as solar dates lands, every year from 1900 to 2040, on a day
// that converts back to that lunar month and day; days a year lacks are left out.
TEST(IcsWrite, LunarDatesLandOnTheirSolarDaysFrom1900To2040)
{
    const LunarConversion lunar = PimvaleLunar();
    for (int month = 1; month <= 12; ++month) {
        // Days 1, 15 and 29 occur in every lunar month, while a month has a 30th only in some
        // years.
        for (int day : {1, 15, 29, 30}) {
            ExchangeCalendar calendar;
            // Year 0 makes the writer start from firstYear, so DTSTART takes the first date found
            // from lunar 1900 on.
            calendar.anniversaries.push_back({"u", "t", month, day, true, 0, true, false});
            IcsWriteOptions options = SeoulWriter();
            options.lunarAsDates = true;
            options.firstYear = 1900;
            // 141 lunar years from 1900 are 1900 to 2040, both included.
            options.years = 141;
            std::string error;
            IcalComponentPtr root = ParseIcs(WriteIcs(calendar, options), error);
            ASSERT_TRUE(root) << error;
            icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
            int dates = 0;
            // The count goes up in the loop's step, once for each RDATE; DTSTART is a property of
            // its own and is not counted.
            for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY), ++dates) {
                const icaltimetype t = icalproperty_get_rdate(p).time;
                // Converts back with the table itself, so a day that had run on into the next
                // month would show up as another month or day.
                const std::optional<ExchangeDate> back = lunar.toLunar({t.year, t.month, t.day});
                ASSERT_TRUE(back);
                EXPECT_EQ(month, back->month);
                EXPECT_EQ(day, back->day);
            }
            // 141 lunar years less the first date: every year has days 1-29, but late in lunar
            // 2040 they fall into 2041, past the table; only some years have a 30th.
            if (day < 30) {
                // The upper limit holds because the writer leaves DTSTART's date out of the
                // RDATEs: 141 years give at most 140.
                EXPECT_LE(dates, 140) << month << "-" << day;
                EXPECT_GE(dates, month >= 11 ? 139 : 140) << month << "-" << day;
            }
            else {
                // A loose lower limit, as the number of years with a 30th differs from month to
                // month.
                EXPECT_GT(dates, 30) << month << "-" << day;
            }
        }
    }
    // 설날 2017 by the official calendar is 28 January.
    EXPECT_EQ((ExchangeDate{2017, 1, 28}), lunar.toSolar({2017, 1, 1}));
}

TEST(IcsRead, ConvertsZonesToTheDeviceTime)
{
    // The text holds no VTIMEZONE, so America/New_York has to be found among the zones libical
    // knows by name.
    const std::string text = Calendar(
        Event("ny", "DTSTART;TZID=America/New_York:20260701T090000\r\nDTEND;TZID=America/New_York:20260701T100000\r\n") +
        Event("utc", "DTSTART:20261231T200000Z\r\nDTEND:20261231T210000Z\r\n") +
        Event("floating", "DTSTART:20260701T090000\r\nDTEND:20260701T093000\r\n"));
    const IcsReadResult r = ReadIcs(text, Seoul());
    ASSERT_EQ(3u, r.calendar.events.size());
    // 09:00 in New York is 13:00 UTC in July, and Seoul is nine hours ahead of UTC.
    EXPECT_EQ((LocalTime{{2026, 7, 1}, 22, 0}), r.calendar.events[0].start);   // EDT + 13 h
    EXPECT_EQ((LocalTime{{2027, 1, 1}, 5, 0}), r.calendar.events[1].start);    // into the new year
    // A floating time is taken as the device's own and must not move.
    EXPECT_EQ((LocalTime{{2026, 7, 1}, 9, 0}), r.calendar.events[2].start);
    EXPECT_EQ(30, r.calendar.events[2].minutes);
}

// A weekly rule without BYDAY repeats on DTSTART's weekday.
TEST(IcsRead, AWeeklyRuleWithoutDaysTakesTheStartsWeekday)
{
    struct Case { const char* start; int mask; };
    // A Wednesday, a Friday, a Monday and a Sunday; the mask has bit 0 for Sunday, and the start
    // in 1900 lies before 1970.
    const Case cases[] = {{"20260701", 1 << 3}, {"20040604", 1 << 5}, {"19000101", 1 << 1}, {"20270103", 1 << 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const IcsReadResult r = ReadIcs(
            Calendar(Event("w", std::string("DTSTART;VALUE=DATE:") + c.start + "\r\nRRULE:FREQ=WEEKLY\r\n")), Seoul());
        ASSERT_EQ(1u, r.calendar.events.size());
        EXPECT_EQ(c.mask, r.calendar.events[0].repeat->dayMask);
    }
}

TEST(IcsRead, ReportsWhatTheDeviceCannotHoldAndTakesTheRest)
{
    struct Case { const char* uid; std::string lines; const char* reason; };
    // Each reason is only a part of the message expected. The cases cover a zone nobody knows, a
    // span running backwards, rules the records have no form for, and values that libical reads as
    // they stand although no calendar has them, such as month 47 or hour 99. In the leap case, 2L
    // is the leap month after the second lunar month.
    const Case cases[] = {
        {"zone", "DTSTART;TZID=Mars/Olympus:20260701T090000\r\n", "unknown time zone Mars/Olympus"},
        {"backwards", "DTSTART:20260701T090000\r\nDTEND:20260701T080000\r\n", "DTEND before DTSTART"},
        {"weekno", "DTSTART:20260701T090000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=20\r\n", "BYWEEKNO"},
        {"hourly", "DTSTART:20260701T090000\r\nRRULE:FREQ=HOURLY\r\n", "more often than daily"},
        {"leap", "DTSTART;VALUE=DATE:20230422\r\nRRULE:RSCALE=DANGI;FREQ=YEARLY;BYMONTH=2L;BYMONTHDAY=3\r\n", "leap month"},
        {"rdates", "DTSTART;VALUE=DATE:20260101\r\nRDATE;VALUE=DATE:20260301\r\n", "RDATE"},
        {"nostart", "", "no DTSTART"},
        {"badline", "DTSTART:20260701T090000\r\nDTEND:2026XX01\r\n", "unreadable line"},
        {"month47", "DTSTART;VALUE=DATE:20260302\r\nDTEND;VALUE=DATE:18244764\r\n", "unreadable DTEND"},
        {"hour99", "DTSTART:20260701T990000\r\n", "unreadable DTSTART"},
        {"until", "DTSTART:20260701T090000\r\nRRULE:FREQ=DAILY;UNTIL=20261341\r\n", "unreadable UNTIL"},
    };
    // The one good event comes first and must be kept although eleven bad ones follow it.
    std::string body = Event("fine", "DTSTART:20260701T090000\r\nRRULE:FREQ=DAILY\r\n");
    for (const Case& c : cases)
        body += Event(c.uid, c.lines);
    const IcsReadResult r = ReadIcs(Calendar(body), Seoul());
    ASSERT_EQ(1u, r.calendar.events.size());
    EXPECT_EQ("fine", r.calendar.events[0].uid);
    EXPECT_FALSE(r.calendar.events[0].repeat->until);          // a rule without end is kept so
    // One problem for each bad event, in the order of the text, which lets the loop compare by
    // index.
    ASSERT_EQ(std::size(cases), r.problems.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].uid);
        EXPECT_EQ(cases[i].uid, r.problems[i].uid);
        // Looks for the fragment anywhere in the reason, so the wording around it may change.
        EXPECT_NE(std::string::npos, r.problems[i].reason.find(cases[i].reason)) << r.problems[i].reason;
    }
}

TEST(IcsRead, RefusesTextsThatAreNoCalendar)
{
    const std::string whole = Fixture("work.ics");
    // The cases stop at different checks of ParseIcs: most do not start with BEGIN:VCALENDAR, one
    // holds a NUL, one has an overlong line after a proper beginning, and the halved fixture gets
    // as far as libical. The length 35 is given because a string made from the bare literal would
    // end at its NUL.
    const std::string cases[] = {
        "",
        "hello\r\nworld\r\n",
        whole.substr(0, whole.size() / 2),                     // cut inside an event
        std::string("BEGIN:VCALENDAR\r\n\0\r\nEND:VCALENDAR\r\n", 35),
        std::string(1 << 20, 'A'),                             // one line of 1 MB
        "BEGIN:VCALENDAR\r\nX-A:" + std::string(1 << 20, 'A') + "\r\nEND:VCALENDAR\r\n",
        std::string(10 << 20, '\x7f'),                        // 10 MB of garbage
    };
    for (const std::string& text : cases) {
        const IcsReadResult r = ReadIcs(text, Seoul());
        EXPECT_FALSE(r.readable);
        // A refusal has to come with a reason, and no events may be left over from a text that was
        // given up.
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.calendar.events.empty());
    }
}

} // namespace
