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

namespace {

std::string Utf8(std::u16string_view text)
{
    return WideToUtf8(text);
}

// The name of VALUE in a list of names indexed from 0; "?" outside it.
template<size_t N>
const char* NameOf(const char* const (&names)[N], int32_t value)
{
    // N comes from the array itself, so a longer list needs no change here. With the three font
    // sizes, 2 gives the last name and both 3 and -1 give "?".
    return value >= 0 && size_t(value) < N ? names[value] : "?";
}

// Indexed by the stored kind, which runs from 1 to 5, so slot 0 is only a filler. In this and the
// following lists the position is the stored value, so entries must not be reordered.
const char* const kKindNames[] = {"?", "일정", "날씨", "개인정보", "바로가기", "알람"};
const char* const kTapTargets[] = {"알람 실행", "일정[목록]", "일정[일]", "일정[주]", "일정[월]", "작업", "연락처"};
const char* const kFontSizes[] = {"작게", "보통", "크게"};
const char* const kAptRanges[] = {"현재 이후 처음 일정", "오늘(현재 시각부터)", "2일간", "3일간", "1주간"};
const char* const kAnniRanges[] = {"오늘", "1주 전 표시", "2주 전 표시", "한달 전 표시"};
const char* const kPeriods[] = {"안함", "1시간마다", "2시간마다", "3시간마다"};
const char* const kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};

// Turns the bit mask into words. For example, 5 is 1 + 4 and gives "logo line, lunar date". Bits
// above these three are not named, so 8 alone gives "nothing", though the report also prints the
// raw number.
std::string HeaderFlagsText(int32_t flags)
{
    std::string text;
    // Puts the comma before every word but the first, so no separator is left at the end.
    auto add = [&text](const char* word) { text += text.empty() ? word : std::string(", ") + word; };
    if (flags & 1)
        add("logo line");
    if (flags & 2)
        add("date");
    if (flags & 4)
        add("lunar date");
    return text.empty() ? "nothing" : text;
}

// In the weather days -1000 stands for a missing value. It is shown as "--", while a real -5 is
// printed as it is. The JSON report does not use this and keeps the raw -1000.
std::string NoValue(int32_t value)
{
    return value == -1000 ? "--" : std::to_string(value);
}

