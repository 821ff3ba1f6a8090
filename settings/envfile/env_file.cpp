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
    const auto header = EncodeHeader();
    std::vector<EnvSectionBytes> steps = EncodeNewSections(DefaultSettings(creator));
    steps.insert(steps.begin(), EnvSectionBytes{0, std::vector<uint8_t>(header.begin(), header.end())});
    for (const auto& step : steps) {
        if (!file.Seek(uint32_t(step.offset)) || !file.Write(step.bytes)) {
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

template<typename Record>
bool EnvFile::Read(Record& record)
{
    constexpr const EnvSectionRow<Record>& row = EnvSectionOf<Record>();
    std::vector<uint8_t> bytes = ReadSection(row.offset, row.size);
    DecodeSection(bytes, record);
    return HoldsWholeSection(bytes.size(), record);
}

template<typename Record>
bool EnvFile::Write(const Record& record)
{
    return WriteSection(EnvSectionOf<Record>().offset, EncodeSection(record));
}

bool EnvFile::ReadItemList(EnvItemList& list) { return Read(list); }
bool EnvFile::ReadSchedule(EnvSchedule& schedule) { return Read(schedule); }
bool EnvFile::ReadWeather(EnvWeather& weather) { return Read(weather); }
bool EnvFile::ReadOwner(EnvOwner& owner) { return Read(owner); }
bool EnvFile::ReadAlarm(EnvAlarm& alarm) { return Read(alarm); }
bool EnvFile::ReadShortcuts(EnvShortcuts& shortcuts) { return Read(shortcuts); }

bool EnvFile::ReadAll(EnvSettings& settings)
{
    // Every section is read even when an earlier one was short.
    bool whole = true;
    ForEachEnvSection([&](const auto& row) { whole &= Read(settings.*row.member); });
    return whole;
}

bool EnvFile::WriteItemList(const EnvItemList& list) { return Write(list); }
bool EnvFile::WriteSchedule(const EnvSchedule& schedule) { return Write(schedule); }
bool EnvFile::WriteWeather(const EnvWeather& weather) { return Write(weather); }
bool EnvFile::WriteOwner(const EnvOwner& owner) { return Write(owner); }
bool EnvFile::WriteAlarm(const EnvAlarm& alarm) { return Write(alarm); }
bool EnvFile::WriteShortcuts(const EnvShortcuts& shortcuts) { return Write(shortcuts); }

bool EnvFile::WriteSectionOf(const EnvSettings& settings, EnvSection section)
{
    const EnvSectionBytes out = EncodeSectionOf(settings, section);
    return WriteSection(out.offset, out.bytes);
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
