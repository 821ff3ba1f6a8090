// noonlit-pim on a fresh device: adding, listing, changing and deleting items as a user does.
#include <sstream>

#include <gtest/gtest.h>

#include "device/testing/device_folder_test.h"
#include "device/testing/store_faults.h"
#include "tools/noonlit-pim/pim_commands.h"

namespace {

class PimToolTest : public DeviceFolderTest {
protected:
    int Run(std::vector<std::string> args)
    {
        m_out.str("");
        m_err.str("");
        return RunPimTool(args, m_out, m_err);
    }
    std::string Out() const { return m_out.str(); }
    std::string FirstLine() const { return m_out.str().substr(0, m_out.str().find('\n')); }

    std::ostringstream m_out, m_err;
};

TEST_F(PimToolTest, AppointmentWithWeeklyRecurrenceAndExceptionsListsAsStored)
{
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"add", "appointment", "--subject", "회의", "--start", "2004-06-04T10:00", "--minutes", "60",
                      "--location", "본사", "--weekly", "MO,WE", "--categories", "업무"}))
        << m_err.str();
    std::string oid = FirstLine();
    ASSERT_EQ(0, Run({"except", oid, "--date", "2004-06-07", "--delete"})) << m_err.str();
    ASSERT_EQ(0, Run({"except", oid, "--date", "2004-06-09", "--subject", "이동한 회의", "--start", "2004-06-10T15:00"}))
        << m_err.str();
    EXPECT_EQ(1, Run({"except", oid, "--date", "2004-06-08", "--delete"}));   // a Tuesday: no occurrence

    ASSERT_EQ(0, Run({"list", "appointments"}));
    EXPECT_EQ(oid + "\tstart=2004-06-04T10:00\tminutes=60\tsubject=회의\tlocation=본사\tcategories=업무"
                    "\trecurrence=weekly MO,WE every 1 until -"
                    "\texceptions=2004-06-07 deleted,2004-06-09 changed\n",
              Out());
    ASSERT_EQ(0, Run({"list", "categories"}));
    EXPECT_EQ("업무\tbit=0\tactive=1\n", Out());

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
    ASSERT_EQ(0, Run({"add", "task", "--subject", "청소", "--monthly", "1", "--start", "2004-06-01", "--count", "3"}));
    std::string monthly = FirstLine();
    ASSERT_EQ(0, Run({"add", "contact", "--last", "김", "--first", "철수", "--mobile", "010-1234-5678"}));
    std::string contact = FirstLine();
    ASSERT_EQ(0, Run({"add", "category", "가족"}));
    EXPECT_EQ("bit=0\n", Out());
    ASSERT_EQ(0, Run({"add", "category", "가족"}));
    EXPECT_EQ("bit=0\n", Out());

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

TEST_F(PimToolTest, HelpOnEveryCommandAndClearErrors)
{
    for (const char* command : {"add", "list", "change", "delete", "except", "install"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(0, Run({command, "--help"}));
        EXPECT_NE(std::string::npos, Out().find("사용법: noonlit-pim"));
    }
    EXPECT_EQ(0, Run({"--help"}));
    EXPECT_EQ(2, Run({"frobnicate"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--start"}));   // no value
    EXPECT_EQ(1, Run({"list", "appointments"}));              // nothing installed yet
    EXPECT_NE(std::string::npos, m_err.str().find("pimstore.dll"));
    ASSERT_EQ(0, Run({"install"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--start", "2004-13-01T10:00"}));
    EXPECT_EQ(2, Run({"add", "appointment", "--weekly", "XX"}));
    EXPECT_EQ(1, Run({"delete", "123456"}));
    EXPECT_EQ(2, Run({"delete", "abc"}));
}

TEST_F(PimToolTest, AStoreHeldByAnotherProgramIsReportedBusyAndKeepsWhatItHeld)
{
    ASSERT_EQ(0, Run({"install"}));
    ASSERT_EQ(0, Run({"add", "task", "--subject", "first"})) << m_err.str();
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));   // the tool's next run opens the store anew
    {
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
