// ShellExecuteExW through real device programs: programs with their parameters, documents by
// their association, shortcuts, folders, and the failures with their codes.
#include "device/sys/shell_execute.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/reg/registry.h"
#include "device/reg/registry_values.h"
#include "device/sys/file_association.h"
#include "device/sys/process.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

// The helper program writes what it received under this key; Execute clears it before each start.
constexpr const char16_t* kReceived = u"Software\\NoonlitTest";

// Sets up two programs and three document types, then checks launches by what the started program
// recorded. Execute must run before ReceivedModule, since both read the values left by the latest
// start.
class ShellExecute : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // Both links lead to the same helper, so only the recorded ModulePath tells which of the
        // two was started.
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\logger.exe", NOONLIT_TEST_PROGRAM));
        ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Note Tool\\note tool.exe", NOONLIT_TEST_PROGRAM));
        std::filesystem::create_directories(DeviceRootFolder() / "My Documents");
        for (const char* name : {"my notes.txt", "run.log", "data.xyz"})
            std::ofstream(DeviceRootFolder() / "My Documents" / name) << "text";
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u".txt", u"", u"txtfile"));
        // The program's path contains spaces and so needs its quotes. The command has no %*, so
        // parameters given along with a .txt document are dropped.
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u"txtfile\\shell\\open\\command", u"",
                                        u"\"\\Program Files\\Note Tool\\note tool.exe\" -open \"%1\""));
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u".log", u"", u"logfile"));
        // This command covers the other placeholders: a bare %1, which must come out quoted, %*
        // for the caller's parameters, and %% for a single percent sign.
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u"logfile\\shell\\open\\command", u"",
                                        u"\\Windows\\logger.exe %1 %* 100%%"));
        ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u".xyz", u"", u"xyzfile"));   // no command
    }

    // Executes and, once started, waits for the program's end; the command line it received.
    static std::u16string Execute(SHELLEXECUTEINFOW& info)
    {
        // Values from an earlier start would otherwise pass as the new program's. On the first
        // call the key doesn't exist yet, so a missing key is accepted.
        const LONG rc = RegDeleteKeyW(HKEY_LOCAL_MACHINE, kReceived);
        EXPECT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
        info.cbSize = sizeof info;
        // Without this flag no process handle comes back, and there would be nothing to wait on
        // before reading the registry.
        info.fMask |= SEE_MASK_NOCLOSEPROCESS;
        if (!ShellExecuteExW(&info))
            return u"(failed)";
        // ShellExecuteExW reports success as an instance value above 32; values up to 32 are error
        // codes.
        EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 5000));
        CloseHandle(info.hProcess);
        return ReadRegistryString(HKEY_LOCAL_MACHINE, kReceived, u"CommandLine").value_or(u"(none)");
    }
    static std::u16string ReceivedModule()
    {
        return ReadRegistryString(HKEY_LOCAL_MACHINE, kReceived, u"ModulePath").value_or(u"(none)");
    }
};

