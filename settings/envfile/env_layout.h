// settings/envfile/env_layout.h: the byte layout of the settings file VAro.dat, its records and
// their defaults, and the pure encoding and decoding of each section. Nothing here touches a file:
// decoders take the bytes a reader got from a section's offset on, encoders fill a section's bytes.
//
// Encoding: integers are 32-bit signed little-endian, unaligned; text is UTF-16LE in a fixed slot,
// zero-terminated inside the slot (longer text is cut so the terminator fits; bytes after the
// terminator are ignored). No padding, checksum or per-section header. Total size 12,537 bytes.
//
//   Offset  Size   Section
//   0       5      magic "NLENV" (ASCII, no terminator)
//   5       4      format version, 1
//   9       60     item list: five EnvItemEntry of 12 bytes (kind, height slot, shown)
//   69      24     schedule: six int32
//   93      808    weather: region, period, eight EnvWeatherDay of 100 bytes
//   901     1300   owner: four int32, picture path (256), picture left, owner text (1024)
//   2201    4      alarm: one int32
//   2205    10332  shortcuts: icon size, two rows, count, twenty EnvShortcut of 516 bytes
//
// Short reads: a field that is not present in full takes its short-read default; the fields before
// it keep what was read. The item list is one 60-byte block: short, and the kinds take the default
// order while heights and shown flags keep what the caller held.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "device/base/wintypes.h"

// Sections of the Today item, in the values stored in the item list.
enum class EnvItemKind : int32_t {
    Schedule = 1,    // "일정": date header, appointments, tasks, anniversaries
    Weather = 2,     // "날씨"
    Owner = 3,       // "개인정보": picture and owner text
    Shortcuts = 4,   // "바로가기"
    Alarm = 5,       // "알람": next alarm
};

// Who creates a default file: the weather period default differs (settings program 0, Today item 1).
enum class EnvCreator { SettingsProgram, TodayItem };

inline constexpr int kEnvItemCount = 5;
inline constexpr int kEnvWeatherDays = 8;
inline constexpr int kEnvShortcutSlots = 20;

// Text capacities in characters, terminator included.
inline constexpr int kEnvCommentChars = 32;
inline constexpr int kEnvPictureChars = 128;
inline constexpr int kEnvOwnerTextChars = 512;
inline constexpr int kEnvShortcutPathChars = 128;
inline constexpr int kEnvShortcutArgsChars = 64;
inline constexpr int kEnvShortcutIconChars = 64;
// The weather updater stores at most 30 characters of a server comment.
inline constexpr int kEnvCommentMaxStored = 30;

struct EnvItemEntry {
    int32_t nKind;     // an EnvItemKind value; entries with other values are skipped by readers
    int32_t nHeight;   // stored as 0; the Today item keeps the section's pixel height here
    int32_t bShown;    // 1 shown, 0 hidden

    bool operator==(const EnvItemEntry&) const = default;
};

struct EnvItemList {
    std::array<EnvItemEntry, kEnvItemCount> entries;

    bool operator==(const EnvItemList&) const = default;
};

struct EnvSchedule {
    int32_t dwHeaderFlags;   // bit 0 logo line, bit 1 date, bit 2 lunar date
    int32_t bShowTasks;
    int32_t nTapTarget;      // [0, 6]: alarm program, planner list/day/week/month, tasks, contacts
    int32_t nFontSize;       // 0 small, 1 normal, 2 large
    int32_t nAptRange;       // [0, 4]
    int32_t nAnniRange;      // [0, 3]

    bool operator==(const EnvSchedule&) const = default;
};

struct EnvWeatherDay {
    int32_t nYear;
    int32_t nMonth;
    int32_t nDay;
    int32_t nType;       // weather type code as sent by the server
    int32_t nTempLow;    // °C; -1000 no value
    int32_t nTempHigh;   // °C; -1000 no value
    int32_t nRainAm;     // percent; -1000 no value
    int32_t nRainPm;     // percent; -1000 no value
    WCHAR szComment[kEnvCommentChars];
    int32_t nWeekday;    // 0 Sunday .. 6 Saturday

