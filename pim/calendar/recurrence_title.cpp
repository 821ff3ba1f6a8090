// pim/calendar/recurrence_title.cpp: recurrence phrases.
#include "pim/calendar/recurrence_title.h"

namespace {

// The index is the bit number in the weekday mask, so bit 0 is Sunday and mask 10 (bits 1 and 3)
// gives 월 and 수.
constexpr const char16_t* kWeekdayNames[7] = {u"일", u"월", u"화", u"수", u"목", u"금", u"토"};
// Each word carries its own trailing space, so DayPhrase can append the day part directly.
// Instance 5 means the last one, not the fifth.
constexpr const char16_t* kInstanceWords[5] = {u"첫번째 ", u"두번째 ", u"세번째 ", u"네번째 ",
                                               u"마지막 "};
// All seven day bits set: 1 + 2 + 4 + 8 + 16 + 32 + 64.
constexpr int kEveryDay = 127;
// Bits 1 to 5: 2 + 4 + 8 + 16 + 32.
constexpr int kWeekdays = 62;     // Monday to Friday
// Bits 0 and 6: 1 + 64.
constexpr int kWeekend = 65;      // Sunday and Saturday

// VALUE in decimal digits, a minus sign first when negative.
std::u16string Number(int value)
{
    std::u16string digits;
    // Widening before the negation matters: negating the smallest int as an int would overflow.
    long long rest = value < 0 ? -static_cast<long long>(value) : value;
    // The body runs before the test, so 0 yields "0" and not an empty string.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + rest % 10));
        rest /= 10;
    } while (rest);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

// Names of the mask's days from Sunday to Saturday, separated by ", ".
std::u16string WeekdayList(int mask)
{
    std::u16string list;
    for (int bit = 0; bit < 7; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        if (!list.empty())
            list += u", ";
        list += kWeekdayNames[bit];
    }
    return list;
}

// The instance word (none outside 1..5), then 날, 평일, 주말 or the weekday list with 요일.
std::u16string DayPhrase(const _stRecurrUnit& unit)
{
    std::u16string phrase;
    // The range check keeps the index within 0..4; with any other instance the phrase starts
    // empty.
    if (unit.nInstance >= 1 && unit.nInstance <= 5)
        phrase = kInstanceWords[unit.nInstance - 1];
    // Only an exact mask matches: instance 5 with mask 127 gives "마지막 날", while mask 63 falls
    // through to the list of six names.
    switch (unit.nDayOfWeekMask) {
    case kEveryDay: return phrase + u"날";
    case kWeekdays: return phrase + u"평일";
    case kWeekend:  return phrase + u"주말";
    }
    return phrase + WeekdayList(unit.nDayOfWeekMask) + u"요일";
}

} // namespace

std::optional<std::u16string> RecurrenceTitle(const _stRecurrUnit& unit)
{
    switch (unit.nType) {
    case 0:
        // Here nInterval is not read; a non-zero nByInterval selects the "every N days" phrase
        // instead.
        if (unit.nByInterval == 0)
            return u"평일(월~금)";
        return Number(unit.nInterval) + u"일마다";
    case 1:
        return (unit.nInterval == 1 ? u"매주 " : Number(unit.nInterval) + u"주에 ") +
               WeekdayList(unit.nDayOfWeekMask) + u"요일 마다";
    case 2:
        if (unit.nInterval == 1)
            return u"매달 " + Number(unit.nDayOfMonth) + u"일 마다";
        return Number(unit.nInterval) + u"달마다 " + Number(unit.nDayOfMonth) + u"일";
    case 3:
        if (unit.nInterval == 1)
            return u"매달 " + DayPhrase(unit);
        return Number(unit.nInterval) + u"달마다 " + DayPhrase(unit);
    case 5:
        return u"매년 " + Number(unit.nMonthOfYear) + u"월 " + Number(unit.nDayOfMonth) +
               u"일 마다";
    case 6:
        return u"매년 " + Number(unit.nMonthOfYear) + u"월 " + DayPhrase(unit);
    }
    // Type 4 and every other unlisted type end here.
    return std::nullopt;
}
