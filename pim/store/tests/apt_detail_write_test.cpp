// Writing appointment detail records: inserts with their patterns, changes by change-flag group
// of an appointment, a regular occurrence and an exception, deletes, what the object model then
// holds, the appointment view's day lists and the own-change list.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "device/base/store.h"
#include "pim/store/own_changes.h"
#include "pim/store/tests/apt_detail_test_support.h"

namespace {

using namespace detailtest;

// A timed appointment on 20 May 2004, 10:00 to 11:00.
void FillPlain(_stAptNodeDetail& d, const char16_t* subject)
{
    // Just these fields are set, so the record must come in already cleaned; recurrence, reminder,
    // recipients and note keep their cleaned values. The location is also what the change tests
    // expect to find when its flag is not set.
    SetText(d.szSubject, subject);
    SetText(d.szLocation, u"본사");
    d.stStart = Local(2004, 5, 20, 10);
    d.stEnd = Local(2004, 5, 20, 11);
    d.nBusyStatus = olBusy;
}

using ChangeList = std::vector<std::tuple<uint32_t, int, int>>;

// The own-change records as (oid, operation, kind).
ChangeList Changes()
{
    ChangeList out;
    const CkPtrList& list = OwnChanges();
    for (void* pos = list.GetHeadPosition(); pos;) {
        // The values are copied out and the records stay in the list. List order is kept, so an
        // insert followed by a change compares as operation 1 and then 2; a delete is 3.
        auto* c = static_cast<const _stOwnChange*>(list.GetNext(pos));
        out.emplace_back(c->dwOid, c->nOperation, c->nKind);
    }
    return out;
}

// Fixture with the view already loaded, so that a write can be checked in three places: the object
// model, the view's day lists and the own-change list.
class AptDetailWrite : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // The clock is set before the view loads. The notices and change records left by starting
        // up are then dropped, so that the exact counts in the tests cover the test's own writes.
        Start(2004, 5, 15);
        ASSERT_EQ(1, PVL_APT_GetInfo(0));
        Resets();
        DropOwnChanges(KIND_APT);
    }
    // Stores a plain appointment and returns the OID that PVL_InsertAptDetail writes into the
    // record. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    LONG Insert(const char16_t* subject)
    {
        Detail d;
        FillPlain(d.d, subject);
        EXPECT_EQ(1, PVL_InsertAptDetail(d.get()));
        return LONG(d->dwOid);
    }
};

TEST_F(AptDetailWrite, InsertStoresTheRecordAndEntersTheView)
{
    Detail d;
    // The placeholder is turned back into an empty subject on the way into the store, while the
    // view's node goes on showing the placeholder. This mirrors the read, which fills it in for an
    // empty subject.
    FillPlain(d.d, u"[제목없음]");
    d->bReminderSet = 1;
    d->nReminderMinutes = 10;
    d->nSensitivity = olPrivate;
    AddRecipient(d.d, u"Lee", u"lee@example.com");
    SetNote(d.d, {7, 8});
    ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));
    ASSERT_NE(0u, d->dwOid);
    EXPECT_EQ(u"", Subject(LONG(d->dwOid)));

    Detail back;
    ASSERT_EQ(1, PVL_GetAptDetail(back.get(), LONG(d->dwOid), 0, nullptr));
    EXPECT_EQ(u"본사", Str(back->szLocation));
    EXPECT_TRUE(SameMinute(back->stStart, 2004, 5, 20, 10, 0));
    EXPECT_TRUE(SameMinute(back->stEnd, 2004, 5, 20, 11, 0));
    EXPECT_EQ(1, back->bReminderSet);
    EXPECT_EQ(10, back->nReminderMinutes);
    EXPECT_EQ(olPrivate, back->nSensitivity);
    ASSERT_EQ(1, back->arRecipients.GetSize());
    EXPECT_EQ(u"lee@example.com",
              Str(static_cast<_stAptRecipient*>(back->arRecipients.GetAt(0))->szAddress));
    EXPECT_EQ(2u, back->stNote.dwCount);

    const _stAptNode* node = NodeOn(2004, 5, 20, d->dwOid);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(u"[제목없음]", Str(node->szSubject));
    EXPECT_EQ(0xFu, node->dwMarks);   // reminder, private, note, recipients
    // A plain insert puts its node straight into the day list, so no reset notice is posted. A
    // recurring insert posts one.
    EXPECT_EQ(0, Resets());
    EXPECT_EQ((ChangeList{{d->dwOid, 1, KIND_APT}}), Changes());
}