    bool operator==(const EnvWeatherDay&) const = default;
};

struct EnvWeather {
    int32_t nRegion;   // region id the weather server expects
    int32_t nPeriod;   // automatic update period in hours, 0 never
    std::array<EnvWeatherDay, kEnvWeatherDays> days;

    bool operator==(const EnvWeather&) const = default;
};

struct EnvOwner {
    int32_t bNoPicture;     // 1: owner text only
    int32_t nPictureSize;   // percent, 11..100; other values are taken as 100
    int32_t bFrame;
    int32_t crFrame;        // colour value, red in the low byte
    WCHAR szPicture[kEnvPictureChars];
    int32_t bPictureLeft;   // 1 left, 0 right
    WCHAR szText[kEnvOwnerTextChars];   // lines separated by CR LF

    bool operator==(const EnvOwner&) const = default;
};

struct EnvAlarm {
    int32_t bOneLine;   // 1 one line, 0 two lines

    bool operator==(const EnvAlarm&) const = default;
};

struct EnvShortcut {
    WCHAR szPath[kEnvShortcutPathChars];
    WCHAR szArgs[kEnvShortcutArgsChars];
    WCHAR szIconFile[kEnvShortcutIconChars];   // empty: the target's own icon
    int32_t nIconIndex;

    bool operator==(const EnvShortcut&) const = default;
};

struct EnvShortcuts {
    int32_t bSmallIcons;   // icon size: 0 large, 1 small
    int32_t bTwoRows;      // used only with small icons
    int32_t nCount;        // [0, 20] after decoding; slots from nCount on are zero
    std::array<EnvShortcut, kEnvShortcutSlots> slots;

    bool operator==(const EnvShortcuts&) const = default;
};

// Every section as one value, for programs that keep them all.
struct EnvSettings {
    EnvItemList items;
    EnvSchedule schedule;
    EnvWeather weather;
    EnvOwner owner;
    EnvAlarm alarm;
    EnvShortcuts shortcuts;

    bool operator==(const EnvSettings&) const = default;
};

// Sizes and offsets. Offsets are computed: the header length, then each section's size added.
inline constexpr char kEnvMagic[5] = {'N', 'L', 'E', 'N', 'V'};
inline constexpr int32_t kEnvVersion = 1;
inline constexpr size_t kEnvHeaderSize = sizeof kEnvMagic + 4;
inline constexpr size_t kEnvItemEntrySize = 12;
inline constexpr size_t kEnvItemListSize = kEnvItemCount * kEnvItemEntrySize;
inline constexpr size_t kEnvScheduleSize = 6 * 4;
inline constexpr size_t kEnvWeatherDaySize = 8 * 4 + kEnvCommentChars * 2 + 4;
inline constexpr size_t kEnvWeatherSize = 8 + kEnvWeatherDays * kEnvWeatherDaySize;
inline constexpr size_t kEnvOwnerSize = 4 * 4 + kEnvPictureChars * 2 + 4 + kEnvOwnerTextChars * 2;
inline constexpr size_t kEnvAlarmSize = 4;
inline constexpr size_t kEnvShortcutSize =
    (kEnvShortcutPathChars + kEnvShortcutArgsChars + kEnvShortcutIconChars) * 2 + 4;
inline constexpr size_t kEnvShortcutsHeadSize = 12;
inline constexpr size_t kEnvShortcutsSize = kEnvShortcutsHeadSize + kEnvShortcutSlots * kEnvShortcutSize;

inline constexpr size_t kEnvItemListOffset = kEnvHeaderSize;
inline constexpr size_t kEnvScheduleOffset = kEnvItemListOffset + kEnvItemListSize;
inline constexpr size_t kEnvWeatherOffset = kEnvScheduleOffset + kEnvScheduleSize;
inline constexpr size_t kEnvOwnerOffset = kEnvWeatherOffset + kEnvWeatherSize;
inline constexpr size_t kEnvAlarmOffset = kEnvOwnerOffset + kEnvOwnerSize;
inline constexpr size_t kEnvShortcutsOffset = kEnvAlarmOffset + kEnvAlarmSize;
inline constexpr size_t kEnvFileSize = kEnvShortcutsOffset + kEnvShortcutsSize;

