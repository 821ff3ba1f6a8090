// The Korean phrase of each recurrence type through PVL_APT_RecurrenceTitle.
#include <string>

#include <gtest/gtest.h>

#include "pimvale/pimvale.h"

namespace {

// The cases below fill this by position, so the order of the fields matters.
struct Pattern {
    int type, byInterval, interval, mask, dayOfMonth, instance, monthOfYear;
};

std::u16string Title(const Pattern& p)
{
    _stRecurrUnit unit{};
    unit.nType = p.type;
    unit.nByInterval = p.byInterval;
    unit.nInterval = p.interval;
    unit.nDayOfWeekMask = p.mask;
    unit.nDayOfMonth = p.dayOfMonth;
    unit.nInstance = p.instance;
    unit.nMonthOfYear = p.monthOfYear;
    WCHAR out[PVL_RECURRENCE_TITLE_MAX];
    // The '#' filling makes a missing terminator show up as extra characters in the compared
    // string, and the zero in the last element keeps the conversion to a string inside the buffer
    // even then.
    std::fill(std::begin(out), std::end(out), u'#');
    out[PVL_RECURRENCE_TITLE_MAX - 1] = 0;
    EXPECT_EQ(1, PVL_APT_RecurrenceTitle(&unit, out));
    return out;
}

// Sunday is bit 0 and Saturday bit 6, so in the cases 62 is Monday to Friday (2 + 4 + 8 + 16 +
// 32), 65 is Sunday with Saturday, and 127 is the whole week.
constexpr int kSun = 1, kMon = 2, kWed = 8;

// Type 3 names the masks 127, 62 and 65 with a single word, while type 1 spells out every day even
// for 127. Instance 5 reads as the last one, not as the fifth.
TEST(RecurrenceTitle, DescribesEachTypeInKorean)
{
    struct Case { Pattern pattern; std::u16string title; };
    const Case cases[] = {
        {{0, 1, 3, 0, 0, 0, 0}, u"3일마다"},
        {{0, 0, 3, kMon, 0, 0, 0}, u"평일(월~금)"},                 // whatever the mask
        {{1, 0, 1, kMon | kWed, 0, 0, 0}, u"매주 월, 수요일 마다"},
        {{1, 0, 2, kSun, 0, 0, 0}, u"2주에 일요일 마다"},
        {{1, 0, 1, 127, 0, 0, 0}, u"매주 일, 월, 화, 수, 목, 금, 토요일 마다"},
        {{1, 0, 12, 0, 0, 0, 0}, u"12주에 요일 마다"},               // an empty mask lists no day
        {{2, 0, 1, 0, 15, 0, 0}, u"매달 15일 마다"},
        {{2, 0, 3, 0, 15, 0, 0}, u"3달마다 15일"},
        {{3, 0, 1, kMon, 0, 1, 0}, u"매달 첫번째 월요일"},
        {{3, 0, 2, 127, 0, 5, 0}, u"2달마다 마지막 날"},
        {{3, 0, 1, 62, 0, 2, 0}, u"매달 두번째 평일"},
        {{3, 0, 1, 65, 0, 1, 0}, u"매달 첫번째 주말"},
        {{3, 0, 1, kSun | kWed, 0, 4, 0}, u"매달 네번째 일, 수요일"},
        {{3, 0, 1, kMon, 0, 9, 0}, u"매달 월요일"},                 // no word for instance 9
        {{5, 0, 1, 0, 5, 0, 5}, u"매년 5월 5일 마다"},
        {{6, 0, 1, kSun, 0, 2, 5}, u"매년 5월 두번째 일요일"},
        {{6, 0, 1, kSun, 0, 3, 11}, u"매년 11월 세번째 일요일"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.pattern.type << " interval "
                                        << c.pattern.interval << " mask " << c.pattern.mask);
        EXPECT_EQ(c.title, Title(c.pattern));
    }
}

TEST(RecurrenceTitle, LeavesTheBufferAsItWasForAnUnknownType)
{
    // The call returns 1 for these types too, so only the untouched text shows that nothing was
    // written.
    for (int type : {4, 7, -1}) {
        _stRecurrUnit unit{};
        unit.nType = type;
        unit.nInterval = 1;
        WCHAR out[PVL_RECURRENCE_TITLE_MAX] = u"그대로";
        EXPECT_EQ(1, PVL_APT_RecurrenceTitle(&unit, out));
        EXPECT_EQ(std::u16string(u"그대로"), out);
    }
    WCHAR out[PVL_RECURRENCE_TITLE_MAX] = u"그대로";
    EXPECT_EQ(1, PVL_APT_RecurrenceTitle(nullptr, out));
    EXPECT_EQ(std::u16string(u"그대로"), out);
}

TEST(RecurrenceTitle, FitsItsBufferWithTheWidestNumbers)
{
    _stRecurrUnit unit{};
    unit.nType = 6;
    // Written as a subtraction because 2147483648 does not fit an int. With its sign this is the
    // longest decimal an int can give, 11 characters.
    unit.nMonthOfYear = -2147483647 - 1;
    unit.nDayOfWeekMask = 0x7F7E;   // every weekday but Sunday, and bits past Saturday
    // Of the instances tried here, 5 has one of the longest words.
    unit.nInstance = 5;
    WCHAR out[PVL_RECURRENCE_TITLE_MAX];
    EXPECT_EQ(1, PVL_APT_RecurrenceTitle(&unit, out));
    EXPECT_EQ(std::u16string(u"매년 -2147483648월 마지막 월, 화, 수, 목, 금, 토요일"), out);
}

} // namespace
