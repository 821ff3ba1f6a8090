// settings/envfile/env_file.cpp: opening, creating, reading and writing VAro.dat.
#include "settings/envfile/env_file.h"

#include "device/fs/file_api.h"
#include "device/ui/message_box.h"

namespace {

// How one opener treats the file. The flags never hold kModeCreate, so opening by a rule cannot
// truncate a file; a new one comes only from CreateDefault.
struct OpenRule {
    UINT flags;
    bool createsMissing;
    bool checksHeader;
    bool saysBadHeader;   // message box on a wrong magic or version
};

OpenRule RuleOf(EnvOpener opener)
{
    switch (opener) {
    case EnvOpener::SettingsProgram:
        return {DeviceFile::kModeReadWrite | DeviceFile::kShareExclusive, true, true, true};
    case EnvOpener::WeatherUpdater:
        return {DeviceFile::kModeReadWrite | DeviceFile::kShareExclusive, false, false, false};
    case EnvOpener::TodayItem:
        return {DeviceFile::kModeRead | DeviceFile::kShareDenyNone, true, true, false};
    case EnvOpener::TodayItemWeather:
        return {DeviceFile::kModeRead | DeviceFile::kShareExclusive, false, true, false};
    }
    // Reached only by a value outside the enumeration, which gets the TodayItemWeather rule: read
    // only, and nothing created.
    return {DeviceFile::kModeRead | DeviceFile::kShareExclusive, false, true, false};
}

EnvCreator CreatorOf(EnvOpener opener)
{
    // Matters only for the two openers whose rule creates a missing file; the weather openers
    // never get as far as creating one.
    return opener == EnvOpener::TodayItem ? EnvCreator::TodayItem : EnvCreator::SettingsProgram;
}

std::u16string PathBeside(HMODULE module)
{
    // The name is appended as it is, so the folder has to end in its separator.
    return ModuleFolder(module) + kEnvFileName;
}

} // namespace

bool EnvFile::Open(HMODULE module, EnvOpener opener)
{
    return OpenPath(PathBeside(module), opener);
}

bool EnvFile::OpenPath(const std::u16string& path, EnvOpener opener)
{
    Close();
    // Kept even when the open fails, because OpenOrReplacePath deletes and reopens by m_path.
    m_path = path;
    return OpenOnce(opener);
}

bool EnvFile::OpenOrReplace(HMODULE module, EnvOpener opener)
{
    return OpenOrReplacePath(PathBeside(module), opener);
}

// Any failure of the first open leads to the delete, not just a bad header. Use it only with an
// opener whose rule creates missing files: for the others the delete would leave nothing to open,
// and the second try would fail.
bool EnvFile::OpenOrReplacePath(const std::u16string& path, EnvOpener opener)
{
    if (OpenPath(path, opener))
        return true;
    Close();
    // Fails while another program holds the file; the second open then fails as well.
    DeleteFileW(m_path.c_str());
    return OpenOnce(opener);
}

bool EnvFile::OpenOnce(EnvOpener opener)
{
    const OpenRule rule = RuleOf(opener);
    if (!m_file.Open(m_path, rule.flags)) {
        // Every open failure arrives here, a sharing conflict included. CreateDefault asks for
        // exclusive access, so while another program has the file open it fails as well and the
        // contents stay.
        if (!rule.createsMissing)
            return false;
        // CreateDefault works through its own DeviceFile and has closed it by the time it returns;
        // otherwise its exclusive handle would block this second open.
        if (!CreateDefault(m_path, CreatorOf(opener)) || !m_file.Open(m_path, rule.flags))
            return false;
    }
    if (!rule.checksHeader || ReadHeader() == EnvHeader::Valid)
        return true;
    if (rule.saysBadHeader)
        MessageBoxW(m_owner, kEnvNotSettingsText, kEnvNotSettingsTitle, MB_OK);
    // Keeps IsOpen in step with the false result and frees the file, so that OpenOrReplacePath can
    // delete it.
    m_file.Close();
    return false;
}

bool EnvFile::CreateDefault(const std::u16string& path, EnvCreator creator)
{
    DeviceFile file;
    if (!file.Open(path, DeviceFile::kModeWrite | DeviceFile::kShareExclusive | DeviceFile::kModeCreate))
        return false;
    const EnvSettings s = DefaultSettings(creator);
    const auto header = EncodeHeader();
    const auto items = EncodeItemList(s.items);
    const auto schedule = EncodeSchedule(s.schedule);
    const auto weather = EncodeWeather(s.weather);
    const auto owner = EncodeOwner(s.owner);
    const auto alarm = EncodeAlarm(s.alarm);
    // Encoded in full, unlike in WriteShortcuts, so the new file has room for every slot and later
    // writes stay inside it.
    const auto shortcuts = EncodeShortcutsInFull(s.shortcuts);
    // The spans only point at the encoded buffers above, so those must remain named locals that
    // outlive the loop.
    const struct {
        size_t offset;
        std::span<const uint8_t> bytes;
    } steps[] = {
        {0, header},
        {kEnvItemListOffset, items},
        {kEnvScheduleOffset, schedule},
        {kEnvWeatherOffset, weather},
        {kEnvOwnerOffset, owner},
        {kEnvAlarmOffset, alarm},
        {kEnvShortcutsOffset, shortcuts},
    };
    for (const auto& step : steps) {
        if (!file.Seek(uint32_t(step.offset)) || !file.Write(step.bytes)) {
            // The header is written first, so a file abandoned halfway could still pass the header
            // check later; it is deleted instead. The handle is closed before that because it
            // shares nothing and would block the delete.
            file.Close();
            DeleteFileW(path.c_str());
            return false;
        }
    }
    file.Close();
    return true;
}

