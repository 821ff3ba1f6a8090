// The noonlit-settings program run as a user runs it, on host files and on device paths.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/testing/device_folder_test.h"
#include "settings/envfile/env_file.h"
#include "tools/cli/testing/tool_run.h"

namespace {

ToolRun RunTool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv {NOONLIT_SETTINGS_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToolProgram(argv);
}

// A file that cannot be opened gives an empty vector, so a comparison then fails instead of
// throwing. Binary mode keeps CR LF as it is.
std::vector<uint8_t> HostBytes(const std::string& path)
{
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
    EXPECT_EQ(1, nlohmann::json::parse(json.out)["weather"]["period"]);

    ASSERT_EQ(0, RunTool({"set", path, "schedule.fontSize=2", "owner.text=홍길동\n010", "items.4.shown=0"}).status);
    std::vector<uint8_t> bytes = HostBytes(path);
    ASSERT_EQ(12537u, bytes.size());
    // The item list ends at 9 + 5 * 12 = 69 and the schedule follows with 4-byte fields, so its
    // fourth starts at 69 + 3 * 4 = 81.
    EXPECT_EQ(2, bytes[81]);                 // the fourth schedule field
    // Entry 4 starts at 9 + 48 = 57. Its shown value is the third 4-byte number, so the low byte
    // is at 65.
    EXPECT_EQ(0, bytes[9 + 4 * 12 + 8]);     // fifth entry hidden
    // Each character is a two-byte UTF-16 unit, low byte first. Three of them take 6 bytes, which
    // puts CR at 1183 and LF at 1185, although the program was given LF alone.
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
    // Byte 5 is among the nine in front of the item list. With 2 there the file is refused as a
    // whole: dump and set both exit 1, and the bytes stay as they were.
    bad[5] = 2;
    PutHostBytes(path, bad);
    EXPECT_EQ(1, RunTool({"dump", path}).status);
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=0"}).status);
    EXPECT_EQ(bad, HostBytes(path));

    std::vector<uint8_t> shortFile = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // A file cut off after the item list can still be dumped, with defaults for the sections it
    // lacks, but not changed: set exits 1 and leaves the 69 bytes alone instead of filling the
    // file up.
    shortFile.resize(69);
    PutHostBytes(path, shortFile);
    ToolRun dump = RunTool({"dump", "--json", path});
    EXPECT_EQ(0, dump.status);
    EXPECT_EQ(6, nlohmann::json::parse(dump.out)["schedule"]["headerFlags"]);
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=0"}).status);
    EXPECT_EQ(shortFile, HostBytes(path));

    EXPECT_EQ(1, RunTool({"dump", (m_folder / "missing.dat").string()}).status);
    ToolRun help = RunTool({"--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_NE(std::string::npos, help.out.find("NOONLIT_DEVICE"));
}

TEST_F(SettingsToolTest, DevicePathFollowsTheSettingsProgramsShareModes)
{
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr));
    const std::string path = "\\Program Files\\Noonlit\\VAro.dat";
    ASSERT_EQ(0, RunTool({"create", path, "--as", "tunewell"}).status);

    EnvFile settingsProgram;
    // The test process itself holds the file open as the settings program would, while the tool
    // runs as a child. Error 32 is ERROR_SHARING_VIOLATION, and even a dump, which only reads,
    // meets it. Both commands work once Close has released the file.
    ASSERT_TRUE(settingsProgram.OpenPath(u"\\Program Files\\Noonlit\\VAro.dat", EnvOpener::SettingsProgram));
    ToolRun held = RunTool({"dump", path});
    EXPECT_EQ(1, held.status);
    EXPECT_NE(std::string::npos, held.err.find("the settings file is open in another program (error 32)")) << held.err;
    EXPECT_EQ(1, RunTool({"set", path, "weather.region=7"}).status);
    settingsProgram.Close();

    ASSERT_EQ(0, RunTool({"set", path, "weather.region=7"}).status);
    ToolRun json = RunTool({"dump", "--json", path});
    EXPECT_EQ(0, json.status);
    nlohmann::json weather = nlohmann::json::parse(json.out)["weather"];
    EXPECT_EQ(7, weather["region"]);
    // A tunewell file starts with period 0 where a today file has 1, so this also shows that set
    // kept the creator's default next to the new region.
    EXPECT_EQ(0, weather["period"]);
}

TEST_F(SettingsToolTest, PlannerOptionsAreSetByName)
{
    ToolRun set = RunTool({"planner", "SHour=0", "PVST=2"});
    ASSERT_EQ(0, set.status) << set.err;
    // This run is a new process, so the values it lists have outlived the one that set them. GPA
    // was given no value and prints as not set, which keeps it apart from an option set to 0.
    ToolRun shown = RunTool({"planner"});
    ASSERT_EQ(0, shown.status) << shown.err;
    EXPECT_NE(std::string::npos, shown.out.find("SHour=0\n")) << shown.out;
    EXPECT_NE(std::string::npos, shown.out.find("PVST=2\n")) << shown.out;
    EXPECT_NE(std::string::npos, shown.out.find("GPA=(not set)\n")) << shown.out;
}

// Bad command lines: exit 2, one line naming the fault, and the file as it was.
TEST_F(SettingsToolTest, BadCommandLinesChangeNothing)
{
    const std::string path = HostPath();
    ASSERT_EQ(0, RunTool({"create", path, "--as", "today"}).status);
    const std::vector<uint8_t> before = HostBytes(path);
    struct Case { std::vector<std::string> args; const char* named; };
    // One bad assignment stops the whole call. In the case with alarm.oneLine=0 and
    // weather.region=13 the first is valid, yet the file must not change, so nothing may be
    // written before the last assignment has been checked.
    const Case cases[] = {
        {{"frobnicate"}, "frobnicate"},
        {{"dump", "--jsn", path}, "--jsn"},
        {{"create", path, "--as"}, "--as"},
        {{"create", path, "--as", "planner"}, "planner"},
        {{"create", path, "--as=planner"}, "planner"},
        {{"set", path}, "assignments"},
        {{"set", path, "schedule.fontSize=3"}, "schedule.fontSize takes 0 to 2"},
        {{"set", path, "alarm.oneLine=0", "weather.region=13"}, "weather.region"},
        {{"set", path, "items.0.kind=0"}, "items.0.kind"},
        {{"set", path, "alarm.oneLine=zero"}, "alarm.oneLine"},
        {{"set", path, "schedule.size=1"}, "schedule.size"},
        {{"planner", "SHour=2"}, "SHour takes 0 to 1"},
        {{"planner", "Nothing=1"}, "Nothing"},
        {{"dump"}, "path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : std::string()));
        ToolRun run = RunTool(c.args);
        EXPECT_TRUE(IsUsageErrorNaming(run, c.named));
        EXPECT_EQ(before, HostBytes(path));
    }
    // After -- nothing is taken as an option, and the assignment still counts.
    ToolRun set = RunTool({"set", path, "--", "schedule.fontSize=2"});
    EXPECT_EQ(0, set.status) << set.err;
    EXPECT_EQ(2, HostBytes(path)[81]);
}

// Host files: a folder or a device is refused with a message, a long file is read only as far as
// the format goes, and the new file is made beside the target exclusively, never through a link
// planted at a name the tool would use.
TEST_F(SettingsToolTest, HostFilesAreRegularFilesReadWithinTheFormat)
{
    // /dev/zero never ends and /dev/null is empty at once, so the kind of file has to be checked
    // before its content is read.
    for (const std::string& bad : {m_folder.string(), std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(bad);
        ToolRun dump = RunTool({"dump", bad});
        EXPECT_EQ(1, dump.status);
        EXPECT_NE(std::string::npos, dump.err.find("not a regular file")) << dump.err;
        EXPECT_EQ(1, RunTool({"set", bad, "alarm.oneLine=0"}).status);
    }
    const std::string path = HostPath();
    std::vector<uint8_t> longer = DefaultEnvFileImage(EnvCreator::TodayItem);
    // One MiB where the format has 12537 bytes. The dump reports 12538, one byte past the format,
    // which is enough to tell that the file is too long without reading the rest. Dump accepts
    // such a file, but set refuses it and leaves the tail in place.
    longer.resize(1 << 20, 0xAB);
    PutHostBytes(path, longer);
    ToolRun dump = RunTool({"dump", path});
    EXPECT_EQ(0, dump.status);
    EXPECT_NE(std::string::npos, dump.out.find("VAro.dat, 12538 bytes")) << dump.out.substr(0, 80);
    EXPECT_EQ(1, RunTool({"set", path, "alarm.oneLine=0"}).status);
    EXPECT_EQ(longer, HostBytes(path));

    const std::string victim = (m_folder / "victim.txt").string();
    PutHostBytes(victim, {'k', 'e', 'e', 'p'});
    // The link occupies the name VAro.dat.new beside the target. Create and set must neither write
    // through it nor fail because of it, so victim.txt keeps its four bytes after both.
    ASSERT_EQ(0, symlink(victim.c_str(), (path + ".new").c_str()));
    std::filesystem::remove(path);
    ASSERT_EQ(0, RunTool({"create", path, "--as", "today"}).status);
    EXPECT_EQ(DefaultEnvFileImage(EnvCreator::TodayItem), HostBytes(path));
    EXPECT_EQ((std::vector<uint8_t> {'k', 'e', 'e', 'p'}), HostBytes(victim));
    EXPECT_EQ(0, RunTool({"set", path, "alarm.oneLine=0"}).status);
    EXPECT_EQ((std::vector<uint8_t> {'k', 'e', 'e', 'p'}), HostBytes(victim));
    int files = 0;
    // The iterator lists the link itself as an entry, so it counts. A third name would be a
    // working file left behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files += entry.path().filename().string().find("VAro.dat") != std::string::npos;
    EXPECT_EQ(2, files);   // VAro.dat and the planted VAro.dat.new, nothing more
}

} // namespace
