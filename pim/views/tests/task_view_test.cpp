// The task view over a device store: counting and listing, day arrays under the display flags
// and their change, recurring tasks read through the object model, months following the
// appointment view, idle filling, reset and its notices, and the store-change services.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pim/views/view_slots.h"
#include "pim/views/task_view.h"
#include "pim/views/tests/view_test_support.h"

namespace {

using namespace storetest;
using pimtest::Date;

struct Day { int year, month, day; };
constexpr Day kNone{0, 0, 0};

std::vector<std::u16string> DayOf(int year, int month, int day)
{
    return viewtest::TaskSubjectsOn(year, month, day);
}

using Subjects = std::vector<std::u16string>;

// The notices 0x5F5 and 0x5F6 waiting for HWND, in order, taken from the queue.
std::vector<UINT> Notices(HWND hwnd)
{
    return TakeWaiting(hwnd, 0x5F5, 0x5F6);
}

// AddTask writes a raw record and works before the library is started. SaveRecurringTask goes
// through the library's own object model, so StartTasks has to come first.
class TaskViewTest : public viewtest::AptViewTest {
protected:
    // Initialises the library with the task display FLAGS and current day 15 May 2004.
    void StartTasks(uint32_t flags, uint32_t kinds = 0x13)
    {
        _stEnvFlag env{};
        // The default serves tasks with their days. The test of missing kinds passes 0x01, which
        // lists tasks but gives them no days, and 0x10, which yields no task view at all.
        env.dwKindMask = kinds;
        env.nYear = 2004;
        env.nMonth = 5;
        env.nDay = 15;
        env.dwExtra = 3;
        env.dwTskFlag = flags;
        ASSERT_EQ(1, PVL_Initialize(env, m_host));
    }

    // A task record written straight into "Tasks Database"; its oid.
    CEOID AddTask(const char16_t* subject, Day start, Day due)
    {
        // A date with year 0 is left out of the record altogether, rather than written as a zero
        // time.
        std::vector<CEPROPVAL> props{Text(kSubject, subject)};
        if (start.year)
            props.push_back(Time(kTaskStart, KoreaTicks(start.year, start.month, start.day)));
        if (due.year)
            props.push_back(Time(kDue, KoreaTicks(due.year, due.month, due.day)));
        return Add(m_tskDb, props);
    }

    // A recurring task saved through the object model, SHAPE setting its pattern; its oid.
    LONG SaveRecurringTask(const char16_t* subject, Day start, Day due,
                           const std::function<void(IRecurrencePattern&)>& shape)
    {
        // Returns 0 when the item cannot be created or saved, so a caller that needs the oid has
        // to check for it.
        IDispatch* item = nullptr;
        if (FAILED(LibraryOutlook()->App()->CreateItem(olTaskItem, &item)))
            return 0;
        pimtest::Ref<ITask> task = pimtest::As<ITask>(item, IID_ITask);
        item->Release();
        BSTR text = SysAllocString(subject);
        task->put_Subject(text);
        SysFreeString(text);
        task->put_StartDate(Date(start.year, start.month, start.day));
        task->put_DueDate(Date(due.year, due.month, due.day));
        IRecurrencePattern* pattern = nullptr;
        task->GetRecurrencePattern(&pattern);
        // The callback shapes the pattern before Save, so its settings are part of what is stored.
        shape(*pattern);
        pattern->Release();
        LONG oid = 0;
        if (SUCCEEDED(task->Save()))
            task->get_Oid(&oid);
        return oid;
    }

