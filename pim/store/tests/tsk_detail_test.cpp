// Task detail records through the library on a device with the object model: every field round
// trip, each change-flag group writing only its fields, series changes of recurring tasks, deletes,
// the task view following each write, and bad input with the store's fault hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/base/last_error.h"
#include "device/base/store.h"
#include "device/db/local_memory.h"
#include "pim/store/own_changes.h"
#include "pim/views/task_view.h"
#include "pim/views/tests/view_test_support.h"
#include "pimvale/tsk_detail.h"

namespace {

using namespace storetest;
using pimtest::Date;

using devtest::Local;

// Compares the calendar date alone; the weekday and the time of day are ignored.
bool SameDay(const SYSTEMTIME& t, int y, int m, int d)
{
    return t.wYear == y && t.wMonth == m && t.wDay == d;
}

void SetText(WCHAR (&field)[64], const std::u16string& text)
{
    // copy answers the number of units it wrote, at most 63, and that number is the index of the
    // terminator. Longer text is cut and the last element stays free for the zero.
    field[text.copy(field, 63)] = 0;
}

void SetNote(CEBLOB& note, std::initializer_list<BYTE> bytes)
{
    // The old bytes are freed first, so a record's note can be replaced repeatedly. The pointer
    // must be null or come from LocalAlloc.
    if (note.lpb)
        LocalFree(note.lpb);
    note.lpb = static_cast<LPBYTE>(LocalAlloc(0, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), note.lpb);
    note.dwCount = DWORD(bytes.size());
}

std::vector<std::u16string> DayOf(int year, int month, int day)
{
    return viewtest::TaskSubjectsOn(year, month, day);
}

using Subjects = std::vector<std::u16string>;

struct Day { int year, month, day; };

// A record on the heap, released when it goes.
struct Task {
    // Zeroed before the constructor passes it to PVL_CleanTskDetail, so that call never meets
    // uninitialised pointers. Copying is deleted because two owners would release the same record
    // twice.
    _stTskNodeDetail d{};
    Task() { PVL_CleanTskDetail(&d); }
    Task(const Task&) = delete;
    ~Task() { PVL_ReleaseTskDetail(&d); }
    _stTskNodeDetail* operator->() { return &d; }
    _stTskNodeDetail* get() { return &d; }
};

// Every field set: a task from 30 December 2004 to 2 January 2005.
void FillFull(_stTskNodeDetail& d)
{
    SetText(d.szSubject, u"연말 정산");
    // Both names are inserted as categories in SetUp, which lets the tests look up their ids and
    // compare them with the view's record.
    SetText(d.szCategories, u"Work, 가족");
    d.bHasStart = 1;
    // The span crosses a month and a year end, so the view has to place one task in two different
    // months.
    d.stStart = Local(2004, 12, 30);
    d.bHasDue = 1;
    d.stDue = Local(2005, 1, 2);
    d.bComplete = 1;
    d.nImportance = 2;
    d.nSensitivity = olPrivate;
    d.bReminderSet = 1;
    d.stReminder = Local(2004, 12, 29, 9, 30);
    SetNote(d.stNote, {1, 2, 3});
}

class TskDetail : public viewtest::AptViewTest {
protected:
    void SetUp() override
    {
        AptViewTest::SetUp();
        _stEnvFlag env{};
        env.dwKindMask = 0x13;
        env.nYear = 2004;
        env.nMonth = 12;
        // The view starts in December 2004, the month in which most of the test tasks begin.
        env.nDay = 15;
        env.dwTskFlag = 3;
        ASSERT_EQ(1, PVL_Initialize(env, m_host));
        ASSERT_NE(nullptr, PVL_CATE_Insert(u"Work"));
        ASSERT_NE(nullptr, PVL_CATE_Insert(u"가족"));
    }
    void TearDown() override
    {
        // The own-change list is not part of the fixture, so records left by one test could show
        // up in the next one's Changes().
        DropOwnChanges(KIND_TSK);
        AptViewTest::TearDown();
    }
    // Removes the notices 0x5F5 and 0x5F6 waiting for the host; the 0x5F6 among them.
    int TaskResets()
    {
        // Both notices are taken off the queue although one kind is counted. Calling this before
        // an action therefore also discards what earlier steps posted.
        const std::vector<UINT> notices = TakeWaiting(m_host, 0x5F5, 0x5F6);
        return int(std::count(notices.begin(), notices.end(), 0x5F6u));
    }
    // The own-change records of tasks, oldest first.
    std::vector<std::pair<uint32_t, uint32_t>> Changes()
    {
        // Each pair is the oid and the operation. The tests below expect 1 after an insert, 2
        // after a change and 3 after a delete.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        const CkPtrList& list = OwnChanges();
        for (void* pos = list.GetHeadPosition(); pos;) {
            auto* change = static_cast<const _stOwnChange*>(list.GetNext(pos));
            if (change->nKind == KIND_TSK)
                out.emplace_back(change->dwOid, uint32_t(change->nOperation));
        }
        return out;
    }
    int StoredTasks()
    {
        int count = 0;
        // Asks the object model rather than the view, so a test can tell whether the store and the
        // view agree.
        LibraryOutlook()->TaskItems()->get_Count(&count);
        return count;
    }
};

TEST_F(TskDetail, EveryFieldRoundTripsAndTheViewTakesTheNewTask)
{
    Task t;
    FillFull(t.d);
    _stTskNode* node = PVL_InsertTskDetail(t.get());
    ASSERT_NE(nullptr, node);
    ASSERT_NE(0u, t->dwOid);
    EXPECT_EQ(t->dwOid, node->dwOid);
    // A new task without recurrence goes to the end of the task array, and the insert answers that
    // very record, not a copy.
    EXPECT_EQ(node, PVL_TSK_GetAt(PVL_TSK_GetSize() - 1));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{t->dwOid, 1}}), Changes());

    // A second record is filled from the store, so the comparisons cannot pass on values left over
    // in the one that was inserted.
    Task back;
    ASSERT_EQ(1, PVL_GetTskDetail(back.get(), t->dwOid));
    EXPECT_EQ(t->dwOid, back->dwOid);
    EXPECT_EQ(std::u16string(u"연말 정산"), back->szSubject);
    EXPECT_EQ(std::u16string(u"Work, 가족"), back->szCategories);
    EXPECT_EQ(1, back->bHasStart);
    EXPECT_TRUE(SameDay(back->stStart, 2004, 12, 30));
    EXPECT_EQ(1, back->bHasDue);
    EXPECT_TRUE(SameDay(back->stDue, 2005, 1, 2));
    EXPECT_EQ(1, back->bComplete);
    EXPECT_EQ(2, back->nImportance);
    EXPECT_EQ(olPrivate, back->nSensitivity);
    EXPECT_EQ(1, back->bReminderSet);
    EXPECT_TRUE(SameDay(back->stReminder, 2004, 12, 29));
    EXPECT_EQ(9, back->stReminder.wHour);
    EXPECT_EQ(30, back->stReminder.wMinute);
    EXPECT_EQ(0, back->bRecurring);
    ASSERT_EQ(3u, back->stNote.dwCount);
    EXPECT_EQ(3, back->stNote.lpb[2]);

    // The view's record as the list loader would build it, on every day of the span.
    EXPECT_EQ(std::u16string(u"연말 정산"), node->szSubject);
    EXPECT_EQ(1, node->bHasStart);
    EXPECT_EQ(2005, node->nDueYear);
    EXPECT_EQ(2, node->nImportance);
    EXPECT_EQ(0x7u, node->dwMarks);
    ASSERT_EQ(2, node->nCateCount);
    // The ids follow the order of the names in the category text, Work before 가족.
    EXPECT_EQ(PVL_CATE_GetCateID(u"Work"), node->nCategories[0]);
    EXPECT_EQ(PVL_CATE_GetCateID(u"가족"), node->nCategories[1]);
    for (Day day : {Day{2004, 12, 30}, Day{2004, 12, 31}, Day{2005, 1, 1}, Day{2005, 1, 2}}) {
        SCOPED_TRACE(day.day);
        EXPECT_EQ(Subjects{u"연말 정산"}, DayOf(day.year, day.month, day.day));
    }

    // A task without dates stores the no-date value and reads back without them.
    Task bare;
    // This placeholder comes back from the detail reader below, while the reloaded list record has
    // an empty subject for the same task.
    SetText(bare->szSubject, u"[제목없음]");
    ASSERT_NE(nullptr, PVL_InsertTskDetail(bare.get()));
    Task bareBack;
    ASSERT_EQ(1, PVL_GetTskDetail(bareBack.get(), bare->dwOid));
    EXPECT_EQ(0, bareBack->bHasStart);
    EXPECT_EQ(0, bareBack->bHasDue);
    EXPECT_EQ(std::u16string(u"[제목없음]"), bareBack->szSubject);
    // Reloading replaces the record that the insert built, so the checks after it see what the
    // list loader makes from the stored task.
    PVL_TSK_ResetData(1);
    ASSERT_NE(nullptr, PVL_TSK_GetAt(1));
    EXPECT_EQ(0, PVL_TSK_GetAt(1)->bHasStart);
    EXPECT_EQ(0, PVL_TSK_GetAt(1)->bHasDue);
    EXPECT_EQ(std::u16string(u""), PVL_TSK_GetAt(1)->szSubject);   // the store holds none
}

