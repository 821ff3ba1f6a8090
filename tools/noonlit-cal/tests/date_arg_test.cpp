// Typed dates: the accepted forms and the rejected ones.
#include <gtest/gtest.h>

#include "tools/noonlit-cal/date_arg.h"

namespace {

// Feeds typed texts to the two date parsers and checks which are accepted and with what numbers.
// Only form and simple ranges matter here, so an impossible day such as 31 February counts as
// accepted.
TEST(DateArg, ReadsYearMonthDayAndRejectsEverythingElse)
{
    // The numbers default to 0 so that rejected rows can leave them out; they are compared only
    // when ok is true.
    struct Case { const char* text; bool ok; int y = 0, m = 0, d = 0; };
    // One-digit months and days and years shorter than four digits are accepted, while an extra
    // digit, sign, blank or trailing character is refused. The twenty-digit year must fail without
    // overflowing.
    const Case cases[] = {
        {"2004-06-04", true, 2004, 6, 4},
        {"2004-6-4", true, 2004, 6, 4},
        {"1845-01-01", true, 1845, 1, 1},
        {"999-12-31", true, 999, 12, 31},
        {"2004-02-31", true, 2004, 2, 31},   // the form is right; the calendar check comes later
        {"", false}, {"2004", false}, {"2004-06", false}, {"2004-06-", false},
        {"-06-04", false}, {"2004--04", false}, {"2004-06-04-", false}, {"2004-06-04x", false},
        {" 2004-06-04", false}, {"2004-13-01", false}, {"2004-00-01", false},
        {"2004-06-00", false}, {"2004-06-32", false}, {"12004-06-04", false},
        {"2004-006-04", false}, {"0000-06-04", false}, {"2004-+6-04", false},
        {"99999999999999999999-1-1", false}, {"2004/06/04", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<YearMonthDay> date = ParseDateArg(c.text);
        // Has to stop the test on a mismatch, because the numbers are read through the optional
        // just below.
        ASSERT_EQ(c.ok, date.has_value());
        if (c.ok) {
            EXPECT_TRUE(date->year == c.y && date->month == c.m && date->day == c.d);
        }
    }
}

TEST(DateArg, ReadsYearMonth)
{
    const std::optional<YearMonthDay> month = ParseMonthArg("2004-06");
    ASSERT_TRUE(month);
    EXPECT_TRUE(month->year == 2004 && month->month == 6 && month->day == 1);
    // A full date is refused here as well, so the two forms cannot be mistaken for each other.
    for (const char* bad : {"2004", "2004-06-04", "2004-13", "2004-", "-06", "x-06"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseMonthArg(bad));
    }
}

} // namespace