TEST_F(ShellExecute, ProgramsShortcutsAndDocumentsStartWithTheirCommandLines)
{
    std::filesystem::create_directories(DeviceRootFolder() / "Windows" / "Start Menu");
    // The shortcut carries its own argument, -s. Parameters from the caller go after it, so
    // opening it with -p gives "-s -p".
    std::ofstream(DeviceRootFolder() / "Windows" / "Start Menu" / "Logger.lnk") << "25#\"\\Windows\\logger.exe\" -s";
    struct Case {
        const char16_t* file;
        const char16_t* parameters;
        const char16_t* directory;
        const char16_t* commandLine;
        const char16_t* program;
    };
    // RUN.LOG shows both matching and expansion: the extension is matched whatever its case, while
    // the name is passed on as the caller wrote it. With -v, "%1 %* 100%%" becomes the quoted
    // path, then -v, then 100%. The bare "my notes.txt" is found through lpDirectory and handed
    // over as a full path.
    const Case cases[] = {
        {u"\\Windows\\logger.exe", u"-a \"b c\"", nullptr, u"-a \"b c\"", u"\\Windows\\logger.exe"},
        {u"\\Windows\\logger.exe", nullptr, nullptr, u"", u"\\Windows\\logger.exe"},
        {u"logger", u"AUTOSYNC", nullptr, u"AUTOSYNC", u"\\Windows\\logger.exe"},
        {u"\"\\Program Files\\Note Tool\\note tool.exe\"", u"x", nullptr, u"x",
         u"\\Program Files\\Note Tool\\note tool.exe"},
        {u"\\My Documents\\my notes.txt", u"-ignored", nullptr, u"-open \"\\My Documents\\my notes.txt\"",
         u"\\Program Files\\Note Tool\\note tool.exe"},
        {u"my notes.txt", nullptr, u"\\My Documents", u"-open \"\\My Documents\\my notes.txt\"",
         u"\\Program Files\\Note Tool\\note tool.exe"},
        {u"\\My Documents\\RUN.LOG", u"-v", nullptr, u"\"\\My Documents\\RUN.LOG\" -v 100%", u"\\Windows\\logger.exe"},
        {u"\\Windows\\Start Menu\\Logger.lnk", u"-p", nullptr, u"-s -p", u"\\Windows\\logger.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(std::u16string(c.file)).string());
        SHELLEXECUTEINFOW info {};
        info.lpFile = c.file;
        info.lpParameters = c.parameters;
        info.lpDirectory = c.directory;
        EXPECT_EQ(c.commandLine, Execute(info)) << GetLastError();
        EXPECT_EQ(c.program, ReceivedModule());
    }
}

TEST_F(ShellExecute, FailuresGiveTheirErrorsAndInstanceCodes)
{
    struct Case {
        const char16_t* file;
        const char16_t* verb;
        DWORD error;
        uintptr_t instance;
    };
    // A missing file gives a different error from a missing folder: gone.txt is "file not found"
    // in My Documents but "path not found" in Nowhere. A verb without a command fails even for a
    // program that exists, as with edit on logger.exe. A quote in the name sets
    // ERROR_INVALID_NAME, yet the instance code is still SE_ERR_FNF.
    const Case cases[] = {
        {u"\\My Documents\\gone.txt", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"\\Nowhere\\gone.txt", nullptr, ERROR_PATH_NOT_FOUND, SE_ERR_PNF},
        {u"\\Windows\\none.exe", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"\\My Documents\\data.xyz", nullptr, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},   // class without a command
        {u"\\My Documents\\run.log", u"print", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
        {u"\\Windows\\logger.exe", u"edit", ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
        {u"\\My Documents", nullptr, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},             // no folder class yet
        {u"\\My Documents\\a\"b.txt", nullptr, ERROR_INVALID_NAME, SE_ERR_FNF},
        {u"", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {nullptr, nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
    };
    std::ofstream(DeviceRootFolder() / "My Documents" / "plain.dat") << "x";
    ASSERT_TRUE(WriteRegistryString(HKEY_CLASSES_ROOT, u".dat", u"", u""));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.file ? std::filesystem::path(std::u16string(c.file)).string() : "null"));
        SHELLEXECUTEINFOW info {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpFile = c.file;
        info.lpVerb = c.verb;
        // A made-up handle value is put in first, so the null check below proves that a failed
        // call clears the field.
        info.hProcess = reinterpret_cast<HANDLE>(uintptr_t {1});
        // Clearing the last error makes sure the code read afterwards comes from this call and not
        // from the previous row.
        SetLastError(0);
        EXPECT_FALSE(ShellExecuteExW(&info));
        EXPECT_EQ(c.error, GetLastError());
        EXPECT_EQ(c.instance, reinterpret_cast<uintptr_t>(info.hInstApp));
        EXPECT_EQ(nullptr, info.hProcess);
    }
    SHELLEXECUTEINFOW plain {};
    plain.cbSize = sizeof plain;
    plain.lpFile = u"\\My Documents\\plain.dat";                 // an extension naming no class
    EXPECT_FALSE(ShellExecuteExW(&plain));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_ASSOCIATION), GetLastError());

    SetLastError(0);
    EXPECT_FALSE(ShellExecuteExW(nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    // cbSize stays 0, so the call must be refused before it touches the record. The 7 in hInstApp
    // serves as a marker that would show a write.
    SHELLEXECUTEINFOW unsized {};
    unsized.lpFile = u"\\Windows\\logger.exe";
    unsized.hInstApp = reinterpret_cast<HINSTANCE>(uintptr_t {7});
    EXPECT_FALSE(ShellExecuteExW(&unsized));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(7u, reinterpret_cast<uintptr_t>(unsized.hInstApp));   // the record is left alone
}

// Without SEE_MASK_NOCLOSEPROCESS the program runs on and no handle comes back.
TEST_F(ShellExecute, WithoutTheProcessFlagNoHandleIsReturned)
{
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    info.lpFile = u"\\Windows\\logger.exe";
    info.lpParameters = u"detached";
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(nullptr, info.hProcess);
    // The program writes PrevInstance last; then it only returns.
    for (int i = 0; i < 500 && !ReadRegistryDword(HKEY_LOCAL_MACHINE, kReceived, u"PrevInstance"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(u"detached", ReadRegistryString(HKEY_LOCAL_MACHINE, kReceived, u"CommandLine").value_or(u"(none)"));
}

// A new device's defaults: text files, pictures and folders open in the file explorer; what
// the device has already stays.
TEST_F(ShellExecute, DefaultAssociationsOpenDocumentsAndFoldersInTheFileExplorer)
{
    // Having no file explorer is not an error: the call returns true but adds no association. The
    // program is linked in only after this check, so that the next call has something to register.
    EXPECT_TRUE(WriteDefaultFileAssociations());
    EXPECT_FALSE(AssociationCommand(u".jpg", u"").has_value());    // no file explorer, nothing written
    ASSERT_TRUE(WriteLinkFile(u"\\Windows\\fexplore.exe", NOONLIT_TEST_PROGRAM));
    std::ofstream(DeviceRootFolder() / "My Documents" / "a picture.jpg") << "jpeg";
    EXPECT_TRUE(WriteDefaultFileAssociations());
    EXPECT_TRUE(WriteDefaultFileAssociations());                   // again: the same entries
    struct Case {
        const char16_t* file;
        const char16_t* commandLine;
        const char16_t* program;
    };
    // My Documents is the same folder that fails with ERROR_NO_ASSOCIATION when the defaults
    // haven't been written. The .txt row keeps the note tool from SetUp, because defaults don't
    // replace an existing association.
    const Case cases[] = {
        {u"\\My Documents\\a picture.jpg", u"\"\\My Documents\\a picture.jpg\"", u"\\Windows\\fexplore.exe"},
        {u"\\My Documents", u"\"\\My Documents\"", u"\\Windows\\fexplore.exe"},
        {u"\\My Documents\\my notes.txt", u"-open \"\\My Documents\\my notes.txt\"",
         u"\\Program Files\\Note Tool\\note tool.exe"},                 // the device's own .txt stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(std::u16string(c.file)).string());
        SHELLEXECUTEINFOW info {};
        info.lpFile = c.file;
        EXPECT_EQ(c.commandLine, Execute(info)) << GetLastError();
        EXPECT_EQ(c.program, ReceivedModule());
    }
}

// Needs no device, because ExpandAssociationCommand is tested here on plain strings. It splits a
// command into program and arguments and fills in the placeholders.
TEST(AssociationCommandLine, ProgramsSplitAndDocumentsAreQuotedOnce)
{
    struct Case {
        const char16_t* command;
        const char16_t* program;
        const char16_t* arguments;
    };
    // A document with no %1 to take it is added at the end in quotes: "x.exe %2 %% %*" keeps the
    // unknown %2, turns %% into %, puts -p for %*, then appends the path. An already quoted "%1"
    // gets no second pair of quotes. An unquoted program path may contain spaces and ends after
    // .exe, while an unclosed quote takes the whole rest as the program, with its %1 left as it
    // is.
    const Case cases[] = {
        {u"\"\\Program Files\\X\\x.exe\" \"%1\"", u"\\Program Files\\X\\x.exe", u"\"\\a b.txt\""},
        {u"\\Program Files\\X\\x.exe -o %1", u"\\Program Files\\X\\x.exe", u"-o \"\\a b.txt\""},
        {u"  viewer", u"viewer", u"\"\\a b.txt\""},
        {u"\"\\unclosed.exe %1", u"\\unclosed.exe %1", u"\"\\a b.txt\""},
        {u"x.exe %2 %% %*", u"x.exe", u"%2 % -p \"\\a b.txt\""},
        {u"x.exe %", u"x.exe", u"% \"\\a b.txt\""},
        {u"", u"", u"\"\\a b.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(std::u16string(c.command)).string());
        // Each row uses the same document and parameters, so differences in the result come from
        // the command alone. The document's name has a space, which makes missing quotes visible.
        const CommandParts parts = ExpandAssociationCommand(c.command, u"\\a b.txt", u"-p");
        EXPECT_EQ(c.program, parts.program);
        EXPECT_EQ(c.arguments, parts.arguments);
    }
}

} // namespace