// Each round inserts a full task, edits every field but flags one group, then reads the store
// back. A group that wrote too much or too little shows up as a wrong value in one of the
// comparisons.
TEST_F(TskDetail, EachChangeFlagGroupWritesOnlyItsFields)
{
    struct Case { const char* name; uint32_t flag; };
    const Case cases[] = {
        {"subject", TSK_CHANGE_SUBJECT}, {"categories", TSK_CHANGE_CATEGORIES},
        {"dates", TSK_CHANGE_DATES}, {"importance", TSK_CHANGE_IMPORTANCE},
        {"complete", TSK_CHANGE_COMPLETE}, {"sensitivity", TSK_CHANGE_SENSITIVITY},
        {"reminder", TSK_CHANGE_REMINDER}, {"note", TSK_CHANGE_NOTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Task t;
        FillFull(t.d);
        ASSERT_NE(nullptr, PVL_InsertTskDetail(t.get()));
        // Throws away the notices of the insert, so the count after the change belongs to the
        // change alone.
        TaskResets();
        // Every field edited; only the flagged group may reach the store.
        SetText(t->szSubject, u"바뀐 제목");
        SetText(t->szCategories, u"가족");
        // bHasStart stays 1 while bHasDue is cleared below. The dates group must thus store a
        // moved start and a removed due date together.
        t->stStart = Local(2005, 1, 10);
        t->bHasDue = 0;
        t->bComplete = 0;
        t->nImportance = 0;
        t->nSensitivity = 0;
        t->bReminderSet = 0;
        SetNote(t->stNote, {9});
        t->dwChange = c.flag;
        _stTskNode* node = PVL_ModifyTskDetail(t.get());
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(node, FindInTskView(t->dwOid));
        // Dates reset the months without reloading the tasks; nothing else resets.
        EXPECT_EQ(c.flag == TSK_CHANGE_DATES ? 1 : 0, TaskResets());

        Task back;
        ASSERT_EQ(1, PVL_GetTskDetail(back.get(), t->dwOid));
        EXPECT_EQ(c.flag == TSK_CHANGE_SUBJECT ? u"바뀐 제목" : u"연말 정산",
                  std::u16string(back->szSubject));
        EXPECT_EQ(c.flag == TSK_CHANGE_CATEGORIES ? u"가족" : u"Work, 가족",
                  std::u16string(back->szCategories));
        // Start and due belong to one flag: with it the start day goes from 30 to 10 and the due
        // date disappears; with any other flag both stay.
        EXPECT_EQ(c.flag == TSK_CHANGE_DATES ? 10 : 30, back->stStart.wDay);
        EXPECT_EQ(c.flag == TSK_CHANGE_DATES ? 0 : 1, back->bHasDue);
        EXPECT_EQ(c.flag == TSK_CHANGE_COMPLETE ? 0 : 1, back->bComplete);
        EXPECT_EQ(c.flag == TSK_CHANGE_IMPORTANCE ? 0 : 2, back->nImportance);
        EXPECT_EQ(c.flag == TSK_CHANGE_SENSITIVITY ? 0 : olPrivate, back->nSensitivity);
        EXPECT_EQ(c.flag == TSK_CHANGE_REMINDER ? 0 : 1, back->bReminderSet);
        EXPECT_EQ(c.flag == TSK_CHANGE_NOTE ? 1u : 3u, back->stNote.dwCount);
        // The insert left the first record and the change the second. A list not emptied between
        // rounds would break this exact comparison.
        EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{t->dwOid, 1}, {t->dwOid, 2}}),
                  Changes());
        DropOwnChanges(KIND_TSK);
        ASSERT_EQ(1, PVL_DeleteTskDetail(t.get()));
        // The delete adds a record of its own, so the list is emptied once more before the next
        // round.
        DropOwnChanges(KIND_TSK);
    }
}

