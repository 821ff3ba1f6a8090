// Reads and writes of records: value types, the order and flags of a read, buffers, deletes of
// properties and records, persistence, and the errors of bad input.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/db/tests/db_test_support.h"
#include "device/testing/device_folder_test.h"

namespace {

using namespace dbtest;
using ObjectStoreTest = DeviceFolderTest;

// Exercises the record store through its Win32-style calls: records are written with typed
// properties, read back through a handle and compared. Each test creates its own databases on the
// device the fixture provides, so the tests share nothing but the property ids and the dbtest
// helpers. The usual path is create, open, write, seek or read, and close, and a failed call is
// judged by its return value together with the last error. Two tests stop the device and start it
// again on the same folder, and one makes the store fail at chosen steps.
constexpr CEPROPID kShort = 0x00100002;
constexpr CEPROPID kUShort = 0x00110012;
constexpr CEPROPID kULong = 0x00120013;
constexpr CEPROPID kFlag = 0x0013000B;
constexpr CEPROPID kReal = 0x00140005;
// Not written by any test here, so a read that asks for it has to return a flagged slot instead of
// failing.
constexpr CEPROPID kMissing = 0x00990003;

// One record gets a property of each type, and the read asks for them in another order with an
// absent id in second place. Values must follow the order of the request, so each index below
// refers to the list passed to Read, not to the order of the write.
TEST_F(ObjectStoreTest, EveryValueTypeReadsBackInTheOrderAskedWithMissingOnesFlagged)
{
    CEOID db = CreateDb(u"Types", {{kWhen, 0}});
    HANDLE h = OpenDb(db);
    // The 0 at the front and the 0xFF at the end would be lost or changed if blobs were treated as
    // text; only the count of 4 gives the length.
    std::vector<BYTE> bytes{0, 1, 2, 0xFF};
    // Zeroing clears wFlags too; a stray CEDB_PROPDELETE there would turn the write into a delete.
    CEPROPVAL s{}, us{}, ul{}, flag{}, real{};
    s.propid = kShort, s.val.iVal = -12;
    // 65535 here and 0xFFFFFFFF below are the largest unsigned values of their widths, so storing
    // them as signed numbers without converting back would show up as -1.
    us.propid = kUShort, us.val.uiVal = 65535;
    ul.propid = kULong, ul.val.ulVal = 0xFFFFFFFFu;
    flag.propid = kFlag, flag.val.boolVal = TRUE;
    // 0.5 is exact in binary, which lets the check below compare doubles for equality.
    real.propid = kReal, real.val.dblVal = 0.5;
    CEOID oid = Write(h, 0, {s, us, I4(kNumber, -7), ul, flag, Time(kWhen, 127307808000000000ull),
                             Text(kName, u"회의 본사"), Blob(kData, bytes), real});
    ASSERT_NE(0u, oid);

    ReadBack r;
    // No seek is needed first: a fresh handle stands on the first record of its order, and this
    // database holds just one.
    Read(h, {kData, kMissing, kName, kShort, kUShort, kNumber, kULong, kFlag, kWhen, kReal}, r);
    ASSERT_EQ(oid, r.oid);
    // The record holds nine properties, but the missing one takes a slot as well, so ten ids give
    // ten values.
    ASSERT_EQ(10u, r.values.size());
    EXPECT_EQ(kData, r.values[0].propid);
    // Asserted, not just expected, because the memcmp below would read past a shorter blob.
    ASSERT_EQ(4u, r.values[0].val.blob.dwCount);
    EXPECT_EQ(0, std::memcmp(bytes.data(), r.values[0].val.blob.lpb, 4));
    EXPECT_EQ(kMissing, r.values[1].propid);
    EXPECT_EQ(CEDB_PROPNOTFOUND, r.values[1].wFlags);
    EXPECT_EQ(std::u16string(u"회의 본사"), std::u16string(r.values[2].val.lpwstr));
    EXPECT_EQ(0, r.values[2].wFlags);
    EXPECT_EQ(-12, r.values[3].val.iVal);
    EXPECT_EQ(65535, r.values[4].val.uiVal);
    EXPECT_EQ(-7, r.values[5].val.lVal);
    EXPECT_EQ(0xFFFFFFFFu, r.values[6].val.ulVal);
    EXPECT_EQ(TRUE, r.values[7].val.boolVal);
    EXPECT_EQ(0x01C449C6u, r.values[8].val.filetime.dwHighDateTime);   // 2004-06-04 00:00 UTC
    EXPECT_EQ(0xE0F94000u, r.values[8].val.filetime.dwLowDateTime);
    EXPECT_EQ(0.5, r.values[9].val.dblVal);
    // Pointers point into the one buffer.
    auto* text = reinterpret_cast<BYTE*>(r.values[2].val.lpwstr);
    // LocalSize gives the real extent of the allocation. Strings and blobs live in that same
    // block, so they last as long as the buffer does and need no freeing of their own.
    EXPECT_TRUE(text > r.buffer && text < r.buffer + LocalSize(r.buffer));
    CloseHandle(h);
}

// Passes through four states of the buffer: too small without the flag, exactly the reported size,
// too small with the flag, and NULL with the flag. The first call yields the size that the later
// steps use, so the order matters.
TEST_F(ObjectStoreTest, ReadBuffersGrowOnlyWithAllowReallocAndOtherwiseTellTheSizeNeeded)
{
    CEOID db = CreateDb(u"Buffers", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    ASSERT_NE(0u, Write(h, 0, {I4(kNumber, 1), Text(kName, u"a fairly long text for the buffer")}));
    CEPROPID ids[] = {kNumber, kName};
    WORD count = 2;

    // Comes from LocalAlloc because a later call with CEDB_ALLOWREALLOC may reallocate it. Eight
    // bytes do not hold even one CEPROPVAL.
    LPBYTE small = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, 8));
    DWORD size = 8;
    EXPECT_EQ(0u, CeReadRecordPropsEx(h, 0, &count, ids, &small, &size, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    // Strictly greater, since the text itself must fit behind the two CEPROPVAL entries.
    EXPECT_GT(size, 2 * sizeof(CEPROPVAL));
    DWORD needed = size;

    // size still equals needed here, so a reported size that was even slightly too low would make
    // this read fail.
    LPBYTE exact = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, needed));
    EXPECT_NE(0u, CeReadRecordPropsEx(h, 0, &count, ids, &exact, &size, nullptr));
    EXPECT_EQ(1, reinterpret_cast<CEPROPVAL*>(exact)[0].val.lVal);
    LocalFree(exact);

