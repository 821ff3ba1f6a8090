// noonlit-pim import and export on a device as a user runs them: fixtures in and out the same,
// re-imports that change nothing, recurring rules expanded as libical expands them, left-out
// items named, and an import that fails anywhere storing nothing.
#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>
#include <sstream>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include "device/base/store.h"
#include "device/testing/device_folder_test.h"
#include "tools/noonlit-device/device_tool.h"
#include "tools/calendar-exchange/ics_reader.h"
#include "tools/calendar-exchange/lunar_pimvale.h"
#include "tools/noonlit-pim/outlook_session.h"
#include "tools/noonlit-pim/pim_commands.h"
#include "tools/noonlit-pim/pim_exchange.h"
#include "tools/noonlit-pim/pimvale_session.h"

namespace {

// Runs the noonlit-pim commands against a device in a test folder and compares what they print,
// list and store. The fixture fixes the clock and installs first; after that, tests go through
// Run, which leaves the output of the latest command in m_out and m_err. The last test instead
// calls StoreCalendar directly, so that it can make a chosen write fail. Tests that swap the
// device or its store file stop the device first and finish with one running on m_folder again.
std::string Fixture(const char* name)
{
    return std::string(NOONLIT_EXCHANGE_FIXTURES) + "/" + name;
}

// Binary mode keeps CR LF as it is, which the byte comparison of two exports needs. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExchangeToolTest : public DeviceFolderTest {
protected:
    // The clock is fixed because listed anniversaries carry their next date and days left, which
    // would otherwise change with the day the test runs.
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        std::ostringstream out, err;
        ASSERT_EQ(0, RunDeviceTool({"clock", "fixed", "2026-01-02T09:00"}, out, err)) << err.str();
        ASSERT_EQ(0, Run({"install"})) << m_err.str();
    }
    // Both streams are emptied first, so a check after a call sees that call's output alone. Text
    // needed later must be copied out before the next Run.
    int Run(std::vector<std::string> args)
    {
        m_out.str("");
        m_err.str("");
        return RunPimTool(args, m_out, m_err);
    }
    // The lists of every kind without their oids, which differ between devices.
    std::string Lists()
    {
        // One text of all four kinds, so two stores can be compared with a single string
        // comparison. EXPECT is used because the ASSERT macros return without a value and cannot
        // stand in a function that returns a string.
        std::string all;
        for (const char* kind : {"appointments", "tasks", "anniversaries", "contacts"}) {
            EXPECT_EQ(0, Run({"list", kind, "--json"})) << m_err.str();
            nlohmann::json list = nlohmann::json::parse(m_out.str());
            for (nlohmann::json& entry : list)
                entry.erase("oid");
            all += list.dump(1) + "\n";
        }
        return all;
    }
    // Lies in the first device's folder, so exported files stay readable while another device is
    // running.
    std::filesystem::path Temp(const char* name) const { return m_folder / name; }

    std::ostringstream m_out, m_err;
};