TEST_F(TskDetail, SeriesChangesOfARecurringTaskReloadAndAnswerTheReloadedRecord)
{
    // Weekly on Mondays, start and due one day apart, from Monday 27 December 2004.
    Task t;
    SetText(t->szSubject, u"주간 보고");
    t->bHasStart = 1;
    t->stStart = Local(2004, 12, 27);
    t->bHasDue = 1;
    t->stDue = Local(2004, 12, 28);
    t->bRecurring = 1;
    t->stRecurr.nType = olRecursWeekly;
    t->stRecurr.nInterval = 1;
    t->stRecurr.nDayOfWeekMask = olMonday;
    t->stRecurr.nPatStartYear = 2004;
    t->stRecurr.nPatStartMonth = 12;
    t->stRecurr.nPatStartDay = 27;
    t->stRecurr.bNoEnd = 1;
    _stTskNode* node = PVL_InsertTskDetail(t.get());
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(1, node->nRecurring);
    // 3 January 2005 is a Monday, the start of the second occurrence, and the 4th is its due day;
    // each occurrence covers both days.
    EXPECT_EQ(Subjects{u"주간 보고"}, DayOf(2005, 1, 3));
    EXPECT_EQ(Subjects{u"주간 보고"}, DayOf(2005, 1, 4));

    // The series moves to Tuesdays: the record answered is the one the reload made.
    t->stRecurr.nDayOfWeekMask = olTuesday;
    // The pattern start and the task's own dates move together to Tuesday 28 December, and both
    // flags are set so that both parts are written.
    t->stRecurr.nPatStartDay = 28;
    t->stStart = Local(2004, 12, 28);
    t->stDue = Local(2004, 12, 29);
    t->dwChange = TSK_CHANGE_RECURRENCE | TSK_CHANGE_DATES;
    TaskResets();
    // The reload frees the record that node pointed at, so the pointer must be taken again from
    // the answer before any further use.
    node = PVL_ModifyTskDetail(t.get());
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(1, TaskResets());
    EXPECT_EQ(node, FindInTskView(t->dwOid));
    EXPECT_EQ(28, node->nStartDay);       // read through the freed record, ASan would stop here
    EXPECT_EQ(Subjects{}, DayOf(2005, 1, 3));
    // The 4th is still filled, but now as the Tuesday start instead of the due day; the 3rd has
    // become empty and the 5th is the new due day.
    EXPECT_EQ(Subjects{u"주간 보고"}, DayOf(2005, 1, 4));
    EXPECT_EQ(Subjects{u"주간 보고"}, DayOf(2005, 1, 5));

    // Only the subject: refilled in place, no reload.
    t->dwChange = TSK_CHANGE_SUBJECT;
    SetText(t->szSubject, u"주간 회의");
    // An unchanged pointer shows that the record was refilled in place. The new subject must still
    // reach later occurrences such as Tuesday 11 January.
    EXPECT_EQ(node, PVL_ModifyTskDetail(t.get()));
    EXPECT_EQ(0, TaskResets());
    EXPECT_EQ(Subjects{u"주간 회의"}, DayOf(2005, 1, 11));

    // The pattern cleared: a plain task again, in the task array.
    t->bRecurring = 0;
    t->dwChange = TSK_CHANGE_RECURRENCE;
    node = PVL_ModifyTskDetail(t.get());
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0, node->nRecurring);
    EXPECT_EQ(node, PVL_TSK_GetAt(0));
    EXPECT_EQ(Subjects{}, DayOf(2005, 1, 11));
    // Without its pattern the task keeps its own dates, 28 to 29 December, so its due day is still
    // shown while the January occurrences are gone.
    EXPECT_EQ(Subjects{u"주간 회의"}, DayOf(2004, 12, 29));

    // A daily pattern on chosen weekdays is stored as a weekly one.
    Task daily;
    SetText(daily->szSubject, u"평일");
    daily->bRecurring = 1;
    daily->stRecurr.nType = olRecursDaily;
    daily->stRecurr.nByInterval = 0;
    // 62 is 2 + 4 + 8 + 16 + 32, Monday to Friday. With nByInterval 0 the mask decides the days,
    // and the read-back below finds the same mask in a weekly pattern with interval 1.
    daily->stRecurr.nDayOfWeekMask = 62;
    daily->stRecurr.nPatStartYear = 2005;
    daily->stRecurr.nPatStartMonth = 1;
    daily->stRecurr.nPatStartDay = 3;
    daily->stRecurr.bNoEnd = 1;
    ASSERT_NE(nullptr, PVL_InsertTskDetail(daily.get()));
    Task back;
    ASSERT_EQ(1, PVL_GetTskDetail(back.get(), daily->dwOid));
    EXPECT_EQ(1, back->bRecurring);
    EXPECT_EQ(olRecursWeekly, back->stRecurr.nType);
    EXPECT_EQ(1, back->stRecurr.nInterval);
    EXPECT_EQ(62, back->stRecurr.nDayOfWeekMask);
}