static_assert(kEnvItemListOffset == 9 && kEnvScheduleOffset == 69 && kEnvWeatherOffset == 93);
static_assert(kEnvOwnerOffset == 901 && kEnvAlarmOffset == 2201 && kEnvShortcutsOffset == 2205);
static_assert(kEnvWeatherDaySize == 100 && kEnvShortcutSize == 516 && kEnvFileSize == 12537);

// Defaults of a newly created file (and of memory before any read).
EnvItemList DefaultItemList();                // kinds 3, 2, 4, 5, 1, all shown, heights 0
EnvSchedule DefaultSchedule();                // 0, 1, 0, 1, 2, 2
EnvWeather DefaultWeather(EnvCreator creator);   // region 1, period 0 or 1, eight empty days
EnvOwner DefaultOwner();                      // 0, 100, 1, 0xFF0000, "", 1, ""
EnvAlarm DefaultAlarm();                      // 1
EnvShortcuts DefaultShortcuts();              // 1, 0, 0, zero slots
EnvSettings DefaultSettings(EnvCreator creator);

// Copies text into a fixed slot of CAPACITY characters: cut to CAPACITY - 1, then terminated.
void CopyFieldText(WCHAR* field, size_t capacity, std::u16string_view text);
template<size_t N>
void CopyFieldText(WCHAR (&field)[N], std::u16string_view text)
{
    CopyFieldText(field, N, text);
}
// The text of a slot: up to its terminator, at most CAPACITY - 1 characters.
std::u16string_view FieldText(const WCHAR* field, size_t capacity);
template<size_t N>
std::u16string_view FieldText(const WCHAR (&field)[N])
{
    return FieldText(field, N);
}
// A comment as the weather updater stores it: at most 30 characters.
void SetWeatherComment(EnvWeatherDay& day, std::u16string_view comment);
// The picture size the owner panel uses: values outside 11..100 become 100.
int32_t EffectivePictureSize(int32_t stored);

enum class EnvHeader { Valid, BadMagic, BadVersion };
// Checks the first nine bytes; fewer bytes than the magic is a bad magic, fewer than nine a bad version.
EnvHeader CheckEnvHeader(std::span<const uint8_t> bytes);

// Decoders: BYTES are what a reader got from the section's offset on (short, exact or longer).
void DecodeItemList(std::span<const uint8_t> bytes, EnvItemList& list);
EnvSchedule DecodeSchedule(std::span<const uint8_t> bytes);
EnvWeather DecodeWeather(std::span<const uint8_t> bytes);
EnvOwner DecodeOwner(std::span<const uint8_t> bytes);
EnvAlarm DecodeAlarm(std::span<const uint8_t> bytes);
EnvShortcuts DecodeShortcuts(std::span<const uint8_t> bytes);
// Every section of a whole file image as the Today item reads it (header not checked).
EnvSettings DecodeEnvFile(std::span<const uint8_t> file);

// Encoders: the section's bytes as written. The shortcut section is the three leading fields and
// the slots in use only (12 + count × 516 bytes); the slots behind them keep their old bytes.
std::array<uint8_t, kEnvHeaderSize> EncodeHeader();
std::array<uint8_t, kEnvItemListSize> EncodeItemList(const EnvItemList& list);
std::array<uint8_t, kEnvScheduleSize> EncodeSchedule(const EnvSchedule& schedule);
std::vector<uint8_t> EncodeWeather(const EnvWeather& weather);
std::vector<uint8_t> EncodeOwner(const EnvOwner& owner);
std::array<uint8_t, kEnvAlarmSize> EncodeAlarm(const EnvAlarm& alarm);
std::vector<uint8_t> EncodeShortcuts(const EnvShortcuts& shortcuts);
// The whole section with all twenty slots, as a default file holds it.
std::vector<uint8_t> EncodeShortcutsInFull(const EnvShortcuts& shortcuts);
// The 12,537 bytes of a default file made by CREATOR.
std::vector<uint8_t> DefaultEnvFileImage(EnvCreator creator);