TEST_F(ExchangeToolTest, ImportExportImportGivesTheSameStoreAndReimportsChangeNothing)
{
    ASSERT_EQ(0, Run({"import", Fixture("work.ics")})) << m_err.str();
    EXPECT_EQ("imported: 6 added, 0 updated, 0 unchanged, 0 left out\n", m_out.str());
    ASSERT_EQ(0, Run({"import", Fixture("family.ics")})) << m_err.str();
    ASSERT_EQ(0, Run({"import", Fixture("contacts.vcf")})) << m_err.str();
    const std::string first = Lists();
    // Guards the later comparisons: two lists lacking these entries could also be equal.
    EXPECT_NE(std::string::npos, first.find("주간 회의"));
    EXPECT_NE(std::string::npos, first.find("어머니 생신"));
    EXPECT_NE(std::string::npos, first.find("김"));

    // The same file a second time: all 6 items must be recognised as already stored, not added
    // again or rewritten.
    ASSERT_EQ(0, Run({"import", Fixture("work.ics")}));
    EXPECT_EQ("imported: 0 added, 0 updated, 6 unchanged, 0 left out\n", m_out.str());
    ASSERT_EQ(0, Run({"export", Temp("all.ics").string()})) << m_err.str();
    ASSERT_EQ(0, Run({"export", "--vcard", Temp("all.vcf").string()})) << m_err.str();
    ASSERT_EQ(0, Run({"import", Temp("all.ics").string()}));
    // The calendar export holds the 6 items of work.ics and the 3 of family.ics; contacts go into
    // the vCard file and are not counted here.
    EXPECT_EQ("imported: 0 added, 0 updated, 9 unchanged, 0 left out\n", m_out.str());
    EXPECT_EQ(first, Lists());

    // A second device takes the exported files and holds the same, and exports the same text.
    StopDevice();
    // A sibling of m_folder, not a folder inside it. It is removed beforehand as well, so that
    // leftovers of an aborted run do not count as stored items.
    const std::filesystem::path other = m_folder.string() + "-other";
    std::filesystem::remove_all(other);
    ASSERT_TRUE(StartDevice(other));
    std::ostringstream out, err;
    // The new device needs the same fixed clock, or the days left in the two lists would differ.
    ASSERT_EQ(0, RunDeviceTool({"clock", "fixed", "2026-01-02T09:00"}, out, err));
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"import", Temp("all.ics").string()})) << m_err.str();
    ASSERT_EQ(0, Run({"import", Temp("all.vcf").string()})) << m_err.str();
    EXPECT_EQ(first, Lists());
    // Exporting to "-" puts the calendar on the output stream, where it must match the first
    // device's file byte for byte.
    ASSERT_EQ(0, Run({"export", "-"}));
    EXPECT_EQ(ReadFile(Temp("all.ics")), m_out.str());
    StopDevice();
    std::filesystem::remove_all(other);
    // Leaves a device running on m_folder, as the test found it.
    ASSERT_TRUE(StartDevice(m_folder));
}

TEST_F(ExchangeToolTest, AnItemChangedElsewhereUpdatesTheStoredOne)
{
    ASSERT_EQ(0, Run({"import", Fixture("work.ics")}));
    std::string text = ReadFile(Fixture("work.ics"));
    const size_t at = text.find("SUMMARY:제주 출장");
    // Without this check a fixture that lost the line would make replace throw instead of failing
    // with a clear place.
    ASSERT_NE(std::string::npos, at);
    text.replace(at, std::string("SUMMARY:제주 출장").size(), "SUMMARY:부산 출장");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(Temp("changed.ics"), std::ios::binary) << text;
    ASSERT_EQ(0, Run({"import", Temp("changed.ics").string()})) << m_err.str();
    // Just the one summary differs, so the 6 items split into 1 updated and 5 unchanged. The
    // listing below shows that the new title replaced the old one and did not come beside it.
    EXPECT_EQ("imported: 0 added, 1 updated, 5 unchanged, 0 left out\n", m_out.str());
    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_NE(std::string::npos, m_out.str().find("부산 출장"));
    EXPECT_EQ(std::string::npos, m_out.str().find("제주 출장"));
}

