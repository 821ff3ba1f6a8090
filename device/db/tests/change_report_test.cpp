// Change reports: which windows hear of which writes, in this process and another.
#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "device/base/store.h"
#include "device/db/change_reports.h"
#include "device/db/tests/db_test_support.h"
#include "device/win/window_api.h"
#include "device/testing/device_folder_test.h"

// Writes records through object-store handles and checks which windows are told, with which
// message and ids. Reports are watched in two ways: an observer collects them in m_reports, and
// real windows receive posted messages that Queued drains from the thread's queue. Draining is
// part of each check, so an expectation covers just the writes since the previous one. The last
// test starts a child process that registers a window and is then killed, and the notification
// table is counted to see that no registration stays behind.
extern char** environ;

namespace {

using namespace dbtest;

HWND Window(intptr_t n)
{
    // The number is only compared as a handle value; no window needs to exist behind it.
    return reinterpret_cast<HWND>(n);
}

class ChangeReportTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The lambda captures this, so the observer has to be removed in TearDown before the
        // fixture is destroyed.
        SetChangeReportObserver([this](const ChangeReport& r) { m_reports.push_back(r); });
    }
    void TearDown() override
    {
        SetChangeReportObserver(nullptr);
        // A failed ASSERT can leave a test while Skip is set. Restoring Deliver here keeps that
        // process-wide switch from reaching the next test.
        SetWriterReports(WriterReports::Deliver);
        DeviceFolderTest::TearDown();
    }
    // "hwnd:msg:wParam" for each report since the last call, in delivery order.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        for (const ChangeReport& r : m_reports)
            out.push_back(std::to_string(reinterpret_cast<intptr_t>(r.hwnd)) + ":" + std::to_string(r.msg) +
                          ":" + std::to_string(r.wParam));
        m_reports.clear();
        return out;
    }

    std::vector<ChangeReport> m_reports;
};

