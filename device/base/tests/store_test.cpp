// store.db: persistence, transactions, the fault hook and recovery from a corrupt file.
#include "device/base/store.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/base/winerror.h"

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"
#include "device/testing/store_faults.h"

namespace {

using StoreTest = DeviceFolderTest;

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
    EXPECT_EQ(4096u, std::filesystem::file_size(m_folder / "store.db.corrupt-1-wal"));
}

// A store.db holding one committed row of t, with no connection of this process open.
void MakeStoreWithOneRow(const std::filesystem::path& folder)
{
    Store* store = Store::Get();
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
    StoreLocker locker(m_folder / "store.db",
                       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t VALUES(2)");
    ASSERT_TRUE(locker.Locked());
    ASSERT_TRUE(StartDevice(m_folder));
    EXPECT_EQ(nullptr, Store::Get());
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), Store::FailureError(ERROR_GEN_FAILURE));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "store.db.corrupt-1"));
    locker.Release();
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
        failed = failed || !tx.Commit();
        EXPECT_TRUE(failed);
        EXPECT_EQ(DWORD(ERROR_DISK_FULL), Store::FailureError(ERROR_GEN_FAILURE));
    }
    EXPECT_EQ(1, CountRows(*store));
    StopDevice();
    {
        // Opening on a full disk: the store is reported, not replaced.
        std::filesystem::remove(m_folder / "store.db-shm");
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

} // namespace
