// The days an appointment shows on, written through the object model or the detail exports and
// read through the view exports: spans into later months and years, ends at midnight, occurrences
// moved into another month or carried over a month's end, a span across a daylight-saving change,
// and a change that shows only what was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/sys/device_clock.h"
#include "device/win/window_api.h"
#include "pim/store/tests/apt_detail_test_support.h"

namespace {

using namespace detailtest;
using V = std::vector<std::u16string>;

// Saves appointments and then asks, by oid, which day lists of the view hold them. Writes through
// the object model reach the view after a reset or after Settle has delivered their change
// reports, while writes through the detail exports are checked at once and again after
// PVL_APT_ResetData(0), so that the node made in memory and the one loaded from the store must
// agree. The table-driven tests delete their appointment at the end of a case, before the next one
// starts.
struct Ymd { int year, month, day; };

class AptDays : public DetailTest {
protected:
    // Saves a series whose occurrences start at HOUR on the weekdays of MASK from FROM, each
    // lasting MINUTES; its oid.
    LONG SaveWeekly(const char16_t* subject, Ymd from, int hour, LONG minutes, LONG mask)
    {
        return SaveAppointment(subject, Date(from.year, from.month, from.day, hour), minutes,
                               [&](IRecurrencePattern& p) {
                                   p.put_RecurrenceType(olRecursWeekly);
                                   p.put_Interval(1);
                                   p.put_DayOfWeekMask(mask);
                                   // The pattern gets the bare date; the hour of the occurrences
                                   // comes from the appointment's own start.
                                   p.put_PatternStartDate(Date(from.year, from.month, from.day));
                                   // An open end lets the series run into whichever month a case
                                   // looks at.
                                   p.put_NoEndDate(VARIANT_TRUE);
                               });
    }
    // Lets the change reports of the writes so far arrive, and the reload they start run.
    void Settle()
    {
        MSG msg;
        // The first round dispatches the reports already queued; moving the clock on by a second
        // lets delayed work fall due, and the second round dispatches what that brought.
        for (int round = 0; round < 2; ++round) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            AdvanceClock(1000);
        }
    }
    // The days of (YEAR, MONTH) whose list holds OID.
    std::vector<int> DaysOf(uint32_t oid, int year, int month)
    {
        std::vector<int> days;
        // Stops at the month's real length, so a day 31 is not asked of a 30-day month.
        for (int day = 1; day <= PVL_Calc_GetDaysInMonth(year, month); ++day)
            if (NodeOn(year, month, day, oid))
                days.push_back(day);
        return days;
    }
};

TEST_F(AptDays, AMovedOccurrenceShowsOnItsNewDateInWhicheverMonthItLies)
{
    Start(2004, 6, 15);
    struct Case {
        const char* name;
        Ymd from;               // the series' first day
        LONG mask;
        Ymd original, moved;    // the occurrence and its new day (11:00)
        Ymd wrong;              // the new day number in the original month, which stays empty
    };
    // The days checked are ones the series itself does not use, so a node there could only come
    // from the move. 2 July 2004 is a Friday in a Monday and Wednesday series, and 2 June lies
    // before its first day, 7 June. In the February case the wrong day is simply the original
    // again.
    const Case cases[] = {
        {"June into July", {2004, 6, 7}, olMonday | olWednesday, {2004, 6, 30}, {2004, 7, 2},
         {2004, 6, 2}},
        {"December into January", {2004, 12, 2}, olThursday, {2004, 12, 30}, {2005, 1, 3},
         {2004, 12, 3}},
        {"February back into January", {2005, 1, 6}, olThursday, {2005, 2, 3}, {2005, 1, 29},
         {2005, 2, 3}},   // no 29th in February
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG oid = SaveWeekly(u"standup", c.from, 10, 60, c.mask);
        ASSERT_NE(0, oid);
        // An occurrence is looked up by its original start, 10:00 on its own date.
        Ref<IAppointment> occurrence =
            Occurrence(oid, Date(c.original.year, c.original.month, c.original.day, 10));
        ASSERT_TRUE(occurrence.Get());
        // The hour changes along with the date, so the 11 checked below shows that the node has
        // the moved times and not those of the series.
        ASSERT_EQ(S_OK, occurrence->put_Start(Date(c.moved.year, c.moved.month, c.moved.day, 11)));
        ASSERT_EQ(S_OK, occurrence->Save());
        // The first pass reads through the running library after a reset; the second ends the
        // library and starts it again, so nothing can be left over in memory.
        for (int fresh : {0, 1}) {
            SCOPED_TRACE(fresh ? "a fresh view" : "after the reset");
            PVL_APT_ResetData(1);
            if (fresh) {
                ASSERT_EQ(1, PVL_Terminate());
                Start(c.original.year, c.original.month, c.original.day);
            }
            // The view stands on the original month, which makes the new date one of a
            // neighbouring month.
            PVL_APT_SetCurrDay(c.original.year, c.original.month, c.original.day);
            EXPECT_EQ(nullptr, NodeOn(c.original.year, c.original.month, c.original.day, oid));
            EXPECT_EQ(nullptr, NodeOn(c.wrong.year, c.wrong.month, c.wrong.day, oid));
            const _stAptNode* node = NodeOn(c.moved.year, c.moved.month, c.moved.day, oid);
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(c.moved.year, node->nStartYear);
            EXPECT_EQ(c.moved.month, node->nStartMonth);
            EXPECT_EQ(c.moved.day, node->nStartDay);
            EXPECT_EQ(11, node->nStartHour);
            // A moved occurrence still counts as part of its series.
            EXPECT_EQ(1, node->nRecurring);
        }
        ASSERT_EQ(S_OK, Item(oid)->Delete());
    }
}