// The agenda expands the imported rules to the occurrences libical's own iterator gives.
TEST_F(ExchangeToolTest, TheAgendaHasTheOccurrencesOfTheRulesAsLibicalExpandsThem)
{
    ASSERT_EQ(0, Run({"import", Fixture("work.ics")}));
    // 365 days from 1 January cover 2026 exactly, the same year the libical loop below is held to.
    ASSERT_EQ(0, Run({"list", "appointments", "--from", "2026-01-01", "--days", "365", "--json"})) << m_err.str();
    std::set<std::string> agenda;
    for (const nlohmann::json& entry : nlohmann::json::parse(m_out.str()))
        if (entry["subject"] != "제주 출장")             // the one appointment without a rule
            agenda.insert(entry["day"].get<std::string>() + " " + entry["start"].get<std::string>());

    icalcomponent* root = icalparser_parse_string(ReadFile(Fixture("work.ics")).c_str());
    ASSERT_TRUE(root);
    // Holds "YYYY-MM-DD HH:MM" texts like the agenda set: the occurrences that should appear, and
    // the original times that were moved or cancelled.
    std::set<std::string> expected, exceptions;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icaltimezone* seoul = icaltimezone_get_builtin_timezone("Asia/Seoul");
        // Brings times to Seoul before printing, so one written in UTC compares equal to the
        // agenda's: 2026-01-05 01:00 UTC becomes 2026-01-05 10:00.
        auto text = [&](icaltimetype t) {
            t = icaltime_convert_to_zone(t, seoul);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
            return std::string(buf);
        };
        // An event with a RECURRENCE-ID replaces one occurrence of a series: its original time
        // goes, its own start comes in. It is not expanded as a rule.
        if (icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            (void)rid;
            exceptions.insert(text(icalcomponent_get_recurrenceid(e)));
            expected.insert(text(icalcomponent_get_dtstart(e)));
            continue;
        }
        icalproperty* rule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        if (!rule)
            continue;
        const icaltimetype start = icalcomponent_get_dtstart(e);
        icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
        // The year test ends rules that have no end of their own. It also stops at once for a rule
        // whose first occurrence is before 2026, so the fixture's rules must start within that
        // year.
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year == 2026;
             t = icalrecur_iterator_next(it))
            expected.insert(text(t));
        icalrecur_iterator_free(it);
        for (icalproperty* ex = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); ex;
             ex = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_exdate(ex);
            // Attaches the file's own time zone to the excluded time without moving its clock
            // reading; text then converts it like the others.
            t = icaltime_set_timezone(&t, icalcomponent_get_timezone(root, "Korea Standard Time"));
            exceptions.insert(text(t));
        }
    }
    icalcomponent_free(root);
    // Removal waits until the whole file is read, since a replaced occurrence may stand before the
    // series it belongs to.
    for (const std::string& gone : exceptions)
        expected.erase(gone);
    // Keeps the comparison from passing on two empty or nearly empty sets.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(expected, agenda);
}

TEST_F(ExchangeToolTest, BadFilesGiveAClearReportAndStoreNothing)
{
    const std::string whole = ReadFile(Fixture("work.ics"));
    struct Case { const char* name; std::string text; int code; const char* message; };
    // Code 1 is a file refused as a whole, 3 one that was read but had an item left out. The sizes
    // go well past what the reader must cope with: 10 << 20 is 10,485,760 bytes of garbage, and 1
    // << 20 makes a line of 1,048,576 characters against the limit of 64 KB.
    const Case cases[] = {
        {"cut.ics", whole.substr(0, whole.size() / 2), 1, "ends inside a component"},
        {"garbage.ics", std::string(10 << 20, '\x7f'), 1, "not an iCalendar file"},
        {"line.ics", "BEGIN:VCALENDAR\r\nX-LONG:" + std::string(1 << 20, 'x') + "\r\nEND:VCALENDAR\r\n", 1,
         "a line longer than 64 KB"},
        {"zone.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Nowhere/City:20260101T100000\r\n"
                     "END:VEVENT\r\nEND:VCALENDAR\r\n", 3, "left out z: the unknown time zone Nowhere/City"},
        {"backwards.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:b\r\nDTSTART:20260101T100000\r\n"
                          "DTEND:20260101T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", 3, "left out b: DTEND before DTSTART"},
    };
    // Each message is looked for as a part of the error text, and the count of line ends holds the
    // report to one line even for the largest input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Temp(c.name), std::ios::binary) << c.text;
        EXPECT_EQ(c.code, Run({"import", Temp(c.name).string()}));
        const std::string err = m_err.str();
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;   // one line
    }
    // --strict refuses a file with anything left out, and a directory is no file.
    EXPECT_EQ(1, Run({"import", "--strict", Temp("zone.ics").string()}));
    EXPECT_EQ(1, Run({"import", m_folder.string()}));
    // Code 2 is for a wrong command line: no file named, or an unknown value for an option.
    EXPECT_EQ(2, Run({"import"}));
    EXPECT_EQ(2, Run({"export", "--lunar-as", "moons"}));
    // Checked once after all the runs, so an appointment stored by any of them would show here.
    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ("", m_out.str());
}

