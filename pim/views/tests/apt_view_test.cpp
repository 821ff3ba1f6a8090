// The appointment view over a device store: the window's moves, recurring appointments read
// through the object model, idle loading, the store-change services, months outside the window,
// reset, and holidays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pim/views/apt_view.h"
#include "pim/views/tests/view_test_support.h"

namespace {

using namespace storetest;
using pimtest::Date;
using viewtest::AptViewTest;

// Drives the exported calendar calls against a device store and compares the day lists they
// answer. Tests seed plain records before Start and save recurring ones through the object model
// after it; the view comes into being at its first use, not in Start, and from then on shows what
// it has loaded until a change service or a reset. DayOf is the usual way to look at a day, while
// UseAptView gives access to the months themselves. The message queue of m_host is shared state:
// it holds both the stylus-down message that holds back idle loading and the 0x5F5 notices, so
// tests empty it before counting.
std::vector<std::u16string> Subjects(const CkPtrList& day)
{
    std::vector<std::u16string> out;
    for (void* pos = day.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<const _stAptNode*>(day.GetNext(pos))->szSubject);
    return out;
}

// The subjects are copied out at once, so a result can still be compared after a later query has
// replaced the month it came from.
std::vector<std::u16string> DayOf(int year, int month, int day)
{
    return Subjects(PVL_APT_GetDaysListDay(year, month, day));
}

// The hour may be 24: an all-day entry ends at 24:00 of its own day, not at 0:00 of the next.
struct Stamp { int year, month, day, hour, minute; };

_stAptNode Node(uint32_t oid, const char16_t* subject, uint32_t flags, Stamp start, Stamp end)
{
    // Fields not set stay zero, so a node is not recurring until a test says so, and the subject
    // is terminated.
    _stAptNode n{};
    n.dwOid = oid;
    std::u16string(subject).copy(n.szSubject, 63);
    n.dwFlags = flags;
    n.nStartYear = start.year;
    n.nStartMonth = start.month;
    n.nStartDay = start.day;
    n.nStartHour = start.hour;
    n.nStartMinute = start.minute;
    n.nEndYear = end.year;
    n.nEndMonth = end.month;
    n.nEndDay = end.day;
    n.nEndHour = end.hour;
    n.nEndMinute = end.minute;
    return n;
}

// Removes the waiting MESSAGEs for HWND; their count.
int Waiting(HWND hwnd, UINT message)
{
    return int(TakeWaiting(hwnd, message, message).size());
}

TEST_F(AptViewTest, MovesItsWindowByDayWeekAndMonthKeepingTheMonthsItStillHolds)
{
    enum Step { NextDay, PrevDay, NextWeek, PrevWeek, NextMonth, PrevMonth, Jump };
    struct Case {
        int from[3];
        Step step;
        int to[3];
        int window[3][2];       // previous, current, next
        const char* kept;       // for previous, current, next: the old p, c, n, or * for new
    };
    // A month step keeps the day when the new month has it, 15 May to 15 June, and otherwise goes
    // to the 1st: 31 January to 1 February, 31 March back to 1 February. Week steps carry over: 28
    // May plus 7 is day 35, less May's 31 days is 4 June. For "cn*" the old current month becomes
    // the previous one, the old next the current, and only the next is new.
    const Case cases[] = {
        {{2004, 5, 15}, NextDay, {2004, 5, 16}, {{2004, 4}, {2004, 5}, {2004, 6}}, "pcn"},
        {{2004, 5, 15}, NextWeek, {2004, 5, 22}, {{2004, 4}, {2004, 5}, {2004, 6}}, "pcn"},
        {{2004, 5, 28}, NextWeek, {2004, 6, 4}, {{2004, 5}, {2004, 6}, {2004, 7}}, "cn*"},
        {{2004, 5, 3}, PrevWeek, {2004, 4, 26}, {{2004, 3}, {2004, 4}, {2004, 5}}, "*pc"},
        {{2004, 5, 1}, PrevDay, {2004, 4, 30}, {{2004, 3}, {2004, 4}, {2004, 5}}, "*pc"},
        {{2004, 5, 15}, NextMonth, {2004, 6, 15}, {{2004, 5}, {2004, 6}, {2004, 7}}, "cn*"},
        {{2004, 1, 31}, NextMonth, {2004, 2, 1}, {{2004, 1}, {2004, 2}, {2004, 3}}, "cn*"},
        {{2004, 3, 31}, PrevMonth, {2004, 2, 1}, {{2004, 1}, {2004, 2}, {2004, 3}}, "*pc"},
        {{2004, 12, 31}, NextDay, {2005, 1, 1}, {{2004, 12}, {2005, 1}, {2005, 2}}, "cn*"},
        {{2005, 1, 1}, PrevDay, {2004, 12, 31}, {{2004, 11}, {2004, 12}, {2005, 1}}, "*pc"},
        {{2004, 5, 15}, Jump, {2004, 7, 1}, {{2004, 6}, {2004, 7}, {2004, 8}}, "***"},
    };
    Start(2004, 5, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from[0] << '-' << c.from[1] << '-' << c.from[2]
                                        << " step " << c.step);
        EXPECT_EQ(1, PVL_APT_SetCurrDay(c.from[0], c.from[1], c.from[2]));
        // The full load sets bLoaded in all three months. Only then does a 0 after the step tell a
        // new month from a kept one.
        ASSERT_EQ(1, PVL_APT_GetInfo(0));
        AptView* view = UseAptView();
        ASSERT_NE(nullptr, view);
        // The step may free some of these months, so the old pointers are only compared
        // afterwards, never followed.
        AptMonth* old[3] = {view->previous.get(), view->current.get(), view->next.get()};
        switch (c.step) {
        case NextDay: PVL_APT_SetNextDay(); break;
        case PrevDay: PVL_APT_SetPrevDay(); break;
        case NextWeek: PVL_APT_SetNextWeek(); break;
        case PrevWeek: PVL_APT_SetPrevWeek(); break;
        case NextMonth: PVL_APT_SetNextMonth(); break;
        case PrevMonth: PVL_APT_SetPrevMonth(); break;
        case Jump: PVL_APT_SetCurrDay(2004, 7, 1); break;
        }
        int y = 0, m = 0, d = 0;
        PVL_APT_GetCurrDayOut(y, m, d);
        EXPECT_EQ(c.to[0], y);
        EXPECT_EQ(c.to[1], m);
        EXPECT_EQ(c.to[2], d);
        AptMonth* now[3] = {view->previous.get(), view->current.get(), view->next.get()};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(nullptr, now[i]);
            EXPECT_EQ(c.window[i][0], now[i]->nYear);
            EXPECT_EQ(c.window[i][1], now[i]->nMonth);
            const char k = c.kept[i];
            // A new month may be given the address of one just freed, so it is recognised by
            // bLoaded being 0 and not by a different pointer.
            if (k == '*') {
                EXPECT_EQ(0, now[i]->bLoaded);      // stepping reads nothing from the store
            } else {
                EXPECT_EQ(old[k == 'p' ? 0 : k == 'c' ? 1 : 2], now[i]);
                EXPECT_EQ(1, now[i]->bLoaded);
            }
        }
    }
    EXPECT_EQ(15, PVL_APT_GetSelDay());             // the selected day stays where creation put it
    // These answers belong to the last case, the jump to 1 July; a case added behind it would
    // change them.
    EXPECT_EQ(31, PVL_APT_GetDaysInMonth());        // July 2004
    // 1 July 2004 is a Thursday, which is 4 when Sunday is 0.
    EXPECT_EQ(4, PVL_APT_GetFirstDayOfWeekInMonth());
}

