// store.db: persistence, transactions, the fault hook and recovery from a corrupt file.
#include "device/base/store.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/base/winerror.h"

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"
#include "device/testing/store_faults.h"

namespace {

using StoreTest = DeviceFolderTest;

// Drives the store through commits, injected faults, junk files, locks, full disks and process
// deaths, then looks at the rows, the files left in the folder and the device log. Most tests
// follow one path: fill table t, stop the device so that the files can be changed from outside,
// start it again and let Store::Get open what is there. A store.db.corrupt-N file is the sign that
// the store was judged damaged and replaced; its absence shows that the store was kept. Rows are
// counted through this helper, which needs table t to exist.
int64_t CountRows(Store& store)
{
    Statement count(store, "SELECT COUNT(*) FROM t");
    EXPECT_EQ(Statement::Result::Row, count.Step());
    return count.Int(0);
}

TEST_F(StoreTest, RolledBackTransactionLeavesNothingAndCommittedOneSurvivesReopen)
{
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
    {
        Transaction tx(*store);
        ASSERT_TRUE(tx.Ok());
        ASSERT_TRUE(Statement(*store, "INSERT INTO t VALUES(1)").Run());
    }   // no commit
    EXPECT_EQ(0, CountRows(*store));
    {
        Transaction tx(*store);
        ASSERT_TRUE(Statement(*store, "INSERT INTO t VALUES(2)").Run());
        ASSERT_TRUE(tx.Commit());
    }
    // The restart makes the count come from a newly opened store. One row then proves both halves:
    // value 1 stayed rolled back and value 2 was kept.
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));
    store = Store::Get();
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(1, CountRows(*store));
}

TEST_F(StoreTest, FaultHookFailsTheChosenWriteStepOnly)
{
    Store* store = Store::Get();
    ASSERT_TRUE(store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
    // Set after EnsureSchema so that its writes are not counted. With 2, the first insert passes,
    // the second fails and the third passes again, because the hook fires once; two rows remain.
    store->SetFaultCountdown(2);
    EXPECT_TRUE(Statement(*store, "INSERT INTO t VALUES(1)").Run());
    EXPECT_FALSE(Statement(*store, "INSERT INTO t VALUES(2)").Run());
    EXPECT_TRUE(Statement(*store, "INSERT INTO t VALUES(3)").Run());
    EXPECT_EQ(2, CountRows(*store));
}

TEST_F(StoreTest, CorruptStoreIsMovedAsideAndLoggedAndANewOneMade)
{
    StopDevice();
    {
        // The inner block closes the stream, so all 4096 bytes are in the file before the device
        // starts. They lack SQLite's header, so the file cannot be read as a database.
        std::ofstream junk(m_folder / "store.db", std::ios::binary);
        junk << std::string(4096, 'x');
    }
    ASSERT_TRUE(StartDevice(m_folder));
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    EXPECT_TRUE(store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
    EXPECT_EQ(0, CountRows(*store));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    EXPECT_NE(std::string::npos, ReadDeviceLog("device").find("moved aside"));
}

TEST_F(StoreTest, CorruptStoreKeepsItsLogFilesBesideIt)
{
    StopDevice();
    for (const char* name : {"store.db", "store.db-wal"}) {
        std::ofstream junk(m_folder / name, std::ios::binary);
        junk << std::string(4096, 'x');
    }
    ASSERT_TRUE(StartDevice(m_folder));
    ASSERT_NE(nullptr, Store::Get());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    // The full size shows that the log was moved rather than emptied or recreated. SQLite finds a
    // log by adding -wal to the database name, so this name keeps the pair together.
    EXPECT_EQ(4096u, std::filesystem::file_size(m_folder / "store.db.corrupt-1-wal"));
}

// A store.db holding one committed row of t, with no connection of this process open.
void MakeStoreWithOneRow(const std::filesystem::path& folder)
{
    Store* store = Store::Get();
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
    ASSERT_TRUE(Statement(*store, "INSERT INTO t VALUES(1)").Run());
    StopDevice();
    ASSERT_TRUE(StartDevice(folder));
}

TEST_F(StoreTest, StoreLockedByAnotherProcessIsReportedBusyAndLeftAsItIs)
{
    MakeStoreWithOneRow(m_folder);
    StopDevice();
    // The stop above left a clean state in this file, which would let the next start skip the
    // check.
    std::filesystem::remove(m_folder / "run" / "store-users");   // a start that checks the store
    StoreLocker locker(m_folder / "store.db",
                       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t VALUES(2)");
    ASSERT_TRUE(locker.Locked());
    ASSERT_TRUE(StartDevice(m_folder));
    EXPECT_EQ(nullptr, Store::Get());
    // The argument differs from the expected code, so the answer has to come from the recorded
    // failure.
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), Store::FailureError(ERROR_GEN_FAILURE));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    locker.Release();
    // No restart comes between: a busy failure must not stick, and the same process can open the
    // store once the lock is gone. The locker's insert was never committed, hence one row.
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(1, CountRows(*store));
}

TEST_F(StoreTest, FullDiskFailsWritesAsDiskFullAndKeepsTheStore)
{
    MakeStoreWithOneRow(m_folder);
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
    {
        // Declared first and so destroyed last: the statement and the rollback of the transaction
        // still run under the limit.
        FileSizeLimit full(0);
        Transaction tx(*store);
        ASSERT_TRUE(tx.Ok());
        Statement insert(*store, "INSERT INTO t VALUES(?)");
        std::string big(200000, 'b');
        bool failed = false;
        for (int i = 0; i < 50 && !failed; ++i) {
            insert.Reset();
            insert.Bind(1, big);
            failed = !insert.Run();
        }
        // SQLite may hold changed pages in memory until its cache fills or the commit writes them,
        // so the failure may come from an insert or from the commit. Commit is tried only if every
        // insert passed.
        failed = failed || !tx.Commit();
        EXPECT_TRUE(failed);
        EXPECT_EQ(DWORD(ERROR_DISK_FULL), Store::FailureError(ERROR_GEN_FAILURE));
    }
    EXPECT_EQ(1, CountRows(*store));
    StopDevice();
    {
        // Opening on a full disk: the store is reported, not replaced.
        std::filesystem::remove(m_folder / "store.db-shm");
        // With the -shm file gone, opening the store in WAL mode has to create it again, which
        // needs room on the disk.
        FileSizeLimit full(0);
        ASSERT_TRUE(StartDevice(m_folder));
        EXPECT_EQ(nullptr, Store::Get());
        EXPECT_EQ(DWORD(ERROR_DISK_FULL), Store::FailureError(ERROR_GEN_FAILURE));
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));
    store = Store::Get();
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(1, CountRows(*store));
}