TEST_F(AptDetailWrite, InsertWritesEachPatternShape)
{
    // All members but the last are copied into the pattern; storedType is the type the object
    // model must report afterwards. A count of 0 means that none is given.
    struct Case {
        int type, byInterval, interval, mask, dayOfMonth, instance, monthOfYear, noEnd, count;
        int storedType;
    };
    // In the masks Sunday is bit 0, so 0x3E is Monday to Friday, 0x22 is Monday and Friday, and
    // 0x10 is Thursday. The start, 20 May 2004, is the third Thursday of May, so the rows with
    // instance 3 and mask 0x10 fit their own start date.
    const Case cases[] = {
        // A daily pattern on weekdays Monday to Friday is stored weekly every week.
        {olRecursDaily, 0, 0, 0x3E, 0, 0, 0, 1, 0, olRecursWeekly},
        {olRecursDaily, 1, 3, 0, 0, 0, 0, 0, 5, olRecursDaily},
        {olRecursWeekly, 0, 2, 0x22, 0, 0, 0, 1, 0, olRecursWeekly},
        {olRecursMonthly, 0, 1, 0, 20, 0, 0, 1, 0, olRecursMonthly},
        {olRecursMonthNth, 0, 1, 0x10, 0, 3, 0, 1, 0, olRecursMonthNth},
        {olRecursYearly, 0, 0, 0, 20, 0, 5, 1, 0, olRecursYearly},
        {olRecursYearNth, 0, 0, 0x10, 0, 3, 5, 0, 0, olRecursYearNth},
    };
    for (const Case& c : cases) {
        // Adding nByInterval keeps the two daily rows apart in a failure message, as they share
        // one type.
        SCOPED_TRACE(c.type * 10 + c.byInterval);
        Detail d;
        FillPlain(d.d, u"반복");
        d->bRecurring = 1;
        _stRecurrUnit& u = d->stRecurr;
        u.nType = c.type;
        u.nByInterval = c.byInterval;
        u.nInterval = c.interval;
        u.nDayOfWeekMask = c.mask;
        u.nDayOfMonth = c.dayOfMonth;
        u.nInstance = c.instance;
        u.nMonthOfYear = c.monthOfYear;
        u.nPatStartYear = 2004;
        u.nPatStartMonth = 5;
        u.nPatStartDay = 20;
        // The end date is filled in for all rows but matters just for the last, which has neither
        // the no-end flag nor a count. The row with a count of 5 has to come back with 5
        // occurrences instead.
        u.nPatEndYear = 2006;
        u.nPatEndMonth = 12;
        u.nPatEndDay = 31;
        u.bNoEnd = c.noEnd;
        u.nSpare = c.count;
        ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));
        EXPECT_EQ(1, Resets());   // a recurring insert reloads the view

        Ref<IRecurrencePattern> p = Pattern(LONG(d->dwOid));
        // -9 is no recurrence type, so a getter that writes nothing fails the comparison.
        LONG type = -9, interval = 0, mask = 0, occurrences = 0;
        VARIANT_BOOL noEnd = VARIANT_FALSE;
        p->get_RecurrenceType(&type);
        p->get_NoEndDate(&noEnd);
        EXPECT_EQ(c.storedType, type);
        EXPECT_EQ(c.noEnd ? VARIANT_TRUE : VARIANT_FALSE, noEnd);
        if (c.type == olRecursDaily && !c.byInterval) {
            p->get_Interval(&interval);
            p->get_DayOfWeekMask(&mask);
            EXPECT_EQ(1, interval);
            EXPECT_EQ(0x3E, mask);
        }
        if (c.count) {
            p->get_Occurrences(&occurrences);
            EXPECT_EQ(5, occurrences);
        }
        if (!c.noEnd && !c.count) {
            DATE end = 0;
            p->get_PatternEndDate(&end);
            EXPECT_EQ(Date(2006, 12, 31), end);
        }
        Detail back;
        ASSERT_EQ(1, PVL_GetAptDetail(back.get(), LONG(d->dwOid), 0, nullptr));
        // Rows hold 0 for what their type does not use, so this also checks that the read leaves
        // such fields at 0. The weekly row, for one, expects day of month 0.
        EXPECT_EQ(c.dayOfMonth, back->stRecurr.nDayOfMonth);
        EXPECT_EQ(c.instance, back->stRecurr.nInstance);
        EXPECT_EQ(c.monthOfYear, back->stRecurr.nMonthOfYear);
    }
}

