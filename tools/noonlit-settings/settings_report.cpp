// tools/noonlit-settings/settings_report.cpp: text and JSON reports of the settings, and the
// table of plain fields that `set` changes.
#include "tools/noonlit-settings/settings_report.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "device/base/codepage.h"
#include "settings/envfile/env_regions.h"

#include <nlohmann/json.hpp>

namespace {

// Turns decoded settings into a text or JSON report, and changes single fields from FIELD=VALUE
// assignments. For a change, ApplySetting splits the assignment, tries the item list names, then
// searches kFields, whose accessor functions lead to the field inside the caller's settings. The
// same table supplies the ranges for the check, the error text and the help. No file is touched
// here: the caller decodes the bytes first, and learns from the returned section what has to be
// written back.
std::string Utf8(std::u16string_view text)
{
    return WideToUtf8(text);
}

// The name of VALUE in a list of names indexed from 0; "?" outside it.
template<size_t N>
const char* NameOf(const char* const (&names)[N], int32_t value)
{
    // The sign is tested before the cast, since a negative number would turn into a huge index.
    // With the three font sizes, 2 gives the last name and 3 gives the question mark.
    return value >= 0 && size_t(value) < N ? names[value] : "?";
}

// Kinds count from 1, so a placeholder fills index 0. In this list and those below, the position
// is the number stored in the file; moving an entry would mislabel existing settings.
const char* const kKindNames[] = {"?", "일정", "날씨", "개인정보", "바로가기", "알람"};
const char* const kTapTargets[] = {"알람 실행", "일정[목록]", "일정[일]", "일정[주]", "일정[월]", "작업", "연락처"};
const char* const kFontSizes[] = {"작게", "보통", "크게"};
const char* const kAptRanges[] = {"현재 이후 처음 일정", "오늘(현재 시각부터)", "2일간", "3일간", "1주간"};
const char* const kAnniRanges[] = {"오늘", "1주 전 표시", "2주 전 표시", "한달 전 표시"};
const char* const kPeriods[] = {"안함", "1시간마다", "2시간마다", "3시간마다"};
// Day 0 is Sunday.
const char* const kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};

// Names the three known bits in a fixed order: 5 is 4 + 1 and gives "logo line, lunar date".
// Higher bits are not named, so 8 alone reads as "nothing"; the report prints the raw number
// beside the text.
std::string HeaderFlagsText(int32_t flags)
{
    std::string text;
    auto add = [&text](const char* word) { text += text.empty() ? word : std::string(", ") + word; };
    if (flags & 1)
        add("logo line");
    if (flags & 2)
        add("date");
    if (flags & 4)
        add("lunar date");
    return text.empty() ? "nothing" : text;
}

// -1000 is the mark for a missing temperature or rain value. Only the text report replaces it; the
// JSON report passes the number on.
std::string NoValue(int32_t value)
{
    return value == -1000 ? "--" : std::to_string(value);
}

// A text as a JSON string, for the owner text line of the text report.
std::string Quoted(std::u16string_view text)
{
    // JSON escapes keep the line breaks of the owner text from splitting the report line.
    return nlohmann::json(Utf8(text)).dump();
}

