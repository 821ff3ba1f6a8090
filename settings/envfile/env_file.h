// settings/envfile/env_file.h: EnvFile, the settings file VAro.dat as each program opens it.
// 1. One EnvFile per program; it owns at most one open file (a DeviceFile) and its path.
// 2. How the file is opened depends on the opener:
//      opener              access      sharing    missing file       header check
//      SettingsProgram     read/write  exclusive  default created    message box on mismatch
//      WeatherUpdater      read/write  exclusive  fails              none
//      TodayItem           read only   full       default created    silent
//      TodayItemWeather    read only   exclusive  fails              silent
//    The settings program reopens with WeatherUpdater's rule after copying a backup out.
//    A failed Open leaves the file closed.
// 3. Every read and write seeks to its section's fixed offset; nothing grows or shrinks the file.
// 4. ReadX always fills its record: fields that are not in the file in full take their short-read
//    defaults. It answers true when the whole section was there (for the shortcut section: the
//    leading fields and the slots in use).
#pragma once

#include <string>

#include "device/base/wintypes.h"
#include "settings/envfile/device_file.h"
#include "settings/envfile/env_layout.h"
#include "settings/envfile/module_folder.h"

enum class EnvOpener { SettingsProgram, WeatherUpdater, TodayItem, TodayItemWeather };

inline constexpr char16_t kEnvFileName[] = u"VAro.dat";
inline constexpr char16_t kEnvNotSettingsText[] = u"환경 설정 파일이 아닙니다.";
inline constexpr char16_t kEnvNotSettingsTitle[] = u"파일오류";

class EnvFile {
public:
    // Opens VAro.dat in MODULE's folder as OPENER does.
    [[nodiscard]] bool Open(HMODULE module, EnvOpener opener);
    [[nodiscard]] bool OpenPath(const std::u16string& path, EnvOpener opener);
    // Open, and when that fails: close, delete the file and open once more, which creates a
    // default file. The settings program and the Today item replace a bad file this way.
    [[nodiscard]] bool OpenOrReplace(HMODULE module, EnvOpener opener);
    [[nodiscard]] bool OpenOrReplacePath(const std::u16string& path, EnvOpener opener);
    // Creates PATH anew (replacing any old file) with CREATOR's defaults, section by section. If a
    // step fails the half-written file is closed and deleted, and the result is false.
    [[nodiscard]] bool CreateDefault(const std::u16string& path, EnvCreator creator);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    const std::u16string& Path() const { return m_path; }
    uint32_t Length() const { return m_file.Length(); }
    // The window that owns the settings program's message box.
    void SetMessageBoxOwner(HWND owner) { m_owner = owner; }

    EnvHeader ReadHeader();
    bool ReadItemList(EnvItemList& list);   // short: kinds in default order, the rest kept
    bool ReadSchedule(EnvSchedule& schedule);
    bool ReadWeather(EnvWeather& weather);
    bool ReadOwner(EnvOwner& owner);
    bool ReadAlarm(EnvAlarm& alarm);
    bool ReadShortcuts(EnvShortcuts& shortcuts);
    // Reads every section.
    bool ReadAll(EnvSettings& settings);

    [[nodiscard]] bool WriteItemList(const EnvItemList& list);
    [[nodiscard]] bool WriteSchedule(const EnvSchedule& schedule);
    [[nodiscard]] bool WriteWeather(const EnvWeather& weather);
    [[nodiscard]] bool WriteOwner(const EnvOwner& owner);
    [[nodiscard]] bool WriteAlarm(const EnvAlarm& alarm);
    // The three leading fields and the slots in use; the slots behind them keep their bytes.
    [[nodiscard]] bool WriteShortcuts(const EnvShortcuts& shortcuts);
    // Writes SECTION of SETTINGS, as the Write above for that section does.
    [[nodiscard]] bool WriteSectionOf(const EnvSettings& settings, EnvSection section);

private:
    bool OpenOnce(EnvOpener opener);
    // A section by the section table: its offset, size and coder.
    template<typename Record> bool Read(Record& record);
    template<typename Record> bool Write(const Record& record);
    // The bytes from OFFSET on, at most SIZE of them; fewer at the end of the file.
    std::vector<uint8_t> ReadSection(size_t offset, size_t size);
    bool WriteSection(size_t offset, std::span<const uint8_t> bytes);

    DeviceFile m_file;
    std::u16string m_path;
    HWND m_owner = nullptr;
};