// Returns the text with its quotes, so callers must not add their own. It walks over UTF-8 bytes,
// and those of Korean letters pass unchanged, as JSON allows.
std::string JsonString(std::u16string_view text)
{
    std::string out = "\"";
    for (char c : Utf8(text)) {
        switch (c) {
        case '"':  out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: a byte such as 0xEC would be negative there,
            // hence below 0x20, and would be escaped by mistake.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void TextSections(std::ostringstream& out, const EnvSettings& s)
{
    out << "Item list (top to bottom):\n";
    // Positions are printed from 1, but set names them from 0: the line "1." here is items.0 on
    // the command line.
    for (size_t i = 0; i < s.items.entries.size(); ++i) {
        const EnvItemEntry& e = s.items.entries[i];
        // A kind outside 1 to 5 is marked as skipped. Kind 0 thus prints "0 ? (skipped)", and kind
        // 3 prints its name without the mark.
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
        // Only the temperatures and the rain values go through NoValue; the date and the type are
        // printed as stored.
        const EnvWeatherDay& d = w.days[i];
        out << "  day " << i + 1 << ": " << d.nYear << "-" << d.nMonth << "-" << d.nDay << " ["
            << NameOf(kWeekdays, d.nWeekday) << "] type " << d.nType << ", low " << NoValue(d.nTempLow)
            << ", high " << NoValue(d.nTempHigh) << ", rain am " << NoValue(d.nRainAm) << " pm "
            << NoValue(d.nRainPm) << ", comment \"" << Utf8(FieldText(d.szComment)) << "\"\n";
    }
    // The owner text is printed through JsonString, so its line ends appear as \r\n and the report
    // keeps it on one line.
    const EnvOwner& o = s.owner;
    char colour[16];
    // At least six hex digits: 255 becomes 0x0000FF. The cast makes a negative value print as
    // eight digits, which with the prefix and the final zero is 11 characters and fits the buffer.
    std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(o.crFrame));
    out << "Owner:\n"
        << "  no picture    " << o.bNoPicture << "\n"
        << "  picture size  " << o.nPictureSize << "%\n"
        << "  frame         " << o.bFrame << ", colour " << colour << "\n"
        << "  picture       \"" << Utf8(FieldText(o.szPicture)) << "\"\n"
        << "  position      " << o.bPictureLeft << " " << (o.bPictureLeft ? "좌측" : "우측") << "\n"
        << "  text          " << JsonString(FieldText(o.szText)) << "\n";
    // Just 1 and 0 have a name here; another stored number, such as 2, shows "?" beside the raw
    // value.
    out << "Alarm:\n  lines " << s.alarm.bOneLine << " "
        << (s.alarm.bOneLine == 1 ? "한줄 보이기" : s.alarm.bOneLine == 0 ? "두줄 보이기" : "?") << "\n";
    const EnvShortcuts& k = s.shortcuts;
    out << "Shortcuts:\n"
        << "  icon size " << k.bSmallIcons << " " << (k.bSmallIcons ? "작은아이콘" : "큰아이콘")
        << ", two rows " << k.bTwoRows << ", in use " << k.nCount << "\n";
    // Runs over the slots in use and not over the whole array; a count of zero or less prints
    // none.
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
    // The view may end in the middle of a longer string, while strtoll needs a final zero, hence
    // the copy.
    std::string s(text);
    // Without this test an empty text would pass as 0, because strtoll would stop at once on the
    // final zero.
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    // The whole text must be used up, so "12x" fails. The accepted range is -2147483648 to
    // 4294967295, which covers signed and unsigned spellings.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > int64_t(UINT32_MAX))
        return false;
    // Going through uint32_t keeps the 32-bit pattern: 0xFFFFFFFF is 4294967295 and is stored as
    // -1. The target is written only here, so a rejected text leaves it unchanged; ApplySetting
    // relies on that when it passes the field itself.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

// Points into an EnvSettings object and owns nothing, so it is good only as long as that object
// lives. The capacity counts characters, not bytes.
struct TextSlot {
    WCHAR* field;
    size_t capacity;
};

// One row of the table of changeable fields. Exactly one of number and text must be set:
// ApplySetting uses text when it is there and otherwise calls number without a test.
struct Field {
    const char* name;
    EnvSection section;
    // Plain function pointers that find the field in the settings object given to them; lambdas
    // without captures convert to them.
    int32_t* (*number)(EnvSettings&);
    TextSlot (*text)(EnvSettings&);
};

// Both ApplySetting and SettingNames read this table, so a new row can be set and appears in the
// help at once. The section of a row must be the one that holds its field, because only that
// section is written back.
const Field kFields[] = {
    {"schedule.headerFlags", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.dwHeaderFlags; }, nullptr},
    {"schedule.showTasks", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.bShowTasks; }, nullptr},
    {"schedule.tapTarget", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nTapTarget; }, nullptr},
    {"schedule.fontSize", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nFontSize; }, nullptr},
    {"schedule.aptRange", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nAptRange; }, nullptr},
    {"schedule.anniRange", EnvSection::Schedule, [](EnvSettings& s) { return &s.schedule.nAnniRange; }, nullptr},
    {"weather.region", EnvSection::Weather, [](EnvSettings& s) { return &s.weather.nRegion; }, nullptr},
    {"weather.period", EnvSection::Weather, [](EnvSettings& s) { return &s.weather.nPeriod; }, nullptr},
    {"owner.noPicture", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bNoPicture; }, nullptr},
    {"owner.pictureSize", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.nPictureSize; }, nullptr},
    {"owner.frame", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bFrame; }, nullptr},
    {"owner.frameColor", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.crFrame; }, nullptr},
    {"owner.picture", EnvSection::Owner, nullptr,
     [](EnvSettings& s) { return TextSlot{s.owner.szPicture, kEnvPictureChars}; }},
    {"owner.pictureLeft", EnvSection::Owner, [](EnvSettings& s) { return &s.owner.bPictureLeft; }, nullptr},
    {"owner.text", EnvSection::Owner, nullptr,
     [](EnvSettings& s) { return TextSlot{s.owner.szText, kEnvOwnerTextChars}; }},
    {"alarm.oneLine", EnvSection::Alarm, [](EnvSettings& s) { return &s.alarm.bOneLine; }, nullptr},
    {"shortcuts.smallIcons", EnvSection::Shortcuts, [](EnvSettings& s) { return &s.shortcuts.bSmallIcons; }, nullptr},
    {"shortcuts.twoRows", EnvSection::Shortcuts, [](EnvSettings& s) { return &s.shortcuts.bTwoRows; }, nullptr},
};