// Each change flag writes its own group and nothing else.
TEST_F(AptDetailWrite, ChangeWritesOnlyTheFlaggedGroup)
{
    // Inside this test the enumerator Subject hides the fixture's method of the same name.
    enum Field { Subject, Location, Categories, Time, Busy, Sensitivity, Reminder, Recipients, Note };
    const std::pair<uint32_t, Field> flags[] = {
        {0x1, Subject}, {0x2, Location}, {0x4, Categories}, {0x8, Time}, {0x10, Busy},
        {0x20, Sensitivity}, {0x40, Reminder}, {0x80, Recipients}, {0x80000000, Note},
    };
    for (const auto& [flag, field] : flags) {
        SCOPED_TRACE(flag);
        // A fresh appointment per round keeps one flag's change from showing up in the next
        // round's expectations.
        const LONG oid = Insert(u"원래");
        Detail d;
        ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
        // All groups get new values in every round and just dwChange differs, so a group written
        // without its flag shows up as a mismatch below.
        SetText(d->szSubject, u"새 제목");
        SetText(d->szLocation, u"지사");
        SetText(d->szCategories, u"Work");
        d->stStart = Local(2004, 5, 21, 14);
        d->stEnd = Local(2004, 5, 21, 16);
        d->nBusyStatus = olOutOfOffice;
        d->nSensitivity = olPrivate;
        d->bReminderSet = 1;
        d->nReminderMinutes = 45;
        AddRecipient(d.d, u"Choi", u"choi@example.com");
        SetNote(d.d, {9});
        d->dwChange = flag;
        ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));

        Detail back;
        ASSERT_EQ(1, PVL_GetAptDetail(back.get(), oid, 0, nullptr));
        // With flag 0x8, for example, the start day must be 21 and the end hour 16, while the
        // subject, location, status and the rest keep what Insert stored.
        EXPECT_EQ(field == Subject ? u"새 제목" : u"원래", Str(back->szSubject));
        EXPECT_EQ(field == Location ? u"지사" : u"본사", Str(back->szLocation));
        EXPECT_EQ(field == Categories ? u"Work" : u"", Str(back->szCategories));
        EXPECT_EQ(field == Time ? 21 : 20, back->stStart.wDay);
        EXPECT_EQ(field == Time ? 16 : 11, back->stEnd.wHour);
        EXPECT_EQ(field == Busy ? olOutOfOffice : olBusy, back->nBusyStatus);
        EXPECT_EQ(field == Sensitivity ? olPrivate : olNormal, back->nSensitivity);
        EXPECT_EQ(field == Reminder ? 1 : 0, back->bReminderSet);
        EXPECT_EQ(field == Recipients ? 1 : 0, back->arRecipients.GetSize());
        EXPECT_EQ(field == Note ? 1u : 0u, back->stNote.dwCount);
        EXPECT_EQ((ChangeList{{uint32_t(oid), 1, KIND_APT}, {uint32_t(oid), 2, KIND_APT}}),
                  Changes());
        // The delete adds a change record of its own, so the list is dropped after it, not before;
        // a leftover would break the exact comparison in the next round. The Time round also
        // leaves a reset notice to drain.
        PVL_DeleteAptDetail(d.get());
        DropOwnChanges(KIND_APT);
        Resets();
    }
}