HWND MakeWindow()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"ReportTarget";
    RegisterClassW(&wc);   // already registered after the first window: fine
    return CreateWindowExW(0, u"ReportTarget", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// "window:message:wParam:lParam" for each report waiting in this thread's queue, oldest first;
// windows are named by their index in ws.
std::vector<std::string> Queued(const std::vector<HWND>& ws)
{
    std::vector<std::string> out;
    MSG msg;
    // The filter includes both end values and leaves other messages queued. PeekMessageW does not
    // wait, so a report has to be in the queue by the time the write or commit returns.
    while (PeekMessageW(&msg, nullptr, DB_CEOID_CREATED, DB_CEOID_CHANGED, PM_REMOVE)) {
        // A window that is not in ws gets the index ws.size(), which makes an unexpected target
        // show up as a mismatch.
        size_t w = std::find(ws.begin(), ws.end(), msg.hwnd) - ws.begin();
        out.push_back(std::to_string(w) + ":" + std::to_string(msg.message) + ":" + std::to_string(msg.wParam) +
                      ":" + std::to_string(msg.lParam));
    }
    return out;
}

// Writes inside a longer transaction are reported when it commits, and never when it rolls back.
TEST_F(ChangeReportTest, WritesInsideATransactionAreReportedOnlyWhenItCommits)
{
    CEOID db = CreateDb(u"Reports", {{kNumber, 0}});
    std::vector<HWND> ws = {MakeWindow()};
    ASSERT_TRUE(ws[0]);
    HANDLE listening = OpenDb(db, 0, 0, ws[0]);
    // The writes go through a handle without a window, so the reports seen come from the other
    // handle's registration.
    HANDLE quiet = OpenDb(db);
    Store* store = Store::Get();
    ASSERT_TRUE(store);
    {
        Transaction tx(*store);
        ASSERT_TRUE(tx.Ok());
        ASSERT_NE(0u, Write(quiet, 0, {I4(kNumber, 1)}));
        ASSERT_NE(0u, Write(quiet, 0, {I4(kNumber, 2)}));
        // Both writes have already returned oids here, yet nothing is posted until the outer
        // commit.
        EXPECT_TRUE(Queued(ws).empty());
        ASSERT_TRUE(tx.Commit());
    }
    EXPECT_EQ(2u, Queued(ws).size());
    {
        Transaction tx(*store);
        ASSERT_NE(0u, Write(quiet, 0, {I4(kNumber, 3)}));
    }   // rolled back
    EXPECT_TRUE(Queued(ws).empty());
    // Exactly one report after this write shows that the rolled-back one was dropped and not
    // merely delayed.
    ASSERT_NE(0u, Write(quiet, 0, {I4(kNumber, 4)}));
    EXPECT_EQ(1u, Queued(ws).size());
    CloseHandle(listening);
    CloseHandle(quiet);
}

TEST_F(ChangeReportTest, EveryWindowThatOpenedTheDatabaseGetsEachWritePostedWithTheOids)
{
    CEOID db = CreateDb(u"Reports", {{kNumber, 0}});
    CEOID other = CreateDb(u"Elsewhere", {{kNumber, 0}});
    std::vector<HWND> ws = {MakeWindow(), MakeWindow(), MakeWindow()};
    ASSERT_TRUE(ws[0] && ws[1] && ws[2]);
    HANDLE a = OpenDb(db, 0, 0, ws[0]);
    HANDLE b = OpenDb(db, 0, 0, ws[1]);
    HANDLE quiet = OpenDb(db);
    // This window listens to the other database. Queued reads messages for all three windows, so a
    // report that strayed to it would break the comparisons for the first database.
    HANDLE elsewhere = OpenDb(other, 0, 0, ws[2]);
    std::string d = ":" + std::to_string(db);

    CEOID oid = Write(quiet, 0, {I4(kNumber, 1)});
    std::string id = std::to_string(oid);
    // wParam carries the record's oid and lParam the database's. The window that opened first is
    // reported to first.
    EXPECT_EQ((std::vector<std::string>{"0:1025:" + id + d, "1:1025:" + id + d}), Queued(ws));   // 0x401
    ASSERT_EQ(oid, Write(a, oid, {I4(kNumber, 2)}));
    EXPECT_EQ((std::vector<std::string>{"0:1030:" + id + d, "1:1030:" + id + d}), Queued(ws));   // 0x406

    SetWriterReports(WriterReports::Skip);
    ASSERT_EQ(oid, Write(a, oid, {I4(kNumber, 3)}));
    // Handle a made the write and owns window 0, so only window 1 is left.
    EXPECT_EQ((std::vector<std::string>{"1:1030:" + id + d}), Queued(ws));
    SetWriterReports(WriterReports::Deliver);

    // Window 1 still exists after this. Its reports end because the handle that registered it is
    // closed.
    CloseHandle(b);
    ASSERT_TRUE(CeDeleteRecord(quiet, oid));
    EXPECT_EQ((std::vector<std::string>{"0:1027:" + id + d}), Queued(ws));   // 0x403
    CEOID there = Write(elsewhere, 0, {I4(kNumber, 1)});
    EXPECT_EQ((std::vector<std::string>{"2:1025:" + std::to_string(there) + ":" + std::to_string(other)}),
              Queued(ws));

    HANDLE twice = OpenDb(db, 0, 0, ws[0]);
    ASSERT_NE(0u, Write(quiet, 0, {I4(kNumber, 4)}));
    EXPECT_EQ(2u, Queued(ws).size());   // two handles with one window: two reports

    for (HANDLE h : {a, quiet, elsewhere, twice})
        CloseHandle(h);
    for (HWND w : ws)
        DestroyWindow(w);
    Statement rows(*Store::Get(), "SELECT COUNT(*) FROM cedb_notify");
    ASSERT_EQ(Statement::Result::Row, rows.Step());
    EXPECT_EQ(0, rows.Int(0));   // closing gave every registration back
}

TEST_F(ChangeReportTest, WindowOfAnotherProcessIsTargetedUntilThatProcessIsGone)
{
    CEOID db = CreateDb(u"Reports", {{kNumber, 0}});
    int toChild[2], fromChild[2];
    ASSERT_EQ(0, pipe(toChild));
    ASSERT_EQ(0, pipe(fromChild));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads its stdin from toChild and writes its stdout to fromChild. The parent's ends
    // are closed in the child, since holding the write end of its own stdin would keep it from
    // ever seeing end of file.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string folder = m_folder.string();
    const char* argv[] = {DB_TEST_CHILD, "listen", folder.c_str(), "0x4242", nullptr};
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, DB_TEST_CHILD, &actions, nullptr, const_cast<char**>(argv), environ));
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copies of the child's ends, so the read below returns 0 if the child
    // exits early instead of blocking.
    close(toChild[0]);
    close(fromChild[1]);
    char ready[6] = {};
    // The child prints "ready" and a newline, 6 bytes, only after its database handle is open.
    // Waiting for them puts the registration ahead of the write.
    ASSERT_EQ(6, read(fromChild[0], ready, 6));

    HANDLE h = OpenDb(db);
    CEOID oid = Write(h, 0, {I4(kNumber, 1)});
    ASSERT_EQ(1u, m_reports.size());
    EXPECT_EQ(child, m_reports[0].pid);
    EXPECT_EQ(Window(0x4242), m_reports[0].hwnd);
    EXPECT_EQ(static_cast<UINT>(DB_CEOID_CREATED), m_reports[0].msg);
    EXPECT_EQ(oid, m_reports[0].wParam);
    m_reports.clear();

    kill(child, SIGKILL);   // gone without closing its handle
    int status = 0;
    // A killed child keeps its pid as a zombie until it is reaped, so the wait must come before
    // the write that expects the process to be gone.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // Closing this before the kill would end the child's stdin and let it close its handle
    // normally, which is not the case under test.
    close(toChild[1]);
    close(fromChild[0]);
    // This write finds a registration whose process is gone: it must report to nobody, and the
    // count below shows that the leftover row has been removed too.
    ASSERT_EQ(oid, Write(h, oid, {I4(kNumber, 2)}));
    EXPECT_TRUE(m_reports.empty());
    Statement rows(*Store::Get(), "SELECT COUNT(*) FROM cedb_notify");
    ASSERT_EQ(Statement::Result::Row, rows.Step());
    EXPECT_EQ(0, rows.Int(0));
    CloseHandle(h);
}

} // namespace