// "items.N.kind" and "items.N.shown" with N from 0 to 4.
int32_t* ItemField(EnvSettings& s, std::string_view name)
{
    // "items.N." is eight characters long, so the size test makes name[6], name[7] and substr(8)
    // valid. "items.2.kind" selects entries[2]; "items.10.kind" is refused because name[7] is '0'
    // and not a dot.
    if (name.size() < 8 || name.substr(0, 6) != "items." || name[6] < '0' || name[6] > '4' || name[7] != '.')
        return nullptr;
    EnvItemEntry& entry = s.items.entries[size_t(name[6] - '0')];
    std::string_view member = name.substr(8);
    // Null also for an unknown or empty member, and ApplySetting then ends with "unknown field".
    return member == "kind" ? &entry.nKind : member == "shown" ? &entry.bShown : nullptr;
}

// Line ends of owner text are CR LF in the file; a bare LF given on the command line becomes one.
std::u16string WithCrLf(std::u16string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not in the output, so an existing CR LF is not doubled. "a\nb"
        // becomes "a\r\nb", "a\r\nb" stays the same, and two bare line feeds in a row become two
        // full pairs.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

} // namespace

// The decoded settings do not show how long the file was, so the size is passed in. The first line
// uses it to warn that some values below may be defaults and not file content.
std::string SettingsText(const EnvSettings& s, size_t fileSize)
{
    std::ostringstream out;
    out << "VAro.dat, " << fileSize << " bytes (" << kEnvFileSize << " expected)"
        << (fileSize < kEnvFileSize ? "; fields past the end show their defaults" : "") << "\n";
    TextSections(out, s);
    return out.str();
}