// The three rules overlap on purpose: a day's expected list shows both that the right rule reached
// it and that the others stayed away.
TEST_F(AptViewTest, ExpandsPatternsReadFromTheObjectModelWithChangedAndDeletedOccurrences)
{
    Start(2004, 5, 15);
    // Every second week on Monday and Wednesday from Wednesday 5 May. Monday 3 May lies before the
    // start, the week of 10 May is skipped, and then come 17 and 19 May, 31 May and 2 June, 14 and
    // 16 June, 28 and 30 June.
    const LONG standup = SaveAppointment(u"standup", Date(2004, 5, 5, 9, 0), 30,
                                         [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursWeekly);
        p.put_Interval(2);
        p.put_DayOfWeekMask(olMonday | olWednesday);
        p.put_PatternStartDate(Date(2004, 5, 5));
        p.put_NoEndDate(VARIANT_TRUE);
    });
    ASSERT_NE(0, standup);
    // Every second day gives 30 April and 2, 4, 6, 8 and 10 May; the end date itself still counts.
    SaveAppointment(u"gym", Date(2004, 4, 30, 7, 0), 60, [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursDaily);
        p.put_Interval(2);
        p.put_PatternStartDate(Date(2004, 4, 30));
        p.put_PatternEndDate(Date(2004, 5, 10));
    });
    SaveAppointment(u"rent", Date(2004, 1, 31, 18, 0), 60, [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursMonthly);
        p.put_Interval(1);
        // A month without a 31st gets no occurrence: the lists expected for 30 April and 30 June
        // hold no rent.
        p.put_DayOfMonth(31);
        p.put_PatternStartDate(Date(2004, 1, 31));
        p.put_NoEndDate(VARIANT_TRUE);
    });
    {
        // An occurrence is asked for by the start the rule gives it, before any change. The block
        // lets go of both occurrences before the view is queried.
        pimtest::Ref<IAppointment> moved = Occurrence(standup, Date(2004, 5, 19, 9, 0));
        ASSERT_TRUE(moved);
        BSTR subject = SysAllocString(u"moved");
        moved->put_Subject(subject);
        SysFreeString(subject);
        moved->put_Start(Date(2004, 5, 20, 14, 0));
        ASSERT_EQ(S_OK, moved->Save());
        pimtest::Ref<IAppointment> gone = Occurrence(standup, Date(2004, 5, 31, 9, 0));
        ASSERT_TRUE(gone);
        // With this one gone, 31 May is left to rent alone, although the rule for standup falls on
        // it too.
        ASSERT_EQ(S_OK, gone->Delete());
    }

    struct Case { int month, day; std::vector<std::u16string> subjects; };
    const Case cases[] = {
        {4, 30, {u"gym"}}, {5, 2, {u"gym"}}, {5, 3, {}}, {5, 5, {u"standup"}},
        {5, 10, {u"gym"}}, {5, 12, {}}, {5, 17, {u"standup"}}, {5, 19, {}},
        {5, 20, {u"moved"}}, {5, 31, {u"rent"}}, {6, 29, {}}, {6, 30, {u"standup"}},
        {4, 28, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << '-' << c.day);
        EXPECT_EQ(c.subjects, DayOf(2004, c.month, c.day));
    }
    const auto* moved = static_cast<const _stAptNode*>(PVL_APT_GetDaysListDay(2004, 5, 20).GetHead());
    EXPECT_EQ(14, moved->nStartHour);
    EXPECT_EQ(20, moved->nStartDay);
    EXPECT_EQ(1, moved->nRecurring);
    // The changed occurrence carries the oid of its series.
    EXPECT_EQ(uint32_t(standup), moved->dwOid);

    AptView* view = UseAptView();
    ASSERT_EQ(3, view->recurring.GetCount());
    // The starts are 31 January, 30 April and 5 May, so rent is at the head and standup at the
    // tail.
    const auto* unit = static_cast<const _stRecurrUnit*>(view->recurring.GetHead());
    EXPECT_EQ(std::u16string(u"rent"), unit->stNode.szSubject);     // database order: by start
    unit = static_cast<const _stRecurrUnit*>(view->recurring.GetTail());
    EXPECT_EQ(1, unit->nType);
    EXPECT_EQ(2, unit->nInterval);
    EXPECT_EQ(olMonday | olWednesday, unit->nDayOfWeekMask);
    EXPECT_EQ(5, unit->nPatStartDay);
    EXPECT_EQ(1, unit->bNoEnd);
    EXPECT_EQ(0, unit->nPatEndYear);
    EXPECT_EQ(9, unit->nStartHour);
    EXPECT_EQ(30, unit->nEndMinute);
    ASSERT_NE(nullptr, unit->pExceptions);
    ASSERT_EQ(2, unit->pExceptions->GetCount());
    const auto* first = static_cast<const _stRecurrException*>(unit->pExceptions->GetHead());
    // The original day is kept, 19, not the 20th it was moved to; that is what lets the expansion
    // leave the 19th empty.
    EXPECT_EQ(19, first->nOrigDay);
    EXPECT_EQ(0, first->bDeleted);
    const auto* second = static_cast<const _stRecurrException*>(unit->pExceptions->GetTail());
    EXPECT_EQ(31, second->nOrigDay);
    EXPECT_EQ(1, second->bDeleted);
}

