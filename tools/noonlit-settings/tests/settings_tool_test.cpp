// The noonlit-settings program run as a user runs it, on host files and on device paths.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/testing/device_folder_test.h"
#include "settings/envfile/env_file.h"

namespace {

// Starts the built tool as a child process and judges it by exit status, standard output and the
// bytes it leaves in the file. RunTool does the starting and collecting; HostBytes and
// PutHostBytes read and plant files in the fixture's folder. The tests expect status 0 for
// success, 1 for a file or value the tool refuses and 2 for a wrong command line. A status of -1
// means that the tool could not be started as a process or did not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool with ARGS; its exit status and standard output.
ToolRun RunTool(const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // execv wants non-const pointers ending in a null. The strings stay owned by args, which
        // lives until the exec replaces the process.
        std::vector<char*> argv{const_cast<char*>(NOONLIT_SETTINGS_TOOL)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(NOONLIT_SETTINGS_TOOL, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    // The parent has to drop its own write end, or read would never report the end of the output.
    close(pipeFds[1]);
    ToolRun run;
    char buffer[4096];
    ssize_t n;
    // Output is drained before waitpid: a tool that prints more than the pipe holds would
    // otherwise block on its write while the parent waits for it to exit.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        run.out.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    // A failed fork or a tool killed by a signal leaves status at -1, which no test takes for a
    // real exit code.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

std::vector<uint8_t> HostBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, so comparisons with an expected image
    // fail.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutHostBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SettingsToolTest : public DeviceFolderTest {
protected:
    std::string HostPath() const { return (m_folder / "VAro.dat").string(); }
};

TEST_F(SettingsToolTest, CreatesDumpsAndChangesAHostFile)
{
    const std::string path = HostPath();
    ASSERT_EQ(0, RunTool({"create", path, "--as", "today"}).status);
    EXPECT_EQ(DefaultEnvFileImage(EnvCreator::TodayItem), HostBytes(path));

    ToolRun json = RunTool({"dump", "--json", path});
    EXPECT_EQ(0, json.status);
    EXPECT_NE(std::string::npos, json.out.find("\"weather\": {\"region\": 1, \"period\": 1,"));

    ASSERT_EQ(0, RunTool({"set", path, "schedule.fontSize=2", "owner.text=홍길동\n010", "items.4.shown=0"}).status);
    std::vector<uint8_t> bytes = HostBytes(path);
    ASSERT_EQ(12537u, bytes.size());
    // The schedule starts at 69 and its fields take 4 bytes each, so the fourth is at 69 + 3 * 4 =
    // 81. The low byte comes first.
    EXPECT_EQ(2, bytes[81]);                 // the fourth schedule field
    // 9 + 4 * 12 + 8 = 65: the fifth entry, 8 bytes in.
    EXPECT_EQ(0, bytes[9 + 4 * 12 + 8]);     // fifth entry hidden
    // The text is UTF-16, so three characters take 6 bytes and CR and LF take 2 bytes each. The
    // "\n" of the argument has become CR LF.
    EXPECT_EQ('\r', bytes[1177 + 6]);        // owner text: 3 characters, then CR LF
    EXPECT_EQ('\n', bytes[1177 + 8]);

    ToolRun text = RunTool({"dump", path});
    EXPECT_EQ(0, text.status);
    EXPECT_NE(std::string::npos, text.out.find("font size          2 크게"));
    EXPECT_NE(std::string::npos, text.out.find("\"홍길동\\r\\n010\""));
}

TEST_F(SettingsToolTest, RefusesWhatItCannotReadOrChange)
{
    const std::string path = HostPath();
    std::vector<uint8_t> bad = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    bad[5] = 2;
    PutHostBytes(path, bad);
    EXPECT_EQ(1, RunTool({"dump", path}).status);
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=0"}).status);
    // A refused set must not have rewritten the file, not even in part.
    EXPECT_EQ(bad, HostBytes(path));

    std::vector<uint8_t> shortFile = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    shortFile.resize(69);
    PutHostBytes(path, shortFile);
    ToolRun dump = RunTool({"dump", "--json", path});
    // A file cut after the item list can still be dumped, with defaults for the rest, but set
    // refuses it and leaves its 69 bytes alone.
    EXPECT_EQ(0, dump.status);
    EXPECT_NE(std::string::npos, dump.out.find("\"headerFlags\": 6,"));
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=0"}).status);
    EXPECT_EQ(shortFile, HostBytes(path));

    EXPECT_EQ(1, RunTool({"dump", (m_folder / "missing.dat").string()}).status);
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=zero"}).status);
    EXPECT_EQ(2, RunTool({"create", path, "--as", "planner"}).status);
    EXPECT_EQ(2, RunTool({"frobnicate"}).status);
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_NE(std::string::npos, help.out.find("NOONLIT_DEVICE"));
}

TEST_F(SettingsToolTest, DevicePathFollowsTheSettingsProgramsShareModes)
{
    // The parent folder may already be there, but the Noonlit folder must be new.
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr));
    const std::string path = "\\Program Files\\Noonlit\\VAro.dat";
    ASSERT_EQ(0, RunTool({"create", path, "--as", "tunewell"}).status);

    EnvFile settingsProgram;
    // While this handle is open, both dump and set must fail. It has to be closed before the set
    // below can succeed.
    ASSERT_TRUE(settingsProgram.OpenPath(u"\\Program Files\\Noonlit\\VAro.dat", EnvOpener::SettingsProgram));
    EXPECT_EQ(1, RunTool({"dump", path}).status);
    EXPECT_EQ(1, RunTool({"set", path, "weather.region=7"}).status);
    settingsProgram.Close();

    ASSERT_EQ(0, RunTool({"set", path, "weather.region=7"}).status);
    ToolRun json = RunTool({"dump", "--json", path});
    EXPECT_EQ(0, json.status);
    // Region 7 comes from the set; period 0 is what create wrote for "tunewell" and must survive
    // the change.
    EXPECT_NE(std::string::npos, json.out.find("\"weather\": {\"region\": 7, \"period\": 0,"));
}

} // namespace