TEST_F(AptDetailWrite, ChangeOfAPlainAppointmentReplacesOrResets)
{
    const LONG oid = Insert(u"원래");
    Detail d;
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    SetText(d->szSubject, u"고침");
    d->dwChange = 0x1;
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    // With the time untouched the node is replaced in its day list, and the new subject shows
    // without a reload.
    EXPECT_EQ(0, Resets());
    EXPECT_EQ(std::vector<std::u16string>{u"고침"}, Day(2004, 5, 20));

    d->stStart = Local(2004, 5, 22, 9);
    d->stEnd = Local(2004, 5, 22, 10);
    d->dwChange = 0x8;
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    // A new time posts a reset notice instead, and the view must be loaded again before its day
    // lists can be checked.
    EXPECT_EQ(1, Resets());
    ASSERT_EQ(1, PVL_APT_GetInfo(0));
    EXPECT_TRUE(Day(2004, 5, 20).empty());
    EXPECT_EQ(std::vector<std::u16string>{u"고침"}, Day(2004, 5, 22));
}

TEST_F(AptDetailWrite, DeleteRemovesTheAppointmentAndItsNode)
{
    // Two appointments share the day, so the day list shows whether just the node with the deleted
    // OID was taken out.
    const LONG keep = Insert(u"남김");
    const LONG oid = Insert(u"지움");
    // Removes the two insert records, leaving the delete as the sole entry to compare.
    DropOwnChanges(KIND_APT);
    Detail d;
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    ASSERT_EQ(1, PVL_DeleteAptDetail(d.get()));
    EXPECT_FALSE(Item(oid));
    EXPECT_EQ(std::vector<std::u16string>{u"남김"}, Day(2004, 5, 20));
    EXPECT_EQ(0, Resets());
    EXPECT_EQ((ChangeList{{uint32_t(oid), 3, KIND_APT}}), Changes());
    // The record still holds the OID after the delete, so the same call can be repeated; with the
    // item gone it returns 0.
    EXPECT_EQ(0, PVL_DeleteAptDetail(d.get()));   // gone already
    EXPECT_TRUE(Item(keep));
}

class AptDetailSeries : public AptDetailWrite {
protected:
    // Daily at 09:00 for an hour from 1 June, no end.
    // The view is reloaded with it.
    LONG SaveSeries()
    {
        // The series is saved through the object model and not through PVL_InsertAptDetail, so it
        // leaves no own-change record. The tests below rely on that when they expect an empty
        // list.
        const LONG oid =
            SaveAppointment(u"조회", Date(2004, 6, 1, 9), 60, [](IRecurrencePattern& p) {
                p.put_RecurrenceType(olRecursDaily);
                p.put_Interval(1);
                p.put_PatternStartDate(Date(2004, 6, 1));
                p.put_NoEndDate(VARIANT_TRUE);
            });
        // The view has not taken in this save, so its data is reset and loaded again. The notices
        // are drained last, so that a test counts from zero.
        PVL_APT_ResetData(1);
        EXPECT_EQ(1, PVL_APT_GetInfo(0));
        Resets();
        return oid;
    }
    // Deleted occurrences count as well as changed ones, since the object model keeps both as
    // exceptions.
    int ExceptionCount(LONG oid)
    {
        Ref<IExceptions> exceptions;
        Pattern(oid)->get_Exceptions(exceptions.Out());
        int count = 0;
        exceptions->get_Count(&count);
        return count;
    }
};

TEST_F(AptDetailSeries, OccurrenceChangeBecomesAnExceptionAndItsChangeFollows)
{
    const LONG oid = SaveSeries();
    Detail d;
    SYSTEMTIME when = Local(2004, 6, 8, 9);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    // 0 marks a regular occurrence, so the change below has to create an exception; a positive
    // number would make it update an existing one.
    ASSERT_EQ(0, d->nOccurrence);
    SetText(d->szSubject, u"한 번만");
    d->stStart = Local(2004, 6, 8, 13);
    d->stEnd = Local(2004, 6, 8, 14);
    SetText(d->szLocation, u"안");
    d->dwChange = 0x1 | 0x8;   // an occurrence takes its fields whatever the flags
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    EXPECT_EQ(1, Resets());
    EXPECT_EQ(1, ExceptionCount(oid));
    // The new subject belongs to the exception alone, and the series keeps its own. Changes to
    // occurrences and exceptions also stay out of the own-change list.
    EXPECT_EQ(u"조회", Subject(oid));
    EXPECT_TRUE(Changes().empty());

    Detail ex;
    // The exception now starts at 13:00 but is still found with the original 09:00 of that day.
    ASSERT_EQ(1, PVL_GetAptDetail(ex.get(), oid, 1, &when));
    ASSERT_EQ(1, ex->nOccurrence);
    EXPECT_EQ(u"한 번만", Str(ex->szSubject));
    EXPECT_EQ(u"안", Str(ex->szLocation));
    EXPECT_TRUE(SameMinute(ex->stStart, 2004, 6, 8, 13, 0));
    SetText(ex->szSubject, u"다시");
    SetText(ex->szLocation, u"밖");
    ex->dwChange = 0x1;   // the location is not flagged
    // Once the exception exists, the flags count: the subject is written and the unflagged
    // location stays as the first change left it.
    ASSERT_EQ(1, PVL_ModifyAptDetail(ex.get()));
    PVL_ReleaseAptDetail(ex.get());
    ASSERT_EQ(1, PVL_GetAptDetail(ex.get(), oid, 1, &when));
    EXPECT_EQ(u"다시", Str(ex->szSubject));
    EXPECT_EQ(u"안", Str(ex->szLocation));
    // Still one, because the second change went into the existing exception and did not add
    // another.
    EXPECT_EQ(1, ExceptionCount(oid));
}