TEST_F(AptViewTest, IdleLoadingGivesWayToAWaitingTapAndAQueryLoadsInFull)
{
    AddAppointment(u"dentist", KoreaTicks(2004, 5, 20, 10), 60);
    Start(2004, 5, 15);
    // Posted before the first use of the view, so that the idle load made at creation already
    // finds it waiting.
    ASSERT_TRUE(PostMessageW(m_host, WM_LBUTTONDOWN, 0, 0));

    EXPECT_EQ(15, PVL_APT_GetCurrDay());     // made now; its idle load gives way
    AptView* view = UseAptView();
    ASSERT_NE(nullptr, view);
    for (AptMonth* month : {view->previous.get(), view->current.get(), view->next.get()})
        EXPECT_EQ(0, month->bLoaded);
    EXPECT_EQ(0, PVL_APT_GetInfo(1));
    EXPECT_EQ(0, PVL_APT_OnIdle());
    EXPECT_EQ(0, view->current->bLoaded);

    EXPECT_EQ(std::vector<std::u16string>{u"dentist"}, DayOf(2004, 5, 20));
    EXPECT_EQ(1, view->current->bLoaded);      // all three loaded by the query
    EXPECT_EQ(1, view->previous->bLoaded);
    EXPECT_EQ(1, view->next->bLoaded);
    EXPECT_EQ(0, PVL_APT_GetInfo(1));          // the tap still waits: idle gives way at once
    EXPECT_EQ(1, PVL_APT_GetInfo(0));
    EXPECT_EQ(1, Waiting(m_host, WM_LBUTTONDOWN));   // the tap was only looked at
    EXPECT_EQ(1, PVL_APT_GetInfo(1));

    // The pointer to the view still serves after this: a reset replaces the months, not the view.
    PVL_APT_ResetData(0);
    EXPECT_EQ(1, view->current->bLoaded);      // nothing waits: the idle load goes through
    EXPECT_EQ(1, view->next->bLoaded);
}

