// Byte layout of the settings file: the default image, short reads, text slots, the shortcut count.
#include "settings/envfile/env_layout.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "settings/envfile/env_regions.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the value low byte first, whatever the byte order of the host: 0xFF0000 becomes 00 00 FF
// 00. The vector is not grown, so all four bytes must already lie inside it.
void PutInt(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Two bytes per UTF-16 unit, low byte first, so u"-x" becomes 2D 00 78 00. No terminator is
// written; callers count on the zeros already in the buffer after the text.
void PutText(Bytes& bytes, size_t offset, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[offset + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[offset + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

// The default file written out by hand from the layout table, offset by offset.
Bytes HandMadeDefaultFile(uint32_t period)
{
    // The size is the sum of the sections: 9 header bytes, 60 of item list, 24 of schedule, 808 of
    // weather, 1300 of owner, 4 of alarm and 10332 of shortcuts. The zero fill stands for every
    // field not set below.
    Bytes b(12537, 0);
    // Five bytes without a terminator: the version number follows directly at offset 5, so the
    // integers in the file are not aligned to four bytes.
    std::memcpy(b.data(), "NLENV", 5);
    PutInt(b, 5, 1);
    const uint32_t kinds[5] = {3, 2, 4, 5, 1};
    // An item entry takes 12 bytes, three integers. The middle one stays 0, so the first entry
    // reads {3, 0, 1}.
    for (size_t i = 0; i < 5; ++i) {
        PutInt(b, 9 + 12 * i, kinds[i]);
        PutInt(b, 9 + 12 * i + 8, 1);
    }
    const uint32_t schedule[6] = {0, 1, 0, 1, 2, 2};
    for (size_t i = 0; i < 6; ++i)
        PutInt(b, 69 + 4 * i, schedule[i]);
    PutInt(b, 93, 1);
    PutInt(b, 97, period);
    PutInt(b, 901, 0);
    PutInt(b, 905, 100);
    PutInt(b, 909, 1);
    PutInt(b, 913, 0xFF0000);
    PutInt(b, 1173, 1);   // picture on the left, after the 256-byte path
    PutInt(b, 2201, 1);
    PutInt(b, 2205, 1);
    return b;
}

std::u16string Repeat(char16_t c, size_t n)
{
    return std::u16string(n, c);
}

TEST(EnvDefaultFile, IsByteExactForEachCreator)
{
    struct Case { EnvCreator creator; uint32_t period; };
    const Case cases[] = {{EnvCreator::SettingsProgram, 0}, {EnvCreator::TodayItem, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        Bytes image = DefaultEnvFileImage(c.creator);
        ASSERT_EQ(12537u, image.size());
        EXPECT_EQ(HandMadeDefaultFile(c.period), image);
        // Already covered by the comparison above, but it singles out the low byte of the period,
        // which tells the two creators' files apart.
        EXPECT_EQ(c.period, image[97]);
    }
}

TEST(EnvDefaultFile, DecodesToTheDefaults)
{
    Bytes image = DefaultEnvFileImage(EnvCreator::TodayItem);
    EXPECT_EQ(EnvHeader::Valid, CheckEnvHeader(image));
    EXPECT_EQ(DefaultSettings(EnvCreator::TodayItem), DecodeEnvFile(image));
}

TEST(EnvHeaderCheck, TellsMagicFromVersion)
{
    struct Case { const char* bytes; size_t size; EnvHeader expected; };
    // The size is given explicitly because the version bytes contain zeros, where a string length
    // would stop. With all five magic bytes present, a short version counts as BadVersion (7
    // bytes); a cut magic is BadMagic (3 bytes). The version ending in \x01 is 0x01000001, so the
    // high byte has to be compared too.
    const Case cases[] = {
        {"NLENV\x01\x00\x00\x00", 9, EnvHeader::Valid},
        {"NLENW\x01\x00\x00\x00", 9, EnvHeader::BadMagic},
        {"nlenv\x01\x00\x00\x00", 9, EnvHeader::BadMagic},
        {"NLENV\x02\x00\x00\x00", 9, EnvHeader::BadVersion},
        {"NLENV\x01\x00\x00\x01", 9, EnvHeader::BadVersion},
        {"NLENV\x01\x00", 7, EnvHeader::BadVersion},
        {"NLE", 3, EnvHeader::BadMagic},
        {"", 0, EnvHeader::BadMagic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes, c.size));
        EXPECT_EQ(c.expected, CheckEnvHeader({reinterpret_cast<const uint8_t*>(c.bytes), c.size}));
    }
}

// A file whose schedule section holds 5, 0, 3, 2, 4, 1, cut after LENGTH bytes.
TEST(EnvShortRead, ScheduleFieldsFallBackOneByOne)
{
    Bytes full = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // Each value differs from the fallback in the same position of {6, 1, 0, 1, 2, 2}, so every
    // result shows whether a field was read or defaulted. The fallback's leading 6 is not what the
    // default file holds there, which is 0.
    const uint32_t stored[6] = {5, 0, 3, 2, 4, 1};
    for (size_t i = 0; i < 6; ++i)
        PutInt(full, 69 + 4 * i, stored[i]);

    struct Case { size_t length; EnvSchedule expected; };
    // Lengths count from the start of the file and the section starts at 69. Length 85 leaves 16
    // bytes, four whole fields; 80 leaves 11, two whole fields and a partial third that is
    // dropped.
    const Case cases[] = {
        {69, {6, 1, 0, 1, 2, 2}},         // ends right after the item list
        {0, {6, 1, 0, 1, 2, 2}},          // empty file
        {72, {6, 1, 0, 1, 2, 2}},         // three bytes of the first field
        {73, {5, 1, 0, 1, 2, 2}},
        {80, {5, 0, 0, 1, 2, 2}},         // three bytes of the third field
        {85, {5, 0, 3, 2, 2, 2}},
        {92, {5, 0, 3, 2, 4, 2}},         // one byte short of the section's end
        {93, {5, 0, 3, 2, 4, 1}},         // exact end of the section
        {12537, {5, 0, 3, 2, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes cut(full.begin(), full.begin() + long(c.length));
        EXPECT_EQ(c.expected, DecodeEnvFile(cut).schedule);
    }
}

// Unlike the schedule, the item list is all or nothing. One byte short of 60, every kind goes back
// to its default while the other two numbers keep what the caller's list held; so the list passed
// in is input as well as output.
TEST(EnvShortRead, ShortItemListTakesDefaultKindsAndKeepsTheRest)
{
    Bytes file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    PutInt(file, 9, 1);   // first entry names the schedule

    EnvItemList held = DefaultItemList();
    // 77, 12 and the trailing 0 differ from the file's 0 and 1, so the checks can tell kept values
    // from values read.
    held.entries[0] = {4, 77, 0};
    held.entries[4] = {2, 12, 0};
    DecodeItemList(std::span(file).subspan(9, 59), held);
    EXPECT_EQ((EnvItemEntry{3, 77, 0}), held.entries[0]);
    EXPECT_EQ((EnvItemEntry{1, 12, 0}), held.entries[4]);

    DecodeItemList(std::span(file).subspan(9, 60), held);
    EXPECT_EQ((EnvItemEntry{1, 0, 1}), held.entries[0]);
    EXPECT_EQ((EnvItemEntry{1, 0, 1}), held.entries[4]);
}

TEST(EnvShortRead, WeatherAndOwnerFieldsFallBackOneByOne)
{
    Bytes file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    PutInt(file, 93, 9);
    PutInt(file, 101, 2004);              // first day's year
    PutText(file, 101 + 32, u"맑음");     // first day's comment
    PutInt(file, 901, 1);
    PutInt(file, 905, 50);

    // Region read, period cut: period 1 although the file says 0.
    EnvWeather w = DecodeWeather(std::span(file).subspan(93, 6));
    EXPECT_EQ(9, w.nRegion);
    EXPECT_EQ(1, w.nPeriod);
    // The first day's comment slot cut in the middle: the numbers stay, the comment is empty.
    w = DecodeWeather(std::span(file).subspan(93, 8 + 32 + 40));
    // The slot takes 64 bytes, of which 40 are here. The two characters lie entirely within those
    // 40, yet the comment comes back empty: a text slot is read whole or not at all.
    EXPECT_EQ(0, w.nPeriod);
    EXPECT_EQ(2004, w.days[0].nYear);
    EXPECT_EQ(u"", FieldText(w.days[0].szComment));
    // 96 bytes end exactly after the comment slot (32 of numbers plus 64), so the comment is read
    // and the weekday behind it falls back to 0.
    w = DecodeWeather(std::span(file).subspan(93, 8 + 96));
    EXPECT_EQ(u"맑음", FieldText(w.days[0].szComment));
    EXPECT_EQ(0, w.days[0].nWeekday);

    // Owner cut inside the picture path: the four numbers as stored, the rest default.
    EnvOwner o = DecodeOwner(std::span(file).subspan(901, 100));
    // 100 bytes hold the 16 bytes of numbers and 84 of the 256-byte path. The 1 and the 50 differ
    // from the default file's 0 and 100, which proves they were read.
    EXPECT_EQ(1, o.bNoPicture);
    EXPECT_EQ(50, o.nPictureSize);
    EXPECT_EQ(1, o.bFrame);
    EXPECT_EQ(0xFF0000, o.crFrame);
    EXPECT_EQ(1, o.bPictureLeft);
    EXPECT_EQ(DefaultAlarm(), DecodeAlarm({}));
    EXPECT_EQ(DefaultShortcuts(), DecodeShortcuts({}));
}

TEST(EnvShortcutSection, CountDecidesWhichSlotsAreRead)
{
    Bytes file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // Every slot gets leftover data, so a slot read beyond the count would show up as a non-empty
    // path.
    for (size_t i = 0; i < 20; ++i) {
        size_t slot = 2205 + 12 + 516 * i;
        PutText(file, slot, u"\\Windows\\stale.exe");
        PutInt(file, slot + 512, uint32_t(i));
    }
    struct Case { int32_t stored; int32_t count; };
    // The stored count is limited to 0 through 20: 21 becomes 20 and a negative number becomes 0.
    // It sits at 2213, the third integer of the section at 2205.
    const Case cases[] = {{3, 3}, {0, 0}, {20, 20}, {21, 20}, {-1, 0}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PutInt(file, 2213, uint32_t(c.stored));
        EnvShortcuts s = DecodeEnvFile(file).shortcuts;
        ASSERT_EQ(c.count, s.nCount);
        for (int i = 0; i < 20; ++i) {
            const EnvShortcut& slot = s.slots[size_t(i)];
            EXPECT_EQ(i < c.count ? u"\\Windows\\stale.exe" : u"", FieldText(slot.szPath)) << i;
            EXPECT_EQ(i < c.count ? i : 0, slot.nIconIndex) << i;
        }
    }
}

TEST(EnvShortcutSection, WritesLeadingFieldsAndSlotsInUseOnly)
{
    EnvShortcuts s = DefaultShortcuts();
    s.bSmallIcons = 0;
    s.bTwoRows = 1;
    s.nCount = 2;
    CopyFieldText(s.slots[1].szPath, u"\\Windows\\calc.exe");
    CopyFieldText(s.slots[1].szArgs, u"-x");
    s.slots[1].nIconIndex = -101;
    // Slot 5 lies beyond the count of 2, so its path must not reach the encoded bytes.
    CopyFieldText(s.slots[5].szPath, u"\\not\\in\\use.exe");

    Bytes bytes = EncodeShortcuts(s);
    ASSERT_EQ(12u + 2 * 516, bytes.size());
    // Slot 0 is empty but in use, so it still takes its 516 zero bytes and slot 1 starts at 528.
    // Within a slot the path is at 0, the arguments at 256 and the icon index at 512.
    Bytes expected(12 + 2 * 516, 0);
    PutInt(expected, 4, 1);
    PutInt(expected, 8, 2);
    PutText(expected, 12 + 516, u"\\Windows\\calc.exe");
    PutText(expected, 12 + 516 + 256, u"-x");
    PutInt(expected, 12 + 516 + 512, uint32_t(-101));
    EXPECT_EQ(expected, bytes);
    // The full form ignores the count: 12 + 20 * 516 = 10332.
    EXPECT_EQ(10332u, EncodeShortcutsInFull(s).size());
}

TEST(EnvTextSlot, CutsToCapacityMinusOneAndTerminates)
{
    EnvOwner owner = DefaultOwner();
    CopyFieldText(owner.szPicture, Repeat(u'가', 200));
    EXPECT_EQ(Repeat(u'가', 127), FieldText(owner.szPicture));
    EXPECT_EQ(u'\0', owner.szPicture[127]);

    Bytes bytes = EncodeOwner(owner);
    ASSERT_EQ(1300u, bytes.size());
    // The path starts at 16, so character 126, the last one kept, is at 268 and the terminator at
    // 270.
    EXPECT_EQ(0x00, bytes[16 + 2 * 126]);   // '가' is U+AC00: low byte 0x00, high byte 0xAC
    EXPECT_EQ(0xAC, bytes[16 + 2 * 126 + 1]);
    EXPECT_EQ(0, bytes[16 + 254]);
    EXPECT_EQ(0, bytes[16 + 255]);

    struct Case { size_t capacity; size_t given; size_t kept; };
    // Capacity includes the terminator, so a capacity of 1 keeps nothing. With {64, 0, 0} the last
    // unit must still become zero, although the text ends at the first.
    const Case cases[] = {{64, 63, 63}, {64, 64, 63}, {64, 0, 0}, {512, 600, 511}, {1, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Filled with '#' so that a zero in the last unit can only come from the copy.
        std::u16string field(c.capacity, u'#');
        CopyFieldText(field.data(), c.capacity, Repeat(u'a', c.given));
        EXPECT_EQ(c.kept, FieldText(field.data(), c.capacity).size());
        EXPECT_EQ(u'\0', field[c.capacity - 1]);
    }
}

TEST(EnvTextSlot, ReadStopsAtTerminatorOrSlotEnd)
{
    Bytes owner(1300, 0);
    for (size_t i = 0; i < 256; ++i)
        owner[16 + i] = 'A';   // no terminator in the whole picture slot: U+4141 × 128
    PutText(owner, 276, u"A");         // owner text: "A", a terminator, then bytes after it
    // These land on characters 2 to 4 of the slot, behind the terminator. Decoding must drop them,
    // which the check of szText[2] confirms.
    PutText(owner, 276 + 4, u"zzz");
    EnvOwner o = DecodeOwner(owner);
    EXPECT_EQ(Repeat(u'\x4141', 127), FieldText(o.szPicture));
    EXPECT_EQ(u'\0', o.szPicture[127]);
    EXPECT_EQ(u"A", FieldText(o.szText));
    EXPECT_EQ(u'\0', o.szText[2]);
}

TEST(EnvWeatherRecord, CommentKeepsThirtyCharacters)
{
    EnvWeatherDay day{};
    // The limit is 30 characters, fewer than the 32 units the 64-byte slot has room for.
    SetWeatherComment(day, Repeat(u'비', 40));
    EXPECT_EQ(Repeat(u'비', 30), FieldText(day.szComment));
    SetWeatherComment(day, u"흐림");
    EXPECT_EQ(u"흐림", FieldText(day.szComment));
}

TEST(EnvSections, RoundTripThroughTheirBytes)
{
    EnvSettings s = DefaultSettings(EnvCreator::SettingsProgram);
    // Kind 7 is outside the 1 to 5 of the default list; it has to come back unchanged, as decoding
    // does not correct kinds.
    s.items.entries[2] = {7, 0, 0};
    s.schedule = {7, 0, 6, 2, 4, 3};
    s.weather.nRegion = 12;
    s.weather.nPeriod = 3;
    s.weather.days[7] = {2004, 6, 11, 12, -1000, 31, 60, -1000, {}, 5};
    SetWeatherComment(s.weather.days[7], u"오후 한때 비");
    s.owner = {1, 11, 0, 0x00FF00, {}, 0, {}};
    CopyFieldText(s.owner.szText, u"홍길동\r\n010-1234-5678");
    s.alarm.bOneLine = 0;
    // With all 20 slots in use the encoded section reaches the end of the file, 2205 + 10332 =
    // 12537. A smaller count would leave the later slots as the default image has them.
    s.shortcuts.nCount = 20;
    CopyFieldText(s.shortcuts.slots[19].szIconFile, u"\\Windows\\icons.dll");

    Bytes file = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    // Overwrites in place and never grows the file, so offset plus section size must stay within
    // the image.
    auto place = [&file](size_t offset, const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    };
    place(9, EncodeItemList(s.items));
    place(69, EncodeSchedule(s.schedule));
    place(93, EncodeWeather(s.weather));
    place(901, EncodeOwner(s.owner));
    place(2201, EncodeAlarm(s.alarm));
    place(2205, EncodeShortcuts(s.shortcuts));
    ASSERT_EQ(12537u, file.size());
    EXPECT_EQ(s, DecodeEnvFile(file));
}

TEST(EnvOwnerPicture, SizeOutsideElevenToHundredIsHundred)
{
    struct Case { int32_t stored, used; };
    // An outside value is not moved to the nearest limit: 10 gives 100, not 11.
    const Case cases[] = {{11, 11}, {100, 100}, {55, 55}, {10, 100}, {101, 100}, {0, 100}, {-5, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(c.used, EffectivePictureSize(c.stored)) << c.stored;
}

TEST(EnvRegionTable, NamesIdsAndFallsBackToKorea)
{
    EXPECT_EQ(u"서울", RegionName(1));
    EXPECT_EQ(u"제주", RegionName(7));
    EXPECT_EQ(u"울산", RegionName(11));
    EXPECT_EQ(u"한국", RegionName(13));
    EXPECT_EQ(u"한국", RegionName(0));
    // The table is in the order offered, not by id: index 1 holds id 6 and index 11 holds id 7. An
    // id must therefore not be used as an index.
    EXPECT_EQ(6, kEnvRegions[1].nId);   // offered second: 부산
    EXPECT_EQ(7, kEnvRegions[11].nId);
}

} // namespace