// Writes the stored numbers as they are, so switches appear as numbers and not as true or false.
// All text goes through JsonString; the numbers need no escaping.
std::string SettingsJson(const EnvSettings& s)
{
    std::ostringstream out;
    out << "{\n  \"items\": [";
    for (size_t i = 0; i < s.items.entries.size(); ++i) {
        const EnvItemEntry& e = s.items.entries[i];
        // The comma goes before each element but the first, since JSON allows none after the last.
        // The loops over days and shortcuts do the same.
        out << (i ? ", " : "") << "{\"kind\": " << e.nKind << ", \"shown\": " << e.bShown << "}";
    }
    const EnvSchedule& c = s.schedule;
    out << "],\n  \"schedule\": {\"headerFlags\": " << c.dwHeaderFlags << ", \"showTasks\": " << c.bShowTasks
        << ", \"tapTarget\": " << c.nTapTarget << ", \"fontSize\": " << c.nFontSize
        << ", \"aptRange\": " << c.nAptRange << ", \"anniRange\": " << c.nAnniRange << "},\n";
    out << "  \"weather\": {\"region\": " << s.weather.nRegion << ", \"period\": " << s.weather.nPeriod
        << ", \"days\": [";
    for (size_t i = 0; i < s.weather.days.size(); ++i) {
        const EnvWeatherDay& d = s.weather.days[i];
        out << (i ? ",\n    " : "\n    ") << "{\"year\": " << d.nYear << ", \"month\": " << d.nMonth
            << ", \"day\": " << d.nDay << ", \"type\": " << d.nType << ", \"low\": " << d.nTempLow
            << ", \"high\": " << d.nTempHigh << ", \"rainAm\": " << d.nRainAm << ", \"rainPm\": " << d.nRainPm
            << ", \"comment\": " << JsonString(FieldText(d.szComment)) << ", \"weekday\": " << d.nWeekday << "}";
    }
    const EnvOwner& o = s.owner;
    out << "]},\n  \"owner\": {\"noPicture\": " << o.bNoPicture << ", \"pictureSize\": " << o.nPictureSize
        << ", \"frame\": " << o.bFrame << ", \"frameColor\": " << o.crFrame
        << ", \"picture\": " << JsonString(FieldText(o.szPicture)) << ", \"pictureLeft\": " << o.bPictureLeft
        << ", \"text\": " << JsonString(FieldText(o.szText)) << "},\n";
    out << "  \"alarm\": {\"oneLine\": " << s.alarm.bOneLine << "},\n";
    const EnvShortcuts& k = s.shortcuts;
    out << "  \"shortcuts\": {\"smallIcons\": " << k.bSmallIcons << ", \"twoRows\": " << k.bTwoRows
        << ", \"count\": " << k.nCount << ", \"items\": [";
    // As in the text report, only the slots in use are listed, and an empty list still closes as a
    // valid array.
    for (int i = 0; i < k.nCount; ++i) {
        const EnvShortcut& slot = k.slots[size_t(i)];
        out << (i ? ",\n    " : "\n    ") << "{\"path\": " << JsonString(FieldText(slot.szPath))
            << ", \"args\": " << JsonString(FieldText(slot.szArgs))
            << ", \"iconFile\": " << JsonString(FieldText(slot.szIconFile))
            << ", \"iconIndex\": " << slot.nIconIndex << "}";
    }
    out << "]}\n}\n";
    return out.str();
}

// Changes at most one field. SECTION has a meaning only when the result is true, since it may also
// be set before a value is rejected.
bool ApplySetting(EnvSettings& s, std::string_view assignment, EnvSection& section, std::string& error)
{
    // Splits at the first equals sign, so the value may contain more: "owner.text=a=b" gives the
    // value "a=b". An empty value clears a text field but is an error for a number.
    size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        error = "expected FIELD=VALUE: " + std::string(assignment);
        return false;
    }
    std::string_view name = assignment.substr(0, equals);
    std::string_view value = assignment.substr(equals + 1);
    // Item names carry an index and so have no rows in kFields; they are tried first.
    if (int32_t* item = ItemField(s, name)) {
        section = EnvSection::ItemList;
        if (ParseNumber(value, *item))
            return true;
        error = "not a 32-bit number: " + std::string(value);
        return false;
    }
    for (const Field& f : kFields) {
        // The whole name must match exactly, including upper and lower case.
        if (name != f.name)
            continue;
        section = f.section;
        if (f.text) {
            TextSlot slot = f.text(s);
            std::u16string text = Utf8ToWide(value);
            // Only owner.text gets its line ends converted. It is told from owner.picture, the
            // other text field of that section, by its capacity, so the two capacities must stay
            // different. The conversion comes before the copy, so added CR characters count toward
            // the field's limit.
            CopyFieldText(slot.field, slot.capacity, f.section == EnvSection::Owner &&
                          slot.capacity == kEnvOwnerTextChars ? WithCrLf(text) : text);
            return true;
        }
        if (ParseNumber(value, *f.number(s)))
            return true;
        error = "not a 32-bit number: " + std::string(value);
        return false;
    }
    // Reached only when no name matched; a bad value for a known field has already returned above.
    error = "unknown field: " + std::string(name);
    return false;
}

std::string SettingNames()
{
    // This line is written by hand because ItemField, not the table, handles these names. Its
    // range must be kept in step with the digits accepted there.
    std::string names = "  items.N.kind, items.N.shown (N = 0..4, top to bottom)\n";
    for (const Field& f : kFields)
        names += std::string("  ") + f.name + (f.text ? " (text)" : "") + "\n";
    return names;
}
