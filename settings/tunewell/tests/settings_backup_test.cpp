// Backup and restore copies on a device folder: byte copies, only settings files restored, and a
// copy that fails at any step leaves the target as it was and nothing beside it.
#include <gtest/gtest.h>

#include "device/testing/device_folder_test.h"
#include "device/windows.h"
#include "settings/envfile/device_file.h"
#include "settings/envfile/env_layout.h"
#include "settings/tunewell/settings_backup.h"
#include "settings/tunewell/tests/tunewell_test_support.h"

namespace {

using namespace tunewell_test;

// Works on two device files with different contents, the current settings and a backup with
// another region, so that comparing bytes tells which of them a target holds. Each test runs
// CopySettingsFile, checks its outcome and reads the target back; most also look for leftovers
// next to it. Write failures are injected with SetDeviceFileWriteFault, where -1 switches them off
// again. The fixture writes both files anew before each test and keeps their expected bytes in
// m_current and m_backup.
const std::u16string kBackup = u"\\My Documents\\설정.bak";

class SettingsBackupTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The folder has to exist before the backup is written into it.
        CreateDirectoryW(u"\\My Documents", nullptr);
        m_current = DefaultEnvFileImage(EnvCreator::SettingsProgram);
        ASSERT_TRUE(WriteDeviceBytes(kSettingsPath, m_current));
        m_backup = SettingsImageWithRegion(7);
        ASSERT_TRUE(WriteDeviceBytes(kBackup, m_backup));
    }
    void TearDown() override
    {
        // Clears a fault that is still set when a test ends early, so it cannot reach the next
        // test in the same process.
        SetDeviceFileWriteFault(-1);
        DeviceFolderTest::TearDown();
    }

    static void ExpectNothingBeside(const std::u16string& target)
    {
        // The suffix goes after the whole name, as in "backup.new". Missing attributes mean that
        // no such file exists, which must hold after success and failure alike.
        for (const char16_t* suffix : {u".new", u".old"})
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((target + suffix).c_str()));
    }

    std::vector<uint8_t> m_current, m_backup;
};

TEST_F(SettingsBackupTest, RestoreCopiesASettingsFileByteForByte)
{
    const CopyOutcome outcome = CopySettingsFile(kBackup, kSettingsPath, CopyCheck::SettingsFile);
    EXPECT_EQ(CopyResult::Copied, outcome.result);
    EXPECT_EQ(m_backup, ReadDeviceBytes(kSettingsPath));
    // The source is read back too, because a restore must copy the backup and not move it.
    EXPECT_EQ(m_backup, ReadDeviceBytes(kBackup));
    ExpectNothingBeside(kSettingsPath);
}

