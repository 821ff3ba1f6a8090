// Handle values, kinds and staleness.
#include "device/base/handle_table.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// Checks that a handle finds its object only while it is live and only as its own kind. The two
// empty types stand for different kinds. The table tests use a local HandleTable, while the
// CloseHandle test inserts into Kernel::Handles(), the table that CloseHandle works on.
struct FileLike : KernelObject {};
struct ProcessLike : KernelObject {};

TEST(HandleTable, HandlesAreNeverZeroOrInvalidAndFindTheirKindOnly)
{
    HandleTable table;
    HANDLE file = table.Insert(std::make_unique<FileLike>());
    ASSERT_NE(nullptr, file);
    EXPECT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_NE(nullptr, table.Find<FileLike>(file));
    EXPECT_EQ(nullptr, table.Find<ProcessLike>(file));
    EXPECT_EQ(nullptr, table.FindAny(nullptr));
    EXPECT_EQ(nullptr, table.FindAny(INVALID_HANDLE_VALUE));
}

TEST(HandleTable, StaleHandleStaysInvalidAfterTheSlotIsReused)
{
    HandleTable table;
    HANDLE first = table.Insert(std::make_unique<FileLike>());
    ASSERT_NE(nullptr, table.Remove(first));
    HANDLE second = table.Insert(std::make_unique<FileLike>());
    // The freed slot may be used again, but the handle value must differ, or the old handle would
    // reach the new object.
    EXPECT_NE(first, second);
    EXPECT_EQ(nullptr, table.FindAny(first));
    EXPECT_NE(nullptr, table.FindAny(second));
    EXPECT_EQ(nullptr, table.Remove(first));
}

TEST(CloseHandle, FailsWithInvalidHandleForUnknownValues)
{
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x1234)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    HANDLE h = Kernel::Handles().Insert(std::make_unique<FileLike>());
    EXPECT_TRUE(CloseHandle(h));
    // The first close ended the handle, so the same value now fails.
    EXPECT_FALSE(CloseHandle(h));
}

} // namespace
