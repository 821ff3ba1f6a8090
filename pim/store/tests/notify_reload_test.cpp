// Change reports through the device: an outside write resets the view of its kind one second later
// and tells the client window, a burst resets each kind reported once, in the order reported, echoes of the
// library's own writes are swallowed, anniversaries reload at once, category reports reach the
// client window unchanged, and termination loses a pending reload.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "device/base/device_log.h"
#include "device/ipc/desktop_window.h"
#include "device/testing/child_process.h"
#include "pim/store/anni_db.h"
#include "pim/store/db_store.h"
#include "pim/store/own_changes.h"
#include "pim/views/reload.h"
#include "pim/views/tests/view_test_support.h"
#include "pimvale/apt_detail.h"

namespace {

using namespace storetest;

constexpr UINT kApt = 0x5F5, kTsk = 0x5F6, kCtt = 0x5F7, kAnni = 0x5F8;

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::u16string> Subjects(const CkPtrList& day)
{
    std::vector<std::u16string> out;
    for (void* pos = day.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<const _stAptNode*>(day.GetNext(pos))->szSubject);
    return out;
}

class NotifyTest : public viewtest::AptViewTest {
protected:
    void SetUp() override
    {
        AptViewTest::SetUp();
        (void)GetDesktopWindow();   // links the process layer: reports from other programs
    }
    void TearDown() override
    {
        Pump();
        DropOwnChanges(KIND_APT);
        DropOwnChanges(KIND_TSK);
        DropOwnChanges(KIND_CTT);
        AptViewTest::TearDown();
    }

    // Dispatches every waiting message; what reaches the host window is recorded.
    void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message >= DB_CEOID_CREATED && msg.message <= DB_CEOID_CHANGED)
                ++m_reports;
            if (msg.hwnd == m_host)
                m_hostGot.push_back(msg);
            DispatchMessageW(&msg);
        }
    }
    // Pumps until COUNT more change reports were dispatched (they may come from another
    // process); false when they did not come within 20 s (a busy machine is slow, not wrong).
    bool PumpReports(int count = 1)
    {
        const int target = m_reports + count;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (Pump(); m_reports < target; Pump()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            usleep(2000);
        }
        return true;
    }
    void Step(int64_t ms)
    {
        AdvanceClock(ms);
        Pump();
    }
    // The notices 0x5F5-0x5F9 posted to the host window since the last call, in order.
    std::vector<UINT> Notices()
    {
        std::vector<UINT> out;
        for (const MSG& msg : m_hostGot)
            if (msg.message >= kApt && msg.message <= 0x5F9) {
                EXPECT_EQ(0u, msg.wParam);
                EXPECT_EQ(0, msg.lParam);
                out.push_back(msg.message);
            }
        m_hostGot.clear();
        return out;
    }
    // How often the debug line " --> gReloadData() - WHAT" was written.
    int DebugLines(const std::string& what)
    {
        return Count(ReadDeviceLog("debug"), "\n --> gReloadData() - " + what + "\n");
    }
    // Runs the other program with ARGS; the oid it printed.
    std::optional<CEOID> RunChild(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{NOTIFY_CHILD, m_folder.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess child(argv);
        if (!child.Started())
            return std::nullopt;
        std::optional<std::string> line = child.ReadLine(std::chrono::seconds(20));
        if (child.Wait(std::chrono::seconds(20)) != 0)
            return std::nullopt;
        return line ? std::optional<CEOID>(std::stoul(*line)) : CEOID(0);
    }

    int m_reports = 0;
    std::vector<MSG> m_hostGot;
};

TEST_F(NotifyTest, AnOutsideAppointmentWriteResetsTheViewOneSecondLater)
{
    Start(2004, 5, 15);
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));
    Pump();
    Notices();

    ASSERT_NE(0u, AddAppointment(u"회의", KoreaTicks(2004, 5, 20, 10), 60));
    ASSERT_TRUE(PumpReports());
    EXPECT_EQ(KIND_APT, PendingReloadKind());
    Step(999);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));   // the view still holds the old month

    Step(1);
    // The view's reset posts its notice, then the reload posts its own.
    EXPECT_EQ((std::vector<UINT>{kApt, kApt}), Notices());
    EXPECT_EQ(1, DebugLines("call"));
    EXPECT_EQ(1, DebugLines("APT"));
    EXPECT_EQ(0, PendingReloadKind());
    EXPECT_EQ(1, PVL_APT_GetAptCountInDay(2004, 5, 20));
    Step(5000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(1, DebugLines("call"));
}

