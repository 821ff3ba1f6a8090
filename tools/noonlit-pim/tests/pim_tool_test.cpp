// noonlit-pim on a fresh device: adding, listing, changing and deleting items as a user does.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "device/testing/device_folder_test.h"
#include "tools/cli/testing/tool_run.h"
#include "tools/noonlit-device/device_tool.h"
#include "device/testing/store_faults.h"
#include "tools/noonlit-pim/pim_commands.h"

namespace {

// Fixture for running the tool in-process on the device that DeviceFolderTest provides. The device
// lives through a whole test, so one command sees what the commands before it stored.
class PimToolTest : public DeviceFolderTest {
protected:
    // Clears both streams first, so Out(), FirstLine() and m_err hold the text of the latest run
    // alone. A value needed later, such as an oid, must be copied before the next Run.
    int Run(std::vector<std::string> args)
    {
        m_out.str("");
        m_err.str("");
        return RunPimTool(args, m_out, m_err);
    }
    std::string Out() const { return m_out.str(); }
    // A successful add of an item prints its oid on the first line, which is how the tests get the
    // id for change, except and delete. Without a newline find gives npos and substr returns the
    // whole text.
    std::string FirstLine() const { return m_out.str().substr(0, m_out.str().find('\n')); }

    std::ostringstream m_out, m_err;
};

// Follows one appointment from add to delete. The start, 2004-06-04, is a Friday, while the series
// falls on Mondays and Wednesdays, so the first occurrences are 06-07 and 06-09, the two dates
// given exceptions.
TEST_F(PimToolTest, AppointmentWithWeeklyRecurrenceAndExceptionsListsAsStored)
{
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"add", "appointment", "--subject", "회의", "--start", "2004-06-04T10:00", "--minutes", "60",
                      "--location", "본사", "--weekly", "MO,WE", "--categories", "업무"}))
        << m_err.str();
    std::string oid = FirstLine();
    ASSERT_EQ(0, Run({"except", oid, "--date", "2004-06-07", "--delete"})) << m_err.str();
    // Moves the occurrence of 06-09 to the next day. The exception stays filed under its original
    // date, so the list below shows 2004-06-09 and not 06-10.
    ASSERT_EQ(0, Run({"except", oid, "--date", "2004-06-09", "--subject", "이동한 회의", "--start", "2004-06-10T15:00"}))
        << m_err.str();
    EXPECT_EQ(1, Run({"except", oid, "--date", "2004-06-08", "--delete"}));   // a Tuesday: no occurrence

    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ(oid + "\tstart=2004-06-04T10:00\tminutes=60\tsubject=회의\tlocation=본사\tcategories=업무"
                    "\trecurrence=weekly MO,WE every 1 until -"
                    "\texceptions=2004-06-07 deleted,2004-06-09 changed\n",
              Out());
    // No command added this category by itself: the --categories value of the appointment created
    // it and gave it bit 0.
    ASSERT_EQ(0, Run({"list", "categories"}));
    EXPECT_EQ("업무\tbit=0\tactive=1\n", Out());

    // Clearing the recurrence must take the exceptions with it. The exact comparison below fails
    // if either field remains, or if a field that was not named, such as the location, is altered.
    ASSERT_EQ(0, Run({"change", oid, "--subject", "주간 회의", "--clear-recurrence"}));
    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ(oid + "\tstart=2004-06-04T10:00\tminutes=60\tsubject=주간 회의\tlocation=본사\tcategories=업무\n", Out());
    ASSERT_EQ(0, Run({"delete", oid}));
    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ("", Out());
}