// Writers of several processes commit while readers keep overlapping read transactions open,
// so a checkpoint never finds the log free: it must still stay bounded.
TEST_F(StoreTest, LogStaysBoundedUnderConcurrentWritersAndReaders)
{
    constexpr int kWriters = 4, kReaders = 2, kCommits = 600;
    // Nothing is ever written to this pipe; closing its last write end is the signal that stops
    // the readers.
    int stop[2];
    ASSERT_EQ(0, pipe(stop));
    auto child = [&](bool writer) {
        // The test calls Store::Get in the parent only after the children have ended, since an
        // SQLite connection must not be carried across a fork.
        pid_t pid = fork();
        if (pid != 0)
            return pid;
        // A copy left open here would keep the pipe alive, and the readers would never see the
        // parent close its end.
        close(stop[1]);
        Store* store = Store::Get();
        bool ok = store && store->EnsureSchema("t", "CREATE TABLE IF NOT EXISTS t(v)");
        std::string blob(16384, 'w');
        for (int i = 0; ok && writer && i < kCommits; ++i) {
            Transaction tx(*store);
            ok = tx.Ok() && Statement(*store, "INSERT INTO t VALUES(?)").Bind(1, blob).Run() && tx.Commit();
        }
        pollfd done {stop[0], POLLIN, 0};
        // A timeout of 0 makes this a quick look: poll gives 0 while the parent holds the write
        // end, and reports the hangup afterwards even though only POLLIN was asked for.
        while (ok && !writer && poll(&done, 1, 0) == 0) {
            (void)Statement(*store, "BEGIN").Run();   // a reader keeps going whether or not it got in
            Statement count(*store, "SELECT COUNT(*) FROM t");
            (void)count.Step();
            usleep(2000);
            // An active SELECT would hold the read transaction open past COMMIT, so the statement
            // is reset first.
            count.Reset();
            (void)Statement(*store, "COMMIT").Run();
        }
        // Leaves without running the test framework's remaining code or the exit handlers
        // inherited from the parent.
        _exit(ok ? 0 : 1);
    };
    std::vector<pid_t> writers, readers;
    for (int i = 0; i < kReaders; ++i)
        readers.push_back(child(false));
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(child(true));
    close(stop[0]);
    uintmax_t largest = 0;
    size_t running = writers.size();
    while (running > 0) {
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(m_folder / "store.db-wal", ec) * !ec);
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                // Zero marks a child as reaped. The pid > 0 test then matters, because waitpid
                // with 0 would accept any child of the process group, a reader included.
                pid = 0;
                --running;
            }
        }
        usleep(1000);
    }
    // Closed only after the last writer ended, so the readers overlap all of the writing.
    close(stop[1]);
    for (pid_t pid : readers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    Statement count(*store, "SELECT COUNT(*) FROM t");
    ASSERT_EQ(Statement::Result::Row, count.Step());
    EXPECT_EQ(kWriters * kCommits, count.Int(0));   // about 40 MB went through the log
    // The limit is 25,165,824 bytes, while the blobs alone are 2400 * 16384 = 39,321,600, so a log
    // that was never reused would exceed it.
    EXPECT_LT(largest, uintmax_t(24) << 20) << largest;
}