// Appends one block for each section to the caller's stream. Most choices are printed as the
// stored number followed by its name, so a number without a name can still be read from the
// report.
void TextSections(std::ostringstream& out, const EnvSettings& s)
{
    out << "Item list (top to bottom):\n";
    for (size_t i = 0; i < s.items.entries.size(); ++i) {
        const EnvItemEntry& e = s.items.entries[i];
        // An entry with a kind outside 1 to 5 is still listed, marked as skipped, so the positions
        // match those in the file.
        out << "  " << i + 1 << ". kind " << e.nKind << " " << NameOf(kKindNames, e.nKind)
            << (e.nKind < 1 || e.nKind > 5 ? " (skipped)" : "") << ", "
            << (e.bShown ? "shown" : "hidden") << "\n";
    }
    const EnvSchedule& c = s.schedule;
    out << "Schedule:\n"
        << "  header flags       " << c.dwHeaderFlags << " (" << HeaderFlagsText(c.dwHeaderFlags) << ")\n"
        << "  show task contents " << c.bShowTasks << "\n"
        << "  header tap target  " << c.nTapTarget << " " << NameOf(kTapTargets, c.nTapTarget) << "\n"
        << "  font size          " << c.nFontSize << " " << NameOf(kFontSizes, c.nFontSize) << "\n"
        << "  appointment range  " << c.nAptRange << " " << NameOf(kAptRanges, c.nAptRange) << "\n"
        << "  anniversary range  " << c.nAnniRange << " " << NameOf(kAnniRanges, c.nAnniRange) << "\n";
    const EnvWeather& w = s.weather;
    out << "Weather:\n"
        << "  region " << w.nRegion << " " << Utf8(RegionName(w.nRegion)) << "\n"
        << "  update period " << w.nPeriod << " " << NameOf(kPeriods, w.nPeriod) << "\n";
    for (size_t i = 0; i < w.days.size(); ++i) {
        const EnvWeatherDay& d = w.days[i];
        out << "  day " << i + 1 << ": " << d.nYear << "-" << d.nMonth << "-" << d.nDay << " ["
            << NameOf(kWeekdays, d.nWeekday) << "] type " << d.nType << ", low " << NoValue(d.nTempLow)
            << ", high " << NoValue(d.nTempHigh) << ", rain am " << NoValue(d.nRainAm) << " pm "
            << NoValue(d.nRainPm) << ", comment \"" << Utf8(FieldText(d.szComment)) << "\"\n";
    }
    const EnvOwner& o = s.owner;
    // The text needs at most 11 characters: 0x, eight digits and the terminator. Six digits is a
    // minimum width, so a value with higher bits set is printed in full.
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(o.crFrame));
    out << "Owner:\n"
        << "  no picture    " << o.bNoPicture << "\n"
        << "  picture size  " << o.nPictureSize << "%\n"
        << "  frame         " << o.bFrame << ", colour " << colour << "\n"
        << "  picture       \"" << Utf8(FieldText(o.szPicture)) << "\"\n"
        << "  position      " << o.bPictureLeft << " " << (o.bPictureLeft ? "좌측" : "우측") << "\n"
        << "  text          " << Quoted(FieldText(o.szText)) << "\n";
    // Only 0 and 1 have a meaning here; any other stored number gets the question mark.
    out << "Alarm:\n  lines " << s.alarm.bOneLine << " "
        << (s.alarm.bOneLine == 1 ? "한줄 보이기" : s.alarm.bOneLine == 0 ? "두줄 보이기" : "?") << "\n";
    const EnvShortcuts& k = s.shortcuts;
    out << "Shortcuts:\n"
        << "  icon size " << k.bSmallIcons << " " << (k.bSmallIcons ? "작은아이콘" : "큰아이콘")
        << ", two rows " << k.bTwoRows << ", in use " << k.nCount << "\n";
    for (int i = 0; i < k.nCount; ++i) {
        const EnvShortcut& slot = k.slots[size_t(i)];
        out << "  " << i + 1 << ". \"" << Utf8(FieldText(slot.szPath)) << "\" args \""
            << Utf8(FieldText(slot.szArgs)) << "\" icon \"" << Utf8(FieldText(slot.szIconFile))
            << "\" index " << slot.nIconIndex << "\n";
    }
}

