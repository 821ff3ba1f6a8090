// The read-ahead of a walk while another process writes: each committed write is seen by the
// next step, nothing twice, nothing skipped; a collection asked item after item stays in step.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "device/db/tests/db_test_support.h"
#include "device/testing/child_process.h"
#include "device/testing/device_folder_test.h"

namespace {

using namespace dbtest;
using ReadAheadTest = DeviceFolderTest;

// The writer process's answer to COMMAND: the oid it wrote, 0 when it failed.
CEOID Ask(ChildProcess& writer, const std::string& command)
{
    EXPECT_TRUE(writer.WriteLine(command));
    std::optional<std::string> answer = writer.ReadLine();
    if (!answer || answer->rfind("ok ", 0) != 0)
        return 0;
    return static_cast<CEOID>(std::stoul(answer->substr(3)));
}

TEST_F(ReadAheadTest, WritesOfAnotherProcessAreSeenByTheNextStepAndNothingTwiceOrSkipped)
{
    CEOID db = CreateDb(u"Ahead", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    std::vector<CEOID> oids;
    for (LONG n = 0; n < 2000; n += 10)
        oids.push_back(Write(h, 0, {I4(kNumber, n)}));
    ChildProcess writer({DB_TEST_CHILD, "write", m_folder.string()});
    ASSERT_TRUE(writer.Started());

    std::vector<LONG> seen;
    std::set<LONG> added, removed;
    std::optional<LONG> next;   // what the step after an add just ahead must land on
    int step = 0;
    for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); oid;
         oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr), ++step) {
        LONG n = ReadI4(h, kNumber);
        seen.push_back(n);
        if (next) {
            EXPECT_EQ(*next, n) << "step " << step;
        }
        next.reset();
        if (step % 7 == 3) {   // just ahead of the pointer: the next step lands on it
            ASSERT_NE(CEOID(0), Ask(writer, "add " + std::to_string(n + 1)));
            added.insert(n + 1);
            next = n + 1;
        }
        const bool original = n % 10 == 0 && !added.count(n);
        if (step % 11 == 5 && original && n + 30 < 2000 && !removed.count(n + 30)) {   // one further on goes
            CEOID later = oids[static_cast<size_t>(n / 10 + 3)];
            ASSERT_EQ(later, Ask(writer, "del " + std::to_string(later)));
            removed.insert(n + 30);
        }
        if (step % 13 == 6) {   // behind the pointer: not walked
            ASSERT_NE(CEOID(0), Ask(writer, "add " + std::to_string(n - 5)));
        }
        if (step % 17 == 8 && original && n + 50 < 2000 && !removed.count(n + 20)) {   // moved further on
            CEOID later = oids[static_cast<size_t>(n / 10 + 2)];
            ASSERT_EQ(later, Ask(writer, "set " + std::to_string(later) + " " + std::to_string(n + 55)));
            removed.insert(n + 20);
            added.insert(n + 55);
        }
    }
    std::vector<LONG> expected;
    for (LONG n = 0; n < 2000; n += 10)
        if (!removed.count(n))
            expected.push_back(n);
    for (LONG n : added)
        if (!removed.count(n))
            expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, seen);
    CloseHandle(h);
}

TEST_F(ReadAheadTest, IndexedSeeksStepOnAndSeeARecordAddedBeforeThePointer)
{
    CEOID db = CreateDb(u"Ahead", {{kNumber, 0}});
    HANDLE h = OpenDb(db);
    for (LONG n = 0; n < 100; ++n)
        Write(h, 0, {I4(kNumber, 10 * n)});
    ChildProcess writer({DB_TEST_CHILD, "write", m_folder.string()});
    for (DWORD i = 0; i < 100; ++i) {
        DWORD index = 0;
        ASSERT_NE(CEOID(0), CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, i, 1, &index));
        EXPECT_EQ(i, index);
        EXPECT_EQ(LONG(10 * i), ReadI4(h, kNumber));
        if (i == 50) {   // a record at the front moves every later one on by one
            ASSERT_NE(CEOID(0), Ask(writer, "add -1"));
            break;
        }
    }
    ASSERT_NE(CEOID(0), CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 51, 1, nullptr));
    EXPECT_EQ(500, ReadI4(h, kNumber));
    DWORD index = 0;
    ASSERT_NE(CEOID(0), CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 0, 1, &index));
    EXPECT_EQ(51u, index);
    CloseHandle(h);
}

} // namespace
