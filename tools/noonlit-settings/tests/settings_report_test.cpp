// The JSON and text reports of a settings file, and the fields that `set` changes.
#include "tools/noonlit-settings/settings_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Pins the JSON of the default today image. Both sides are parsed before they are compared, so key
// order and spacing do not matter here, only the values.
TEST(SettingsJson, DefaultTodayFileReadsAsTheTodayItemReadsIt)
{
    const nlohmann::json json =
        nlohmann::json::parse(SettingsJson(DecodeEnvFile(DefaultEnvFileImage(EnvCreator::TodayItem))));
    EXPECT_EQ(nlohmann::json::parse(R"([{"kind": 3, "shown": 1}, {"kind": 2, "shown": 1}, {"kind": 4, "shown": 1},
                                        {"kind": 5, "shown": 1}, {"kind": 1, "shown": 1}])"),
              json["items"]);
    EXPECT_EQ(nlohmann::json::parse(R"({"headerFlags": 0, "showTasks": 1, "tapTarget": 0, "fontSize": 1,
                                        "aptRange": 2, "anniRange": 2})"),
              json["schedule"]);
    EXPECT_EQ(1, json["weather"]["region"]);
    EXPECT_EQ(1, json["weather"]["period"]);
    ASSERT_EQ(8u, json["weather"]["days"].size());
    EXPECT_EQ(nlohmann::json::parse(R"({"year": 0, "month": 0, "day": 0, "type": 0, "low": 0, "high": 0,
                                        "rainAm": 0, "rainPm": 0, "comment": "", "weekday": 0})"),
              json["weather"]["days"][7]);
    // 16711680 is 0xFF0000. ApplySetting takes this field as 0xBBGGRR, so the default frame is
    // full blue, not red.
    EXPECT_EQ(nlohmann::json::parse(R"({"noPicture": 0, "pictureSize": 100, "frame": 1, "frameColor": 16711680,
                                        "picture": "", "pictureLeft": 1, "text": ""})"),
              json["owner"]);
    EXPECT_EQ(1, json["alarm"]["oneLine"]);
    EXPECT_EQ(nlohmann::json::parse(R"({"smallIcons": 1, "twoRows": 0, "count": 0, "items": []})"),
              json["shortcuts"]);
}