TEST_F(AptDays, AnAppointmentShowsOnEveryDayOfEachMonthItsSpanTouches)
{
    Start(2004, 6, 15);
    struct Case {
        const char* name;
        Ymd start;
        int hour;
        LONG minutes;
        int year, month;            // the month looked at
        std::vector<int> days;
    };
    // The minutes are whole days plus a rest. From 1 May 05:00, 33 days lead to 3 June 05:00 and
    // 300 minutes more to 10:00. From 20 December, 47 days are 12 to 1 January, 31 to 1 February
    // and 4 to the 5th.
    const Case cases[] = {
        // Korea is UTC+9: before 09:00 on the 1st is still the month before in UTC.
        {"1 May 05:00 to 3 June 10:00", {2004, 5, 1}, 5, 33 * 1440 + 300, 2004, 6, {1, 2, 3}},
        {"1 May 10:00 to 3 June 10:00", {2004, 5, 1}, 10, 33 * 1440, 2004, 6, {1, 2, 3}},
        {"1 July 00:00 to 2 August 10:00", {2004, 7, 1}, 0, 32 * 1440 + 600, 2004, 8, {1, 2}},
        {"20 December to 5 February", {2004, 12, 20}, 9, 47 * 1440, 2005, 2, {1, 2, 3, 4, 5}},
        {"20 December to 5 February, January", {2004, 12, 20}, 9, 47 * 1440, 2005, 1,
         [] {
             // January holds neither the start nor the end of this span, so the whole month is
             // expected.
             std::vector<int> all;
             for (int d = 1; d <= 31; ++d)
                 all.push_back(d);
             return all;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG oid = SaveAppointment(u"긴 일정", Date(c.start.year, c.start.month,
                                                          c.start.day, c.hour),
                                         c.minutes);
        ASSERT_NE(0, oid);
        // Needed because the object model made the write: the view learns of it through change
        // reports that have to be dispatched first.
        Settle();
        PVL_APT_SetCurrDay(c.year, c.month, 1);
        EXPECT_EQ(c.days, DaysOf(uint32_t(oid), c.year, c.month));
        ASSERT_EQ(S_OK, Item(oid)->Delete());
    }
}

TEST_F(AptDays, AnEndAtMidnightBelongsToTheDayBefore)
{
    Start(2004, 12, 31);
    Detail allDay;
    SetText(allDay->szSubject, u"종무식");
    allDay->stStart = Local(2004, 12, 31);
    allDay->stEnd = Local(2005, 1, 1);
    allDay->bAllDay = 1;
    ASSERT_EQ(1, PVL_InsertAptDetail(allDay.get()));
    Detail toMidnight;
    SetText(toMidnight->szSubject, u"송년회");
    toMidnight->stStart = Local(2005, 1, 31, 22);
    toMidnight->stEnd = Local(2005, 2, 1);
    ASSERT_EQ(1, PVL_InsertAptDetail(toMidnight.get()));

    // The first round looks at what the insert itself put into the view; the reset at the end of
    // that round makes the second read from the store.
    for (const char* path : {"right after the insert", "loaded from the store"}) {
        SCOPED_TRACE(path);
        for (const Detail* d : {&allDay, &toMidnight}) {
            const Ymd start = {d->d.stStart.wYear, d->d.stStart.wMonth, d->d.stStart.wDay};
            const _stAptNode* node = NodeOn(start.year, start.month, start.day, d->d.dwOid);
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(0u, node->dwFlags & 0x2);     // one day
            EXPECT_EQ(start.month, node->nEndMonth);
            EXPECT_EQ(start.day, node->nEndDay);
            // Midnight is given as hour 24 of the last day covered, not as hour 0 of the next, so
            // 1 January 00:00 reads 31 December 24:00.
            EXPECT_EQ(24, node->nEndHour);
            EXPECT_EQ(0, node->nEndMinute);
            int y = start.year, m = start.month, day = start.day;
            // Steps over the month or year end: 31 December 2004 to 1 January 2005, and 31 January
            // to 1 February.
            PVL_Calc_NextDay(y, m, day);
            EXPECT_EQ(nullptr, NodeOn(y, m, day, d->d.dwOid));
        }
        PVL_APT_ResetData(0);
    }
}

TEST_F(AptDays, ATwoDayOccurrenceOnAMonthsLastDayGoesOnIntoTheNextMonth)
{
    Start(2004, 12, 15);
    // Weekly from a month's last day, 22:00 to 22:00 the next day.
    struct Case { const char* name; Ymd last; LONG weekday; Ymd next; };
    const Case cases[] = {
        {"into the new year", {2004, 12, 31}, olFriday, {2005, 1, 1}},
        {"out of a leap February", {2004, 2, 29}, olSunday, {2004, 3, 1}},
        {"April into May", {2004, 4, 30}, olFriday, {2004, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The series begins on the month's last day itself, so its first occurrence is the one
        // that crosses: 1440 minutes from 22:00 end at 22:00 on the next day.
        const LONG oid = SaveWeekly(u"야간", c.last, 22, 1440, c.weekday);
        ASSERT_NE(0, oid);
        PVL_APT_ResetData(1);
        // The view stands on the later month, while the occurrence starts in the one before.
        PVL_APT_SetCurrDay(c.next.year, c.next.month, c.next.day);
        const _stAptNode* last = NodeOn(c.last.year, c.last.month, c.last.day, uint32_t(oid));
        const _stAptNode* next = NodeOn(c.next.year, c.next.month, c.next.day, uint32_t(oid));
        ASSERT_NE(nullptr, last);
        ASSERT_NE(nullptr, next);
        // The node on the second day keeps the start of the occurrence and is not cut off at the
        // month's first day.
        EXPECT_EQ(c.last.year, next->nStartYear);
        EXPECT_EQ(c.last.month, next->nStartMonth);
        EXPECT_EQ(c.last.day, next->nStartDay);
        EXPECT_EQ(c.next.month, next->nEndMonth);
        EXPECT_EQ(c.next.day, next->nEndDay);
        EXPECT_EQ(22, next->nEndHour);
        // The day after the end must be empty; the next weekly occurrence is still days away.
        int y = c.next.year, m = c.next.month, d = c.next.day;
        PVL_Calc_NextDay(y, m, d);
        EXPECT_EQ(nullptr, NodeOn(y, m, d, uint32_t(oid)));
        ASSERT_EQ(S_OK, Item(oid)->Delete());
    }
}

TEST_F(AptDays, ASpanAcrossTheSpringChangeKeepsItsLocalEndOnBothPaths)
{
    // Pacific time: daylight saving begins on 4 April 2004 at 02:00, so 01:30 to 04:30 is two
    // hours.
    SetDeviceTimeZone(PacificTimeZone());
    // The zone is set before the library starts.
    Start(2004, 4, 4);
    Detail d;
    SetText(d->szSubject, u"새벽 작업");
    d->stStart = Local(2004, 4, 4, 1, 30);
    d->stEnd = Local(2004, 4, 4, 4, 30);
    ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));
    for (const char* path : {"right after the insert", "loaded from the store"}) {
        SCOPED_TRACE(path);
        const _stAptNode* node = NodeOn(2004, 4, 4, d->dwOid);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(1, node->nStartHour);
        EXPECT_EQ(30, node->nStartMinute);
        // The span is 120 real minutes. Adding them to the local start as plain clock time would
        // give 03:30, so the zone change has to be counted in on the insert and on the load alike.
        EXPECT_EQ(4, node->nEndHour);
        EXPECT_EQ(30, node->nEndMinute);
        PVL_APT_ResetData(0);
    }
    // Puts back the zone that the other tests' dates are reckoned in.
    SetDeviceTimeZone(KoreaTimeZone());
}

TEST_F(AptDays, AChangeShowsWhatTheStoreHoldsNotEditsThatWereNeverWritten)
{
    Start(2004, 5, 15);
    Detail d;
    SetText(d->szSubject, u"회의");
    SetText(d->szLocation, u"본사");
    d->stStart = Local(2004, 5, 20, 10);
    d->stEnd = Local(2004, 5, 20, 11);
    ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));

    // Only the subject is flagged; the other edits stay in the record.
    SetText(d->szSubject, u"회의 변경");
    SetText(d->szLocation, u"지사");
    d->bReminderSet = 1;
    d->nSensitivity = olPrivate;
    // Lets the subject alone through; location, reminder and sensitivity differ in the record but
    // are not to be written.
    d->dwChange = APT_CHANGE_SUBJECT;
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    // The change shows without a view-reset notice going to the host.
    EXPECT_EQ(0, Resets());
    for (const char* path : {"after the change", "loaded from the store"}) {
        SCOPED_TRACE(path);
        const _stAptNode* node = NodeOn(2004, 5, 20, d->dwOid);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(u"회의 변경", Str(node->szSubject));
        EXPECT_EQ(u"본사", Str(node->szLocation));
        // No mark for the reminder or the private setting, since neither reached the store.
        EXPECT_EQ(0u, node->dwMarks);
        PVL_APT_ResetData(0);
    }
}

} // namespace