// A decimal or 0x-hexadecimal 32-bit value; unsigned spellings up to 0xFFFFFFFF wrap.
bool ParseNumber(std::string_view text, int32_t& value)
{
    // strtoll needs a terminated string, which a string_view into a longer argument does not
    // promise.
    std::string s(text);
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    // The end pointer must have reached the terminator, which refuses 12x as well as text without
    // digits. The limits span both the signed and the unsigned 32-bit range.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > int64_t(UINT32_MAX))
        return false;
    // Going through uint32_t keeps the bit pattern: 0xFFFFFFFF becomes -1, while 5 and -1 stay as
    // they are.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// Points into the settings object given to the accessor, so it must not outlive that object. The
// capacity counts WCHAR units, not bytes.
struct TextSlot {
    WCHAR* field;
    size_t capacity;
};

// One settable field. A row has either a number accessor or a text accessor and leaves the other
// null; ApplySetting relies on this when it chooses how to read the value.
struct Field {
    const char* name;
    EnvSection section;
    // The accessors are lambdas without captures, so they fit plain function pointers and work on
    // whichever settings object is passed in.
    int32_t* (*number)(EnvSettings&);
    TextSlot (*text)(EnvSettings&);
    // Both limits are inclusive and stay 0 in text rows, where they are not used.
    int64_t low = 0;    // the range a number may take
    int64_t high = 0;
};

// The upper limit of the frame colour, and also the mark by which RangeText and ApplySetting
// recognise a colour row. Another field with this same limit would be treated as a colour.
constexpr int64_t kNoColour = 0xFFFFFF;

// The search stops at the first row with a matching name, so names must be unique. A row added
// here can be set and appears in the help without further code, as long as its limits describe its
// range.
const Field kFields[] = {
    {"schedule.headerFlags", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.dwHeaderFlags; }, nullptr, 0, 7},
    {"schedule.showTasks", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.bShowTasks; }, nullptr, 0, 1},
    {"schedule.tapTarget", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nTapTarget; }, nullptr, 0, 6},
    {"schedule.fontSize", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nFontSize; }, nullptr, 0, 2},
    {"schedule.aptRange", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nAptRange; }, nullptr, 0, 4},
    {"schedule.anniRange", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nAnniRange; }, nullptr, 0, 3},
    {"weather.region", EnvSection::Weather, [](EnvSettings& s) { return &s.weather.nRegion; }, nullptr, 1, 12},
    {"weather.period", EnvSection::Weather, [](EnvSettings& s) { return &s.weather.nPeriod; }, nullptr, 0, 3},
    {"owner.noPicture", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bNoPicture; }, nullptr, 0, 1},
    {"owner.pictureSize", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.nPictureSize; }, nullptr, 11, 100},
    {"owner.frame", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bFrame; }, nullptr, 0, 1},
    {"owner.frameColor", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.crFrame; }, nullptr, 0, kNoColour},
    {"owner.picture", EnvSection::Owner, nullptr,
     [](EnvSettings& s) { return TextSlot{s.owner.szPicture, kEnvPictureChars}; }},
    {"owner.pictureLeft", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bPictureLeft; }, nullptr, 0, 1},
    {"owner.text", EnvSection::Owner, nullptr,
     [](EnvSettings& s) { return TextSlot{s.owner.szText, kEnvOwnerTextChars}; }},
    {"alarm.oneLine", EnvSection::Alarm, [](EnvSettings& s) { return &s.alarm.bOneLine; }, nullptr, 0, 1},
    {"shortcuts.smallIcons", EnvSection::Shortcuts, [](EnvSettings& s) { return &s.shortcuts.bSmallIcons; }, nullptr, 0, 1},
    {"shortcuts.twoRows", EnvSection::Shortcuts, [](EnvSettings& s) { return &s.shortcuts.bTwoRows; }, nullptr, 0, 1},
};

// A region id is one of the region table's.
bool IsRegion(int32_t id)
{
    // Membership in the table decides, not the limits in the weather.region row of kFields.
    for (const EnvRegion& region : kEnvRegions)
        if (region.nId == id)
            return true;
    return false;
}

// Words the accepted range for error messages and the help, so its cases must match those of the
// check in ApplySetting. The region case is chosen by field name and lists the ids from the region
// table.
std::string RangeText(const Field& f)
{
    if (std::string_view(f.name) == "weather.region") {
        std::string ids;
        for (const EnvRegion& region : kEnvRegions)
            ids += (ids.empty() ? "" : ", ") + std::to_string(region.nId);
        return "a region id (" + ids + ")";
    }
    if (f.high == kNoColour)
        return "0 to 0xFFFFFF (0xBBGGRR)";
    return std::to_string(f.low) + " to " + std::to_string(f.high);
}

