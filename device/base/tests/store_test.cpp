// store.db: persistence, transactions, the fault hook and recovery from a corrupt file.
#include "device/base/store.h"

#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"

namespace {

using StoreTest = DeviceFolderTest;

// Runs the store on a real store.db in the fixture's folder and judges each case by the rows left
// in table t. The table must exist before CountRows is called, so the tests run EnsureSchema
// first. Stopping the device closes the connection, so a test that restarts it calls Store::Get
// again instead of keeping the old pointer.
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
        // The temporary Statement ends with this line, so its prepared statement is back in the
        // cache before the transaction rolls back.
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
    // The first insert lowers the count to 1, the second reaches 0 and fails, and the third runs
    // unarmed, leaving rows 1 and 3.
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
        // The device is stopped first so that the connection no longer holds the file. The filler
        // has no SQLite header, so the open check rejects it.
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

} // namespace