TEST_F(PimToolTest, TasksContactsAndCategoriesRoundTrip)
{
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"add", "task", "--subject", "보고서", "--due", "2004-06-10", "--importance", "high"}));
    std::string task = FirstLine();
    // The end is given as a count but listed as a date: three monthly occurrences from 2004-06-01
    // are 06-01, 07-01 and 08-01, hence "until 2004-08-01" below.
    ASSERT_EQ(0, Run({"add", "task", "--subject", "청소", "--monthly", "1", "--start", "2004-06-01", "--count", "3"}));
    std::string monthly = FirstLine();
    ASSERT_EQ(0, Run({"add", "contact", "--last", "김", "--first", "철수", "--mobile", "010-1234-5678"}));
    std::string contact = FirstLine();
    ASSERT_EQ(0, Run({"add", "category", "가족"}));
    EXPECT_EQ("bit=0\n", Out());
    // Adding a category that exists succeeds and reports the bit it already has, so a repeated add
    // makes no second entry.
    ASSERT_EQ(0, Run({"add", "category", "가족"}));
    EXPECT_EQ("bit=0\n", Out());

    // Two tasks are stored, and each line is searched for separately, so the test does not depend
    // on their order. A date that was not given is listed as "-".
    ASSERT_EQ(0, Run({"list", "tasks"}));
    EXPECT_NE(std::string::npos,
              Out().find(task + "\tsubject=보고서\tstart=-\tdue=2004-06-10\timportance=high\tcomplete=no\n"));
    EXPECT_NE(std::string::npos, Out().find(monthly + "\tsubject=청소\tstart=2004-06-01\tdue=-\timportance=normal"
                                                      "\tcomplete=no\trecurrence=monthly 1 every 1 until 2004-08-01\n"));
    ASSERT_EQ(0, Run({"change", task, "--complete"}));
    ASSERT_EQ(0, Run({"list", "tasks"}));
    EXPECT_NE(std::string::npos, Out().find("subject=보고서\tstart=-\tdue=2004-06-10\timportance=high\tcomplete=yes"));
    ASSERT_EQ(0, Run({"list", "contacts"}));
    EXPECT_EQ(contact + "\tlast=김\tfirst=철수\tcompany=\tmobile=010-1234-5678\temail=\n", Out());
}

