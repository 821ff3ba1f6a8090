// Sharing of the settings file between real processes of one device: while this process holds the
// file as one program does, a second process opens it as another program.
#include "settings/envfile/env_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/testing/device_folder_test.h"

namespace {

const char kPathUtf8[] = "\\Program Files\\Noonlit\\VAro.dat";
const std::u16string kPath = u"\\Program Files\\Noonlit\\VAro.dat";

class EnvShareTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr));
        EnvFile env;
        ASSERT_TRUE(env.CreateDefault(kPath, EnvCreator::SettingsProgram));
    }

    // Runs the helper in a new process: its exit status, or -1 when it did not end normally.
    int OpenInOtherProcess(const char* mode)
    {
        pid_t pid = fork();
        if (pid == 0) {
            std::string folder = m_folder.string();
            execl(ENVFILE_OPEN_HELPER, ENVFILE_OPEN_HELPER, folder.c_str(), kPathUtf8, mode, nullptr);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(EnvShareTest, HolderKeepsOtherProgramsOutUntilItCloses)
{
    struct Case { EnvOpener holder; const char* other; int whileHeld; };
    const Case cases[] = {
        {EnvOpener::SettingsProgram, "today", 1},
        {EnvOpener::SettingsProgram, "updater", 1},
        {EnvOpener::WeatherUpdater, "settings", 1},
        {EnvOpener::WeatherUpdater, "today-weather", 1},
        {EnvOpener::TodayItem, "updater", 1},        // the Today item reads with full sharing...
        {EnvOpener::TodayItem, "today", 0},          // ...so a second reader gets in
        {EnvOpener::TodayItemWeather, "today", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.holder)) + " then " + c.other);
        EnvFile holder;
        ASSERT_TRUE(holder.OpenPath(kPath, c.holder));
        EXPECT_EQ(c.whileHeld, OpenInOtherProcess(c.other));
        holder.Close();
        EXPECT_EQ(0, OpenInOtherProcess(c.other));
    }
}

TEST_F(EnvShareTest, TodayItemCannotReplaceAFileTheSettingsProgramHolds)
{
    EnvFile holder;
    ASSERT_TRUE(holder.OpenPath(kPath, EnvOpener::SettingsProgram));
    EXPECT_EQ(1, OpenInOtherProcess("today-replace"));   // open, delete and open again all fail
    EnvSchedule schedule{};
    EXPECT_TRUE(holder.ReadSchedule(schedule));
    holder.Close();

    // Still the settings program's file (period 0), not a new one by the Today item.
    DeviceFile file;
    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeRead | DeviceFile::kShareDenyNone));
    std::vector<uint8_t> bytes(file.Length());
    bytes.resize(file.Read(bytes));
    ASSERT_EQ(12537u, bytes.size());
    EXPECT_EQ(0, bytes[97]);
}

} // namespace
