// The library's local-time conversion over the Korean zone and a zone with daylight saving.
#include <gtest/gtest.h>

#include "pim/calendar/local_time.h"

namespace {

std::string Show(const LocalTime& t)
{
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
             t.minute, t.second);
    return text;
}

TEST(LocalTime, KoreaIsNineHoursAheadOfUtcAllYear)
{
    const TIME_ZONE_INFORMATION korea = KoreaTimeZone();
    EXPECT_EQ(1086318000, LocalToUtcSeconds({2004, 6, 4, 12, 0, 0}, korea, Daylight::Apply));
    EXPECT_EQ("2004-06-04 12:00:00", Show(UtcSecondsToLocal(1086318000, korea, Daylight::Apply)));
    // 2004-12-31 15:00:01 UTC is the first second of 2005 in Korea.
    EXPECT_EQ("2005-01-01 00:00:01", Show(UtcSecondsToLocal(1104505201, korea, Daylight::Apply)));
}

TEST(LocalTime, AppliesThePacificDaylightRuleOnlyWhenAsked)
{
    const TIME_ZONE_INFORMATION pacific = PacificTimeZone();
    struct Case { LocalTime local; int64_t utcApplied, utcIgnored; };
    const Case cases[] = {
        // Summer: UTC−7 with daylight saving, UTC−8 without.
        {{2004, 6, 4, 12, 0, 0}, 1086375600, 1086379200},
        // Winter: UTC−8 either way.
        {{2004, 1, 15, 12, 0, 0}, 1074196800, 1074196800},
        // 2004-04-04 02:00 (the first Sunday of April) starts daylight saving.
        {{2004, 4, 4, 1, 59, 0}, 1081072740, 1081072740},
        {{2004, 4, 4, 3, 0, 0}, 1081072800, 1081076400},
        // 2004-10-31 02:00 daylight time (the last Sunday of October) ends it.
        {{2004, 10, 31, 1, 30, 0}, 1099211400, 1099215000},
        {{2004, 10, 31, 2, 30, 0}, 1099218600, 1099218600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.local));
        EXPECT_EQ(c.utcApplied, LocalToUtcSeconds(c.local, pacific, Daylight::Apply));
        EXPECT_EQ(c.utcIgnored, LocalToUtcSeconds(c.local, pacific, Daylight::Ignore));
        EXPECT_EQ(Show(c.local),
                  Show(UtcSecondsToLocal(c.utcApplied, pacific, Daylight::Apply)));
        EXPECT_EQ(Show(c.local),
                  Show(UtcSecondsToLocal(c.utcIgnored, pacific, Daylight::Ignore)));
    }
    // The hour after the end of daylight saving repeats 01:00..01:59 local time.
    EXPECT_EQ("2004-10-31 01:30:00", Show(UtcSecondsToLocal(1099215000, pacific, Daylight::Apply)));
}

TEST(LocalTime, RoundTripOnlyMovesTheSkippedHourWhenDaylightSavingApplies)
{
    const TIME_ZONE_INFORMATION pacific = PacificTimeZone();
    const LocalTime skipped = {2004, 4, 4, 2, 30, 0};   // no such local time with daylight saving
    const int64_t applied = LocalToUtcSeconds(skipped, pacific, Daylight::Apply);
    EXPECT_EQ("2004-04-04 01:30:00", Show(UtcSecondsToLocal(applied, pacific, Daylight::Apply)));
    const int64_t ignored = LocalToUtcSeconds(skipped, pacific, Daylight::Ignore);
    EXPECT_EQ("2004-04-04 02:30:00", Show(UtcSecondsToLocal(ignored, pacific, Daylight::Ignore)));
}

} // namespace
