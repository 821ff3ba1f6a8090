// Named shared memory: one object per name and device, seen by every process.
#include "device/sys/shared_memory.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/reg/registry_values.h"
#include "device/sys/process.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

using SharedMemory = DeviceFolderTest;

// Checks named shared memory within one process and between two. Create makes a read-write mapping
// backed by no file, with the size in the low half; its callers read GetLastError directly
// afterwards, since a valid handle comes back for both a new and an existing name. Handles and
// views each keep an object alive, so the tests release them in a deliberate order. The last test
// shares a mapping with a started program.
HANDLE Create(const char16_t* name, DWORD size)
{
    return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

TEST_F(SharedMemory, ASecondCreatorGetsTheSameBytes)
{
    HANDLE first = Create(u"DLSHARED", 16);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    HANDLE second = Create(u"DLSHARED", 64);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    // A length of 0 maps the whole object, so byte 15 is the last one of the 16.
    auto* a = static_cast<BYTE*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* b = static_cast<BYTE*>(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    a[15] = 0x5A;
    EXPECT_EQ(0x5A, b[15]);
    // The second creator asked for 64 bytes, but the object keeps its 16, so a view of 17 is
    // refused.
    EXPECT_EQ(nullptr, MapViewOfFile(first, FILE_MAP_READ, 0, 0, 17));   // the first size counts
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    HANDLE other = Create(u"dlshared", 16);   // names are case-sensitive
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    CloseHandle(other);
    EXPECT_TRUE(UnmapViewOfFile(a));
    EXPECT_TRUE(UnmapViewOfFile(b));
    // The address is no longer a view after the first call, so a second unmap reports failure.
    EXPECT_FALSE(UnmapViewOfFile(b));
    CloseHandle(first);
    CloseHandle(second);
}

TEST_F(SharedMemory, TheLastHandleGoneStartsTheNextCreatorFromZeros)
{
    HANDLE mapping = Create(u"Fresh", 8);
    auto* bytes = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(nullptr, bytes);
    CloseHandle(mapping);
    bytes[0] = 1;   // the view keeps the object alive
    HANDLE again = Create(u"Fresh", 8);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    CloseHandle(again);
    // With both handles closed, this view is the last reference; dropping it ends the object and
    // frees its name.
    UnmapViewOfFile(bytes);
    again = Create(u"Fresh", 8);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    bytes = static_cast<BYTE*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    // The earlier object held 1 here, so a zero proves that the memory is new.
    EXPECT_EQ(0, bytes[0]);
    UnmapViewOfFile(bytes);
    CloseHandle(again);
}

TEST_F(SharedMemory, RefusesBadRequests)
{
    EXPECT_EQ(nullptr, Create(u"Zero", 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    HANDLE readOnly = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 8, u"RO");
    ASSERT_NE(nullptr, readOnly);
    // The view may not ask for more access than the mapping was created with.
    EXPECT_EQ(nullptr, MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    CloseHandle(readOnly);
    EXPECT_EQ(nullptr, MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(SharedMemory, TwoProcessesSeeTheSameBytes)
{
    ASSERT_TRUE(WriteLinkFile(u"\\Windows\\Chimewell.exe", NOONLIT_TEST_PROGRAM));
    HANDLE mapping = Create(u"DLSHARED", 16);
    auto* words = static_cast<DWORD*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(nullptr, words);
    // Written before the program starts, so that it finds the value when it opens the mapping.
    words[0] = 0x00C0FFEE;
    std::u16string line = u"SHM";
    PROCESS_INFORMATION pi {};
    ASSERT_TRUE(CreateProcessW(u"Chimewell", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
    // Starts at 1 so that a failed GetExitCodeProcess cannot pass for the expected 0.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // The program reports the first word through the registry, which proves the parent-to-child
    // direction.
    EXPECT_EQ(std::optional<DWORD>(0x00C0FFEE), ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\NoonlitTest", u"SharedSeen"));
    // The second word was written by the program, which proves the other direction; the parent's
    // view must still be mapped here.
    EXPECT_EQ(0xCAFEBABEu, words[1]);
    UnmapViewOfFile(words);
    CloseHandle(mapping);
}

} // namespace