// The sections after the header, in file order.
enum class EnvSection { ItemList, Schedule, Weather, Owner, Alarm, Shortcuts };

// One row of the section table: a section, its record's place in EnvSettings, where it stands.
template<typename Record>
struct EnvSectionRow {
    EnvSection id;
    Record EnvSettings::*member;
    size_t offset;
    size_t size;
};

// The section table. With the coders below (one overload per record) it drives every read and
// write of a section: EnvFile's, a whole file image's and the settings tool's.
inline constexpr std::tuple kEnvSections = {
    EnvSectionRow<EnvItemList>{EnvSection::ItemList, &EnvSettings::items, kEnvItemListOffset,
                               kEnvItemListSize},
    EnvSectionRow<EnvSchedule>{EnvSection::Schedule, &EnvSettings::schedule, kEnvScheduleOffset,
                               kEnvScheduleSize},
    EnvSectionRow<EnvWeather>{EnvSection::Weather, &EnvSettings::weather, kEnvWeatherOffset,
                              kEnvWeatherSize},
    EnvSectionRow<EnvOwner>{EnvSection::Owner, &EnvSettings::owner, kEnvOwnerOffset, kEnvOwnerSize},
    EnvSectionRow<EnvAlarm>{EnvSection::Alarm, &EnvSettings::alarm, kEnvAlarmOffset, kEnvAlarmSize},
    EnvSectionRow<EnvShortcuts>{EnvSection::Shortcuts, &EnvSettings::shortcuts, kEnvShortcutsOffset,
                                kEnvShortcutsSize},
};

// Calls VISIT with each row of the table, in file order.
template<typename Visit>
void ForEachEnvSection(Visit&& visit)
{
    std::apply([&visit](const auto&... row) { (visit(row), ...); }, kEnvSections);
}

// The row of the section that holds a RECORD.
template<typename Record>
constexpr const EnvSectionRow<Record>& EnvSectionOf()
{
    return std::get<EnvSectionRow<Record>>(kEnvSections);
}

// The table's coders, one overload per record. DecodeSection fills RECORD from what a reader got
// at the section's offset (short, exact or longer); a short item list keeps all but its kinds.
void DecodeSection(std::span<const uint8_t> bytes, EnvItemList& list);
void DecodeSection(std::span<const uint8_t> bytes, EnvSchedule& schedule);
void DecodeSection(std::span<const uint8_t> bytes, EnvWeather& weather);
void DecodeSection(std::span<const uint8_t> bytes, EnvOwner& owner);
void DecodeSection(std::span<const uint8_t> bytes, EnvAlarm& alarm);
void DecodeSection(std::span<const uint8_t> bytes, EnvShortcuts& shortcuts);
// The bytes a write of the section puts at its offset (the shortcut section: the slots in use).
std::vector<uint8_t> EncodeSection(const EnvItemList& list);
std::vector<uint8_t> EncodeSection(const EnvSchedule& schedule);
std::vector<uint8_t> EncodeSection(const EnvWeather& weather);
std::vector<uint8_t> EncodeSection(const EnvOwner& owner);
std::vector<uint8_t> EncodeSection(const EnvAlarm& alarm);
std::vector<uint8_t> EncodeSection(const EnvShortcuts& shortcuts);
// True when a reader that got GOT bytes had the whole section of RECORD as decoded: its full
// size; for the shortcut section, the leading fields and the slots in use.
template<typename Record>
bool HoldsWholeSection(size_t got, const Record&)
{
    return got >= EnvSectionOf<Record>().size;
}
bool HoldsWholeSection(size_t got, const EnvShortcuts& shortcuts);

// Where a write of SECTION of S goes and what it writes.
struct EnvSectionBytes {
    size_t offset;
    std::vector<uint8_t> bytes;
};
EnvSectionBytes EncodeSectionOf(const EnvSettings& s, EnvSection section);
// The sections of a new file made from S, in file order after the header, each at its full size
// (what a record does not fill, the unused shortcut slots, is zero).
std::vector<EnvSectionBytes> EncodeNewSections(const EnvSettings& s);