TEST(SettingsJson, ShortFileShowsShortReadDefaultsAndEscapesText)
{
    std::vector<uint8_t> file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // The list ends at byte 69: 9 bytes in front of it, then five entries of 12 bytes each.
    // Nothing is left to decode after that, so the other sections take the short-read defaults.
    file.resize(69);   // ends after the item list
    EnvSettings s = DecodeEnvFile(file);
    CopyFieldText(s.owner.szText, u"홍길동\r\n\"집\" \\\t");
    CopyFieldText(s.shortcuts.slots[0].szPath, u"\\Windows\\calc.exe");
    s.shortcuts.nCount = 1;
    const std::string text = SettingsJson(s);
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(6, json["schedule"]["headerFlags"]);
    // DefaultSettings for the settings program gives period 0, as the text report below shows, so
    // a 1 here comes from the short-read defaults.
    EXPECT_EQ(1, json["weather"]["period"]);
    EXPECT_EQ("홍길동\r\n\"집\" \\\t", json["owner"]["text"]);
    EXPECT_EQ("\\Windows\\calc.exe", json["shortcuts"]["items"][0]["path"]);
    // A parsed value cannot show how it was written. The raw text is searched too, which holds the
    // writer to short escapes, unescaped Hangul and one space after the colon.
    EXPECT_NE(std::string::npos, text.find(R"("text": "홍길동\r\n\"집\" \\\t")"));
}

TEST(SettingsText, NamesTheValuesAndListsShortcutsInUse)
{
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    // Kind 9 is outside the 1 to 5 that ApplySetting takes, but a decoded entry can hold it. The
    // report has to print the number and mark the entry as skipped.
    s.items.entries[1].nKind = 9;
    s.weather.nRegion = 7;
    // In order: year, month, day, type, low, high, morning rain, afternoon rain, comment, weekday.
    // Low -1000 means no value and prints as --. Weekday 5 prints as 금, as Sunday is 0.
    s.weather.days[0] = {2004, 6, 4, 3, -1000, 27, 20, 60, {}, 5};
    SetWeatherComment(s.weather.days[0], u"맑음");
    s.shortcuts.nCount = 1;
    CopyFieldText(s.shortcuts.slots[0].szPath, u"\\Windows\\calc.exe");
    // A path left in a slot past nCount must stay out of the report: with nCount 1 only slot 0 is
    // listed.
    CopyFieldText(s.shortcuts.slots[1].szPath, u"\\stale.exe");
    const std::string text = SettingsText(s, 12537);
    for (const char* part : {"1. kind 3 개인정보, shown", "2. kind 9 ? (skipped), shown", "region 7 제주",
                             "update period 0 안함", "day 1: 2004-6-4 [금] type 3, low --, high 27",
                             "comment \"맑음\"", "appointment range  2 2일간", "in use 1",
                             "1. \"\\Windows\\calc.exe\""})
        EXPECT_NE(std::string::npos, text.find(part)) << part << "\nin\n" << text;
    EXPECT_EQ(std::string::npos, text.find("stale"));
}

TEST(ApplySetting, ChangesPlainFieldsAndNamesTheirSection)
{
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    struct Case { const char* assignment; EnvSection section; };
    // The cases run in order on one settings object, so the checks after the loop see their
    // combined effect. Numbers may be hex (0xC is 12), and an empty value is valid for a text
    // field although a number field refuses it.
    const Case cases[] = {
        {"schedule.fontSize=2", EnvSection::Schedule},
        {"weather.region=0xC", EnvSection::Weather},
        {"owner.frameColor=0x00FF00", EnvSection::Owner},
        {"owner.text=첫줄\n둘째줄", EnvSection::Owner},
        {"alarm.oneLine=0", EnvSection::Alarm},
        {"shortcuts.twoRows=1", EnvSection::Shortcuts},
        {"items.4.shown=0", EnvSection::ItemList},
        {"items.0.kind=2", EnvSection::ItemList},
        {"owner.picture=", EnvSection::Owner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        EnvSection section{};
        std::string error;
        ASSERT_TRUE(ApplySetting(s, c.assignment, section, error)) << error;
        EXPECT_EQ(c.section, section);
    }
    EXPECT_EQ(2, s.schedule.nFontSize);
    EXPECT_EQ(12, s.weather.nRegion);
    EXPECT_EQ(0x00FF00, s.owner.crFrame);
    // The assignment holds a lone LF, which is stored as CR LF.
    EXPECT_EQ(u"첫줄\r\n둘째줄", FieldText(s.owner.szText));
    EXPECT_EQ(0, s.alarm.bOneLine);
    EXPECT_EQ((EnvItemEntry{1, 0, 0}), s.items.entries[4]);
    EXPECT_EQ(2, s.items.entries[0].nKind);
}

TEST(ApplySetting, RefusesUnknownFieldsAndBadNumbers)
{
    const EnvSettings before = DefaultSettings(EnvCreator::SettingsProgram);
    // 4294967296 is 2 to the power of 32 and would become 0, a legal value, if it were cut to 32
    // bits, so overflow has to be caught. Entries run from 0 to 4, which makes items.5 unknown.
    for (const char* bad : {"schedule.fontSize", "schedule.size=1", "schedule.fontSize=", "schedule.fontSize=2x",
                            "alarm.oneLine=4294967296", "items.5.shown=1", "items.0.height=3",
                            "shortcuts.count=3", "weather.days=1"}) {
        SCOPED_TRACE(bad);
        EnvSettings s = before;
        EnvSection section{};
        std::string error;
        EXPECT_FALSE(ApplySetting(s, bad, section, error));
        EXPECT_FALSE(error.empty());
        // A refusal must leave the whole object as it was, not just the named field, so each round
        // starts from a fresh copy.
        EXPECT_EQ(before, s);
    }
}

TEST(ApplySetting, RefusesValuesOutsideTheirFieldsRangeNamingFieldAndRange)
{
    const EnvSettings before = DefaultSettings(EnvCreator::SettingsProgram);
    struct Case { const char* assignment; const char* named; };
    // Each value lies one step outside its range, so a limit that is off by one shows up: font
    // size ends at 2 and 3 is tried, picture size starts at 11 and 10 is tried.
    const Case cases[] = {
        {"schedule.fontSize=3", "schedule.fontSize takes 0 to 2, not 3"},
        {"schedule.fontSize=-1", "schedule.fontSize takes 0 to 2"},
        {"schedule.aptRange=5", "0 to 4"},
        {"schedule.anniRange=4", "0 to 3"},
        {"schedule.tapTarget=7", "0 to 6"},
        {"schedule.headerFlags=8", "0 to 7"},
        {"weather.region=13", "weather.region takes a region id (1, 6, 5, 3, 2, 11, 4, 8, 9, 10, 12, 7)"},
        {"weather.region=0", "region id"},
        {"weather.period=4", "0 to 3"},
        {"owner.pictureSize=10", "11 to 100"},
        {"owner.frameColor=0x1000000", "0xBBGGRR"},
        {"items.0.kind=0", "items.0.kind takes 1 to 5, not 0"},
        {"items.3.kind=6", "1 to 5"},
        {"items.1.shown=2", "0 to 1"},
        {"alarm.oneLine=2", "0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        EnvSettings s = before;
        EnvSection section{};
        std::string error;
        // Starts as the other value, so the check for Range passes only if ApplySetting wrote the
        // fault itself.
        SettingFault fault = SettingFault::Usage;
        EXPECT_FALSE(ApplySetting(s, c.assignment, section, error, &fault));
        EXPECT_NE(std::string::npos, error.find(c.named)) << error;
        EXPECT_EQ(SettingFault::Range, fault);
        EXPECT_EQ(before, s);
    }
}

TEST(ApplySetting, CutsTextToItsField)
{
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    EnvSection section{};
    std::string error;
    // Text that is too long is cut and accepted, unlike a number out of range: 200 characters go
    // in and 127 stay.
    ASSERT_TRUE(ApplySetting(s, "owner.picture=" + std::string(200, 'p'), section, error));
    EXPECT_EQ(std::u16string(127, u'p'), FieldText(s.owner.szPicture));
}

} // namespace