TEST_F(AptDetailSeries, DeletesOfAnOccurrenceAnExceptionAndTheSeries)
{
    const LONG oid = SaveSeries();
    ASSERT_EQ(1, PVL_APT_GetInfo(0));
    EXPECT_EQ(std::vector<std::u16string>{u"조회"}, Day(2004, 6, 3));
    Resets();
    Detail d;
    SYSTEMTIME when = Local(2004, 6, 3, 9);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    ASSERT_EQ(1, PVL_DeleteAptDetail(d.get()));
    // Removing one occurrence posts a reset notice. After the reload 3 June is empty and the
    // following day keeps its entry.
    EXPECT_EQ(1, Resets());
    ASSERT_EQ(1, PVL_APT_GetInfo(0));
    EXPECT_TRUE(Day(2004, 6, 3).empty());
    EXPECT_EQ(std::vector<std::u16string>{u"조회"}, Day(2004, 6, 4));

    // A changed occurrence, then its exception deleted.
    {
        Ref<IAppointment> moved = Occurrence(oid, Date(2004, 6, 5, 9));
        moved->put_Start(Date(2004, 6, 5, 15));
        ASSERT_EQ(S_OK, moved->Save());
    }
    // The occurrence deleted on 3 June is exception 1 and the one moved on 5 June is exception 2,
    // which is the number the read must return below.
    ASSERT_EQ(2, ExceptionCount(oid));
    PVL_ReleaseAptDetail(d.get());
    // This time the lookup uses the moved start, 15:00, not the original 09:00.
    when = Local(2004, 6, 5, 15);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    ASSERT_EQ(2, d->nOccurrence);
    ASSERT_EQ(1, PVL_DeleteAptDetail(d.get()));
    // Deleting an exception does not take it out of the collection. Item 2, counted from 1, is
    // still there and is marked as deleted.
    Ref<IExceptions> exceptions;
    Pattern(oid)->get_Exceptions(exceptions.Out());
    Ref<IException> second;
    exceptions->Item(2, second.Out());
    VARIANT_BOOL deleted = VARIANT_FALSE;
    second->get_Deleted(&deleted);
    EXPECT_EQ(VARIANT_TRUE, deleted);
    EXPECT_TRUE(Changes().empty());

    PVL_ReleaseAptDetail(d.get());
    // The record must be read again without a date: nOccurrence is then -1, and the delete takes
    // the whole appointment. This is the delete that enters the own-change list.
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    ASSERT_EQ(1, PVL_DeleteAptDetail(d.get()));
    EXPECT_FALSE(Item(oid));
    EXPECT_EQ((ChangeList{{uint32_t(oid), 3, KIND_APT}}), Changes());
}