// A write that fails at any step of the import leaves the device as it was before it, and one
// that succeeds stores all of it. The import runs in this process here, so the store's fault hook
// reaches its writes; each step starts from the same store.
TEST_F(ExchangeToolTest, AnImportFailingAtAnyWriteStoresNothing)
{
    // Gives the device 3 anniversaries beforehand, so a failed import can be seen to keep what was
    // there and not merely to leave an empty store.
    ASSERT_EQ(0, Run({"import", Fixture("family.ics")}));
    // The device is stopped before its store file is copied, and in the loop it is stopped again
    // before the file is overwritten.
    StopDevice();
    const std::filesystem::path db = m_folder / "store.db", saved = m_folder / "store.db.before";
    std::filesystem::copy_file(db, saved);
    IcsReadOptions options;
    options.lunar = PimvaleLunar();
    ExchangeCalendar imported = ReadIcs(ReadFile(Fixture("work.ics")), options).calendar;
    // Adds one anniversary to the 3 events and 3 tasks of work.ics, so that the import writes all
    // three kinds.
    imported.anniversaries.push_back({"new@test", "새 기념일", 8, 15, false, 1945, true, false});
    // Events, tasks and anniversaries the device holds, read by a Pimvale session of its own.
    auto held = [&](IPOutlookApp* app) {
        // Opened after the importing session has closed, so the counts come from a fresh start of
        // Pimvale.
        PimvaleSession pim;
        EXPECT_TRUE(pim.Start(0x10, 0, 0, 0, m_err));
        ExchangeCalendar calendar;
        std::string problem;
        EXPECT_TRUE(ReadDeviceCalendar(app, calendar, problem)) << problem;
        return std::tuple(calendar.events.size(), calendar.tasks.size(), calendar.anniversaries.size());
    };
    int failures = 0;
    // The step is the write that is to fail. The bound below ends the test if the countdown never
    // outlasts the import.
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 5000);
        // SQLite keeps recent writes in these side files; left beside the restored store they
        // would belong to a different state of it.
        std::filesystem::remove(m_folder / "store.db-wal");
        std::filesystem::remove(m_folder / "store.db-shm");
        std::filesystem::copy_file(saved, db, std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(StartDevice(m_folder));
        // Declared outside the block because it is read after the sessions are gone and the device
        // has stopped.
        int ahead = 0;
        {
            Session session;
            ASSERT_TRUE(session.Start(m_err)) << m_err.str();
            ExchangeCounts counts;
            std::string problem;
            bool stored = false;
            {
                PimvaleSession pim;
                ASSERT_TRUE(pim.Start(0x10, 0, 0, 0, m_err));
                // Armed after both sessions have started, so their own writes do not use up the
                // count. What is left is read next, and the hook is switched off before the
                // sessions close and the store is read again.
                Store::Get()->SetFaultCountdown(step);
                stored = StoreCalendar(session.App(), imported, counts, problem);
                ahead = Store::Get()->FaultCountdown();
                Store::Get()->SetFaultCountdown(0);
            }
            failures += !stored;
            // All or nothing: a stored import gives 3 events, 3 tasks and 3 + 1 = 4 anniversaries,
            // a failed one just the 3 anniversaries from before.
            EXPECT_EQ(stored ? std::tuple(size_t(3), size_t(3), size_t(4)) : std::tuple(size_t(0), size_t(0), size_t(3)),
                      held(session.App()))
                << problem;
        }
        StopDevice();
        // A count left over means no write failed in this round. If the import made 40 writes,
        // step 41 would be the first to leave one.
        if (ahead > 0)
            break;   // the import wrote fewer steps than this: every one has failed once
    }
    // Shows that the hook did reach the import's writes; without failures the loop would prove
    // nothing.
    EXPECT_GT(failures, 10);
    ASSERT_TRUE(StartDevice(m_folder));
}

} // namespace
