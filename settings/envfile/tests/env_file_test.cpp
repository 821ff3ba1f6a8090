// EnvFile on the device's file system: opening as each program, replacing a bad file, short files,
// section writes, and creation that leaves nothing behind when a write fails.
#include "settings/envfile/env_file.h"

#include <cstring>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/sys/module.h"
#include "device/testing/device_folder_test.h"

namespace {

const std::u16string kFolder = u"\\Program Files\\Noonlit";
const std::u16string kPath = u"\\Program Files\\Noonlit\\VAro.dat";

using Bytes = std::vector<uint8_t>;

class EnvFileTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The parent folder may be there already, but the program's own folder must be new, so a
        // test cannot start with a settings file from an earlier one.
        ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(CreateDirectoryW(kFolder.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override
    {
        SetDeviceFileWriteFault(-1);
        DeviceFolderTest::TearDown();
    }

    // Asks for the attributes instead of opening the file, so the answer does not depend on
    // sharing modes.
    static bool Exists() { return GetFileAttributesW(kPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // A file that cannot be opened gives an empty vector, so tests check the size before they
    // index into the bytes.
    static Bytes FileBytes()
    {
        DeviceFile file;
        if (!file.Open(kPath, DeviceFile::kModeRead | DeviceFile::kShareDenyNone))
            return {};
        Bytes bytes(file.Length());
        bytes.resize(file.Read(bytes));
        return bytes;
    }

    static void PutFile(const Bytes& bytes)
    {
        DeviceFile file;
        ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeWrite | DeviceFile::kModeCreate | DeviceFile::kShareExclusive));
        ASSERT_TRUE(file.Write(bytes));
    }

    // Counts how often the error text occurs in the message box log. The log keeps growing during
    // a test, so callers compare with a running total.
    static size_t MessageBoxesShown()
    {
        std::string log = ReadDeviceLog("msgbox");
        size_t count = 0;
        for (size_t at = log.find("환경 설정 파일이 아닙니다."); at != std::string::npos;
             at = log.find("환경 설정 파일이 아닙니다.", at + 1))
            ++count;
        // The title is looked for only when a message was found, since otherwise its absence is
        // correct.
        if (count) {
            EXPECT_NE(std::string::npos, log.find("파일오류"));
        }
        return count;
    }
};

// Takes the bytes by value and returns the patched copy, so the caller's image stays as it was.
// The integer is stored low byte first, like the fields of the file.
Bytes WithInt(Bytes bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

TEST_F(EnvFileTest, MissingFileIsCreatedOnlyByTheProgramsThatCreateIt)
{
    struct Case { EnvOpener opener; bool opens; int period; };
    const Case cases[] = {
        {EnvOpener::SettingsProgram, true, 0},
        {EnvOpener::TodayItem, true, 1},
        {EnvOpener::WeatherUpdater, false, -1},
        {EnvOpener::TodayItemWeather, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.opener));
        // Removes what the previous row created. The result is ignored because there may be no
        // file to delete.
        DeleteFileW(kPath.c_str());
        EnvFile env;
        EXPECT_EQ(c.opens, env.OpenPath(kPath, c.opener));
        EXPECT_EQ(c.opens, env.IsOpen());
        env.Close();
        // Checks both outcomes: an opener that is refused must not leave a new file behind either.
        ASSERT_EQ(c.opens, Exists());
        if (!c.opens)
            continue;
        Bytes bytes = FileBytes();
        ASSERT_EQ(12537u, bytes.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), "NLENV\x01\x00\x00\x00", 9));
        // Byte 97 is the low byte of the update period: the weather section starts at 93 and the
        // region takes four bytes. It tells which creator's defaults were written.
        EXPECT_EQ(c.period, bytes[97]);
        EXPECT_EQ(DefaultEnvFileImage(c.period ? EnvCreator::TodayItem : EnvCreator::SettingsProgram), bytes);
    }
    EXPECT_EQ(0u, MessageBoxesShown());
}