// "items.N.kind" and "items.N.shown" with N from 0 to 4.
int32_t* ItemField(EnvSettings& s, std::string_view name)
{
    // "items.N." is eight characters long, so the length test must come first for the index and
    // substr calls to stay inside the name. For items.2.kind the digit selects index 2, the third
    // entry from the top. An unknown member gives null, and ApplySetting goes on to the table.
    if (name.size() < 8 || name.substr(0, 6) != "items." || name[6] < '0' || name[6] > '4' || name[7] != '.')
        return nullptr;
    EnvItemEntry& entry = s.items.entries[size_t(name[6] - '0')];
    std::string_view member = name.substr(8);
    return member == "kind" ? &entry.nKind : member == "shown" ? &entry.bShown : nullptr;
}

// Line ends of owner text are CR LF in the file; a bare LF given on the command line becomes one.
std::u16string WithCrLf(std::u16string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The look back is at the input, not the output: an existing CR LF stays a single pair,
        // while two bare line feeds in a row become two pairs. A lone CR is left as it is.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

} // namespace

// The size is passed separately because decoded settings no longer show where the file ended; it
// is used only for the heading.
std::string SettingsText(const EnvSettings& s, size_t fileSize)
{
    std::ostringstream out;
    out << "VAro.dat, " << fileSize << " bytes (" << kEnvFileSize << " expected)"
        << (fileSize < kEnvFileSize ? "; fields past the end show their defaults" : "") << "\n";
    TextSections(out, s);
    return out.str();
}