// Exit codes: 0 for help, 2 for a command line that cannot be understood, 1 for a valid command
// that the device cannot carry out. Help is asked for before install, so it must work without the
// package.
TEST_F(PimToolTest, HelpOnEveryCommandAndClearErrors)
{
    for (const char* command : {"add", "list", "change", "delete", "except", "install"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(0, Run({command, "--help"}));
        EXPECT_NE(std::string::npos, Out().find(std::string("Usage: noonlit-pim ") + command)) << Out();
    }
    EXPECT_EQ(0, Run({"--help"}));
    EXPECT_EQ(2, Run({"frobnicate"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--start"}));   // no value
    // Has to run before the install below. Run clears m_err each time, so the search for
    // pimstore.dll looks at the message of this command only.
    EXPECT_EQ(1, Run({"list", "appointments"}));              // nothing installed yet
    EXPECT_NE(std::string::npos, m_err.str().find("pimstore.dll"));
    ASSERT_EQ(0, Run({"install"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--start", "2004-13-01T10:00"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--weekly", "XX"}));
    // A well-formed id that matches no item fails on the device with 1, while "abc" below is not
    // an id at all and counts as a usage error with 2.
    EXPECT_EQ(1, Run({"delete", "123456"}));
    EXPECT_EQ(2, Run({"delete", "abc"}));
}

// Starts the built program with ARGS after its path, where Run calls RunPimTool inside the test
// process. The result goes to IsUsageErrorNaming, which checks it against the expected word.
ToolRun PimProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> argv {NOONLIT_PIM_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToolProgram(argv);
}

// Bad command lines, run as a person runs the tool: exit 2, one line naming the fault, nothing
// stored.
// A device folder that cannot be used is a failure of the device (exit 1), not of the command line.
TEST_F(PimToolTest, AnUnusableDeviceFolderExitsOne)
{
    // Linux does not let folders be created under /proc, so this path can neither exist nor be
    // made, whatever rights the test runs with.
    EXPECT_EQ(1, Run({"--device", "/proc/no-such-device", "list", "appointments"}));
    EXPECT_NE(std::string::npos, m_err.str().find("the device folder cannot be used")) << m_err.str();
}

TEST_F(PimToolTest, BadCommandLinesStoreNothing)
{
    ASSERT_EQ(0, Run({"install"}));
    // NAMED is the text the error must contain: the option at fault, the rejected value, or a word
    // of the explanation.
    struct Case { std::vector<std::string> args; const char* named; };
    // The dates cover different checks: 2004-13-01 has no such month, 2004-02-30 has a valid month
    // but no such day, and 2-3 lacks the two-digit form. 01-31 is a solar date but not a lunar
    // one, as lunar months have at most 30 days.
    const Case cases[] = {
        {{"add", "appointment", "--subjekt", "x"}, "--subjekt"},
        {{"add", "appointment", "--start"}, "--start"},
        {{"add", "appointment", "--start", "2004-13-01T10:00"}, "--start"},
        {{"add", "appointment", "--start=2004-02-30T10:00"}, "--start"},
        {{"add", "appointment", "--weekly", "XX"}, "weekdays"},
        {{"add", "appointment", "--minutes", "many"}, "--minutes"},
        {{"add", "task", "--location", "x"}, "--location"},
        {{"add", "anniversary", "생일"}, "--date"},
        {{"add", "anniversary", "생일", "--date", "02-30"}, "02-30"},
        {{"add", "anniversary", "생일", "--date", "2-3"}, "2-3"},
        {{"add", "anniversary", "생일", "--date", "01-31", "--lunar"}, "lunar"},
        {{"add", "anniversary", "생일", "--date", "03-12", "--year", "1200"}, "--year"},
        {{"list", "appointments", "--days", "3"}, "--from"},
        {{"list", "appointments", "--from", "2004-02-30"}, "2004-02-30"},
        {{"list", "tasks", "--from=2004-06-01", "--days=0"}, "--days"},
        {{"delete", "abc"}, "abc"},
        {{"frobnicate"}, "frobnicate"},
    };
    // A failed EXPECT does not end the loop, so one run reports every bad case, each marked by its
    // first and last argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ToolRun run = PimProgram(c.args);
        EXPECT_TRUE(IsUsageErrorNaming(run, c.named));
    }
    for (const char* kind : {"appointments", "tasks", "anniversaries", "categories"}) {
        ASSERT_EQ(0, Run({"list", kind}));
        EXPECT_EQ("", Out()) << kind;
    }
    // --daily takes no value: the count after it is the count.
    ASSERT_EQ(0, Run({"add", "appointment", "--subject=매일", "--start", "2004-06-04T09:00", "--daily", "--count", "3"}))
        << m_err.str();
    // The ten days from 06-01 contain all three daily occurrences, 06-04 to 06-06. The agenda
    // writes one line for each, so counting newlines counts occurrences.
    ASSERT_EQ(0, Run({"list", "appointments", "--from", "2004-06-01", "--days", "10"}));
    std::string listed = Out();
    EXPECT_EQ(3, std::count(listed.begin(), listed.end(), '\n')) << listed;
}

// Every value is written or the add fails: a subject the object model cannot hold, or a save
// that fails after it made categories, leaves nothing behind.
TEST_F(PimToolTest, AFailedAddLeavesNothing)
{
    ASSERT_EQ(0, Run({"install"}));
    EXPECT_EQ(1, Run({"add", "appointment", "--subject", std::string(32767, 'x'), "--start", "2004-06-04T10:00"}));
    EXPECT_NE(std::string::npos, m_err.str().find("--subject")) << m_err.str();
    std::string many;
    // Builds "c0, c1, ..., c299", far more categories than an item can be saved with.
    for (int i = 0; i < 300; ++i)
        many += (i ? ", c" : "c") + std::to_string(i);
    // Stored before the failing adds, so the last list shows both that the new names are gone and
    // that an existing category survives with its bit.
    ASSERT_EQ(0, Run({"add", "category", "가족"}));
    EXPECT_EQ(1, Run({"add", "appointment", "--subject", "x", "--start", "2004-06-04T10:00", "--categories", many}));
    EXPECT_EQ(1, Run({"add", "task", "--subject", "y", "--categories", many}));
    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ("", Out());
    ASSERT_EQ(0, Run({"list", "tasks"}));
    EXPECT_EQ("", Out());
    ASSERT_EQ(0, Run({"list", "categories"}));
    EXPECT_EQ("가족\tbit=0\tactive=1\n", Out());
}

// Anniversaries through Pimvale: added, listed with the Today screen's countdown, changed and
// deleted; lists in JSON and in the escaped line form; an agenda with the series expanded.
TEST_F(PimToolTest, AnniversariesAgendasAndListForms)
{
    ASSERT_EQ(0, Run({"install"}));
    std::ostringstream out, err;
    // Fixes the device's clock, on which next, daysLeft and sinceBase depend. Without it the
    // expected numbers below would change from day to day.
    ASSERT_EQ(0, RunDeviceTool({"clock", "fixed", "2004-06-04T10:00"}, out, err)) << err.str();
    ASSERT_EQ(0, Run({"add", "anniversary", "어머니", "생신", "--date", "03-12", "--lunar", "--year", "1958",
                      "--special"}))
        << m_err.str();
    std::string oid = FirstLine();
    ASSERT_EQ(0, Run({"list", "anniversaries", "--json"}));
    nlohmann::json list = nlohmann::json::parse(Out());
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("어머니 생신", list[0]["title"]);
    EXPECT_EQ("lunar", list[0]["calendar"]);
    EXPECT_EQ(1958, list[0]["year"]);
    EXPECT_EQ(true, list[0]["special"]);
    EXPECT_EQ("2005-04-20", list[0]["next"]);   // lunar 3-12 of 2005; that of 2004 (05-01) has passed
    EXPECT_EQ(320, list[0]["daysLeft"]);
    // Only calendar, date and title change; year and special must survive. From 2004-06-04 the
    // next 06-10 is 6 days off. From 1958-06-10 to 2004-06-10 are 46 * 365 + 12 leap days = 16802
    // days, less those 6 gives sinceBase 16796.
    ASSERT_EQ(0, Run({"change", "anniversary", oid, "--solar", "--date", "06-10", "--title", "결혼", "기념일"}))
        << m_err.str();
    ASSERT_EQ(0, Run({"list", "anniversaries"}));
    EXPECT_EQ(oid + "\ttitle=결혼 기념일\tdate=06-10\tcalendar=solar\tyear=1958\tspecial=yes\teveryYear=yes"
                    "\tnext=2004-06-10\tdaysLeft=6\tsinceBase=16796\n",
              Out());
    ASSERT_EQ(0, Run({"delete", "anniversary", oid}));
    ASSERT_EQ(0, Run({"list", "anniversaries"}));
    EXPECT_EQ("", Out());
    // The same oid again: the item is gone, so a repeated delete fails instead of passing
    // silently.
    EXPECT_EQ(1, Run({"delete", "anniversary", oid}));

    // The subject holds a real tab and newline, the separators of the line form. They must be
    // listed as \t and \n, or one item would spread over several fields and lines.
    ASSERT_EQ(0, Run({"add", "appointment", "--subject", "주간\t회의\n2부", "--start", "2004-06-04T15:00",
                      "--minutes", "30", "--weekly", "FR,MO"}));
    ASSERT_EQ(0, Run({"add", "appointment", "--subject", "아침", "--start", "2004-06-07T08:00"}));
    // Four days, Friday 06-04 to Monday 06-07, give three lines: the series on both days and the
    // single appointment on Monday. That one was added last but starts at 08:00, so it must come
    // before the 15:00 occurrence.
    ASSERT_EQ(0, Run({"list", "appointments", "--from", "2004-06-04", "--days", "4"}));
    std::string agenda = Out();
    EXPECT_NE(std::string::npos, agenda.find("day=2004-06-04\tstart=15:00\tend=2004-06-04T15:30\tsubject=주간\\t회의\\n2부"))
        << agenda;
    size_t morning = agenda.find("day=2004-06-07\tstart=08:00"), afternoon = agenda.find("day=2004-06-07\tstart=15:00");
    ASSERT_NE(std::string::npos, morning) << agenda;
    ASSERT_NE(std::string::npos, afternoon) << agenda;
    EXPECT_LT(morning, afternoon);
    EXPECT_EQ(3, std::count(agenda.begin(), agenda.end(), '\n'));
    // Without --from the list gives stored items, not occurrences: the series counts once, so
    // there are two. JSON parsing restores the tab and newline of the subject.
    ASSERT_EQ(0, Run({"list", "appointments", "--json"}));
    nlohmann::json stored = nlohmann::json::parse(Out());
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ("주간\t회의\n2부", stored[0]["subject"]);
}

TEST_F(PimToolTest, AStoreHeldByAnotherProgramIsReportedBusyAndKeepsWhatItHeld)
{
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"add", "task", "--subject", "first"})) << m_err.str();
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));   // the tool's next run opens the store anew
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the open transaction keeps it.
        // The block ends the locker's life before the list below, which needs the store free
        // again.
        StoreLocker locker(m_folder / "store.db", "BEGIN IMMEDIATE; CREATE TABLE held(v)");
        ASSERT_TRUE(locker.Locked());
        EXPECT_EQ(1, Run({"add", "task", "--subject", "second"}));
        EXPECT_NE(std::string::npos, m_err.str().find("다른 프로그램이 장치 저장소를 쓰고 있습니다")) << m_err.str();
    }
    ASSERT_EQ(0, Run({"list", "tasks"}));
    EXPECT_NE(std::string::npos, Out().find("first"));
    EXPECT_EQ(std::string::npos, Out().find("second"));
}

} // namespace