// The services work on the view alone. Oids 9001 to 9004 belong to no store record, so these
// entries last until the tasks of the last step: a reload from the store.
TEST_F(AptViewTest, StoreChangeServicesEnterNodesInDayListOrder)
{
    // 1440 minutes end at midnight, the first moment of 11 May, which must not put the entry on
    // the 11th as well.
    AddAppointment(u"A", KoreaTicks(2004, 5, 10), 1440, {I4(kAllDay, 1)});   // 10 May only
    const CEOID t9 = AddAppointment(u"T9", KoreaTicks(2004, 5, 10, 9), 60);
    Start(2004, 5, 15);
    SaveAppointment(u"R8", Date(2004, 5, 10, 8, 0), 60, [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursDaily);
        p.put_Interval(1);
        p.put_PatternStartDate(Date(2004, 5, 10));
        p.put_PatternEndDate(Date(2004, 5, 12));
    });
    using V = std::vector<std::u16string>;
    // This query also loads the months, so the inserts below meet filled day lists.
    ASSERT_EQ((V{u"A", u"R8", u"T9"}), DayOf(2004, 5, 10));

    const _stAptNode b = Node(9001, u"B", 0x1, {2004, 5, 10, 0, 0}, {2004, 5, 10, 24, 0});
    // Given without flags, though it runs over three days. It still has to stand before the timed
    // entries on each of them, ahead of R8 even on the 10th, where it starts at 20:00.
    const _stAptNode m = Node(9002, u"M", 0, {2004, 5, 10, 20, 0}, {2004, 5, 12, 10, 0});
    const _stAptNode t8 = Node(9003, u"T8", 0, {2004, 5, 10, 8, 0}, {2004, 5, 10, 8, 30});
    // Runs from the current month into the next, so its insert and its delete both have to reach
    // two months.
    const _stAptNode across = Node(9004, u"X", 0, {2004, 5, 30, 9, 0}, {2004, 6, 2, 9, 0});
    InsertIntoAptView(b);
    InsertIntoAptView(m);
    InsertIntoAptView(t8);
    InsertIntoAptView(across);
    EXPECT_EQ((V{u"A", u"B", u"M", u"R8", u"T8", u"T9"}), DayOf(2004, 5, 10));
    EXPECT_EQ((V{u"M", u"R8"}), DayOf(2004, 5, 11));
    EXPECT_EQ((V{u"M", u"R8"}), DayOf(2004, 5, 12));
    for (int day : {30, 31})
        EXPECT_EQ(V{u"X"}, DayOf(2004, 5, day));
    for (int day : {1, 2})
        EXPECT_EQ(V{u"X"}, DayOf(2004, 6, day));
    // The node went in with flags 0; the view marks an entry of several days itself.
    EXPECT_EQ(0x2u, static_cast<const _stAptNode*>(PVL_APT_GetDaysListDay(2004, 6, 1).GetHead())
                        ->dwFlags);

    // One call takes the entry off all its days, here 10, 11 and 12 May.
    DeleteFromAptView(m);
    DeleteFromAptView(across);
    EXPECT_EQ((V{u"A", u"B", u"R8", u"T8", u"T9"}), DayOf(2004, 5, 10));
    EXPECT_EQ(V{u"R8"}, DayOf(2004, 5, 11));
    EXPECT_EQ(V{u"R8"}, DayOf(2004, 5, 12));
    EXPECT_EQ(V{}, DayOf(2004, 6, 1));

    // The tail of the day is T9. A copy is edited, since the list gives only const access, and it
    // keeps the oid of the stored record.
    _stAptNode changed = *static_cast<const _stAptNode*>(
        PVL_APT_GetDaysListDay(2004, 5, 10).GetTail());
    ASSERT_EQ(t9, changed.dwOid);
    changed.szSubject[1] = u'x';
    ReplaceInAptView(changed);
    EXPECT_EQ((V{u"A", u"B", u"R8", u"T8", u"Tx"}), DayOf(2004, 5, 10));

    // Drops notices left from earlier steps, so that the count below belongs to the recurring
    // insert alone.
    Waiting(m_host, 0x5F5);
    _stAptNode recurring = b;
    recurring.nRecurring = 1;
    InsertIntoAptView(recurring);               // a reset with reload: the store is read again
    EXPECT_EQ(1, Waiting(m_host, 0x5F5));
    // The reload forgets whatever was only in the view: B and T8 are gone, and Tx reads T9 again
    // as in the store.
    EXPECT_EQ((V{u"A", u"R8", u"T9"}), DayOf(2004, 5, 10));
}

