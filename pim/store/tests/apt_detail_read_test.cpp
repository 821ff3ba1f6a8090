// Reading appointment detail records through the object model: every field of a series, a
// regular occurrence moved to its date, a kept exception, release and clean.
#include <gtest/gtest.h>

#include "pim/store/tests/apt_detail_test_support.h"

namespace {

using namespace detailtest;

// Tests put appointments into the store through the object model and read them back with
// PVL_GetAptDetail. Its last two arguments select what is read: 0 and null give the appointment
// itself, 1 and a date give the occurrence on that date. The result shows in nOccurrence: -1 for
// the appointment itself, 0 for a regular occurrence, and a positive number for a kept exception.
class AptDetailRead : public DetailTest {};

TEST_F(AptDetailRead, ReadsEveryFieldOfAnAppointment)
{
    Start(2004, 5, 15);
    // The subject is empty on purpose, because the read must then supply the placeholder text. 90
    // minutes from 9:30 give the 11:00 end expected below.
    const LONG oid = SaveAppointment(u"", Date(2004, 5, 20, 9, 30), 90);
    ASSERT_NE(0, oid);
    {
        Ref<IAppointment> apt = Item(oid);
        BSTR text = SysAllocString(u"회의실");
        apt->put_Location(text);
        SysFreeString(text);
        apt->put_ReminderSet(VARIANT_TRUE);
        apt->put_ReminderMinutesBeforeStart(30);
        apt->put_BusyStatus(olTentative);
        apt->put_Sensitivity(olPrivate);
        Ref<IRecipients> recipients;
        apt->get_Recipients(recipients.Out());
        Ref<IRecipient> r;
        text = SysAllocString(u"Kim");
        recipients->Add(text, r.Out());
        SysFreeString(text);
        text = SysAllocString(u"kim@example.com");
        r->put_Address(text);
        SysFreeString(text);
        BYTE ink[3] = {1, 2, 3};
        // The blob holds a count and a pointer to the local array, so the array has to outlive the
        // put_BodyInk call.
        CEBLOB note{3, ink};
        apt->put_BodyInk(&note);
        ASSERT_EQ(S_OK, apt->Save());
    }
    Detail d;
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 0, nullptr));
    EXPECT_EQ(uint32_t(oid), d->dwOid);
    EXPECT_EQ(u"[제목없음]", Str(d->szSubject));
    EXPECT_EQ(u"회의실", Str(d->szLocation));
    EXPECT_TRUE(SameMinute(d->stStart, 2004, 5, 20, 9, 30));
    EXPECT_TRUE(SameMinute(d->stEnd, 2004, 5, 20, 11, 0));
    EXPECT_EQ(0, d->bAllDay);
    EXPECT_EQ(1, d->bReminderSet);
    EXPECT_EQ(30, d->nReminderMinutes);
    EXPECT_EQ(olTentative, d->nBusyStatus);
    EXPECT_EQ(olPrivate, d->nSensitivity);
    EXPECT_EQ(0, d->bRecurring);
    EXPECT_EQ(-1, d->nOccurrence);
    ASSERT_EQ(1, d->arRecipients.GetSize());
    auto* r = static_cast<_stAptRecipient*>(d->arRecipients.GetAt(0));
    EXPECT_EQ(u"Kim", Str(r->szName));
    EXPECT_EQ(u"kim@example.com", Str(r->szAddress));
    ASSERT_EQ(3u, d->stNote.dwCount);
    EXPECT_EQ(3, d->stNote.lpb[2]);

    // The record's destructor releases it a second time, so this call has to leave an empty list,
    // a null note pointer and the default values behind.
    ASSERT_EQ(1, PVL_ReleaseAptDetail(d.get()));
    EXPECT_EQ(0, d->arRecipients.GetSize());
    EXPECT_EQ(nullptr, d->stNote.lpb);
    EXPECT_EQ(olBusy, d->nBusyStatus);
    EXPECT_EQ(-1, d->nOccurrence);
}

TEST_F(AptDetailRead, MissingAppointmentFails)
{
    Start(2004, 5, 15);
    Detail d;
    EXPECT_EQ(0, PVL_GetAptDetail(d.get(), 0x7777, 0, nullptr));
    SYSTEMTIME when = Local(2004, 5, 15, 10);
    EXPECT_EQ(0, PVL_GetAptDetail(d.get(), 0x7777, 1, &when));
}