std::string SettingsJson(const EnvSettings& s)
{
    using nlohmann::ordered_json;
    // ordered_json keeps keys in the order they are added, where the plain json type would sort
    // them by name.
    ordered_json items = ordered_json::array();
    // nlohmann reads a braced list made up only of name and value pairs as an object, so each push
    // adds one object to the array.
    for (const EnvItemEntry& e : s.items.entries)
        items.push_back({{"kind", e.nKind}, {"shown", e.bShown}});
    const EnvSchedule& c = s.schedule;
    ordered_json days = ordered_json::array();
    for (const EnvWeatherDay& d : s.weather.days)
        days.push_back({{"year", d.nYear}, {"month", d.nMonth}, {"day", d.nDay}, {"type", d.nType},
                        {"low", d.nTempLow}, {"high", d.nTempHigh}, {"rainAm", d.nRainAm}, {"rainPm", d.nRainPm},
                        {"comment", Utf8(FieldText(d.szComment))}, {"weekday", d.nWeekday}});
    const EnvOwner& o = s.owner;
    const EnvShortcuts& k = s.shortcuts;
    ordered_json shortcuts = ordered_json::array();
    // The loop stops at the end of the slot array even if the stored count is larger; the count
    // itself is reported unchanged.
    for (int i = 0; i < k.nCount && i < static_cast<int>(k.slots.size()); ++i) {
        const EnvShortcut& slot = k.slots[size_t(i)];
        shortcuts.push_back({{"path", Utf8(FieldText(slot.szPath))}, {"args", Utf8(FieldText(slot.szArgs))},
                             {"iconFile", Utf8(FieldText(slot.szIconFile))}, {"iconIndex", slot.nIconIndex}});
    }
    ordered_json report = {
        {"items", items},
        {"schedule", {{"headerFlags", c.dwHeaderFlags}, {"showTasks", c.bShowTasks}, {"tapTarget", c.nTapTarget},
                      {"fontSize", c.nFontSize}, {"aptRange", c.nAptRange}, {"anniRange", c.nAnniRange}}},
        {"weather", {{"region", s.weather.nRegion}, {"period", s.weather.nPeriod}, {"days", days}}},
        {"owner", {{"noPicture", o.bNoPicture}, {"pictureSize", o.nPictureSize}, {"frame", o.bFrame},
                   {"frameColor", o.crFrame}, {"picture", Utf8(FieldText(o.szPicture))},
                   {"pictureLeft", o.bPictureLeft}, {"text", Utf8(FieldText(o.szText))}}},
        {"alarm", {{"oneLine", s.alarm.bOneLine}}},
        {"shortcuts", {{"smallIcons", k.bSmallIcons}, {"twoRows", k.bTwoRows}, {"count", k.nCount}, {"items", shortcuts}}},
    };
    // Texts that are not valid UTF-8 (a cut surrogate pair) are replaced, never a thrown error.
    return report.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

// Writes to the settings only after the value has passed its check, so a failed assignment leaves
// them as they were. SECTION may already be set when a range error is returned, so it counts only
// on success. FAULT may be null; it tells a malformed or unknown name from a value out of range.
bool ApplySetting(EnvSettings& s, std::string_view assignment, EnvSection& section, std::string& error,
                  SettingFault* fault)
{
    auto fail = [&](SettingFault kind, std::string text) {
        if (fault)
            *fault = kind;
        error = std::move(text);
        return false;
    };
    // The first equals sign splits the assignment, so a text value may contain more of them:
    // owner.text=a=b sets the text a=b.
    size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
        return fail(SettingFault::Usage, "expected FIELD=VALUE: " + std::string(assignment));
    std::string_view name = assignment.substr(0, equals);
    std::string_view value = assignment.substr(equals + 1);
    if (int32_t* item = ItemField(s, name)) {
        section = EnvSection::ItemList;
        // ItemField accepts just two member names, so checking for one ending is enough to tell
        // which limits apply: 1 to 5 for a kind, 0 to 1 for shown.
        bool kind = name.substr(name.size() - 4) == "kind";
        int32_t number = 0;
        if (!ParseNumber(value, number) || number < (kind ? 1 : 0) || number > (kind ? 5 : 1))
            return fail(SettingFault::Range, std::string(name) + " takes " + (kind ? "1 to 5" : "0 to 1") +
                                                 ", not " + std::string(value));
        *item = number;
        return true;
    }
    for (const Field& f : kFields) {
        if (name != f.name)
            continue;
        section = f.section;
        // Text rows have to leave the loop here, because their number accessor is null.
        if (f.text) {
            TextSlot slot = f.text(s);
            std::u16string text = Utf8ToWide(value);
            // The picture path lies in the same section as the owner text, so the capacity tells
            // the two apart; this works only while their capacities differ. Line ends are
            // converted before the copy, so the added CR characters count towards the field's
            // capacity.
            CopyFieldText(slot.field, slot.capacity, f.section == EnvSection::Owner &&
                          slot.capacity == kEnvOwnerTextChars ? WithCrLf(text) : text);
            return true;
        }
        int32_t number = 0;
        bool parsed = ParseNumber(value, number);
        // Three checks are possible: the region table, the colour limit compared as unsigned, or
        // the row's own limits. As a colour, -1 becomes 0xFFFFFFFF and is refused. For
        // schedule.showTasks, 4294967295 has been parsed to -1, which is below the lower limit 0.
        bool inRange = std::string_view(f.name) == "weather.region"
                           ? IsRegion(number)
                           : f.high == kNoColour ? static_cast<uint32_t>(number) <= kNoColour
                                                 : number >= f.low && number <= f.high;
        // After a failed parse the number is still 0, which lies in the range of many fields, so
        // the parse result has to be tested as well.
        if (!parsed || !inRange)
            return fail(SettingFault::Range, std::string(f.name) + " takes " + RangeText(f) + ", not " +
                                                 std::string(value));
        *f.number(s) = number;
        return true;
    }
    return fail(SettingFault::Usage, "unknown field: " + std::string(name));
}

std::string SettingNames()
{
    // The item names are built from an index and are not in kFields, so this line is written by
    // hand. Its ranges repeat those in ItemField and ApplySetting and must be changed together
    // with them.
    std::string names = "  items.N.kind (1 to 5), items.N.shown (0 to 1); N = 0..4, top to bottom\n";
    for (const Field& f : kFields)
        names += std::string("  ") + f.name + (f.text ? " (text)" : " (" + RangeText(f) + ")") + "\n";
    return names;
}