TEST_F(AptViewTest, AnswersAMonthOutsideTheWindowWithThatMonthsOwnDays)
{
    AddAppointment(u"march", KoreaTicks(2004, 3, 10, 9), 60);
    AddAppointment(u"june", KoreaTicks(2004, 6, 11, 9), 60);
    AddAppointment(u"july", KoreaTicks(2004, 7, 10, 9), 60);
    Start(2004, 5, 28);
    using V = std::vector<std::u16string>;
    EXPECT_EQ(V{u"july"}, DayOf(2004, 7, 10));   // a 30-day scan from 28 May reaches July
    // The days are chosen so that a list taken from the wrong month shows: July has an entry on
    // the 10th and June has none.
    EXPECT_EQ(V{}, DayOf(2004, 6, 10));
    EXPECT_EQ(V{u"june"}, DayOf(2004, 6, 11));
    EXPECT_EQ(V{u"march"}, DayOf(2004, 3, 10));
    // The March query came in between, so July is asked for anew. An empty 11th shows that June's
    // entry of that day did not slip in.
    EXPECT_EQ(V{}, DayOf(2004, 7, 11));
    EXPECT_EQ(5, PVL_APT_GetCurrMonth());          // the window stays
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 99));   // no such slot: nothing
}

TEST_F(AptViewTest, ResetTellsTheClientAndReloadsRecurringAppointmentsOnlyWhenAsked)
{
    Start(2004, 5, 15);
    // Loads the view before the save, so the new series is in the store but not in the view's
    // recurring list.
    EXPECT_EQ(std::vector<std::u16string>{}, DayOf(2004, 5, 20));
    SaveAppointment(u"weekly", Date(2004, 5, 20, 9, 0), 30, [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursWeekly);
        p.put_Interval(1);
        p.put_DayOfWeekMask(olThursday);
        p.put_PatternStartDate(Date(2004, 5, 20));
        p.put_NoEndDate(VARIANT_TRUE);
    });
    Waiting(m_host, 0x5F5);
    PVL_APT_ResetData(0);
    EXPECT_EQ(1, Waiting(m_host, 0x5F5));
    // Without reload the months are made again from the recurring list already in memory, which
    // does not know the series.
    EXPECT_EQ(std::vector<std::u16string>{}, DayOf(2004, 5, 20));
    PVL_APT_ResetData(1);
    EXPECT_EQ(1, Waiting(m_host, 0x5F5));
    EXPECT_EQ(std::vector<std::u16string>{u"weekly"}, DayOf(2004, 5, 20));
    // Two weeks after 20 May, in the next month of the window: the reloaded rule reaches more than
    // the current month.
    EXPECT_EQ(std::vector<std::u16string>{u"weekly"}, DayOf(2004, 6, 3));
}

