// A month's days: recurring occurrences with their exceptions and spans, the order of occurrence
// copies in a day list, and anniversaries placed by solar and lunar date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pim/views/apt_month.h"
#include "pimvale/apt_view.h"
#include "pimvale/nodes.h"

namespace {

// Builds appointment, recurrence and anniversary records in memory and checks the day lists the
// month code makes of them, with no store involved. Node, Weekly and Anni fill plain records; a
// test puts their addresses in a list, hands it to ExpandRecurring or PlaceAnniversaries with a
// new month, and reads slots[day] back through Subjects and At. The input lists point at locals,
// so those locals must live until the expansion is done. The ordering test skips the rules and
// feeds InsertOccurrence one day list directly.
_stAptNode Node(const char16_t* subject, int sy, int sm, int sd, int sh, int ey, int em, int ed,
                int eh, int emin = 0, uint32_t flags = 0)
{
    _stAptNode n{};
    // copy writes no terminator; the zero fill above supplies it, as it does the zero in every
    // field not set here, such as nRecurring.
    std::u16string(subject).copy(n.szSubject, 63);
    n.nStartYear = sy;
    n.nStartMonth = sm;
    n.nStartDay = sd;
    n.nStartHour = sh;
    n.nEndYear = ey;
    n.nEndMonth = em;
    n.nEndDay = ed;
    n.nEndHour = eh;
    n.nEndMinute = emin;
    n.dwFlags = flags;
    return n;
}

// Weekly on the weekdays of MASK from START, with IMAGE as the appointment.
_stRecurrUnit Weekly(const _stAptNode& image, int mask, int y, int m, int d)
{
    _stRecurrUnit u{};
    // The unit has start and end times of its own, which stay 0 here. The tests still expect hour
    // 9 in the copies, so an occurrence's times must come from this image.
    u.stNode = image;
    u.nType = 1;
    u.nInterval = 1;
    u.nDayOfWeekMask = mask;
    u.nPatStartYear = y;
    u.nPatStartMonth = m;
    u.nPatStartDay = d;
    u.bNoEnd = 1;
    return u;
}

// GetNext hands out the record at pos and moves pos on, to null after the last one. The result
// keeps list order, which the ordering test depends on; an empty day gives an empty vector.
std::vector<std::u16string> Subjects(const CkPtrList& day)
{
    std::vector<std::u16string> out;
    for (void* pos = day.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<const _stAptNode*>(day.GetNext(pos))->szSubject);
    return out;
}

// The first appointment of DAY; the day must have one.
const _stAptNode& At(const AptMonth& month, int day)
{
    return *static_cast<const _stAptNode*>(month.slots[day].appointments.GetHead());
}

// One bit per weekday, counted from Sunday as 1: Monday is 2, Wednesday 8, and the two or'ed
// together are 10.
constexpr int kMon = 2, kWed = 8;

// Both rules go through one expansion, so the unknown one, first in the list, must not stop the
// one behind it.
TEST(AptMonthExpansion, PlacesDeletedAndMovedExceptionsAndSkipsAnUnknownType)
{
    // Starts on Monday 3 May. Were its type taken for weekly, "odd" would show on 3, 10, 17, 24
    // and 31 May and break the cases for those days.
    _stRecurrUnit unknown = Weekly(Node(u"odd", 2004, 5, 3, 9, 2004, 5, 3, 10), kMon, 2004, 5, 3);
    unknown.nType = 4;
    _stRecurrUnit standup = Weekly(Node(u"standup", 2004, 5, 5, 9, 2004, 5, 5, 9, 30), kMon | kWed,
                                   2004, 5, 5);
    CkPtrList exceptions(10);
    _stRecurrException deleted{2004, 5, 17, 1, {}};
    // An exception is keyed by the date the rule gave, 19 May, while its image holds the new date.
    // 20 May is a Thursday, outside the mask, so only the moved image can fill that day.
    _stRecurrException moved{2004, 5, 19, 0, Node(u"moved", 2004, 5, 20, 14, 2004, 5, 20, 15)};
    moved.stNode.nRecurring = 1;
    exceptions.AddTail(&deleted);
    exceptions.AddTail(&moved);
    standup.pExceptions = &exceptions;
    CkPtrList recurring(10);
    recurring.AddTail(&unknown);
    recurring.AddTail(&standup);

    auto may = NewAptMonth(2004, 5);
    ExpandRecurring(*may, recurring);
    // Mondays and Wednesdays from Wednesday 5 May: 5, 10, 12, 17 (deleted), 19 (moved to 20),
    // 24, 26, 31.
    struct Case { int day; std::vector<std::u16string> subjects; };
    const Case cases[] = {
        {3, {}}, {5, {u"standup"}}, {10, {u"standup"}}, {12, {u"standup"}}, {17, {}}, {19, {}},
        {20, {u"moved"}}, {24, {u"standup"}}, {26, {u"standup"}}, {31, {u"standup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(c.subjects, Subjects(may->slots[c.day].appointments));
    }
    // The image is dated 5 May, 9:00 to 9:30. Its copy for the 12th has both dates moved on by
    // seven days, keeps the times, and is marked recurring though the image is not.
    const _stAptNode& copy = At(*may, 12);
    EXPECT_EQ(1, copy.nRecurring);
    EXPECT_EQ(12, copy.nStartDay);
    EXPECT_EQ(12, copy.nEndDay);
    EXPECT_EQ(9, copy.nStartHour);
    EXPECT_EQ(30, copy.nEndMinute);
    EXPECT_EQ(14, At(*may, 20).nStartHour);
    EXPECT_EQ(20, At(*may, 20).nStartDay);
    // exceptions was declared after standup and is destroyed before it, so the pointer is cut here
    // and does not outlast its list.
    standup.pExceptions = nullptr;
}

TEST(AptMonthExpansion, CarriesASeveralDayOccurrenceOverTheMonthsEnd)
{
    // Mondays 22:00 to Tuesday 22:00 from Monday 31 May 2004.
    _stRecurrUnit night = Weekly(Node(u"night", 2004, 5, 31, 22, 2004, 6, 1, 22, 0, 0x2), kMon,
                                 2004, 5, 31);
    CkPtrList recurring(10);
    recurring.AddTail(&night);

    auto may = NewAptMonth(2004, 5);
    ExpandRecurring(*may, recurring);
    ASSERT_EQ(1, may->slots[31].appointments.GetCount());
    EXPECT_EQ(31, At(*may, 31).nStartDay);
    EXPECT_EQ(0, At(*may, 31).nEndDay);     // the span runs past the month's end

    // The same rule is expanded a second time, so the May pass must have left it unchanged.
    auto june = NewAptMonth(2004, 6);
    ExpandRecurring(*june, recurring);
    // The occurrence of 31 May goes on into 1 June, with its own dates.
    ASSERT_EQ(1, june->slots[1].appointments.GetCount());
    EXPECT_EQ(5, At(*june, 1).nStartMonth);
    EXPECT_EQ(31, At(*june, 1).nStartDay);
    EXPECT_EQ(6, At(*june, 1).nEndMonth);
    EXPECT_EQ(1, At(*june, 1).nEndDay);
    // The occurrence of 31 May ends on 1 June at 22:00 and must not reach the 2nd.
    EXPECT_EQ(0, june->slots[2].appointments.GetCount());
    for (int day : {7, 8, 14, 15, 28, 29}) {
        SCOPED_TRACE(day);
        ASSERT_EQ(1, june->slots[day].appointments.GetCount());
        // In June 2004 the Mondays are the multiples of 7. Day 7 expects start 7 and end 8; day 8
        // is the second day of the same occurrence and expects start 7 and end 8 as well.
        EXPECT_EQ(day - (day % 7 == 0 ? 0 : 1), At(*june, day).nStartDay);
        EXPECT_EQ(day + (day % 7 == 0 ? 1 : 0), At(*june, day).nEndDay);
    }
    EXPECT_EQ(0, june->slots[9].appointments.GetCount());
}

TEST(AptMonthExpansion, PutsOccurrencesAfterAllDayAndSeveralDayEntriesByStartHourThenEndMinute)
{
    auto may = NewAptMonth(2004, 5);
    CkPtrList& day = may->slots[4].appointments;
    // These are appended as they stand, already in list order: the two 10 o'clock entries follow
    // their end minutes, 0 before 45.
    _stAptNode* loaded[] = {
        new _stAptNode(Node(u"allday", 2004, 5, 4, 0, 2004, 5, 4, 24, 0, 0x1)),
        new _stAptNode(Node(u"span", 2004, 5, 3, 20, 2004, 5, 4, 2, 0, 0x2)),
        new _stAptNode(Node(u"10-11", 2004, 5, 4, 10, 2004, 5, 4, 11, 0)),
        new _stAptNode(Node(u"10-10:45", 2004, 5, 4, 10, 2004, 5, 4, 10, 45)),
    };
    for (_stAptNode* n : loaded)
        day.AddTail(n);
    // Each occurrence copy is timed by the rule, whatever its own flags say.
    const _stAptNode occurrences[] = {
        Node(u"r9", 2004, 5, 4, 9, 2004, 5, 4, 9, 30),
        Node(u"r10-10:30", 2004, 5, 4, 10, 2004, 5, 4, 10, 30),
        Node(u"r12", 2004, 5, 4, 12, 2004, 5, 4, 13),
        Node(u"r-allday", 2004, 5, 4, 0, 2004, 5, 4, 24, 0, 0x1),
        Node(u"r9b", 2004, 5, 4, 9, 2004, 5, 4, 9, 30),
    };
    for (const _stAptNode& o : occurrences)
        InsertOccurrence(day, new _stAptNode(o));
    // r-allday stands behind the flagged entries as a timed entry of hour 0. r9b ties with r9 and
    // goes after it. r10-10:30 shares hour 10 with two entries and is placed by end minute alone:
    // 30 is past the 0 of 10-11 but before the 45 of 10-10:45.
    const std::vector<std::u16string> expected = {
        u"allday", u"span", u"r-allday", u"r9", u"r9b", u"10-11", u"r10-10:30", u"10-10:45",
        u"r12",
    };
    EXPECT_EQ(expected, Subjects(day));
}

_stAnniversaryNode Anni(const char16_t* title, int month, int day, int solar, int hasYear = 0,
                        int year = 0, int everyYear = 1)
{
    // The zero fill also clears the this-year fields, so 0, 0 after a placement means they were
    // not written.
    _stAnniversaryNode a{};
    std::u16string(title).copy(a.szTitle, 63);
    a.nMonth = month;
    a.nDay = day;
    a.bSolar = solar;
    a.bHasYear = hasYear;
    a.nYear = year;
    a.bEveryYear = everyYear;
    return a;
}

TEST(AptMonthAnniversaries, PlacesSolarAndLunarDatesInTheirMonthWithThisYearsDate)
{
    struct Case {
        const char* what;
        _stAnniversaryNode anni;
        int year, month;
        int day;                    // 0: not placed in this month
        int thisMonth, thisDay;     // 0, 0: this-year fields untouched
    };
    // The this-year date can be written without a placement: lunar 1-1 asked for in February 2004
    // gets 22 January but no slot. A January query has to try the lunar year before, as 12-30 of
    // lunar 2003 is 21 January 2004. A month or day out of range leaves the fields at 0 and must
    // not be used as a slot index.
    const Case cases[] = {
        {"lunar 1-1 in January 2004", Anni(u"a", 1, 1, 0), 2004, 1, 22, 1, 22},
        {"lunar 1-1 in February 2004", Anni(u"a", 1, 1, 0), 2004, 2, 0, 1, 22},
        {"lunar 1-1 in February 2005", Anni(u"a", 1, 1, 0), 2005, 2, 9, 2, 9},
        {"lunar 12-30 in January: the lunar year before", Anni(u"a", 12, 30, 0), 2004, 1, 21, 1,
         21},
        {"lunar 12-30 in December 2003 falls in 2004", Anni(u"a", 12, 30, 0), 2003, 12, 0, 1, 21},
        {"lunar 8-15 of 2004 only", Anni(u"a", 8, 15, 0, 1, 2004, 0), 2004, 9, 28, 9, 28},
        {"lunar 8-15 of 2003 only, in 2004", Anni(u"a", 8, 15, 0, 1, 2003, 0), 2004, 9, 0, 0, 0},
        {"lunar 2-1 is the regular month", Anni(u"a", 2, 1, 0), 2004, 2, 20, 2, 20},
        {"lunar 4-8", Anni(u"a", 4, 8, 0), 2004, 5, 26, 5, 26},
        {"solar every year from 2000", Anni(u"a", 1, 15, 1, 1, 2000, 1), 2004, 1, 15, 1, 15},
        {"solar of 2000 only, in 2004", Anni(u"a", 1, 15, 1, 1, 2000, 0), 2004, 1, 0, 0, 0},
        {"solar in another month", Anni(u"a", 3, 1, 1), 2004, 1, 0, 3, 1},
        {"solar 29 February, leap year", Anni(u"a", 2, 29, 1), 2004, 2, 29, 2, 29},
        {"solar 29 February, common year", Anni(u"a", 2, 29, 1), 2005, 2, 0, 2, 29},
        {"lunar outside the conversion's years", Anni(u"a", 1, 1, 0), 2041, 2, 0, 0, 0},
        {"solar month 13", Anni(u"a", 13, 1, 1), 2004, 1, 0, 0, 0},
        {"solar month 0", Anni(u"a", 0, 5, 1), 2004, 1, 0, 0, 0},
        {"solar day 0", Anni(u"a", 1, 0, 1), 2004, 1, 0, 0, 0},
        {"solar day 40", Anni(u"a", 1, 40, 1), 2004, 1, 0, 0, 0},
        {"lunar day 31", Anni(u"a", 1, 31, 0), 2004, 2, 0, 0, 0},
        {"lunar month -3", Anni(u"a", -3, 1, 0), 2004, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Placement writes the this-year date into the record, so it works on a copy of the
        // constant case.
        _stAnniversaryNode anni = c.anni;
        CkPtrList list(10);
        list.AddTail(&anni);
        auto month = NewAptMonth(c.year, c.month);
        PlaceAnniversaries(*month, list);
        int placedOn = 0, placements = 0;
        // Slot 0 is scanned too. A record wrongly put there would leave placedOn at 0, as if
        // nothing had been placed; only the placements count would show it.
        for (int d = 0; d < 32; ++d)
            if (month->slots[d].anniversaries.GetCount()) {
                placedOn = d;
                placements += month->slots[d].anniversaries.GetCount();
            }
        EXPECT_EQ(c.day, placedOn);
        EXPECT_EQ(c.day ? 1 : 0, placements);
        EXPECT_EQ(c.thisMonth, anni.nMonthThisYear);
        EXPECT_EQ(c.thisDay, anni.nDayThisYear);
        ClearAptMonth(*month);
    }
}

} // namespace