void EnvFile::Close()
{
    m_file.Close();
}

EnvHeader EnvFile::ReadHeader()
{
    return CheckEnvHeader(ReadSection(0, kEnvHeaderSize));
}

bool EnvFile::ReadItemList(EnvItemList& list)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvItemListOffset, kEnvItemListSize);
    // Decodes into the caller's record, where the other sections replace theirs, so LIST must hold
    // sensible values beforehand in case the section is short.
    DecodeItemList(bytes, list);
    return bytes.size() == kEnvItemListSize;
}

bool EnvFile::ReadSchedule(EnvSchedule& schedule)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvScheduleOffset, kEnvScheduleSize);
    schedule = DecodeSchedule(bytes);
    return bytes.size() == kEnvScheduleSize;
}

bool EnvFile::ReadWeather(EnvWeather& weather)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvWeatherOffset, kEnvWeatherSize);
    weather = DecodeWeather(bytes);
    return bytes.size() == kEnvWeatherSize;
}

bool EnvFile::ReadOwner(EnvOwner& owner)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvOwnerOffset, kEnvOwnerSize);
    owner = DecodeOwner(bytes);
    return bytes.size() == kEnvOwnerSize;
}

bool EnvFile::ReadAlarm(EnvAlarm& alarm)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvAlarmOffset, kEnvAlarmSize);
    alarm = DecodeAlarm(bytes);
    return bytes.size() == kEnvAlarmSize;
}

bool EnvFile::ReadShortcuts(EnvShortcuts& shortcuts)
{
    std::vector<uint8_t> bytes = ReadSection(kEnvShortcutsOffset, kEnvShortcutsSize);
    shortcuts = DecodeShortcuts(bytes);
    // Slots behind the count may be missing. With nCount 3, the leading fields and three slots are
    // enough for true, even if the file ends right there.
    return bytes.size() >= kEnvShortcutsHeadSize + size_t(shortcuts.nCount) * kEnvShortcutSize;
}

bool EnvFile::ReadAll(EnvSettings& settings)
{
    // Every section is read even when an earlier one was short.
    bool whole = ReadItemList(settings.items);
    // The &= operator always evaluates its right side; && would skip the remaining reads after the
    // first short section.
    whole &= ReadSchedule(settings.schedule);
    whole &= ReadWeather(settings.weather);
    whole &= ReadOwner(settings.owner);
    whole &= ReadAlarm(settings.alarm);
    whole &= ReadShortcuts(settings.shortcuts);
    return whole;
}

// Like the other writers, this needs a file opened by SettingsProgram or WeatherUpdater; the
// handles of the two Today openers are read only, so the write fails.
bool EnvFile::WriteItemList(const EnvItemList& list)
{
    return WriteSection(kEnvItemListOffset, EncodeItemList(list));
}

bool EnvFile::WriteSchedule(const EnvSchedule& schedule)
{
    return WriteSection(kEnvScheduleOffset, EncodeSchedule(schedule));
}

bool EnvFile::WriteWeather(const EnvWeather& weather)
{
    return WriteSection(kEnvWeatherOffset, EncodeWeather(weather));
}

bool EnvFile::WriteOwner(const EnvOwner& owner)
{
    return WriteSection(kEnvOwnerOffset, EncodeOwner(owner));
}

bool EnvFile::WriteAlarm(const EnvAlarm& alarm)
{
    return WriteSection(kEnvAlarmOffset, EncodeAlarm(alarm));
}

bool EnvFile::WriteShortcuts(const EnvShortcuts& shortcuts)
{
    return WriteSection(kEnvShortcutsOffset, EncodeShortcuts(shortcuts));
}

// The size of the result tells the readers whether the section was whole. A closed file or a
// failed seek gives an empty vector.
std::vector<uint8_t> EnvFile::ReadSection(size_t offset, size_t size)
{
    std::vector<uint8_t> bytes(size);
    size_t got = m_file.Seek(uint32_t(offset)) ? m_file.Read(bytes) : 0;
    // Cuts off the zeros the buffer was created with, so that bytes never read cannot pass for
    // file data.
    bytes.resize(got);
    return bytes;
}

bool EnvFile::WriteSection(size_t offset, std::span<const uint8_t> bytes)
{
    // The file position is wherever the last read or write left it, so each write has to seek
    // first; if the seek fails, nothing is written.
    return m_file.Seek(uint32_t(offset)) && m_file.Write(bytes);
}
