// Loading device libraries: search order, reference counts, exports by name and ordinal, names.
#include "device/sys/module.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

// Tests the library loader with a real host module, NOONLIT_TEST_MODULE, placed on the test device
// through a link file. SetUp sets a program path, so a bare library name can be found in that
// program's folder. The module's attach and detach calls are read back from TEST_MODULE_EVENTS,
// and TEST_MODULE_REFUSE makes it refuse to load. Both variables belong to the whole process, so
// SetUp clears them before each test, as TearDown does with the program path.
class Module : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        // Comes first because the link file is written into the device folder that the base class
        // prepares.
        DeviceFolderTest::SetUp();
        unsetenv("TEST_MODULE_EVENTS");
        unsetenv("TEST_MODULE_REFUSE");
        SetProgramModulePath(u"\\Program Files\\Noonlit\\Tunewell.exe");
        ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Pimvale.dll", NOONLIT_TEST_MODULE));
    }
    void TearDown() override
    {
        SetProgramModulePath(u"");
        DeviceFolderTest::TearDown();
    }
    static std::string Events()
    {
        const char* events = std::getenv("TEST_MODULE_EVENTS");
        return events ? events : "";
    }
};

TEST_F(Module, LoadsByBareNameFromTheProgramFolderAndCounts)
{
    HMODULE first = LoadLibraryW(u"pimvale");
    ASSERT_NE(nullptr, first) << GetLastError();
    // A full path in other letter case must lead to the same module, with one more reference and
    // no second attach.
    HMODULE second = LoadLibraryW(u"\\PROGRAM FILES\\Noonlit\\PIMVALE.DLL");
    EXPECT_EQ(first, second);
    EXPECT_EQ("attach;", Events());
    EXPECT_EQ(first, GetModuleHandleW(u"Pimvale.dll"));
    WCHAR name[MAX_PATH];
    // The length leaves out the terminator, and the name is the full device path although the
    // library was loaded as "pimvale".
    EXPECT_EQ(34u, GetModuleFileNameW(first, name, MAX_PATH));
    EXPECT_EQ(std::u16string(u"\\Program Files\\Noonlit\\Pimvale.dll"), name);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ("attach;", Events());
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ("attach;detach;", Events());
    // Both references are gone, so a third release has nothing to free.
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(nullptr, GetModuleHandleW(u"Pimvale.dll"));
}

TEST_F(Module, FindsExportsByNameAndOrdinal)
{
    HMODULE module = LoadLibraryW(u"\\Program Files\\Noonlit\\Pimvale.dll");
    ASSERT_NE(nullptr, module);
    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, u"Answer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    // The ordinal travels in the pointer argument itself instead of pointing to a name.
    auto first = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCE(240)));
    auto second = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCE(241)));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(240, first());
    EXPECT_EQ(241, second());
    EXPECT_EQ(nullptr, GetProcAddress(module, MAKEINTRESOURCE(242)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, GetProcAddress(module, "malloc"));   // a dependency's symbol is not an export
    FreeLibrary(module);
}

TEST_F(Module, ReportsMissingAndRefusedLibraries)
{
    EXPECT_EQ(nullptr, LoadLibraryW(u"nothing.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    // The file is found in \Windows but is neither ELF nor a link file, so the error differs from
    // that of a missing library.
    std::ofstream(DeviceRootFolder() / "Windows" / "text.dll") << "not a library";
    EXPECT_EQ(nullptr, LoadLibraryW(u"text.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_FORMAT), GetLastError());
    setenv("TEST_MODULE_REFUSE", "1", 1);
    EXPECT_EQ(nullptr, LoadLibraryW(u"Pimvale"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DLL_INIT_FAILED), GetLastError());
}

TEST_F(Module, ProgramFileNameAndShortBuffers)
{
    WCHAR name[8];
    // A buffer of 8 takes 7 characters and the terminator; the full buffer size comes back
    // together with the error.
    EXPECT_EQ(8u, GetModuleFileNameW(nullptr, name, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(std::u16string(u"\\Progra"), name);
    WCHAR full[MAX_PATH];
    EXPECT_EQ(35u, GetModuleFileNameW(GetModuleHandleW(nullptr), full, MAX_PATH));
    EXPECT_EQ(std::u16string(u"\\Program Files\\Noonlit\\Tunewell.exe"), full);
}

} // namespace
