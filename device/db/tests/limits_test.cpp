// The object store at its limits: a full database, a store held locked by another process.
#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/db/tests/db_test_support.h"
#include "device/reg/registry.h"
#include "device/testing/device_folder_test.h"
#include "device/testing/store_faults.h"

namespace {

using namespace dbtest;
using ObjectStoreLimitTest = DeviceFolderTest;

TEST_F(ObjectStoreLimitTest, Record65536IsRefusedAsDiskFullWithNothingWrittenAndEveryWalkSeesTheRest)
{
    CEOID db = CreateDb(u"Full", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CEOID first = 0;
    {
        Transaction tx(*Store::Get());   // one commit for the fill
        for (LONG i = 0; i < CEDB_MAXNUMRECORDS; ++i) {
            CEOID oid = Write(h, 0, {I4(kNumber, i)});
            ASSERT_NE(CEOID(0), oid) << i;
            // Keeps the oid of the first record only; the steps after the walk change and then
            // delete that record.
            first = first ? first : oid;
        }
        ASSERT_TRUE(tx.Commit());
    }
    // Cleared so that the disk-full error checked below must come from the refused write.
    SetLastError(0);
    // The fill used 0 and up, so -1 marks this record: if any part of it were stored, the walk
    // below would meet it.
    EXPECT_EQ(CEOID(0), Write(h, 0, {I4(kNumber, -1)}));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    EXPECT_EQ(DWORD(CEDB_MAXNUMRECORDS), RecordCount(db));

    int walked = 0;
    bool refusedOne = false;
    // The first seek goes to position 0 of the sort order and each later one moves on by one
    // record; oid 0 after the last record ends the loop.
    for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); oid;
         oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        ++walked;
        refusedOne |= ReadI4(h, kNumber) == -1;
    }
    EXPECT_EQ(CEDB_MAXNUMRECORDS, walked);
    EXPECT_FALSE(refusedOne);

    // A full database still takes changes, and a new record once one is gone.
    EXPECT_EQ(first, Write(h, first, {I4(kNumber, 7)}));
    // The delete leaves one place free: the record with -2 takes it and the database is full
    // again, so the one with -3 is refused.
    ASSERT_TRUE(CeDeleteRecord(h, first));
    EXPECT_NE(CEOID(0), Write(h, 0, {I4(kNumber, -2)}));
    EXPECT_EQ(CEOID(0), Write(h, 0, {I4(kNumber, -3)}));
    CloseHandle(h);
}

// Sets up a record and a registry key, restarts the device, then holds the store's write lock from
// outside. Reads must go on working, both kinds of write must report the sharing violation, and
// the same writes must succeed once the lock is released.
TEST_F(ObjectStoreLimitTest, StoreWriteLockedByAnotherProcessReadsAndReportsItsWritesBusy)
{
    CEOID db = CreateDb(u"Busy", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    CEOID oid = Write(h, 0, {I4(kNumber, 5)});
    ASSERT_NE(CEOID(0), oid);
    // Handles do not carry over the restart below; only the oids do, and they find the same
    // database and record afterwards.
    CloseHandle(h);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Busy", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));   // a new connection, as another program has

    // BEGIN IMMEDIATE takes SQLite's write lock at once, while other connections may still read;
    // the table creation stays uncommitted as long as the lock is held.
    StoreLocker locker(m_folder / "store.db", "BEGIN IMMEDIATE; CREATE TABLE held(v)");
    ASSERT_TRUE(locker.Locked());
    h = OpenDb(db);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // ReadI4 reads the record at the pointer, so the seek has to come first.
    ASSERT_EQ(oid, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    EXPECT_EQ(5, ReadI4(h, kNumber));
    SetLastError(0);
    EXPECT_EQ(CEOID(0), Write(h, oid, {I4(kNumber, 6)}));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Busy", 0, KEY_ALL_ACCESS, &key));
    DWORD value = 1;
    // Registry calls return their error code directly, so this one is compared without
    // GetLastError.
    EXPECT_EQ(ERROR_SHARING_VIOLATION, RegSetValueExW(key, u"v", 0, REG_DWORD,
                                                      reinterpret_cast<const BYTE*>(&value), sizeof value));
    locker.Release();
    // The database handle and the key opened during the lock are used again, which shows that a
    // refused write leaves them usable.
    EXPECT_EQ(oid, Write(h, oid, {I4(kNumber, 6)}));
    EXPECT_EQ(6, ReadI4(h, kNumber));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                            sizeof value));
    RegCloseKey(key);
    CloseHandle(h);
}

} // namespace
