// What an entry point's catch makes of an exception: the failure result, ERROR_NOT_ENOUGH_MEMORY
// as the last error, and a log line for anything but memory running out.
#include "device/base/api_edge.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"

namespace {

// Throws a chosen exception inside two functions written as function-try-blocks and checks what
// their catch-all handlers hand back. EntryPoint reports failure through its result and the last
// error, while StatusEntryPoint returns its code directly. The tests set the last error
// beforehand, because each claim is about whether the call changed it or left it alone.
enum class Throw { Nothing, BadAlloc, RuntimeError, Int };

HANDLE WINAPI EntryPoint(Throw what)
try {
    switch (what) {
    case Throw::Nothing:      break;
    case Throw::BadAlloc:     throw std::bad_alloc();
    case Throw::RuntimeError: throw std::runtime_error("vector too long");
    case Throw::Int:          throw 7;
    }
    return reinterpret_cast<HANDLE>(1);
} catch (...) {
    return FailedAtEdge(INVALID_HANDLE_VALUE);
}

LONG WINAPI StatusEntryPoint()
try {
    throw std::bad_alloc();
} catch (...) {
    return StatusAtEdge<LONG>(ERROR_NOT_ENOUGH_MEMORY);
}

class ApiEdge : public DeviceFolderTest {};

TEST_F(ApiEdge, AnExceptionBecomesTheFailureResultAndTheLastError)
{
    struct Case { Throw what; const char* logged; };
    const Case cases[] = {
        {Throw::BadAlloc, ""},
        {Throw::RuntimeError, "an entry point caught an exception: vector too long"},
        {Throw::Int, "an entry point caught an exception of an unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        // Reset for each case, or the error left by the case before would satisfy the check below.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(INVALID_HANDLE_VALUE, EntryPoint(c.what));
        EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
        // BadAlloc has an empty text and skips the search; the line count after the loop covers
        // it.
        if (*c.logged) {
            const std::string log = ReadDeviceLog("edge");
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
    }
    // Two lines: memory running out is not logged.
    const std::string log = ReadDeviceLog("edge");
    EXPECT_EQ(2, std::count(log.begin(), log.end(), '\n')) << log;
}

TEST_F(ApiEdge, NothingThrownLeavesTheResultAndTheLastError)
{
    // A nonzero value shows both kinds of interference: a reset to success and an overwrite by the
    // handler.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reinterpret_cast<HANDLE>(1), EntryPoint(Throw::Nothing));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(ApiEdge, AStatusFunctionGivesItsCodeAndLeavesTheLastError)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The code travels in the result, so the last error set above must survive.
    EXPECT_EQ(ERROR_NOT_ENOUGH_MEMORY, StatusEntryPoint());
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

} // namespace