TEST_F(TskDetail, DeletesTakeTheTaskOutOfTheStoreAndTheView)
{
    Task plain, series;
    FillFull(plain.d);
    ASSERT_NE(nullptr, PVL_InsertTskDetail(plain.get()));
    SetText(series->szSubject, u"매일");
    series->bRecurring = 1;
    series->stRecurr.nType = olRecursDaily;
    // Here the interval decides, so the series falls on every day from 1 December and shares 31
    // December with the plain task.
    series->stRecurr.nByInterval = 1;
    series->stRecurr.nInterval = 1;
    series->stRecurr.nPatStartYear = 2004;
    series->stRecurr.nPatStartMonth = 12;
    series->stRecurr.nPatStartDay = 1;
    series->stRecurr.bNoEnd = 1;
    ASSERT_NE(nullptr, PVL_InsertTskDetail(series.get()));
    ASSERT_EQ(2, PVL_TSK_GetSize());
    ASSERT_EQ(2, StoredTasks());
    DropOwnChanges(KIND_TSK);

    ASSERT_EQ(1, PVL_DeleteTskDetail(plain.get()));
    EXPECT_EQ(1, PVL_TSK_GetSize());
    EXPECT_EQ(nullptr, FindInTskView(plain->dwOid));
    // Both tasks covered this day before the delete, so the remaining subject shows that only the
    // plain one was taken out.
    EXPECT_EQ(Subjects{u"매일"}, DayOf(2004, 12, 31));

    // A record read clean of its recurrence still deletes the series and reloads.
    Task cleanSeries;
    // Nothing but the oid is set, bRecurring included, so the delete cannot rely on the caller's
    // record to learn that the task is a series.
    cleanSeries->dwOid = series->dwOid;
    ASSERT_EQ(1, PVL_DeleteTskDetail(cleanSeries.get()));
    EXPECT_EQ(0, PVL_TSK_GetSize());
    EXPECT_EQ(Subjects{}, DayOf(2004, 12, 31));
    EXPECT_EQ(0, StoredTasks());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{plain->dwOid, 3}, {series->dwOid, 3}}),
              Changes());
}