// Zeroes the root page of index i of a store with table t: SQLite still opens the file, but
// its quick_check fails.
void BreakIndex(const std::filesystem::path& db)
{
    sqlite3* conn = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(db.c_str(), &conn));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(conn, "SELECT rootpage FROM sqlite_master WHERE name = 'i'", -1, &st,
                                            nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    int64_t page = sqlite3_column_int64(st, 0);
    // The statement is finalized first, as sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(conn);
    // Opening for both reading and writing keeps the existing content; output alone would truncate
    // the file.
    std::fstream file(db, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite numbers pages from 1, so with 4096-byte pages root page 3 starts at byte 8192.
    file.seekp((page - 1) * 4096);
    std::string zeros(4096, '\0');
    file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

TEST_F(StoreTest, IntegrityCheckRunsAtADevicesStartAndAfterAnUncleanStopOnly)
{
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(store->Exec("CREATE TABLE t(v); CREATE INDEX i ON t(v)"));
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE(Statement(*store, "INSERT INTO t VALUES(?)").Bind(1, n).Run());
    StopDevice();   // the last one out: a clean stop
    BreakIndex(m_folder / "store.db");

    ASSERT_TRUE(StartDevice(m_folder));
    // Opening does not read the index, so only the integrity check could notice the damage;
    // success here shows that it was skipped.
    ASSERT_NE(nullptr, Store::Get());   // not checked again
    EXPECT_FALSE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    StopDevice();

    // A process that ends with the store open is an unclean stop: the next start checks.
    pid_t pid = fork();
    if (pid == 0) {
        bool opened = StartDevice(m_folder) && Store::Get();
        _exit(opened ? 0 : 1);   // no exit handlers: as if killed
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child found the clean state, replaced it with "open" and ended without leaving. The
    // kernel dropped its lock but the text stayed, so this start asks for the check.
    ASSERT_TRUE(StartDevice(m_folder));
    ASSERT_NE(nullptr, Store::Get());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    EXPECT_NE(std::string::npos, ReadDeviceLog("device").find("moved aside"));
    StopDevice();

    // A new run/ folder is a new start of the device.
    ASSERT_TRUE(StartDevice(m_folder));
    store = Store::Get();
    // A plain CREATE TABLE works because the damaged store, with its own t, was moved aside and
    // the new one is empty.
    ASSERT_TRUE(store->Exec("CREATE TABLE t(v); CREATE INDEX i ON t(v)"));
    ASSERT_TRUE(Statement(*store, "INSERT INTO t VALUES(1)").Run());
    StopDevice();
    BreakIndex(m_folder / "store.db");
    // The stop left a clean state in run/store-users; with the folder gone the state reads as
    // empty, which also asks for the check.
    std::filesystem::remove_all(m_folder / "run");
    ASSERT_TRUE(StartDevice(m_folder));
    ASSERT_NE(nullptr, Store::Get());
    // Number 2, because corrupt-1 from the unclean stop is still in the folder.
    EXPECT_TRUE(std::filesystem::exists(m_folder / "store.db.corrupt-2"));
}

} // namespace