    // 3 May 2004 is itself a Monday, so the first occurrence falls on the pattern start.
    static void MondaysFrom3May2004(IRecurrencePattern& p)
    {
        p.put_RecurrenceType(olRecursWeekly);
        p.put_Interval(1);
        p.put_DayOfWeekMask(olMonday);
        p.put_PatternStartDate(Date(2004, 5, 3));
        p.put_NoEndDate(VARIANT_TRUE);
    }
};

// Plain tasks take the lower indexes and recurring ones follow, regardless of the order of saving:
// the weekly task is saved first but sits at index 2.
TEST_F(TaskViewTest, CountsPlainTasksThenRecurringOnesAndListsThemByIndex)
{
    StartTasks(3);
    SaveRecurringTask(u"weekly", {2004, 5, 3}, {2004, 5, 3}, MondaysFrom3May2004);
    AddTask(u"first", kNone, {2004, 5, 1});
    AddTask(u"second", {2004, 5, 2}, {2004, 5, 9});

    ASSERT_EQ(3, PVL_TSK_GetSize());
    struct Case { int index; const char16_t* subject; int recurring; };
    const Case cases[] = {{0, u"first", 0}, {1, u"second", 0}, {2, u"weekly", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        _stTskNode* node = PVL_TSK_GetAt(c.index);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(std::u16string(c.subject), node->szSubject);
        EXPECT_EQ(c.recurring, node->nRecurring);
    }
    // The index equal to the size and a negative one both give null.
    EXPECT_EQ(nullptr, PVL_TSK_GetAt(PVL_TSK_GetSize()));
    EXPECT_EQ(nullptr, PVL_TSK_GetAt(-1));
}

// Each row holds the expected subjects for flags 3, 1 and 0, so the same days are asked for again
// after each change and stale arrays would show.
TEST_F(TaskViewTest, DayArraysFollowTheDisplayFlagsAndAreRebuiltAfterTheirChange)
{
    AddTask(u"span", {2004, 5, 10}, {2004, 5, 12});
    AddTask(u"due", kNone, {2004, 5, 20});
    AddTask(u"march", {2004, 3, 5}, {2004, 4, 5});
    StartTasks(3);
    struct Row { Day day; Subjects flags3, flags1, flags0; };
    // 1 April lies inside the span from 5 March to 5 April but is neither of its ends, so it is
    // filled only while bit 1 is set.
    const Row rows[] = {
        {{2004, 5, 10}, {u"span"}, {u"span"}, {}},
        {{2004, 5, 11}, {u"span"}, {}, {}},
        {{2004, 5, 12}, {u"span"}, {u"span"}, {}},
        {{2004, 5, 20}, {u"due"}, {u"due"}, {}},
        {{2004, 4, 1}, {u"march"}, {}, {}},
        {{2004, 4, 5}, {u"march"}, {u"march"}, {}},
        {{2004, 5, 9}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "flags 3, " << r.day.month << '/' << r.day.day);
        EXPECT_EQ(r.flags3, DayOf(r.day.year, r.day.month, r.day.day));
    }
    // Notices queued so far are thrown away, so that the next check sees only those of the flag
    // change.
    Notices(m_host);

    // The call returns the flags that were in force before, 3 here and 1 at the next change, and
    // posts 0x5F6 ahead of 0x5F5.
    EXPECT_EQ(3u, PVL_TunewellFlag(KIND_TSK, 1));
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "flags 1, " << r.day.month << '/' << r.day.day);
        EXPECT_EQ(r.flags1, DayOf(r.day.year, r.day.month, r.day.day));
        EXPECT_EQ(int(r.flags1.size()), PVL_TSK_GetDaySize(r.day.year, r.day.month, r.day.day));
    }
    EXPECT_EQ(1u, PVL_TunewellFlag(KIND_TSK, 0));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "flags 0, " << r.day.month << '/' << r.day.day);
        EXPECT_EQ(r.flags0, DayOf(r.day.year, r.day.month, r.day.day));
    }
    // The flags govern the day arrays only; the list still counts all three tasks.
    EXPECT_EQ(3, PVL_TSK_GetSize());
}