    // Set back to 8 because size must describe small. With the larger value left over from the
    // calls above, the store would take small for big enough and write past its end.
    size = 8;
    EXPECT_NE(0u, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &small, &size, nullptr));
    EXPECT_EQ(needed, size);
    EXPECT_GE(LocalSize(small), needed);
    // LocalFree returns NULL on success, so this also shows that small holds a valid allocation
    // after the call was free to replace it.
    EXPECT_EQ(nullptr, LocalFree(small));

    // A NULL buffer of size 0 leaves the allocation to the store; the caller owns the result and
    // frees it with LocalFree.
    LPBYTE none = nullptr;
    size = 0;
    EXPECT_NE(0u, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &none, &size, nullptr));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(std::u16string(u"a fairly long text for the buffer"),
              reinterpret_cast<CEPROPVAL*>(none)[1].val.lpwstr);
    LocalFree(none);
    CloseHandle(h);
}

// Writing with an existing oid merges: a property named in the write is replaced or added, one
// flagged CEDB_PROPDELETE goes, and one left out stays. From kNumber, kName and kWhen this write
// makes kNumber, kName and kData.
TEST_F(ObjectStoreTest, UpdateReplacesAddsAndDeletesPropertiesAndKeepsTheRest)
{
    CEOID db = CreateDb(u"Update", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    CEOID oid = Write(h, 0, {I4(kNumber, 1), Text(kName, u"first"), Time(kWhen, 5)});
    CEPROPVAL gone{};
    // A delete needs just the id and the flag; the value stays zero.
    gone.propid = kWhen;
    gone.wFlags = CEDB_PROPDELETE;
    std::vector<BYTE> bytes{9};
    ASSERT_EQ(oid, Write(h, oid, {Text(kName, u"second"), gone, Blob(kData, bytes)}));

    ReadBack all;
    Read(h, {}, all);   // every property, in the record's order
    // A deleted property leaves no slot when everything is read. Only when it is asked for by id,
    // as below, does it come back flagged as not found.
    ASSERT_EQ(3u, all.values.size());
    EXPECT_EQ(kNumber, all.values[0].propid);
    EXPECT_EQ(kName, all.values[1].propid);
    EXPECT_EQ(std::u16string(u"second"), all.values[1].val.lpwstr);
    EXPECT_EQ(kData, all.values[2].propid);
    ReadBack when;
    Read(h, {kWhen}, when);
    EXPECT_EQ(CEDB_PROPNOTFOUND, when.values[0].wFlags);
    CloseHandle(h);
}

// Deleting the record a handle stands on leaves the handle at that place in the order. A plain
// handle then fails to read until a seek moves it, while one opened with CEDB_AUTOINCREMENT reads
// the next record instead.
TEST_F(ObjectStoreTest, DeletedCurrentRecordFailsTheReadOrMovesOnWithAutoIncrement)
{
    CEOID db = CreateDb(u"Delete", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    CEOID first = Write(h, 0, {I4(kNumber, 1)});
    CEOID second = Write(h, 0, {I4(kNumber, 2)});
    ASSERT_EQ(first, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    ASSERT_TRUE(CeDeleteRecord(h, first));
    ReadBack r;
    Read(h, {kNumber}, r);
    EXPECT_EQ(0u, r.oid);
    EXPECT_EQ(static_cast<DWORD>(ERROR_KEY_DELETED), r.error);
    EXPECT_EQ(second, CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr));   // walks on from its place
    CloseHandle(h);

    // Only the record with 2 is left now; adding 3 gives the second handle something to move on
    // to.
    HANDLE walk = OpenDb(db, 0, CEDB_AUTOINCREMENT);
    CEOID third = Write(walk, 0, {I4(kNumber, 3)});
    ASSERT_EQ(second, CeSeekDatabaseEx(walk, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    ASSERT_TRUE(CeDeleteRecord(walk, second));
    // The handle stood on 2, which is gone, so the read yields 3 where the plain handle above
    // reported ERROR_KEY_DELETED.
    EXPECT_EQ(3, ReadI4(walk, kNumber));
    EXPECT_EQ(1u, RecordCount(db));
    (void)third;
    CloseHandle(walk);
}

// Everything checked after the restart has to come from storage: oids, values, the sort order and
// the database's description. The last part shows that deleting a database takes its records
// along.
TEST_F(ObjectStoreTest, DatabasesAndRecordsPersistAcrossADeviceRestart)
{
    CEOID db = CreateDb(u"Appointments Database", {{kWhen, 0}}, 42);
    HANDLE h = OpenDb(db);
    CEOID oid = Write(h, 0, {Time(kWhen, 1000), Text(kName, u"회의")});
    ASSERT_NE(0u, Write(h, 0, {Time(kWhen, 500)}));
    CloseHandle(h);
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));

    CEOID found = 0;
    // With found at 0 the database is looked up by name and its oid handed back through found. The
    // name differs in case from the one created, so the match has to ignore case.
    HANDLE again = CeOpenDatabaseEx(nullptr, &found, const_cast<LPWSTR>(u"appointments database"), 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, again);
    EXPECT_EQ(db, found);
    // The keys are 500 and 1000, so a seek for 600 lands on 1000, the record written first. This
    // shows that the kWhen order survived as well.
    CEPROPVAL at = Time(kWhen, 600);
    EXPECT_EQ(oid, CeSeekDatabaseEx(again, CEDB_SEEK_VALUEGREATER, reinterpret_cast<DWORD_PTR>(&at), 1, nullptr));
    ReadBack r;
    Read(again, {kName}, r);
    EXPECT_EQ(std::u16string(u"회의"), r.values.at(0).val.lpwstr);

    CEOIDINFO info{};
    ASSERT_TRUE(CeOidGetInfoEx(nullptr, db, &info));
    EXPECT_EQ(OBJTYPE_DATABASE, info.wObjType);
    EXPECT_EQ(2, info.infDatabase.wNumRecords);
    EXPECT_EQ(42u, info.infDatabase.dwDbaseType);
    EXPECT_EQ(std::u16string(u"Appointments Database"), info.infDatabase.szDbaseName);
    EXPECT_EQ(1, info.infDatabase.wNumSortOrder);
    EXPECT_EQ(kWhen, info.infDatabase.rgSortSpecs[0].propid);
    // The details in CEOIDINFO share a union, so wObjType has to be checked before infRecord means
    // anything.
    ASSERT_TRUE(CeOidGetInfoEx(nullptr, oid, &info));
    EXPECT_EQ(OBJTYPE_RECORD, info.wObjType);
    EXPECT_EQ(db, info.infRecord.oidParent);
    CloseHandle(again);

    ASSERT_TRUE(CeDeleteDatabaseEx(nullptr, db));
    // The same oid was found as a record just before, so it is the deletion of its database that
    // made it unknown.
    EXPECT_FALSE(CeOidGetInfoEx(nullptr, oid, &info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

// The same database exists again after the restart, but a handle from before the stop must not
// reach it; callers have to open it anew.
TEST_F(ObjectStoreTest, HandleOfAStoppedDeviceIsDead)
{
    CEOID db = CreateDb(u"Old", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));
    EXPECT_EQ(0u, Write(h, 0, {I4(kNumber, 1)}));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    // Closing still succeeds, so cleanup code needs no special case for a device that was stopped
    // in between.
    EXPECT_TRUE(CloseHandle(h));
}

// Runs a table of calls that must be refused, each with its error, then uses the kept record, the
// record count and an integrity check to show that none left a trace. The cases share these
// databases and handles, so one that wrongly succeeded could upset those after it.
TEST_F(ObjectStoreTest, BadInputGivesThePlatformsErrorsAndChangesNothing)
{
    CEOID db = CreateDb(u"Bad", {{kNumber, 0}});
    CEOID other = CreateDb(u"Other", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    HANDLE otherHandle = OpenDb(other);
    CEOID kept = Write(h, 0, {I4(kNumber, 1), Text(kName, u"kept")});
    // A real oid, but of the other database; through a handle on Bad it must fail just like an
    // unknown one.
    CEOID foreign = Write(otherHandle, 0, {I4(kNumber, 1)});
    // Yields a value that was once a real handle. Its case comes first in the table, before
    // another open could hand the same value out again.
    HANDLE closed = OpenDb(db);
    CloseHandle(closed);

    std::u16string longText(32735, u'가');   // 65472 bytes with the terminator: one too many
    // With the terminator this is 32735 * 2 = 65470 bytes, the longest string that fits, as string
    // sizes grow in steps of two.
    std::u16string fitText(32734, u'가');
    std::vector<BYTE> bigBlob(CEDB_MAXPROPDATASIZE + 1), fitBlob(CEDB_MAXPROPDATASIZE);
    // Each part is within the property limit, but together they make 140000 bytes, so only the
    // limit on the whole record can refuse them.
    std::vector<BYTE> partA(60000), partB(60000), partC(20000);
    CEPROPVAL unknownType = I4(0x00200001, 1);
    CEPROPVAL nullText = Text(kName, nullptr);
    CEPROPVAL wrongSeekType = Text(kName, u"x");
    // Filled in completely apart from the blob sort order, so that nothing else can be the reason
    // for the refusal.
    CEDBASEINFO blobSort{};
    blobSort.dwFlags = CEDB_VALIDCREATE;
    std::u16string n = u"BlobSort";
    std::copy(n.begin(), n.end(), blobSort.szDbaseName);
    blobSort.wNumSortOrder = 1;
    blobSort.rgSortSpecs[0] = {kData, 0};
    // The blob order is swapped for a valid one, so this case tests the count of five and not the
    // blob rule again.
    CEDBASEINFO tooMany = blobSort;
    tooMany.wNumSortOrder = 5;
    tooMany.rgSortSpecs[0] = {kNumber, 0};

    // call returns true when the operation succeeded, which is the wrong outcome here. Being
    // lambdas, the calls run inside the loop, after the last error is cleared. Read keeps its
    // error in ReadBack, so its case copies it back to the last error.
    struct Case { const char* what; std::function<bool()> call; DWORD error; };
    const Case cases[] = {
        {"write to a closed handle", [&] { return Write(closed, 0, {I4(kNumber, 2)}) != 0; }, ERROR_INVALID_HANDLE},
        {"seek on a made-up handle",
         [&] { return CeSeekDatabaseEx(reinterpret_cast<HANDLE>(0x1230), CEDB_SEEK_BEGINNING, 0, 1, nullptr) != 0; },
         ERROR_INVALID_HANDLE},
        {"read on INVALID_HANDLE_VALUE",
         [&] { ReadBack r; Read(INVALID_HANDLE_VALUE, {kNumber}, r); SetLastError(r.error); return r.oid != 0; },
         ERROR_INVALID_HANDLE},
        {"write to an unknown oid", [&] { return Write(h, 0x7FFFFFF0, {I4(kNumber, 2)}) != 0; }, ERROR_INVALID_HANDLE},
        {"write to a record of another database", [&] { return Write(h, foreign, {I4(kNumber, 2)}) != 0; },
         ERROR_INVALID_HANDLE},
        {"delete an unknown oid", [&] { return CeDeleteRecord(h, 0x7FFFFFF0) != 0; }, ERROR_INVALID_HANDLE},
        {"info of an unknown oid", [&] { CEOIDINFO i; return CeOidGetInfoEx(nullptr, 0x7FFFFFF0, &i) != 0; },
         ERROR_INVALID_HANDLE},
        {"open an unknown oid", [&] { return OpenDb(0x7FFFFFF0) != INVALID_HANDLE_VALUE; }, ERROR_INVALID_HANDLE},
        {"open a missing name",
         [&] { CEOID o = 0; return CeOpenDatabaseEx(nullptr, &o, const_cast<LPWSTR>(u"Nope"), 0, 0, nullptr) != INVALID_HANDLE_VALUE; },
         ERROR_FILE_NOT_FOUND},
        {"open by a property that is no sort order", [&] { return OpenDb(db, kName) != INVALID_HANDLE_VALUE; },
         ERROR_INVALID_PARAMETER},
        {"delete an unknown database", [&] { return CeDeleteDatabaseEx(nullptr, 0x7FFFFFF0) != 0; }, ERROR_INVALID_HANDLE},
        {"string over the property limit", [&] { return Write(h, kept, {Text(kName, longText.c_str())}) != 0; },
         ERROR_INVALID_PARAMETER},
        {"blob over the property limit", [&] { return Write(h, kept, {Blob(kData, bigBlob)}) != 0; },
         ERROR_INVALID_PARAMETER},
        {"record over the record limit",
         [&] { return Write(h, kept, {Blob(0x00500041, partA), Blob(0x00510041, partB), Blob(0x00520041, partC)}) != 0; },
         ERROR_INVALID_PARAMETER},
        {"unknown value type", [&] { return Write(h, kept, {unknownType}) != 0; }, ERROR_INVALID_PARAMETER},
        {"NULL string", [&] { return Write(h, kept, {nullText}) != 0; }, ERROR_INVALID_PARAMETER},
        {"no properties", [&] { return CeWriteRecordProps(h, kept, 0, nullptr) != 0; }, ERROR_INVALID_PARAMETER},
        {"seek value of the wrong type",
         [&] { return CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, reinterpret_cast<DWORD_PTR>(&wrongSeekType), 1, nullptr) != 0; },
         ERROR_INVALID_PARAMETER},
        {"unknown seek type", [&] { return CeSeekDatabaseEx(h, 0x100, 0, 1, nullptr) != 0; }, ERROR_INVALID_PARAMETER},
        {"blob sort order", [&] { return CeCreateDatabaseEx(nullptr, &blobSort) != 0; }, ERROR_INVALID_PARAMETER},
        {"five sort orders", [&] { return CeCreateDatabaseEx(nullptr, &tooMany) != 0; }, ERROR_INVALID_PARAMETER},
        {"a name that exists", [&] { return CreateDb(u"BAD", {{kNumber, 0}}) != 0; }, ERROR_DUP_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Many cases expect the same code, so an error left by the previous case could otherwise
        // pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(c.error, GetLastError());
    }

    // The limits themselves are fine.
    EXPECT_EQ(kept, Write(h, kept, {Text(0x0060001F, fitText.c_str())}));
    // Goes under its own id, so the record now holds both largest properties: 65470 + 65471 =
    // 130941 bytes of data, under the limit that 140000 exceeded.
    EXPECT_EQ(kept, Write(h, kept, {Blob(0x00610041, fitBlob)}));
    EXPECT_EQ(1u, RecordCount(db));
    ASSERT_EQ(kept, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    ReadBack r;
    Read(h, {kName}, r);
    EXPECT_EQ(std::u16string(u"kept"), r.values.at(0).val.lpwstr);
    // Checks the SQLite database beneath the store; integrity_check answers with the single row
    // "ok" when it finds no damage.
    Statement check(*Store::Get(), "PRAGMA integrity_check");
    ASSERT_EQ(Statement::Result::Row, check.Step());
    EXPECT_EQ("ok", check.Text(0));
    CloseHandle(h);
    CloseHandle(otherHandle);
}

// Round n makes the n-th store step fail. Each round creates a record and then changes the old
// one, so with growing n the fault moves from the first write into the second and finally past
// both. After each round, every write must be seen whole or not at all.
TEST_F(ObjectStoreTest, FailedStoreWriteLeavesTheRecordAllOldOrAllNew)
{
    CEOID db = CreateDb(u"Faults", {{kNumber, 0}, {kName, 0}});
    HANDLE h = OpenDb(db);
    CEOID oid = Write(h, 0, {I4(kNumber, 1), Text(kName, u"old")});
    Store* store = Store::Get();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        // The loop has no bound of its own; this ends it if the writes never get through.
        ASSERT_LT(n, 50);
        store->SetFaultCountdown(n);
        CEOID created = Write(h, 0, {I4(kNumber, 2), Text(kName, u"new")});
        CEOID changed = created ? Write(h, oid, {I4(kNumber, 3), Text(kName, u"changed")}) : 0;
        // Disarmed before the checks, because their own reads and the cleanup delete could
        // otherwise run into what is left of the countdown.
        store->SetFaultCountdown(0);
        // Walks by kName, a sort key that the second write changes, so a record whose place in the
        // order did not follow its data would show up.
        HANDLE byName = OpenDb(db, kName);
        std::vector<std::u16string> names;
        for (CEOID at = CeSeekDatabaseEx(byName, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
             at = CeSeekDatabaseEx(byName, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            ReadBack r;
            Read(byName, {kName, kNumber}, r);
            // Joins both properties, such as "old:1", so a half-done change like "changed:1"
            // cannot pass. The digit arithmetic works for 0 to 9 only.
            names.push_back(r.values.at(0).val.lpwstr + std::u16string(u":") +
                            char16_t(u'0' + r.values.at(1).val.lVal));
        }
        CloseHandle(byName);
        if (!created) {
            // A failed create leaves the starting state, so the next round needs no cleanup.
            EXPECT_EQ((std::vector<std::u16string>{u"old:1"}), names);
            EXPECT_EQ(1u, RecordCount(db));
            continue;
        }
        EXPECT_GT(n, 1) << "the first write step should have failed";
        if (!changed) {
            EXPECT_EQ((std::vector<std::u16string>{u"new:2", u"old:1"}), names);
            EXPECT_EQ(2u, RecordCount(db));
            // Takes the new record away so that the next round again starts from just old:1, which
            // the lists and counts here rely on.
            ASSERT_TRUE(CeDeleteRecord(h, created));
            continue;
        }
        // Both writes finished before the countdown ran out, so no later step remains to be
        // tested.
        EXPECT_EQ((std::vector<std::u16string>{u"changed:3", u"new:2"}), names);
        EXPECT_EQ(2u, RecordCount(db));
        break;
    }
    CloseHandle(h);
}

} // namespace