TEST_F(EnvFileTest, BadHeaderIsReplacedWithOrWithoutAWord)
{
    const Bytes good = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    Bytes badMagic = good;
    // Changes only the last of the five letters, so a check that compared fewer would let this
    // file through.
    badMagic[4] = 'W';
    // Offset 5 is the version, directly behind the magic. A higher version is refused just like a
    // wrong one.
    const Bytes badVersion = WithInt(good, 5, 2);
    struct Case { const char* name; EnvOpener opener; const Bytes* file; size_t messages; int period; };
    const Case cases[] = {
        {"settings program, magic", EnvOpener::SettingsProgram, &badMagic, 1, 0},
        {"settings program, version 2", EnvOpener::SettingsProgram, &badVersion, 1, 0},
        {"Today item, magic", EnvOpener::TodayItem, &badMagic, 0, 1},
        {"Today item, version 2", EnvOpener::TodayItem, &badVersion, 0, 1},
    };
    // Expected total over all rows so far. Each settings program row adds two, one for the plain
    // open and one for the replacing open, and the Today item rows add none.
    size_t shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(*c.file);
        EnvFile env;
        EXPECT_FALSE(env.OpenPath(kPath, c.opener));
        EXPECT_FALSE(env.IsOpen());
        EXPECT_EQ(*c.file, FileBytes());   // a plain Open replaces nothing
        shown += c.messages;
        EXPECT_EQ(shown, MessageBoxesShown());

        // The file is still bad at this point, so the header is rejected again before the file is
        // replaced.
        ASSERT_TRUE(env.OpenOrReplacePath(kPath, c.opener));
        shown += c.messages;
        EXPECT_EQ(shown, MessageBoxesShown());
        env.Close();
        Bytes now = FileBytes();
        ASSERT_EQ(12537u, now.size());
        EXPECT_EQ(0, std::memcmp(now.data(), "NLENV\x01\x00\x00\x00", 9));
        // The replacement carries the defaults of the program that opened it, not those of the
        // file it replaced.
        EXPECT_EQ(c.period, now[97]);
    }
}

TEST_F(EnvFileTest, WeatherUpdaterOpensWithoutCheckingTheHeader)
{
    Bytes bad = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    bad[0] = 'X';
    // Region 7 differs from the fallback of 1, so the value read below must have come from the
    // file.
    bad = WithInt(bad, 93, 7);
    PutFile(bad);
    EnvFile env;
    ASSERT_TRUE(env.OpenPath(kPath, EnvOpener::WeatherUpdater));
    EnvWeather weather{};
    EXPECT_TRUE(env.ReadWeather(weather));
    EXPECT_EQ(7, weather.nRegion);
    // The header is still reported as bad when asked for, although opening and reading the weather
    // succeeded.
    EXPECT_EQ(EnvHeader::BadMagic, env.ReadHeader());
}

TEST_F(EnvFileTest, FileEndingAfterTheItemListReadsShortReadDefaults)
{
    Bytes file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    file = WithInt(file, 9 + 8, 0);   // first entry hidden
    // 69 is where the schedule starts, so the item list is complete and every later section has no
    // bytes at all.
    file.resize(69);
    PutFile(file);

    EnvFile env;
    ASSERT_TRUE(env.OpenPath(kPath, EnvOpener::TodayItem));
    // These defaults have header flags 0 and period 0, so the 6 and the 1 expected below can come
    // only from the short-read values.
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    // False reports that something was short; the record is filled in all the same.
    EXPECT_FALSE(env.ReadAll(s));
    EXPECT_EQ((EnvItemEntry{3, 0, 0}), s.items.entries[0]);
    EXPECT_EQ((EnvSchedule{6, 1, 0, 1, 2, 2}), s.schedule);
    EXPECT_EQ(1, s.weather.nRegion);
    EXPECT_EQ(1, s.weather.nPeriod);
    EXPECT_EQ(DefaultOwner(), s.owner);
    EXPECT_EQ(1, s.alarm.bOneLine);
    EXPECT_EQ(DefaultShortcuts(), s.shortcuts);
    // Read by itself, the list succeeds, because its sixty bytes are all there.
    EXPECT_TRUE(env.ReadItemList(s.items));
    EXPECT_EQ(69u, env.Length());   // reading never grows the file
}

