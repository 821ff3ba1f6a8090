// OLE automation dates against the calendar, both ways, the "no date" and the negative days.
#include "device/com/variant_time.h"

#include <gtest/gtest.h>

#include "device/com/bstr.h"

namespace {

TEST(VariantTime, ConvertsKnownDatesBothWays)
{
    struct Case { DATE date; WORD y, mo, d, h, mi, s, weekday; };
    // Whole numbers count days from 30 December 1899 and the fraction is the time of day. For
    // negative dates the fraction still runs forward: -1.25 is day -1, 29 December, plus a quarter
    // day, so 06:00. The rows include both ends of the range, and weekday 0 is Sunday.
    const Case cases[] = {
        {2.0, 1900, 1, 1, 0, 0, 0, 1},
        {38142.0, 2004, 6, 4, 0, 0, 0, 5},
        {38142.5, 2004, 6, 4, 12, 0, 0, 5},
        {38142.75, 2004, 6, 4, 18, 0, 0, 5},
        {kNoDate, 4501, 1, 1, 0, 0, 0, 6},   // a Saturday
        {0.0, 1899, 12, 30, 0, 0, 0, 6},
        {-1.25, 1899, 12, 29, 6, 0, 0, 5},
        {-657434.0, 100, 1, 1, 0, 0, 0, 5},
        {2958465.0, 9999, 12, 31, 0, 0, 0, 5},
        {38046.0, 2004, 2, 29, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        EXPECT_EQ(c.y, st.wYear);
        EXPECT_EQ(c.mo, st.wMonth);
        EXPECT_EQ(c.d, st.wDay);
        EXPECT_EQ(c.h, st.wHour);
        EXPECT_EQ(c.mi, st.wMinute);
        EXPECT_EQ(c.s, st.wSecond);
        EXPECT_EQ(c.weekday, st.wDayOfWeek);
        DATE back = 0;
        // The same record goes back in, so each row must also survive the return trip.
        ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
        EXPECT_DOUBLE_EQ(c.date, back);
    }
}

TEST(VariantTime, RoundsToTheSecondAndRejectsWhatIsOutOfRange)
{
    SYSTEMTIME st{};
    // The time is 10:00:59.6; rounding up to 60 seconds must carry into the minute and give
    // 10:01:00.
    ASSERT_TRUE(VariantTimeToSystemTime(38142.0 + (10 * 3600 + 59.6) / 86400.0, &st));
    EXPECT_EQ(10, st.wHour);
    EXPECT_EQ(1, st.wMinute);
    EXPECT_EQ(0, st.wSecond);
    // Less than a thousandth of a second before midnight, so the carry has to reach the date.
    ASSERT_TRUE(VariantTimeToSystemTime(38142.99999999, &st));   // rounds into the next day
    EXPECT_EQ(5, st.wDay);
    EXPECT_EQ(0, st.wHour);

    // One day beyond each end of the range that the table above accepts.
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
    DATE d;
    // The third value is the weekday. The records fail in turn for 29 February in a common year,
    // month 13, hour 24, a year below 100 and minute 60.
    SYSTEMTIME bad[] = {{2003, 2, 0, 29, 0, 0, 0, 0}, {2004, 13, 0, 1, 0, 0, 0, 0}, {2004, 6, 0, 4, 24, 0, 0, 0},
                        {99, 1, 0, 1, 0, 0, 0, 0}, {2004, 6, 0, 4, 10, 60, 0, 0}};
    for (SYSTEMTIME& b : bad)
        EXPECT_FALSE(SystemTimeToVariantTime(&b, &d)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
}

TEST(Bstr, KeepsLengthAndTerminatorAndAcceptsNull)
{
    BSTR s = SysAllocString(u"회의실");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(3u, SysStringLen(s));
    // Each of the three syllables is one UTF-16 unit, so two bytes apiece, with the terminator
    // left out.
    EXPECT_EQ(6u, SysStringByteLen(s));
    EXPECT_EQ(0, s[3]);
    SysFreeString(s);
    BSTR partial = SysAllocStringLen(u"abcdef", 2);
    // The comparison reads up to a NUL, so it also shows that the shortened copy was terminated
    // after two characters.
    EXPECT_EQ(std::u16string(u"ab"), partial);
    SysFreeString(partial);
    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    SysFreeString(nullptr);
}

} // namespace