class AptDetailOccurrence : public DetailTest {
protected:
    // Daily from 1 June 22:00 to 3 June 09:00 (35 hours), ten times.
    LONG SaveSeries()
    {
        // At 35 hours, an occurrence outlasts the one-day interval and overlaps the next. The one
        // from 14 June 22:00 still runs on 15 June at 22:00, so a lookup has to go by start date,
        // not by coverage.
        return SaveAppointment(u"야간", Date(2004, 6, 1, 22), 35 * 60, [](IRecurrencePattern& p) {
            p.put_RecurrenceType(olRecursDaily);
            p.put_Interval(1);
            p.put_PatternStartDate(Date(2004, 6, 1));
            p.put_NoEndDate(VARIANT_TRUE);
        });
    }
};

TEST_F(AptDetailOccurrence, RegularOccurrenceTakesItsDateAndTheSeriesSpan)
{
    Start(2004, 6, 1);
    const LONG oid = SaveSeries();
    Detail d;
    SYSTEMTIME when = Local(2004, 6, 15, 22);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    EXPECT_EQ(0, d->nOccurrence);
    EXPECT_EQ(1, d->bRecurring);
    EXPECT_EQ(olRecursDaily, d->stRecurr.nType);
    // The start comes from the asked date and the end from the series' length: 15 June 22:00 plus
    // 35 hours is 17 June 09:00.
    EXPECT_TRUE(SameMinute(d->stStart, 2004, 6, 15, 22, 0));
    EXPECT_TRUE(SameMinute(d->stEnd, 2004, 6, 17, 9, 0));
    EXPECT_EQ(2, d->stStart.wDayOfWeek);   // 15 June 2004 was a Tuesday
    // The nested node carries the occurrence's own dates too, not those of the first day of the
    // series.
    const _stAptNode& n = d->stRecurr.stNode;
    EXPECT_EQ(2004, n.nStartYear);
    EXPECT_EQ(6, n.nStartMonth);
    EXPECT_EQ(15, n.nStartDay);
    EXPECT_EQ(22, n.nStartHour);
    EXPECT_EQ(17, n.nEndDay);
}

TEST_F(AptDetailOccurrence, KeptExceptionRefillsTheRecord)
{
    Start(2004, 6, 1);
    const LONG oid = SaveSeries();
    {
        Ref<IAppointment> moved = Occurrence(oid, Date(2004, 6, 10, 22));
        ASSERT_TRUE(moved);
        BSTR text = SysAllocString(u"바뀜");
        moved->put_Subject(text);
        SysFreeString(text);
        text = SysAllocString(u"2층");
        moved->put_Location(text);
        SysFreeString(text);
        // Moving the start two hours earlier keeps the 35 hours, so the end moves from 09:00 to
        // 07:00 on 12 June.
        moved->put_Start(Date(2004, 6, 10, 20));
        ASSERT_EQ(S_OK, moved->Save());
        ASSERT_EQ(S_OK, Occurrence(oid, Date(2004, 6, 12, 22))->Delete());
    }
    Detail d;
    // The original 22:00 is asked for, although the exception now starts at 20:00, and it is still
    // found.
    SYSTEMTIME when = Local(2004, 6, 10, 22);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    EXPECT_EQ(1, d->nOccurrence);
    EXPECT_EQ(u"바뀜", Str(d->szSubject));
    EXPECT_EQ(u"2층", Str(d->szLocation));
    EXPECT_TRUE(SameMinute(d->stStart, 2004, 6, 10, 20, 0));
    EXPECT_TRUE(SameMinute(d->stEnd, 2004, 6, 12, 7, 0));
    // The deleted exception is passed over: its date reads as a regular occurrence.
    PVL_ReleaseAptDetail(d.get());
    when = Local(2004, 6, 12, 22);
    ASSERT_EQ(1, PVL_GetAptDetail(d.get(), oid, 1, &when));
    EXPECT_EQ(0, d->nOccurrence);
    EXPECT_EQ(u"야간", Str(d->szSubject));
}

} // namespace