TEST_F(EnvFileTest, ShortcutWriteKeepsTheSlotsBehindTheCount)
{
    EnvFile env;
    ASSERT_TRUE(env.OpenPath(kPath, EnvOpener::SettingsProgram));
    // All twenty slots are filled first, each with its own letter and icon index, so that bytes
    // surviving the second write can be told apart.
    EnvShortcuts full = DefaultShortcuts();
    full.nCount = 20;
    for (int i = 0; i < 20; ++i) {
        CopyFieldText(full.slots[size_t(i)].szPath, u"\\old" + std::u16string(1, u'A' + i) + u".exe");
        full.slots[size_t(i)].nIconIndex = i;
    }
    ASSERT_TRUE(env.WriteShortcuts(full));

    EnvShortcuts three = DefaultShortcuts();
    three.bSmallIcons = 0;
    three.nCount = 3;
    for (int i = 0; i < 3; ++i)
        CopyFieldText(three.slots[size_t(i)].szPath, u"\\new.exe");
    // Writes 12 + 3 × 516 = 1560 bytes, which ends just before the slot at index 3.
    ASSERT_TRUE(env.WriteShortcuts(three));

    EnvShortcuts read{};
    EXPECT_TRUE(env.ReadShortcuts(read));
    // Equal although old entries remain in the file, because decoding leaves the slots from the
    // count on zero.
    EXPECT_EQ(three, read);
    EXPECT_EQ(12537u, env.Length());
    env.Close();

    // Slot 4 (index 3) still holds "\oldD.exe" and icon index 3 at 2205 + 12 + 3 × 516.
    Bytes bytes = FileBytes();
    const size_t slot = 2205 + 12 + 3 * 516;
    const char16_t expected[] = u"\\oldD.exe";
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], bytes[slot + 2 * i] | bytes[slot + 2 * i + 1] << 8) << i;
    // The three texts take 256 + 128 + 128 = 512 bytes, and the icon index follows them.
    EXPECT_EQ(3, bytes[slot + 512]);
    EXPECT_EQ(0, bytes[2205]);   // icon size now large
    // The count is the third integer of the section, at 2205 + 8.
    EXPECT_EQ(3, bytes[2213]);
}

TEST_F(EnvFileTest, SectionsWrittenAreReadBackAndLandAtTheirOffsets)
{
    EnvFile env;
    ASSERT_TRUE(env.OpenPath(kPath, EnvOpener::SettingsProgram));
    // The shortcuts are neither changed nor written below; they match at the end because the newly
    // created file holds the same defaults.
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    s.items.entries[0] = {1, 0, 0};
    s.schedule = {7, 0, 4, 2, 1, 3};
    s.weather.nRegion = 12;
    s.weather.days[7].nWeekday = 6;
    // The 200 characters are cut to 127 here already, so the record itself holds the text that is
    // read back.
    CopyFieldText(s.owner.szPicture, std::u16string(200, u'p'));
    s.alarm.bOneLine = 0;
    ASSERT_TRUE(env.WriteItemList(s.items));
    ASSERT_TRUE(env.WriteSchedule(s.schedule));
    ASSERT_TRUE(env.WriteWeather(s.weather));
    ASSERT_TRUE(env.WriteOwner(s.owner));
    ASSERT_TRUE(env.WriteAlarm(s.alarm));
    // Starts from the other creator's defaults, with period 1, so the comparison holds only if
    // reading really replaces the values.
    EnvSettings read = DefaultSettings(EnvCreator::TodayItem);
    EXPECT_TRUE(env.ReadAll(read));
    EXPECT_EQ(s, read);
    env.Close();

    Bytes bytes = FileBytes();
    ASSERT_EQ(12537u, bytes.size());
    EXPECT_EQ(1, bytes[9]);
    EXPECT_EQ(0, bytes[17]);
    EXPECT_EQ(7, bytes[69]);
    // The last of the six schedule integers, at 69 + 20.
    EXPECT_EQ(3, bytes[89]);
    EXPECT_EQ(12, bytes[93]);
    // Comes to byte 897, the weekday of the eighth day and the last integer before the owner
    // section at 901.
    EXPECT_EQ(6, bytes[93 + 8 + 7 * 100 + 96]);
    // The picture path starts at 917, behind the four integers of the owner section. Index 126 is
    // the last one kept, and index 127 is the terminator.
    EXPECT_EQ('p', bytes[917 + 2 * 126]);   // the 127th character of the picture path
    EXPECT_EQ(0, bytes[917 + 2 * 127]);
    EXPECT_EQ(0, bytes[2201]);
}