TEST_F(AptViewTest, MarksTheCurrentMonthsHolidaysAcrossMonthBoundaries)
{
    struct Case { int year, month, day; const char16_t* name; };
    // The lunar holidays take the day before and the day after with them, also over a month's end:
    // New Year's Day on 1 February 2003 marks 31 January, and Chuseok on 1 October 2001 marks 30
    // September. On 3 October 2017 the eve of Chuseok meets a fixed national holiday and its name
    // is the one given. 2041 lies past the years of the lunar conversion.
    const Case cases[] = {
        {2004, 1, 1, u"신정"}, {2004, 1, 21, u"설날연휴"}, {2004, 1, 22, u"설날"},
        {2004, 1, 23, u"설날연휴"}, {2003, 1, 31, u"설날연휴"}, {2014, 2, 1, u"설날연휴"},
        {2001, 9, 30, u"추석연휴"}, {2001, 10, 1, u"추석"}, {2001, 10, 2, u"추석연휴"},
        {2012, 10, 1, u"추석연휴"}, {2017, 10, 3, u"추석연휴"}, {2004, 9, 28, u"추석"},
        {2004, 5, 26, u"석가탄신일"}, {2004, 5, 5, u"어린이날"}, {2004, 5, 6, nullptr},
        {2041, 2, 1, nullptr},
    };
    Start(2004, 5, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        // The holiday query takes only a day and means the current month, so that month has to be
        // set first.
        PVL_APT_SetCurrDay(c.year, c.month, 1);
        const _stHolidayNode* holiday = PVL_APT_GetHolidayNode(c.day);
        if (!c.name) {
            EXPECT_EQ(nullptr, holiday);
            continue;
        }
        ASSERT_NE(nullptr, holiday);
        EXPECT_EQ(std::u16string(c.name), holiday->szName);
    }
    EXPECT_EQ(nullptr, PVL_APT_GetHolidayNode(40));
}

TEST_F(AptViewTest, TheDateExportsMakeTheViewFromTheEnvironmentsFirstDay)
{
    Start(2004, 6, 0);          // day 0: today's day
    // The date passed in is stepped by itself, 28 to 29 February in a leap year. It must not
    // become the view's date, which is checked to be in June.
    int y = 2004, m = 2, d = 28;
    PVL_APT_CalcNextDay(&y, &m, &d);
    EXPECT_EQ(29, d);
    AptView* view = UseAptView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(2004, view->nCurYear);
    EXPECT_EQ(6, view->nCurMonth);
    EXPECT_EQ(15, view->nCurDay);
    EXPECT_EQ(15, PVL_APT_GetSelDay());
    EXPECT_EQ(1, view->current->bLoaded);  // made with an idle load
}

// Every call here would otherwise make the view. Without the kind they answer 0 or null, and the
// reset must not bring a view about either.
TEST_F(AptViewTest, GivesEmptyAnswersWithoutAppointmentsInTheKindsMask)
{
    Start(2004, 5, 15, 0x10);
    EXPECT_EQ(0, PVL_APT_GetCurrDay());
    EXPECT_EQ(0, PVL_APT_GetAptCountInDay(2004, 5, 15));
    EXPECT_EQ(nullptr, PVL_APT_GetHolidayNode(5));
    EXPECT_EQ(0, PVL_APT_GetInfo(0));
    PVL_APT_ResetData(1);
    EXPECT_EQ(nullptr, UseAptView());
}

} // namespace