TEST_F(AptDetailSeries, RecurrenceChangeAndClearReloadTheView)
{
    const LONG oid = SaveSeries();
    Detail d;
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    d->stRecurr.nType = olRecursDaily;
    d->stRecurr.nByInterval = 0;
    d->stRecurr.nDayOfWeekMask = 0x3E;
    // 0x100 flags the recurrence group. A daily pattern with a Monday to Friday mask turns into a
    // weekly one here, just as on insert.
    d->dwChange = 0x100;
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    EXPECT_EQ(1, Resets());
    LONG type = -9, mask = 0;
    Pattern(oid)->get_RecurrenceType(&type);
    Pattern(oid)->get_DayOfWeekMask(&mask);
    EXPECT_EQ(olRecursWeekly, type);
    EXPECT_EQ(0x3E, mask);
    ASSERT_EQ(1, PVL_APT_GetInfo(0));
    EXPECT_TRUE(Day(2004, 6, 5).empty());   // a Saturday
    EXPECT_EQ(std::vector<std::u16string>{u"조회"}, Day(2004, 6, 7));

    // dwChange still holds 0x100, so this second change writes the recurrence group again, now to
    // clear it.
    d->bRecurring = 0;
    ASSERT_EQ(1, PVL_ModifyAptDetail(d.get()));
    // Starts as true, so a getter that writes nothing cannot pass for a cleared pattern.
    VARIANT_BOOL recurring = VARIANT_TRUE;
    Item(oid)->get_IsRecurring(&recurring);
    EXPECT_EQ(VARIANT_FALSE, recurring);
}

TEST_F(AptDetailWrite, CategoryNamesBecomeBitIndices)
{
    ASSERT_NE(nullptr, PVL_CATE_Insert(u"Work"));
    ASSERT_NE(nullptr, PVL_CATE_Insert(u"Home"));
    Detail d;
    FillPlain(d.d, u"묶음");
    // Mixes both separators and a blank after the comma. Gym has not been inserted as a category,
    // so it keeps its place in the list with index -1 and no message is shown.
    SetText(d->szCategories, u"Work, Home;Gym");
    ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));
    const _stAptNode* node = NodeOn(2004, 5, 20, d->dwOid);
    ASSERT_NE(nullptr, node);
    ASSERT_EQ(3, node->nCateCount);
    EXPECT_EQ(PVL_CATE_GetCateID(u"Work"), node->nCategories[0]);
    EXPECT_EQ(PVL_CATE_GetCateID(u"Home"), node->nCategories[1]);
    EXPECT_EQ(-1, node->nCategories[2]);
    // Without this check, the comparison with PVL_CATE_GetCateID would also pass if both sides
    // were -1.
    EXPECT_NE(-1, node->nCategories[0]);
    EXPECT_TRUE(storetest::ShownBoxes().empty());
}

} // namespace