TEST_F(EnvFileTest, FailedCreateLeavesNoFile)
{
    // The default file takes seven writes: header, item list and five sections.
    PutFile(Bytes(100, 'x'));
    // Allowing 0 to 6 writes makes each of the seven fail once. The first round also starts from
    // an existing file, which must be gone afterwards as well.
    for (int writes = 0; writes < 7; ++writes) {
        SCOPED_TRACE(writes);
        SetDeviceFileWriteFault(writes);
        EnvFile env;
        EXPECT_FALSE(env.CreateDefault(kPath, EnvCreator::TodayItem));
        EXPECT_FALSE(Exists());
        // Opening a missing file as the Today item tries to create it again. The allowed writes
        // are used up by now, so this fails too and must also leave nothing.
        EXPECT_FALSE(env.OpenPath(kPath, EnvOpener::TodayItem));
        EXPECT_FALSE(Exists());
    }
    // Exactly seven writes are enough, so creation needs no eighth.
    SetDeviceFileWriteFault(7);
    EnvFile env;
    EXPECT_TRUE(env.CreateDefault(kPath, EnvCreator::TodayItem));
    EXPECT_EQ(DefaultEnvFileImage(EnvCreator::TodayItem), FileBytes());
}

TEST_F(EnvFileTest, FileHeldByAnotherIsNeitherOpenedNorReplaced)
{
    Bytes bad = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // The bad magic makes the file one that would be replaced if another opener could read it.
    bad[0] = 'X';
    PutFile(bad);
    EnvFile updater;
    // The weather updater can open it despite the bad header, and keeps it open during the loop.
    ASSERT_TRUE(updater.OpenPath(kPath, EnvOpener::WeatherUpdater));

    for (EnvOpener opener : {EnvOpener::SettingsProgram, EnvOpener::TodayItem, EnvOpener::TodayItemWeather}) {
        SCOPED_TRACE(int(opener));
        EnvFile other;
        // A refused open must not be taken for a bad header, or the replacement would destroy a
        // file that is in use.
        EXPECT_FALSE(other.OpenOrReplacePath(kPath, opener));
        EXPECT_FALSE(other.CreateDefault(kPath, EnvCreator::SettingsProgram));
    }
    EXPECT_EQ(0u, MessageBoxesShown());   // the file was never read
    updater.Close();
    EXPECT_EQ(bad, FileBytes());
}

TEST_F(EnvFileTest, OpenFindsTheFileBesideTheProgram)
{
    // Sets the path reported for the program itself, which is the module a null handle stands for.
    SetProgramModulePath(u"\\Program Files\\Noonlit\\Tunewell.exe");
    EXPECT_EQ(kFolder + u"\\", ModuleFolder(nullptr));
    EnvFile env;
    ASSERT_TRUE(env.Open(nullptr, EnvOpener::SettingsProgram));
    EXPECT_EQ(kPath, env.Path());
    env.Close();
    EXPECT_TRUE(Exists());
    ASSERT_TRUE(env.OpenOrReplace(nullptr, EnvOpener::TodayItem));
    // The first open created the file with the settings program's period of 0; a replacement by
    // the Today item would have put 1 here.
    EXPECT_EQ(0, FileBytes()[97]);   // opened, not replaced
}

// Needs no device folder, since FolderOfPath works on the text alone and the paths do not have to
// exist.
TEST(ModuleFolder, CutsAfterTheLastBackslash)
{
    struct Case { std::u16string_view path, folder; };
    // The rows cover a file in the root, a path that is already a folder and stays whole, and
    // names without a backslash, which give an empty folder.
    const Case cases[] = {
        {u"\\Program Files\\Noonlit\\Tunewell.exe", u"\\Program Files\\Noonlit\\"},
        {u"\\Noonview.dll", u"\\"},
        {u"\\Windows\\", u"\\Windows\\"},
        {u"Tunewell.exe", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.folder, FolderOfPath(c.path));
}

} // namespace
