// A writer killed in the middle of a burst leaves every record whole and the count true.
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "device/base/store.h"
#include "device/db/tests/db_test_support.h"
#include "device/testing/device_folder_test.h"

// Starts a writer process, kills it at an arbitrary point and checks that the store it leaves is
// consistent. Each record met on the walk must have all three properties and follow the rule of
// the child's burst, and the number walked must equal the stored count. Three rounds run on one
// database, each adding to what the last one left, before SQLite checks the whole file.
extern char** environ;

namespace {

using namespace dbtest;
using KilledWriterTest = DeviceFolderTest;

TEST_F(KilledWriterTest, KilledBurstLeavesEveryRecordWholeAndTheCountTrue)
{
    CEOID db = CreateDb(u"Burst", {{kNumber, 0}});
    ASSERT_NE(0u, db);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The rounds wait for 40, 57 and 74 records more than this, so the kills fall at different
        // depths of the burst.
        DWORD before = RecordCount(db);
        std::string folder = m_folder.string();
        const char* argv[] = {DB_TEST_CHILD, "burst", folder.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(0, posix_spawn(&child, DB_TEST_CHILD, nullptr, nullptr, const_cast<char**>(argv), environ));
        // Let it write a while (at most 5 s of polling), then kill it wherever it is.
        for (int i = 0; i < 500 && RecordCount(db) < before + 40 + 17 * round; ++i)
            usleep(10000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // A child that returned an error code was not interrupted, and the round would prove
        // nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        HANDLE h = OpenDb(db);
        DWORD walked = 0;
        for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); oid;
             oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            ++walked;
            ReadBack r;
            Read(h, {kNumber, kName, kData}, r);
            ASSERT_EQ(3u, r.values.size());
            for (const CEPROPVAL& v : r.values)
                ASSERT_EQ(0, v.wFlags) << "record " << oid << " lacks " << v.propid;
            // The child counts from 1 again in each round, so numbers repeat; name and data are
            // checked against the record's own number.
            LONG number = r.values[0].val.lVal;
            std::string ascii = "record-" + std::to_string(number);
            EXPECT_EQ(std::u16string(ascii.begin(), ascii.end()), r.values[1].val.lpwstr);
            ASSERT_EQ(3000u, r.values[2].val.blob.dwCount);
            for (DWORD i = 0; i < 3000; ++i)
                ASSERT_EQ(static_cast<BYTE>(number & 0xFF), r.values[2].val.blob.lpb[i]);
        }
        CloseHandle(h);
        EXPECT_GT(walked, before);
        EXPECT_EQ(walked, RecordCount(db));
    }
    Statement check(*Store::Get(), "PRAGMA integrity_check");
    ASSERT_EQ(Statement::Result::Row, check.Step());
    EXPECT_EQ("ok", check.Text(0));
}

} // namespace