namespace {

using namespace detailtest;

class AptDetailFailure : public AptDetailSeries {};

TEST_F(AptDetailFailure, FailedOccurrenceSaveTellsTheUserAndKeepsTheSeries)
{
    const LONG oid = SaveSeries();
    Detail d;
    SYSTEMTIME when = Local(2004, 6, 8, 9);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    SetText(d->szSubject, u"실패");
    d->dwChange = 0x1;
    // The countdown makes the nth write to the store fail, and 0 turns it off. It is set after the
    // read and cleared before the next one, so that just the change is hit.
    Store::Get()->SetFaultCountdown(1);
    EXPECT_EQ(0, PVL_ModifyAptDetail(d.get()));
    Store::Get()->SetFaultCountdown(0);
    ASSERT_EQ(1u, storetest::ShownBoxes().size());
    EXPECT_EQ(u"저장에 실패하였습니다. 시작일, 종료일이나 기타 설정을 확인해 주세요",
              storetest::ShownBoxes()[0].text);
    EXPECT_EQ(u"변경 실패", storetest::ShownBoxes()[0].caption);
    // 0xF0 masks out the icon bits of the message box type, so the button bits do not matter here.
    EXPECT_EQ(MB_ICONEXCLAMATION, storetest::ShownBoxes()[0].type & 0xF0);
    EXPECT_EQ(0, Resets());
    PVL_ReleaseAptDetail(d.get());
    // No exception was left behind, so the date reads as a regular occurrence with the subject of
    // the series.
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    EXPECT_EQ(u"조회", Str(d->szSubject));

    // A failed save of the appointment itself shows nothing.
    PVL_ReleaseAptDetail(d.get());
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    d->dwChange = 0x1;
    Store::Get()->SetFaultCountdown(1);
    EXPECT_EQ(0, PVL_ModifyAptDetail(d.get()));
    Store::Get()->SetFaultCountdown(0);
    // The count is still 1 from the failed occurrence above, because the list of shown boxes was
    // not cleared.
    EXPECT_EQ(1u, storetest::ShownBoxes().size());
    EXPECT_TRUE(Changes().empty());
}

TEST_F(AptDetailFailure, MissingItemsAndOccurrencesFail)
{
    const LONG oid = SaveSeries();
    Detail d;
    FillPlain(d.d, u"없음");
    // No item has this OID, so both the change and the delete must return 0.
    d->dwOid = 0x7777;
    d->dwChange = 0x1;
    EXPECT_EQ(0, PVL_ModifyAptDetail(d.get()));
    EXPECT_EQ(0, PVL_DeleteAptDetail(d.get()));
    // An occurrence before the pattern starts does not exist.
    SYSTEMTIME when = Local(2004, 6, 3, 9);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    // Moves the occurrence's node to 3 May, before the series starts on 1 June, and leaves stStart
    // at 3 June. Both calls fail, so the occurrence is looked up by the node's date.
    d->stRecurr.stNode.nStartMonth = 5;
    EXPECT_EQ(0, PVL_ModifyAptDetail(d.get()));
    EXPECT_EQ(0, PVL_DeleteAptDetail(d.get()));
    // An item or occurrence that cannot be found fails silently, unlike the failed occurrence
    // save, which shows a box.
    EXPECT_TRUE(storetest::ShownBoxes().empty());
    EXPECT_TRUE(Changes().empty());
}

TEST_F(AptDetailFailure, ThirtyTwoCategoryNamesFitWithoutANote)
{
    std::u16string names;
    // 33 names and 32 commas make 65 characters. Cut to 63 they leave 32 names and 31 commas,
    // ending on a whole name.
    for (int i = 0; i < 33; ++i)
        names += i ? u",c" : u"c";
    Detail d;
    FillPlain(d.d, u"많음");
    // The field keeps 63 characters: 32 one-letter names, the most it can hold.
    SetText(d->szCategories, names.c_str());
    ASSERT_EQ(1, PVL_InsertAptDetail(d.get()));
    EXPECT_TRUE(storetest::ShownBoxes().empty());
    const _stAptNode* node = NodeOn(2004, 5, 20, d->dwOid);
    ASSERT_NE(nullptr, node);
    // Repeated names are not merged: the same name 32 times fills 32 entries.
    EXPECT_EQ(32, node->nCateCount);
    EXPECT_EQ(PVL_CATE_GetCateID(u"c"), node->nCategories[31]);
}

// Each write step of an insert failing in turn: a failure stores nothing and reports nothing.
TEST_F(AptDetailFailure, InsertThatCannotWriteLeavesNoTrace)
{
    int inserted = 0, failures = 0;
    // Step n makes the nth write of the insert fail. Once n is greater than the number of writes,
    // the insert succeeds and ends the loop; 20 is an upper bound that keeps a permanently failing
    // insert from looping on.
    for (int step = 1; step <= 20 && !inserted; ++step) {
        SCOPED_TRACE(step);
        int before = 0, after = 0;
        LibraryOutlook()->CalendarItems()->get_Count(&before);
        Detail d;
        FillPlain(d.d, u"쓰기");
        SetText(d->szCategories, u"Work");
        AddRecipient(d.d, u"Han", u"han@example.com");
        Store::Get()->SetFaultCountdown(step);
        inserted = PVL_InsertAptDetail(d.get());
        // Turned off before the count is read, so that the fault cannot hit the checks.
        Store::Get()->SetFaultCountdown(0);
        LibraryOutlook()->CalendarItems()->get_Count(&after);
        if (!inserted) {
            ++failures;
            EXPECT_EQ(before, after);
            EXPECT_TRUE(Changes().empty());
            EXPECT_TRUE(Day(2004, 5, 20).empty());
        } else {
            EXPECT_EQ(before + 1, after);
            EXPECT_EQ(std::vector<std::u16string>{u"쓰기"}, Day(2004, 5, 20));
        }
    }
    // Both checks are needed: the loop would also end quietly if all 20 inserts failed, or if the
    // first succeeded and no fault was ever met.
    EXPECT_EQ(1, inserted);
    EXPECT_GT(failures, 0);
}

} // namespace
