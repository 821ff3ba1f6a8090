// Chimewell's command line and the "NALM" bytes it publishes.
#include <gtest/gtest.h>

#include "tools/stand-ins/next_alarms.h"

namespace {

// Checks the alarm encoder against exact bytes and offsets, and the command line reader against
// accepted and rejected lines. Both are called directly, without a device or registry.
TEST(NextAlarms, EncodesOneAlarmByteForByte)
{
    NextAlarm meeting {u"회의", 2004, 6, 4, 12, 5};
    // 회 U+D68C, 의 U+C758; 2004 = 0x07D4.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 4, 0, 0, 0, 0x8C, 0xD6, 0x58, 0xC7,
                                           0xD4, 0x07, 6, 0, 4, 0, 12, 0, 5, 0};
    EXPECT_EQ(expected, EncodeNextAlarms({meeting}));
}

TEST(NextAlarms, SecondAlarmFollowsTheFirstAndAThirdIsLeftOut)
{
    std::vector<uint8_t> bytes = EncodeNextAlarms({{u"a", 2004, 1, 2, 3, 4}, {u"bc", 2005, 5, 6, 7, 8}, {u"d", 1, 1, 1, 1, 1}});
    // In order: count, first length, name "a", five numbers, second length, name "bc", five
    // numbers, 38 bytes in all. A third alarm would make it longer.
    ASSERT_EQ(4u + 4 + 2 + 10 + 4 + 4 + 10, bytes.size());
    EXPECT_EQ(2, bytes[0]);
    EXPECT_EQ(4, bytes[20]);                     // len2 at 18 + len1 (2)
    EXPECT_EQ('b', bytes[24]);
    EXPECT_EQ(0xD5, bytes[28]);                  // 2005 = 0x07D5
}

TEST(NextAlarms, ReadsTheCommandLine)
{
    // -1 stands for nullopt, kept apart from 0, the valid empty list of -clear. The line with a
    // space in place of T fails on its word count, four, before any date is read.
    struct Case { std::u16string line; int alarms; };
    const Case cases[] = {
        {u"-set 회의 2004-06-04T12:05", 1},
        {u"-set 회의 2004-06-04T12:05 점심 2004-06-05T00:30", 2},
        {u"-clear", 0},
        {u"-set 회의 2004-13-04T12:05", -1},
        {u"-set 회의 2004-06-04 12:05", -1},
        {u"-set 회의", -1},
        {u"", -1},
        {u"-show", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alarms);
        std::optional<std::vector<NextAlarm>> alarms = ParseChimewellCommand(c.line);
        if (c.alarms < 0) {
            EXPECT_FALSE(alarms);
            continue;
        }
        ASSERT_TRUE(alarms);
        EXPECT_EQ(static_cast<size_t>(c.alarms), alarms->size());
    }
    std::optional<std::vector<NextAlarm>> two = ParseChimewellCommand(u"-set 회의 2004-06-04T12:05 점심 2004-06-05T00:30");
    ASSERT_TRUE(two);
    EXPECT_EQ(u"점심", (*two)[1].name);
    EXPECT_EQ(30, (*two)[1].minute);
    // Midnight must read as hour 0, and the second pair must not take over the first one's 12:05.
    EXPECT_EQ(0, (*two)[1].hour);
}

} // namespace