TEST_F(NotifyTest, AWriteByAnotherProgramReloadsItsKind)
{
    struct Case {
        const char* db;
        std::string prop;
        std::vector<UINT> notices;
        const char* line;
    };
    const Case cases[] = {
        {"Appointments Database",
         "0x420D0040=" + std::to_string(KoreaTicks(2004, 5, 21, 9)), {kApt}, "APT"},
        {"Tasks Database", "0x0037001F=보고서", {kTsk, kApt}, "TSK"},
        {"Contacts Database", "0x3A06001F=길동", {kCtt}, "CTT"},
    };
    Start(2004, 5, 15, 0x17);
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        const std::optional<CEOID> oid = RunChild({c.db, "write", "0", c.prop});
        ASSERT_TRUE(oid && *oid);
        ASSERT_TRUE(PumpReports());
        Step(1000);
        EXPECT_EQ(c.notices, Notices());
        EXPECT_EQ(1, DebugLines(c.line));

        ASSERT_TRUE(RunChild({c.db, "delete", std::to_string(*oid)}));
        ASSERT_TRUE(PumpReports());
        Step(1000);
        EXPECT_EQ(c.notices, Notices());
        EXPECT_EQ(2, DebugLines(c.line));
        EXPECT_EQ(done += 2, DebugLines("call"));
    }
}

TEST_F(NotifyTest, ATaskChangedByAnotherProgramReloadsTheTaskView)
{
    Start(2004, 5, 15);
    ASSERT_NE(0u, Add(m_tskDb, {Text(kSubject, u"보고서")}));
    ASSERT_EQ(1, PVL_TSK_GetSize());
    ASSERT_TRUE(PumpReports());
    Step(1000);
    Notices();

    ASSERT_TRUE(RunChild({"Tasks Database", "write", "0", "0x0037001F=회의록"}));
    ASSERT_TRUE(PumpReports());
    Step(999);
    EXPECT_EQ(1, PVL_TSK_GetSize());
    Step(1);
    // The view's reset posts its pair, then the reload posts its own.
    EXPECT_EQ((std::vector<UINT>{kTsk, kApt, kTsk, kApt}), Notices());
    EXPECT_EQ(2, PVL_TSK_GetSize());
    EXPECT_EQ(2, DebugLines("TSK"));
}

TEST_F(NotifyTest, TheEchoOfTheLibrarysOwnWriteIsSwallowed)
{
    EXPECT_TRUE(AddOwnChange(0x7777, OwnChangeOp::Changed, KIND_TSK));  // the list exists at load
    Start(2004, 5, 15);
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));
    const LONG oid = SaveAppointment(u"점심", 38127.5, 60);    // 2004-05-20 12:00
    ASSERT_NE(0, oid);
    ASSERT_TRUE(AddOwnChange(CEOID(oid), OwnChangeOp::Created, KIND_APT));
    ASSERT_TRUE(AddOwnChange(0x8888, OwnChangeOp::Deleted, KIND_APT));  // its report never comes
    ASSERT_TRUE(PumpReports());
    EXPECT_EQ(0, PendingReloadKind());
    ASSERT_EQ(2, OwnChanges().GetCount());
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));   // no reset

    // The same oid again, with no record of it left: an outside change.
    ASSERT_TRUE(RunChild({"Appointments Database", "write", std::to_string(oid),
                          "0x0037001F=저녁"}));
    ASSERT_TRUE(PumpReports());
    Step(1000);
    EXPECT_EQ((std::vector<UINT>{kApt, kApt}), Notices());
    EXPECT_EQ(1, PVL_APT_GetAptCountInDay(2004, 5, 20));
    // The reload dropped the appointment records that were still waiting, and kept the task's.
    ASSERT_EQ(1, OwnChanges().GetCount());
    EXPECT_EQ(0x7777u, static_cast<const _stOwnChange*>(OwnChanges().GetHead())->dwOid);
}