// The flags are 1, so each Monday occurrence shows its own day and its due day one later. The
// second task covers the weekdays of 8 to 14 May, which are 10 to 14, and adds no span because it
// starts and is due on the same day.
TEST_F(TaskViewTest, PlacesRecurringTasksReadThroughTheObjectModel)
{
    StartTasks(1);
    SaveRecurringTask(u"monday", {2004, 5, 3}, {2004, 5, 4}, MondaysFrom3May2004);
    SaveRecurringTask(u"week two", {2004, 1, 1}, {2004, 1, 1}, [](IRecurrencePattern& p) {
        p.put_RecurrenceType(olRecursYearNth);
        p.put_Instance(2);
        p.put_DayOfWeekMask(62);    // Monday to Friday
        p.put_MonthOfYear(5);
        p.put_PatternStartDate(Date(2004, 1, 1));
        p.put_NoEndDate(VARIANT_TRUE);
    });
    PVL_TSK_ResetData(1);   // the tasks saved after the view was made

    struct Row { Day day; Subjects tasks; };
    const Row rows[] = {
        {{2004, 5, 3}, {u"monday"}},
        {{2004, 5, 4}, {u"monday"}},            // the due day of 3 May's occurrence
        {{2004, 5, 5}, {}},
        {{2004, 5, 10}, {u"week two", u"monday"}},     // store order: by due date
        {{2004, 5, 11}, {u"week two", u"monday"}},
        {{2004, 5, 12}, {u"week two"}},
        {{2004, 5, 14}, {u"week two"}},
        {{2004, 5, 15}, {}},
        {{2004, 5, 31}, {u"monday"}},           // the month's last day, once
        {{2004, 6, 1}, {}},                     // cut at May's end
        {{2004, 6, 7}, {u"monday"}},
        {{2004, 6, 8}, {u"monday"}},
        {{2004, 4, 26}, {}},                    // before the pattern start
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.day.month << '/' << r.day.day);
        EXPECT_EQ(r.tasks, DayOf(r.day.year, r.day.month, r.day.day));
    }
}

// The damaged record stays in the list but appears on no day, not even its due date of 1 May. It
// precedes the good task, so the Monday checks show that placing carries on after it.
TEST_F(TaskViewTest, ARecurringRecordWithoutAPatternIsOnNoDayAndHidesNoOtherTask)
{
    // Marked recurring in the database but without a pattern: the object model gives no type.
    Add(m_tskDb, {Text(kSubject, u"broken"), Time(kDue, KoreaTicks(2004, 5, 1)),
                  I2(kTaskRecurring, 1)});
    StartTasks(3);
    SaveRecurringTask(u"monday", {2004, 5, 3}, {2004, 5, 3}, MondaysFrom3May2004);
    PVL_TSK_ResetData(1);
    // The size is asserted first because GetAt(0) is dereferenced below.
    ASSERT_EQ(2, PVL_TSK_GetSize());
    EXPECT_EQ(std::u16string(u"broken"), PVL_TSK_GetAt(0)->szSubject);
    EXPECT_EQ(1, PVL_TSK_GetAt(0)->nRecurring);
    EXPECT_EQ(Subjects{}, DayOf(2004, 5, 1));
    EXPECT_EQ(Subjects{u"monday"}, DayOf(2004, 5, 3));
    EXPECT_EQ(Subjects{u"monday"}, DayOf(2004, 5, 10));
}

// The view holds three months around the current one and moves with the appointment view. A month
// outside these is still answered with its own tasks.
TEST_F(TaskViewTest, FollowsTheAppointmentWindowAndAnswersOtherMonthsWithTheirOwnTasks)
{
    AddTask(u"june", kNone, {2004, 6, 2});
    AddTask(u"july", kNone, {2004, 7, 2});
    StartTasks(1);
    ASSERT_EQ(1, PVL_TSK_GetMonthInfo(0));
    TskView* view = UseTskView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(5, view->current->nMonth);
    EXPECT_EQ(4, view->previous->nMonth);
    EXPECT_EQ(6, view->next->nMonth);
    EXPECT_EQ(Subjects{u"july"}, DayOf(2004, 7, 2));    // outside the window
    EXPECT_EQ(Subjects{}, DayOf(2004, 8, 2));           // not June's day 2

    // The addresses are kept to show that a step by one month shifts the existing month objects
    // along rather than making new ones.
    TskMonth* may = view->current.get();
    TskMonth* june = view->next.get();
    PVL_APT_SetNextMonth();
    EXPECT_EQ(may, view->previous.get());
    EXPECT_EQ(june, view->current.get());
    ASSERT_TRUE(view->next);
    EXPECT_EQ(7, view->next->nMonth);
    // The month that enters the window is created unplaced; asking for one of its days fills it.
    EXPECT_EQ(0, view->next->bPlaced);
    EXPECT_EQ(Subjects{u"july"}, DayOf(2004, 7, 2));

    PVL_APT_SetPrevMonth();
    EXPECT_EQ(may, view->current.get());
    EXPECT_EQ(june, view->next.get());

    // A jump replaces the whole window. For January the previous month is December of the year
    // before, so the year has to change along with it.
    PVL_APT_SetCurrDay(2004, 1, 10);
    EXPECT_EQ(2004, view->current->nYear);
    EXPECT_EQ(1, view->current->nMonth);
    EXPECT_EQ(2003, view->previous->nYear);
    EXPECT_EQ(12, view->previous->nMonth);
    EXPECT_EQ(2, view->next->nMonth);
    EXPECT_EQ(1, PVL_TSK_UpdateMonths());
}

