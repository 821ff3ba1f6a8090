// The tool's argument parsers.
#include "tools/noonlit-device/device_args.h"

#include <gtest/gtest.h>

#include "device/reg/registry.h"

namespace {

// Feeds the argument parsers accepted spellings and near misses, comparing exact fields and bytes;
// no device is needed, since the parsers work on text alone.
TEST(DeviceArgs, ParsesLocalTimes)
{
    std::optional<SYSTEMTIME> t = ParseLocalTime("2004-06-04T10:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(2004, t->wYear);
    EXPECT_EQ(6, t->wMonth);
    EXPECT_EQ(4, t->wDay);
    EXPECT_EQ(10, t->wHour);
    EXPECT_EQ(0, t->wMinute);
    EXPECT_EQ(30, ParseLocalTime("2004-06-04 10:00:30")->wSecond);
    // Each text breaks one rule: nothing at all, no time, a one-digit month, a letter in the
    // minutes, a one-digit second.
    for (const char* bad : {"", "2004-06-04", "2004-6-04T10:00", "2004-06-04T10:0x", "2004-06-04T10:00:3"})
        EXPECT_FALSE(ParseLocalTime(bad)) << bad;
}

TEST(DeviceArgs, ParsesNumbersAndRegistryPaths)
{
    EXPECT_EQ(std::optional<int64_t>(-42), ParseNumber("-42"));
    EXPECT_EQ(std::optional<int64_t>(255), ParseNumber("0xff"));
    // A number with a tail is refused whole, not read as 12.
    EXPECT_FALSE(ParseNumber("12a"));
    EXPECT_FALSE(ParseNumber(""));
    std::optional<RegistryPath> path = ParseRegistryPath("hklm/Software\\Microsoft");
    ASSERT_TRUE(path);
    EXPECT_EQ(HKEY_LOCAL_MACHINE, path->root);
    EXPECT_EQ(u"Software\\Microsoft", path->subKey);
    EXPECT_EQ(HKEY_CURRENT_USER, ParseRegistryPath("HKEY_CURRENT_USER")->root);
    EXPECT_FALSE(ParseRegistryPath("HKXX\\Software"));
}

TEST(DeviceArgs, ParsesRegistryDataOfEachType)
{
    auto sz = ParseRegistryData("REG_SZ", {"가"});
    ASSERT_TRUE(sz);
    // The syllable is U+AC00, stored low byte first as 00 AC, then a two-byte terminator.
    EXPECT_EQ((std::vector<uint8_t> {0x00, 0xAC, 0, 0}), sz->bytes);
    auto dword = ParseRegistryData("dword", {"0x12345678"});
    ASSERT_TRUE(dword);
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), dword->type);
    EXPECT_EQ((std::vector<uint8_t> {0x78, 0x56, 0x34, 0x12}), dword->bytes);
    EXPECT_EQ((std::vector<uint8_t> {0x00, 0xFF, 0x10}), ParseRegistryData("binary", {"00,ff,10"})->bytes);
    // Each string has its own terminator and one more ends the list: 4 + 4 + 2 = 10 bytes.
    EXPECT_EQ((std::vector<uint8_t> {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}), ParseRegistryData("multi_sz", {"a", "b"})->bytes);
    EXPECT_FALSE(ParseRegistryData("binary", {"0f0"}));
    // This is 2 to the power 32, one more than a DWORD holds.
    EXPECT_FALSE(ParseRegistryData("dword", {"4294967296"}));
    EXPECT_FALSE(ParseRegistryData("REG_QWORD", {"1"}));
    // An empty string inside the list would read as its end.
    EXPECT_FALSE(ParseRegistryData("multi_sz", {"a", ""}));
}

} // namespace