TEST_F(NotifyTest, TheAppointmentWritersEchoesResetNothing)
{
    Start(2004, 5, 15);
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));
    _stAptNodeDetail detail{};
    std::u16string(u"회의").copy(detail.szSubject, 63);
    detail.stStart = SYSTEMTIME{2004, 5, 4, 20, 10, 0, 0, 0};
    detail.stEnd = SYSTEMTIME{2004, 5, 4, 20, 11, 0, 0, 0};
    detail.nBusyStatus = 2;
    detail.nOccurrence = -1;
    ASSERT_EQ(1, PVL_InsertAptDetail(&detail));
    ASSERT_TRUE(PumpReports());
    std::u16string(u"회의록").copy(detail.szSubject, 63);
    detail.dwChange = APT_CHANGE_SUBJECT;
    ASSERT_EQ(1, PVL_ModifyAptDetail(&detail));
    ASSERT_TRUE(PumpReports());
    EXPECT_EQ(1, PVL_APT_GetAptCountInDay(2004, 5, 20));   // the writers keep the view current
    ASSERT_EQ(1, PVL_DeleteAptDetail(&detail));
    ASSERT_TRUE(PumpReports());
    Notices();

    EXPECT_EQ(0, OwnChanges().GetCount());
    EXPECT_EQ(0, PendingReloadKind());
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));
}

TEST_F(NotifyTest, FiveContactReportsWithinHalfASecondGiveOneReset)
{
    Start(2004, 5, 15, 0x17);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(0u, Add(m_cttDb, {Text(kFileAs, u"홍길동")}));
        ASSERT_TRUE(PumpReports());
        Step(100);
    }
    Step(499);      // 999 ms after the first report
    EXPECT_TRUE(Notices().empty());
    Step(1);
    EXPECT_EQ(std::vector<UINT>{kCtt}, Notices());
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(5, DebugLines("call"));
    EXPECT_EQ(1, DebugLines("CTT"));
}

TEST_F(NotifyTest, EveryKindReportedWithinTheSecondIsResetOnceInTheOrderReported)
{
    Start(2004, 5, 15, 0x17);
    // Both views hold the store's data before the writes.
    ASSERT_EQ(0, PVL_TSK_GetSize());
    ASSERT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));
    Notices();
    ASSERT_NE(0u, Add(m_tskDb, {Text(kSubject, u"보고서")}));
    ASSERT_TRUE(PumpReports());
    Step(300);
    ASSERT_NE(0u, AddAppointment(u"회의", KoreaTicks(2004, 5, 20, 10), 60));
    ASSERT_TRUE(PumpReports());
    Step(200);
    ASSERT_NE(0u, Add(m_tskDb, {Text(kSubject, u"두번째 보고서")}));
    ASSERT_TRUE(PumpReports());
    Step(499);      // 999 ms after the first report
    EXPECT_TRUE(Notices().empty());
    Step(1);
    // Tasks first (the task view's reset pair, then this reload's), then appointments.
    EXPECT_EQ((std::vector<UINT>{kTsk, kApt, kTsk, kApt, kApt, kApt}), Notices());
    EXPECT_EQ(2, PVL_TSK_GetSize());
    EXPECT_EQ(std::vector<std::u16string>{u"회의"}, Subjects(PVL_APT_GetDaysListDay(2004, 5, 20)));
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(3, DebugLines("call"));
    EXPECT_EQ(1, DebugLines("TSK"));
    EXPECT_EQ(1, DebugLines("APT"));
    const std::string log = ReadDeviceLog("debug");
    EXPECT_LT(log.find("gReloadData() - TSK"), log.find("gReloadData() - APT"));
}