TEST_F(TskDetail, BadInputFailsWithTheLastErrorAndChangesNothing)
{
    Task t;
    FillFull(t.d);
    ASSERT_NE(nullptr, PVL_InsertTskDetail(t.get()));
    DropOwnChanges(KIND_TSK);

    // Cleared first, so the error code read afterwards must have been set by the failing call.
    SetLastError(0);
    EXPECT_EQ(0, PVL_GetTskDetail(nullptr, t->dwOid));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(nullptr, PVL_InsertTskDetail(nullptr));
    EXPECT_EQ(nullptr, PVL_ModifyTskDetail(nullptr));
    EXPECT_EQ(0, PVL_DeleteTskDetail(nullptr));
    EXPECT_EQ(0, PVL_ReleaseTskDetail(nullptr));

    Task unknown;
    SetLastError(0);
    EXPECT_EQ(0, PVL_GetTskDetail(unknown.get(), 0x7FFF1234));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    unknown->dwOid = 0x7FFF1234;
    // A change flag is set so that there is something to write; the call then has to fail on the
    // unknown oid.
    unknown->dwChange = TSK_CHANGE_SUBJECT;
    EXPECT_EQ(nullptr, PVL_ModifyTskDetail(unknown.get()));
    EXPECT_EQ(0, PVL_DeleteTskDetail(unknown.get()));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    // A failed call must leave no own-change record, since no report would follow for it to match.
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(1, StoredTasks());

    // A subject field without its terminator is cut at 63 characters; a 2,000-unit subject
    // written by another program reads back cut the same way.
    Task full;
    // All 64 units are filled, leaving no terminator. The library must stop by the field's size
    // and keep 63 units plus the zero.
    for (WCHAR& c : full->szSubject)
        c = u'가';
    ASSERT_NE(nullptr, PVL_InsertTskDetail(full.get()));
    Task back;
    ASSERT_EQ(1, PVL_GetTskDetail(back.get(), full->dwOid));
    EXPECT_EQ(std::u16string(63, u'가'), back->szSubject);
    const std::u16string longText(2000, u'나');
    // Written directly into the database, past the library's own limit on the subject, so the cut
    // has to happen on reading.
    const CEOID written = Add(m_tskDb, {Text(kSubject, longText.c_str())});
    ASSERT_NE(0u, written);
    Task longBack;
    ASSERT_EQ(1, PVL_GetTskDetail(longBack.get(), written));
    EXPECT_EQ(std::u16string(63, u'나'), longBack->szSubject);
}