TEST_F(TaskViewTest, ServesNoDaysWithoutTheAppointmentsKindAndNoViewWithoutTasksOrAppointments)
{
    AddTask(u"due", kNone, {2004, 5, 15});
    StartTasks(3, 0x01);
    EXPECT_EQ(1, PVL_TSK_GetSize());
    EXPECT_EQ(0, PVL_TSK_GetDaySize(2004, 5, 15));
    // A day that cannot be served still gives an array, an empty one, so callers can read its size
    // without a check.
    EXPECT_EQ(0, PVL_TSK_GetDayArray(2004, 5, 15).GetSize());
    EXPECT_EQ(0, PVL_TSK_GetMonthInfo(0));
    EXPECT_EQ(0, PVL_TSK_UpdateMonths());
    EXPECT_EQ(1, PVL_TSK_OnIdle());
    // The library is shut down here so that the next StartTasks can initialise it with other
    // kinds.
    EXPECT_EQ(1, PVL_Terminate());

    StartTasks(3, 0x10);
    EXPECT_EQ(0, PVL_TSK_GetSize());
    EXPECT_EQ(nullptr, PVL_TSK_GetAt(0));
    EXPECT_EQ(nullptr, UseTskView());
}

// While a button press waits in the queue, the idle fill answers 0 and leaves the current month
// unplaced. Once the press is gone, the same call finishes the work and answers 1.
TEST_F(TaskViewTest, IdleFillGivesWayToAWaitingTap)
{
    AddTask(u"due", kNone, {2004, 5, 15});
    StartTasks(3);
    PVL_APT_GetCurrYear();      // the appointment view, idle-loaded
    ASSERT_TRUE(PostMessageW(m_host, WM_LBUTTONDOWN, 0, 0));
    EXPECT_EQ(0, PVL_TSK_GetMonthInfo(1));
    TskView* view = UseTskView();
    ASSERT_TRUE(view && view->current);
    EXPECT_EQ(0, view->current->bPlaced);

    MSG msg;
    // The filter removes just the waiting press and leaves other messages alone.
    ASSERT_TRUE(PeekMessageW(&msg, m_host, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(1, PVL_TSK_GetMonthInfo(1));
    EXPECT_EQ(1, view->current->bPlaced);
    EXPECT_EQ(Subjects{u"due"}, DayOf(2004, 5, 15));
}

// Both forms rebuild the days and post the same two notices. With 0 the tasks already read are
// used again, so the record added on 16 May stays unseen; with 1 the store is read and the count
// goes from 1 to 2.
TEST_F(TaskViewTest, ResetReadsTheStoreAgainOnlyWithReloadAndNotifiesTasksThenAppointments)
{
    AddTask(u"old", kNone, {2004, 5, 15});
    StartTasks(3);
    EXPECT_EQ(Subjects{u"old"}, DayOf(2004, 5, 15));
    AddTask(u"new", kNone, {2004, 5, 16});
    // Clears what the start and the first request may have queued, so that each reset is judged by
    // its own notices.
    Notices(m_host);

    PVL_TSK_ResetData(0);
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    EXPECT_EQ(1, PVL_TSK_GetSize());
    EXPECT_EQ(Subjects{}, DayOf(2004, 5, 16));

    PVL_TSK_ResetData(1);
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    EXPECT_EQ(2, PVL_TSK_GetSize());
    EXPECT_EQ(Subjects{u"new"}, DayOf(2004, 5, 16));
}

TEST_F(TaskViewTest, ANewDisplayFlagValueMakesTheTaskViewAndNotifiesBeforeItsFirstUse)
{
    AddTask(u"보고서", {2004, 5, 10}, {2004, 5, 12});
    StartTasks(3);
    ASSERT_FALSE(ViewExists(ViewKind::Tsk));
    Notices(m_host);

    EXPECT_EQ(3u, PVL_TunewellFlag(KIND_TSK, 1));
    EXPECT_TRUE(ViewExists(ViewKind::Tsk));
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    EXPECT_EQ(Subjects{u"보고서"}, DayOf(2004, 5, 10));
    EXPECT_EQ(Subjects{}, DayOf(2004, 5, 11));      // bit 1 is off now
    EXPECT_EQ(Subjects{u"보고서"}, DayOf(2004, 5, 12));
}

TEST_F(TaskViewTest, StoreChangeServicesInsertFindAndDeleteTasks)
{
    AddTask(u"kept", kNone, {2004, 5, 15});
    StartTasks(3);
    const LONG weekly = SaveRecurringTask(u"weekly", {2004, 5, 3}, {2004, 5, 3},
                                          MondaysFrom3May2004);
    ASSERT_NE(0, weekly);
    EXPECT_EQ(Subjects{u"kept"}, DayOf(2004, 5, 15));     // the view, with both tasks
    EXPECT_EQ(2, PVL_TSK_GetSize());
    Notices(m_host);

    // Nodes passed to InsertIntoTskView are allocated with new and not deleted by the test, since
    // the view takes them over.
    auto* dated = new _stTskNode{};
    dated->dwOid = 9001;
    // copy() writes no terminator. The node was zeroed on creation, so stopping at 63 characters
    // leaves a zero after the text.
    std::u16string(u"inserted").copy(dated->szSubject, 63);
    dated->bHasDue = 1;
    dated->nDueYear = 2004;
    dated->nDueMonth = 5;
    dated->nDueDay = 15;
    // A plain insert hands back the same pointer, and a task with a date also resets the days and
    // posts the notices.
    EXPECT_EQ(dated, InsertIntoTskView(dated));
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    EXPECT_EQ((Subjects{u"kept", u"inserted"}), DayOf(2004, 5, 15));
    // The new task joins the end of the plain ones, which puts it at index 1, ahead of the
    // recurring task.
    EXPECT_EQ(dated, PVL_TSK_GetAt(1));

    auto* undated = new _stTskNode{};
    undated->dwOid = 9002;
    EXPECT_EQ(undated, InsertIntoTskView(undated));
    EXPECT_EQ(std::vector<UINT>{}, Notices(m_host));      // on no day: no reset
    // The four are "kept", "inserted" and the undated task, then the weekly one.
    EXPECT_EQ(4, PVL_TSK_GetSize());

    // A recurring insert reloads: the view answers its own record read from the store.
    auto* recurring = new _stTskNode{};
    recurring->dwOid = uint32_t(weekly);
    recurring->nRecurring = 1;
    _stTskNode* record = InsertIntoTskView(recurring);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(std::u16string(u"weekly"), record->szSubject);
    EXPECT_EQ(record, FindInTskView(uint32_t(weekly)));
    EXPECT_EQ((Subjects{u"weekly"}), DayOf(2004, 5, 10));
    EXPECT_EQ(2, PVL_TSK_GetSize());       // the reload dropped the two inserted nodes

    // A pointer obtained before the reload may no longer be good, so the record is looked up
    // afresh. Index 0 is "kept" because plain tasks come first.
    _stTskNode* kept = FindInTskView(PVL_TSK_GetAt(0)->dwOid);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(std::u16string(u"kept"), kept->szSubject);
    EXPECT_EQ(nullptr, FindInTskView(424242));
    EXPECT_FALSE(DeleteFromTskView(424242));
    EXPECT_FALSE(DeleteFromTskView(uint32_t(weekly)));    // not in the task array
    Notices(m_host);
    EXPECT_TRUE(DeleteFromTskView(kept->dwOid));
    EXPECT_EQ((std::vector<UINT>{0x5F6, 0x5F5}), Notices(m_host));
    EXPECT_EQ(Subjects{}, DayOf(2004, 5, 15));
    EXPECT_EQ(1, PVL_TSK_GetSize());
    // The oid is still read through the removed record, so the delete has to stay after this line.
    EXPECT_EQ(nullptr, FindInTskView(kept->dwOid));
    delete kept;        // a deleted record is the caller's to free
}

} // namespace
