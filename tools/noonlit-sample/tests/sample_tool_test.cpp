// noonlit-sample as a person runs it: it replaces only a device or an empty folder, and makes the
// sample data anew when the device's day has moved past it.
#include <fstream>

#include <gtest/gtest.h>

#include "device/testing/device_folder_test.h"
#include "tools/cli/testing/tool_run.h"

namespace {

using SampleToolTest = DeviceFolderTest;

// Runs the built tools as separate programs and judges them by exit status, printed text and the
// files they leave. Sample puts the program name before the arguments; by default that is the
// sample tool, and one call names the device tool instead to set the clock. The tests work in
// folders below the fixture's m_folder.
ToolRun Sample(const std::vector<std::string>& args, const char* program = NOONLIT_SAMPLE_TOOL)
{
    std::vector<std::string> argv {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToolProgram(argv, 240);
}

TEST_F(SampleToolTest, RefusesAFolderThatIsNeitherADeviceNorEmpty)
{
    std::filesystem::path documents = m_folder / "documents";
    std::filesystem::create_directories(documents / "letters");
    std::ofstream(documents / "letters" / "편지.txt") << "keep me";
    std::filesystem::path file = m_folder / "notes.txt";
    std::ofstream(file) << "keep me too";
    // The same refusal is expected for a folder with content and for a plain file: status 1, with
    // the reason on the error stream.
    for (const std::filesystem::path& folder : {documents, file}) {
        ToolRun run = Sample({"--device", folder.string(), "create"});
        EXPECT_EQ(1, run.status) << folder;
        EXPECT_NE(std::string::npos, run.err.find("is not replaced")) << run.err;
    }
    // The refusal must also leave the contents as they were, including a file in a subfolder with
    // a Korean name.
    EXPECT_EQ("keep me", ReadWholeFile(documents / "letters" / "편지.txt"));
    EXPECT_EQ("keep me too", ReadWholeFile(file));
    // A misspelt option is a bad command line, status 2, unlike the refused folder above, which is
    // status 1.
    EXPECT_EQ(2, Sample({"create", "--devise", documents.string()}).status);
    EXPECT_EQ(2, Sample({"today"}).status);   // --out is missing
}

TEST_F(SampleToolTest, MakesTheDataAnewWhenTheDeviceDayMovedOn)
{
    std::filesystem::path device = m_folder / "sample";
    std::filesystem::create_directories(device);   // empty: may be used
    ToolRun create = Sample({"--device", device.string(), "create"});
    ASSERT_EQ(0, create.status) << create.out << create.err;
    ToolRun again = Sample({"--device", device.string(), "create"});   // a device: may be replaced
    ASSERT_EQ(0, again.status) << again.err;
    // A fixed clock puts the device on a day other than the one the sample data was made around,
    // so the next today run has to rebuild the data.
    ToolRun clock = Sample({"--device", device.string(), "clock", "fixed", "2004-06-04T10:00"}, NOONLIT_DEVICE_TOOL);
    ASSERT_EQ(0, clock.status) << clock.err;
    std::filesystem::path png = m_folder / "today.png";
    ToolRun today = Sample({"--device", device.string(), "today", "--out", png.string()});
    ASSERT_EQ(0, today.status) << today.out << today.err;
    EXPECT_NE(std::string::npos, today.out.find("of another day; making it anew")) << today.out;
    EXPECT_TRUE(std::filesystem::exists(png));
    // The task block shows under the appointments.
    EXPECT_NE(std::string::npos, today.out.find("진행(")) << today.out;
    // The clock still stands on the same day, so the data just rebuilt must be used as it is.
    ToolRun later = Sample({"--device", device.string(), "today", "--out", png.string()});
    ASSERT_EQ(0, later.status) << later.err;
    EXPECT_EQ(std::string::npos, later.out.find("making it anew")) << later.out;
}

} // namespace
