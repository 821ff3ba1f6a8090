// The wsprintf-style formatter: conversions, flags, width, precision, the platform's length limit.
#include "device/base/wide_format.h"

#include <gtest/gtest.h>

#include "device/base/wstring.h"

namespace {

// Compares formatted text with exact expected strings, one group of conversions per test. Most
// cases call WideFormat, which returns the whole text; the last one calls wsprintfW to check the
// cut and the returned length.
TEST(WideFormat, FormatsIntegersWithFlagsWidthAndPrecision)
{
    EXPECT_EQ(u"2004년 6월 4일[금]", WideFormat(u"%d년 %d월 %d일[%s]", 2004, 6, 4, u"금"));
    EXPECT_EQ(u"06:05", WideFormat(u"%02d:%.2d", 6, 5));
    // Zero padding goes between the sign and the digits: -42 in width 5 is -0042.
    EXPECT_EQ(u"[  -42][-42  ][-0042]", WideFormat(u"[%5d][%-5d][%05d]", -42, -42, -42));
    // Precision 3 makes 007, then the width adds two spaces.
    EXPECT_EQ(u"[  007]", WideFormat(u"[%5.3d]", 7));
    EXPECT_EQ(u"4294967295 ff FF 0x1f", WideFormat(u"%u %x %X %#x", -1, 255, 255, 31));
    // 'h' keeps the low 16 bits, so -1 prints as 65535.
    EXPECT_EQ(u"-2147483648 -1 65535", WideFormat(u"%i %ld %hu", INT32_MIN, static_cast<LONG>(-1), -1));
    EXPECT_EQ(u"12345678901", WideFormat(u"%I64d", 12345678901LL));
    EXPECT_EQ(u"+5 100%", WideFormat(u"%+d %d%%", 5, 100));
}

TEST(WideFormat, FormatsStringsAndCharacters)
{
    // Width and precision count UTF-16 units, so each syllable counts as one.
    EXPECT_EQ(u"[  날씨][날씨  ][날]", WideFormat(u"[%4s][%-4s][%.1s]", u"날씨", u"날씨", u"날씨"));
    EXPECT_EQ(u"(null) ascii narrow", WideFormat(u"%s %hs %S", static_cast<const WCHAR*>(nullptr), "ascii", "narrow"));
    EXPECT_EQ(u"[월] [  x]", WideFormat(u"[%c] [%3c]", u'월', u'x'));
}

TEST(WideFormat, FormatsFloatsWithPrecision)
{
    EXPECT_EQ(u"12.35 MB", WideFormat(u"%.2f MB", 12.345678));
    EXPECT_EQ(u"3.000000", WideFormat(u"%f", 3.0));
    EXPECT_EQ(u"[ 0.5][0001.0][-2]", WideFormat(u"[%4.1f][%06.1f][%.0f]", 0.5, 1.0, -2.0));
}

TEST(WideFormat, UnknownConversionPrintsItsCharacter)
{
    EXPECT_EQ(u"aqb", WideFormat(u"a%qb"));
    EXPECT_EQ(u"end", WideFormat(u"end%"));
}

TEST(WideFormat, WsprintfStopsAtPlatformLimit)
{
    std::u16string longText(2000, u'가');
    std::vector<WCHAR> buffer(2100, u'#');
    // 1023 units and the terminator fill the limit; the marker at index 1024 shows that nothing is
    // written beyond it.
    EXPECT_EQ(1023, wsprintfW(buffer.data(), u"%s", longText.c_str()));
    EXPECT_EQ(u'\0', buffer[1023]);
    EXPECT_EQ(u'#', buffer[1024]);
    EXPECT_EQ(7, wsprintfW(buffer.data(), u"%d개 %s", 3, u"일정이다"));
    EXPECT_EQ(std::u16string(u"3개 일정이다"), buffer.data());
}

} // namespace