// Each write step of an insert and of a change failing in turn: the store holds all of the old
// task or all of the new one, and the view and the own-change list follow only a success.
TEST_F(TskDetail, AFailedWriteStepLeavesTheStoreAsBefore)
{
    bool inserted = false;
    int failures = 0;
    // The fault moves one write step further each round until the insert gets through, which means
    // every step before has failed once. The bound of 20 ends the loop if it never succeeds.
    for (int step = 1; step <= 20 && !inserted; ++step) {
        SCOPED_TRACE(step);
        Task t;
        FillFull(t.d);
        Store::Get()->SetFaultCountdown(step);
        inserted = PVL_InsertTskDetail(t.get()) != nullptr;
        // The hook is switched off before the checks, so that their own store access cannot trip
        // it.
        Store::Get()->SetFaultCountdown(0);
        EXPECT_EQ(inserted ? 1 : 0, StoredTasks());
        EXPECT_EQ(inserted ? 1 : 0, PVL_TSK_GetSize());
        EXPECT_EQ(inserted ? 1u : 0u, Changes().size());
        failures += !inserted;
    }
    ASSERT_TRUE(inserted);
    // At least one round must have failed; otherwise the hook never fired and the loop proved
    // nothing.
    EXPECT_GT(failures, 0);

    const uint32_t oid = PVL_TSK_GetAt(0)->dwOid;
    DropOwnChanges(KIND_TSK);
    bool changed = false;
    for (int step = 1; step <= 20 && !changed; ++step) {
        SCOPED_TRACE(step);
        Task t;
        // Read afresh each round, which also confirms that the failed attempt before it left a
        // readable task behind.
        ASSERT_EQ(1, PVL_GetTskDetail(t.get(), oid));
        SetText(t->szSubject, u"새 제목");
        t->nImportance = 0;
        // Two fields are changed so that a half-done write is visible: a new subject beside the
        // old importance 2 would fail the checks below.
        t->dwChange = TSK_CHANGE_SUBJECT | TSK_CHANGE_IMPORTANCE;
        Store::Get()->SetFaultCountdown(step);
        changed = PVL_ModifyTskDetail(t.get()) != nullptr;
        Store::Get()->SetFaultCountdown(0);
        Task back;
        ASSERT_EQ(1, PVL_GetTskDetail(back.get(), oid));
        EXPECT_EQ(changed ? u"새 제목" : u"연말 정산", std::u16string(back->szSubject));
        EXPECT_EQ(changed ? 0 : 2, back->nImportance);
        EXPECT_EQ(changed ? u"새 제목" : u"연말 정산",
                  std::u16string(PVL_TSK_GetAt(0)->szSubject));
        // The list was emptied before the loop and failed rounds add nothing, so it stays at 0
        // until the successful change makes it 1.
        EXPECT_EQ(changed ? 1u : 0u, Changes().size());
    }
    EXPECT_TRUE(changed);
}

} // namespace