TEST_F(SettingsBackupTest, RestoreRefusesFilesThatAreNotSettingsFiles)
{
    std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    jpeg.resize(20000, 0x55);
    // From here each variant spoils one property of a good file: its first byte, the version in
    // byte 5, or its length by one byte. A check that skipped one of them would let exactly that
    // variant through.
    std::vector<uint8_t> badMagic = m_backup;
    badMagic[0] = 'X';
    std::vector<uint8_t> version2 = m_backup;
    version2[5] = 2;
    std::vector<uint8_t> longer = m_backup;
    longer.push_back(0);
    std::vector<uint8_t> shorter(m_backup.begin(), m_backup.end() - 1);
    struct Case { const char* name; const std::vector<uint8_t>& bytes; };
    // Case holds references, so the named vectors must outlive the table. The empty vector is a
    // temporary bound during brace initialisation and lives as long as the array.
    const Case cases[] = {{"jpeg", jpeg}, {"magic", badMagic}, {"version 2", version2},
                          {"one byte more", longer}, {"one byte less", shorter},
                          {"empty", std::vector<uint8_t>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string chosen = u"\\My Documents\\photo.jpg";
        ASSERT_TRUE(WriteDeviceBytes(chosen, c.bytes));
        EXPECT_EQ(CopyResult::NotSettingsFile,
                  CopySettingsFile(chosen, kSettingsPath, CopyCheck::SettingsFile).result);
        EXPECT_EQ(m_current, ReadDeviceBytes(kSettingsPath));
        ExpectNothingBeside(kSettingsPath);
    }
}

// The copy's writes fail one after the other (the copy writes in parts); each time the old file
// stays whole, until the copy gets through.
TEST_F(SettingsBackupTest, ACopyThatFailsAtAnyWriteLeavesTheOldFileWhole)
{
    int writes = 0;
    for (;; ++writes) {
        SCOPED_TRACE(writes);
        // The number is how many writes succeed before one fails: 0 breaks the first write, 3 the
        // fourth.
        SetDeviceFileWriteFault(writes);
        const CopyOutcome outcome = CopySettingsFile(kBackup, kSettingsPath, CopyCheck::SettingsFile);
        SetDeviceFileWriteFault(-1);
        ExpectNothingBeside(kSettingsPath);
        // Leaving here keeps the failure checks below to the rounds in which the copy did not get
        // through.
        if (outcome.result == CopyResult::Copied)
            break;
        EXPECT_EQ(CopyResult::Failed, outcome.result);
        EXPECT_EQ(DWORD(ERROR_DISK_FULL), outcome.error);
        EXPECT_EQ(u"저장 공간이 부족합니다.", CopyFailureText(outcome.error));
        ASSERT_EQ(m_current, ReadDeviceBytes(kSettingsPath));
        // Ends the loop if the copy never succeeds, which would otherwise run forever.
        ASSERT_LT(writes, 10);
    }
    // Three parts cover 12,288 bytes and a fourth takes the remaining 249, so faults 0 to 3 fail
    // and fault 4 is never reached.
    EXPECT_EQ(4, writes);   // 12,537 bytes in parts of 4,096
    EXPECT_EQ(m_backup, ReadDeviceBytes(kSettingsPath));
}

TEST_F(SettingsBackupTest, FailuresCarryTheirReason)
{
    struct Case { const char* name; std::u16string source, target; DWORD error; };
    const Case cases[] = {
        {"missing source", u"\\My Documents\\없음.bak", kSettingsPath, ERROR_FILE_NOT_FOUND},
        {"missing folder", kSettingsPath, u"\\없는 폴더\\설정.bak", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the settings check, the expected error has to come from the file operations
        // themselves.
        const CopyOutcome outcome = CopySettingsFile(c.source, c.target, CopyCheck::None);
        EXPECT_EQ(CopyResult::Failed, outcome.result);
        EXPECT_EQ(c.error, outcome.error);
        EXPECT_FALSE(CopyFailureText(outcome.error).empty());
    }
    // One check serves both cases: the settings file is the target of the first and the source of
    // the second.
    EXPECT_EQ(m_current, ReadDeviceBytes(kSettingsPath));
}

TEST_F(SettingsBackupTest, ATargetHeldByAnotherOpenerStaysAsItWas)
{
    DeviceFile holder;
    // The holder only reads and denies others nothing, yet replacing the file under it is expected
    // to fail with a sharing violation.
    ASSERT_TRUE(holder.Open(kSettingsPath, DeviceFile::kModeRead | DeviceFile::kShareDenyNone));
    const CopyOutcome outcome = CopySettingsFile(kBackup, kSettingsPath, CopyCheck::SettingsFile);
    EXPECT_EQ(CopyResult::Failed, outcome.result);
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), outcome.error);
    // Closed before the read-back, so that the open holder plays no part in the comparison.
    holder.Close();
    EXPECT_EQ(m_current, ReadDeviceBytes(kSettingsPath));
    ExpectNothingBeside(kSettingsPath);
}

TEST_F(SettingsBackupTest, BackupReplacesAnExistingFileUnderTheNameAsGiven)
{
    const std::u16string name = u"\\My Documents\\backup";   // no extension added
    ASSERT_TRUE(WriteDeviceBytes(name, {1, 2, 3}));
    // A backup copies the current file without the settings check, and the three old bytes must be
    // gone afterwards.
    EXPECT_EQ(CopyResult::Copied, CopySettingsFile(kSettingsPath, name, CopyCheck::None).result);
    EXPECT_EQ(m_current, ReadDeviceBytes(name));
    ExpectNothingBeside(name);
}

} // namespace