TEST_F(NotifyTest, AnAnniversaryReportReloadsTheListAtOnceAlsoForTheLibrarysOwnWrite)
{
    Start(2004, 5, 15);
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 20));   // the appointment view exists
    ASSERT_EQ(0, PVL_ANNI_GetSize());
    _stAnniversaryNode node{};
    std::u16string(u"결혼기념일").copy(node.szTitle, 63);
    node.nMonth = 5;
    node.nDay = 20;
    node.bSolar = 1;
    node.bEveryYear = 1;
    ASSERT_EQ(1, PVL_InsertAnniDetail(&node));
    ASSERT_TRUE(PumpReports());
    EXPECT_EQ((std::vector<UINT>{kApt, kAnni}), Notices());
    EXPECT_EQ(1, DebugLines("ANNI"));
    EXPECT_EQ(1, PVL_APT_GetAnniCountInDay(2004, 5, 20));

    ASSERT_TRUE(RunChild({"DaylarkAnniDB", "write", "0", "0x10310002=5", "0x10320002=21",
                          "0x1034001F=생일"}));
    ASSERT_TRUE(PumpReports());
    EXPECT_EQ((std::vector<UINT>{kApt, kAnni}), Notices());
    EXPECT_EQ(2, PVL_ANNI_GetSize());
    EXPECT_EQ(1, PVL_APT_GetAnniCountInDay(2004, 5, 21));
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));     // no timer for anniversaries
}

TEST_F(NotifyTest, AFailedAnniversaryReloadPostsNoNoticeAndLeavesNoDayPointingAtAFreedRecord)
{
    Start(2004, 5, 15);
    _stAnniversaryNode node{};
    std::u16string(u"생일").copy(node.szTitle, 63);
    node.nMonth = 5;
    node.nDay = 20;
    node.bSolar = 1;
    node.bEveryYear = 1;
    ASSERT_EQ(1, PVL_InsertAnniDetail(&node));
    ASSERT_TRUE(PumpReports());
    ASSERT_EQ(1, PVL_APT_GetAnniCountInDay(2004, 5, 20));
    Notices();

    // A report whose reload finds the database gone.
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"DaylarkAnniDB"), 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    m_handles.push_back(h);
    m_dbs.push_back(db);
    ASSERT_NE(0u, Add(db, {I2(0x10310002, 6), I2(0x10320002, 1)}));
    ASSERT_TRUE(CeDeleteDatabase(db));
    ASSERT_TRUE(PumpReports());

    EXPECT_EQ(std::vector<UINT>{kApt}, Notices());    // the view's reset only, no 0x5F8
    EXPECT_EQ(1, DebugLines("ANNI"));
    const CkPtrList& day = PVL_APT_GetAnniListDay(2004, 5, 20);
    for (void* pos = day.GetHeadPosition(); pos;)
        EXPECT_EQ(std::u16string(u"생일"),
                  static_cast<const _stAnniversaryNode*>(day.GetNext(pos))->szTitle);
    EXPECT_EQ(0, day.GetCount());
    EXPECT_EQ(0, PVL_ANNI_GetSize());
}

TEST_F(NotifyTest, ACategoryReportGoesStraightToTheClientWindow)
{
    Start(2004, 5, 15);
    const std::optional<CEOID> oid =
        RunChild({"\\Categories Database", "write", "0", "0x4001001F=가족"});
    ASSERT_TRUE(oid && *oid);
    ASSERT_TRUE(PumpReports());
    ASSERT_EQ(1u, m_hostGot.size());
    EXPECT_EQ(UINT(DB_CEOID_CREATED), m_hostGot[0].message);
    EXPECT_EQ(*oid, m_hostGot[0].wParam);
    m_hostGot.clear();
    EXPECT_EQ(0, PendingReloadKind());
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));
}

TEST_F(NotifyTest, TerminationLosesAPendingReload)
{
    Start(2004, 5, 15);
    const HWND aptWindow = LibraryStore()->AptWindow();
    ASSERT_NE(0u, AddAppointment(u"회의", KoreaTicks(2004, 5, 20, 10), 60));
    ASSERT_NE(0u, AddAppointment(u"회의", KoreaTicks(2004, 5, 21, 10), 60));
    ASSERT_TRUE(PumpReports(2));
    ASSERT_EQ(1, PVL_Terminate());
    EXPECT_EQ(0, PendingReloadKind());
    Step(1000);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(0, DebugLines("call"));

    // The window outlives the store; what it still receives does nothing.
    EXPECT_EQ(0, SendMessageW(aptWindow, DB_CEOID_CHANGED, 5, 0));
    EXPECT_EQ(0, PendingReloadKind());
}

} // namespace
