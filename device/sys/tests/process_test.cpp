// Device programs as real processes: command lines arrive whole, exit codes come back, waits
// time out, and the device lists what runs.
#include "device/sys/process.h"

#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/reg/registry_values.h"
#include "device/sys/process_table.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

// Runs a real helper program through a link inside the device folder. The helper writes its
// command line and module path to the registry, so a test first calls Run, which waits for the
// end, and then Received to see what arrived.
class Process : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\Chimewell.exe", NOONLIT_TEST_PROGRAM));
    }
    // Runs the program with COMMANDLINE to its end; its exit code.
    DWORD Run(const char16_t* application, const char16_t* commandLine)
    {
        // CreateProcessW takes a writable command line, so the literal is copied into a local
        // string. A null argument is still passed on as null, which keeps it a separate case from
        // an empty line.
        std::u16string line = commandLine ? commandLine : u"";
        PROCESS_INFORMATION pi {};
        EXPECT_TRUE(CreateProcessW(application, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, nullptr, &pi))
            << GetLastError();
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        // The process has already ended here, so its thread handle must be signalled without any
        // waiting.
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hThread, 0));
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return code;
    }
    // The fallback "(none)" tells a value that was never written from an empty command line, which
    // is a valid result.
    static std::u16string Received(const char16_t* name)
    {
        return ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\NoonlitTest", name).value_or(u"(none)");
    }
};

TEST_F(Process, CommandLinesArriveExactlyAsGiven)
{
    const char16_t* lines[] = {u"", u"AUTOSYNC", u"-NOREFRESH", u"  two  spaces \"quoted\" 한글 "};
    for (const char16_t* line : lines) {
        SCOPED_TRACE(testing::Message() << "length " << std::u16string(line).size());
        // Without a special word the helper returns the length of its command line, so the exit
        // code is a second check: 8 for AUTOSYNC, 10 for -NOREFRESH and 26 for the last line,
        // counted in UTF-16 units with its outer spaces and quotes.
        EXPECT_EQ(std::u16string(line).size(), Run(u"\\Windows\\Chimewell.exe", line));
        EXPECT_EQ(line, Received(u"CommandLine"));
    }
    // A null command line reaches the program as an empty one, not as null.
    EXPECT_EQ(0u, Run(u"\\Windows\\Chimewell.exe", nullptr));
    EXPECT_EQ(u"", Received(u"CommandLine"));
}

TEST_F(Process, BareNamesAreFoundInWindowsAndGetExe)
{
    // The name has no folder, no extension and a different case, yet the program must see the full
    // path as the link was created.
    EXPECT_EQ(8u, Run(u"chimewell", u"AUTOSYNC"));
    EXPECT_EQ(u"\\Windows\\Chimewell.exe", Received(u"ModulePath"));
    PROCESS_INFORMATION pi {};
    EXPECT_FALSE(CreateProcessW(u"Daylark", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before CreateProcessW looks at the file. The file exists but can't be run, hence a format
    // error and not a missing file.
    std::ofstream(DeviceRootFolder() / "Windows" / "notes.exe") << "text, not a program";
    EXPECT_FALSE(CreateProcessW(u"notes.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_FORMAT), GetLastError());
}

TEST_F(Process, ExitCodesComeBackWhole)
{
    // A host exit status holds 8 bits and would give back only 0x78. The full value comes through
    // the pipe that the program's main() writes its 32-bit result to.
    EXPECT_EQ(0x12345678u, Run(u"\\Windows\\Chimewell.exe", u"EXITCODE"));
}

TEST_F(Process, WaitsTimeOutWhileTheProgramRuns)
{
    std::u16string line = u"SLEEP";
    PROCESS_INFORMATION pi {};
    ASSERT_TRUE(CreateProcessW(u"\\Windows\\Chimewell.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &pi));
    // The helper sleeps for 5 s, so a 30 ms wait has to time out, and the exit code reads
    // STILL_ACTIVE until the program ends.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 30));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(STILL_ACTIVE, code);
    bool listed = false;
    // The program enters itself in the process table from its own main(), which may run after
    // CreateProcessW has returned. The loop therefore polls, for about a second at most (500 times
    // 2 ms).
    for (int i = 0; i < 500 && !listed; ++i) {
        for (const DeviceProcess& p : RunningDeviceProcesses())
            listed = listed || (p.id.pid == static_cast<pid_t>(pi.dwProcessId) && p.devicePath == u"\\Windows\\Chimewell.exe");
        if (!listed)
            usleep(2000);
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 9));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, INFINITE));
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // The code given to TerminateProcess is the one reported, not the 0 the helper would return
    // after its sleep.
    EXPECT_EQ(9u, code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (const DeviceProcess& p : RunningDeviceProcesses())
        EXPECT_NE(p.id.pid, static_cast<pid_t>(pi.dwProcessId));
    // The handle was closed above, so the wait must fail at once instead of timing out or
    // reporting an ended process.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(pi.hProcess, 0));
}

// A program a test leaves running is ended with the test's device, so it cannot keep the test's
// output open after the test.
TEST_F(Process, ProgramsLeftRunningEndWithTheTestsDevice)
{
    std::u16string line = u"SLEEP";
    PROCESS_INFORMATION pi {};
    ASSERT_TRUE(CreateProcessW(u"\\Windows\\Chimewell.exe", line.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, nullptr, &pi));
    ASSERT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 30));
    // Until the spawned program has started, its environment is still that of the test.
    size_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = devicetest::EndDevicePrograms(ActiveDeviceFolder());
        if (ended == 0)
            usleep(2000);
    }
    // Exactly one program was started on this device, so one is ended. The second call below must
    // find none, which shows that an ended program isn't counted again.
    EXPECT_EQ(1u, ended);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 5000));
    EXPECT_EQ(0u, devicetest::EndDevicePrograms(ActiveDeviceFolder()));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace
