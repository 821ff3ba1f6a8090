// Appointments through the object model: round trips, the record as list loaders read it,
// recurrence patterns with exceptions, recipients, and the change reports of a save.
#include <gtest/gtest.h>

#include "device/outlook/tests/pim_test_support.h"
#include "device/win/window_api.h"

namespace {

using namespace pimtest;
using AppointmentTest = PimTest;

TEST_F(AppointmentTest, SavedAppointmentReadsBackAndIsStoredAsListLoadersDecodeIt)
{
    Ref<IAppointment> apt = NewAppointment();
    BSTR subject = SysAllocString(u"회의"), location = SysAllocString(u"본사"), cats = SysAllocString(u"업무, 개인");
    ASSERT_EQ(S_OK, apt->put_Subject(subject));
    ASSERT_EQ(S_OK, apt->put_Location(location));
    ASSERT_EQ(S_OK, apt->put_Categories(cats));
    ASSERT_EQ(S_OK, apt->put_Start(Date(2004, 6, 4, 10, 0)));
    ASSERT_EQ(S_OK, apt->put_Duration(90));
    ASSERT_EQ(S_OK, apt->put_Sensitivity(olPrivate));
    ASSERT_EQ(S_OK, apt->put_BusyStatus(olTentative));
    ASSERT_EQ(S_OK, apt->put_ReminderSet(VARIANT_TRUE));
    ASSERT_EQ(S_OK, apt->put_ReminderMinutesBeforeStart(30));
    BYTE ink[] = {1, 2, 3};
    CEBLOB note{3, ink};
    ASSERT_EQ(S_OK, apt->put_BodyInk(&note));
    {
        Ref<IRecipients> recipients;
        ASSERT_EQ(S_OK, apt->get_Recipients(recipients.Out()));
        Ref<IRecipient> kim;
        BSTR name = SysAllocString(u"김철수"), address = SysAllocString(u"kim@example.com");
        ASSERT_EQ(S_OK, recipients->Add(name, kim.Out()));
        ASSERT_EQ(S_OK, kim->put_Address(address));
        SysFreeString(name);
        SysFreeString(address);
    }
    SysFreeString(subject);
    SysFreeString(location);
    SysFreeString(cats);
    ASSERT_EQ(S_OK, apt->Save());
    LONG oid = 0;
    ASSERT_EQ(S_OK, apt->get_Oid(&oid));
    ASSERT_NE(0, oid);

    Ref<IAppointment> back = Reload<IAppointment>(oid, IID_IAppointment);
    ASSERT_TRUE(back);
    BSTR text = nullptr;
    back->get_Subject(&text);
    EXPECT_EQ(std::u16string(u"회의"), Wide(text));
    back->get_Categories(&text);
    EXPECT_EQ(std::u16string(u"업무, 개인"), Wide(text));
    DATE start = 0, end = 0;
    back->get_Start(&start);
    back->get_End(&end);
    EXPECT_DOUBLE_EQ(Date(2004, 6, 4, 10, 0), start);
    EXPECT_DOUBLE_EQ(Date(2004, 6, 4, 11, 30), end);
    LONG value = 0;
    back->get_BusyStatus(&value);
    EXPECT_EQ(olTentative, value);
    back->get_ReminderMinutesBeforeStart(&value);
    EXPECT_EQ(30, value);
    CEBLOB readInk{};
    ASSERT_EQ(S_OK, back->get_BodyInk(&readInk));
    ASSERT_EQ(3u, readInk.dwCount);
    EXPECT_EQ(3, readInk.lpb[2]);
    LocalFree(readInk.lpb);
    Ref<IRecipients> recipients;
    back->get_Recipients(recipients.Out());
    int count = 0;
    recipients->get_Count(&count);
    ASSERT_EQ(1, count);
    Ref<IRecipient> first;
    ASSERT_EQ(S_OK, recipients->Item(1, first.Out()));
    first->get_Address(&text);
    EXPECT_EQ("kim@example.com", Text(text));
    EXPECT_EQ(E_INVALIDARG, recipients->Item(2, first.Out()));

    Straight s;
    ASSERT_TRUE(ReadStraight(kAppointmentsDb, oid,
                             {kTagRecurring, kTagSubject, kTagLocation, kTagStart, kTagDuration, kTagAllDay,
                              kTagReminderSet, 0x000F0002, kTagPrivate, kTagCategorySet, kTagNote, kTagRecipients},
                             s));
    EXPECT_EQ(nullptr, s.Find(kTagRecurring));
    EXPECT_EQ(std::u16string(u"본사"), s.Find(kTagLocation)->val.lpwstr);
    const FILETIME& ft = s.Find(kTagStart)->val.filetime;   // 2004-06-04 01:00 UTC
    EXPECT_EQ(127307844000000000ull, (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    EXPECT_EQ(90, s.Find(kTagDuration)->val.lVal);
    EXPECT_EQ(0, s.Find(kTagAllDay)->val.lVal);
    EXPECT_EQ(1, s.Find(kTagReminderSet)->val.iVal);
    EXPECT_EQ(1, s.Find(kTagPrivate)->val.iVal);
    const CEBLOB& set = s.Find(kTagCategorySet)->val.blob;   // 업무 got bit 0, 개인 bit 1
    ASSERT_EQ(4u, set.dwCount);
    EXPECT_EQ(0x03, set.lpb[0]);
    EXPECT_EQ(3u, s.Find(kTagNote)->val.blob.dwCount);
    EXPECT_GT(s.Find(kTagRecipients)->val.blob.dwCount, 0u);
}

TEST_F(AppointmentTest, WeeklyPatternWithChangedAndDeletedOccurrencesSurvivesAReload)
{
    Ref<IAppointment> apt = NewAppointment();
    BSTR subject = SysAllocString(u"Standup");
    apt->put_Subject(subject);
    SysFreeString(subject);
    apt->put_Start(Date(2004, 5, 5, 9, 0));   // a Wednesday
    apt->put_Duration(30);
    {
        Ref<IRecurrencePattern> pattern;
        ASSERT_EQ(S_OK, apt->GetRecurrencePattern(pattern.Out()));
        ASSERT_EQ(S_OK, pattern->put_RecurrenceType(olRecursWeekly));
        ASSERT_EQ(S_OK, pattern->put_Interval(2));
        ASSERT_EQ(S_OK, pattern->put_DayOfWeekMask(olMonday | olWednesday));
        ASSERT_EQ(S_OK, pattern->put_PatternStartDate(Date(2004, 5, 5)));
        ASSERT_EQ(S_OK, pattern->put_NoEndDate(VARIANT_TRUE));
        EXPECT_EQ(E_INVALIDARG, pattern->put_Interval(0));
    }
    ASSERT_EQ(S_OK, apt->Save());
    LONG oid = 0;
    apt->get_Oid(&oid);

    {
        Ref<IRecurrencePattern> pattern;
        ASSERT_EQ(S_OK, apt->GetRecurrencePattern(pattern.Out()));
        Ref<IAppointment> occurrence;
        // Every other week on Monday and Wednesday from Wednesday 5 May: 5, 17, 19, 31 May.
        struct Case { int day; HRESULT result; };
        for (Case c : {Case{3, E_INVALIDARG}, Case{5, S_OK}, Case{10, E_INVALIDARG}, Case{12, E_INVALIDARG},
                       Case{17, S_OK}, Case{19, S_OK}, Case{24, E_INVALIDARG}, Case{31, S_OK}})
            EXPECT_EQ(c.result, pattern->GetOccurrence(Date(2004, 5, c.day, 9, 0), occurrence.Out())) << c.day;

        ASSERT_EQ(S_OK, pattern->GetOccurrence(Date(2004, 5, 19, 9, 0), occurrence.Out()));
        DATE start = 0;
        occurrence->get_Start(&start);
        EXPECT_DOUBLE_EQ(Date(2004, 5, 19, 9, 0), start);
        BSTR moved = SysAllocString(u"Moved");
        occurrence->put_Subject(moved);
        SysFreeString(moved);
        occurrence->put_Start(Date(2004, 5, 20, 14, 0));
        ASSERT_EQ(S_OK, occurrence->Save());
        ASSERT_EQ(S_OK, pattern->GetOccurrence(Date(2004, 5, 31, 9, 0), occurrence.Out()));
        ASSERT_EQ(S_OK, occurrence->Delete());
        EXPECT_EQ(E_INVALIDARG, pattern->GetOccurrence(Date(2004, 5, 31, 9, 0), occurrence.Out()));
    }

    m_app->Logoff();
    ASSERT_EQ(S_OK, m_app->Logon(0));
    Ref<IAppointment> back = Reload<IAppointment>(oid, IID_IAppointment);
    ASSERT_TRUE(back);
    VARIANT_BOOL recurring = VARIANT_FALSE;
    back->get_IsRecurring(&recurring);
    EXPECT_EQ(VARIANT_TRUE, recurring);
    Ref<IRecurrencePattern> pattern;
    ASSERT_EQ(S_OK, back->GetRecurrencePattern(pattern.Out()));
    LONG value = 0;
    pattern->get_RecurrenceType(&value);
    EXPECT_EQ(olRecursWeekly, value);
    pattern->get_DayOfWeekMask(&value);
    EXPECT_EQ(olMonday | olWednesday, value);
    DATE time = 0;
    pattern->get_StartTime(&time);
    EXPECT_DOUBLE_EQ(9.0 / 24, time);
    pattern->get_EndTime(&time);
    EXPECT_DOUBLE_EQ(9.5 / 24, time);
    Ref<IExceptions> exceptions;
    ASSERT_EQ(S_OK, pattern->get_Exceptions(exceptions.Out()));
    int count = 0;
    exceptions->get_Count(&count);
    ASSERT_EQ(2, count);

    Ref<IException> changed, deleted;
    ASSERT_EQ(S_OK, exceptions->Item(1, changed.Out()));
    ASSERT_EQ(S_OK, exceptions->Item(2, deleted.Out()));
    VARIANT_BOOL flag = VARIANT_TRUE;
    changed->get_Deleted(&flag);
    EXPECT_EQ(VARIANT_FALSE, flag);
    DATE original = 0;
    changed->get_OriginalDate(&original);
    EXPECT_DOUBLE_EQ(Date(2004, 5, 19), original);
    Ref<IAppointment> item;
    ASSERT_EQ(S_OK, changed->get_AppointmentItem(item.Out()));
    DATE start = 0;
    item->get_Start(&start);
    EXPECT_DOUBLE_EQ(Date(2004, 5, 20, 14, 0), start);
    BSTR text = nullptr;
    item->get_Subject(&text);
    EXPECT_EQ("Moved", Text(text));
    deleted->get_Deleted(&flag);
    EXPECT_EQ(VARIANT_TRUE, flag);
    EXPECT_EQ(S_FALSE, deleted->get_AppointmentItem(item.Out()));
    EXPECT_FALSE(item);
    EXPECT_EQ(E_INVALIDARG, exceptions->Item(3, changed.Out()));

    Straight s;
    ASSERT_TRUE(ReadStraight(kAppointmentsDb, oid, {kTagRecurring}, s));
    EXPECT_EQ(1, s.Find(kTagRecurring)->val.iVal);

    ASSERT_EQ(S_OK, back->ClearRecurrencePattern());
    ASSERT_EQ(S_OK, back->Save());
    Straight cleared;
    ASSERT_TRUE(ReadStraight(kAppointmentsDb, oid, {kTagRecurring, kTagPattern}, cleared));
    EXPECT_EQ(nullptr, cleared.Find(kTagRecurring));
    EXPECT_EQ(nullptr, cleared.Find(kTagPattern));
}

TEST_F(AppointmentTest, CountedPatternEndsOnItsLastOccurrence)
{
    Ref<IAppointment> apt = NewAppointment();
    apt->put_Start(Date(2004, 5, 28, 18, 0));
    Ref<IRecurrencePattern> pattern;
    ASSERT_EQ(S_OK, apt->GetRecurrencePattern(pattern.Out()));
    pattern->put_RecurrenceType(olRecursMonthNth);
    pattern->put_Interval(1);
    pattern->put_DayOfWeekMask(olFriday);
    pattern->put_Instance(5);   // the last Friday
    pattern->put_PatternStartDate(Date(2004, 5, 28));
    pattern->put_Occurrences(3);
    ASSERT_EQ(S_OK, apt->Save());
    DATE end = 0;
    pattern->get_PatternEndDate(&end);
    EXPECT_DOUBLE_EQ(Date(2004, 7, 30), end);   // 28 May, 25 June, 30 July
    Ref<IAppointment> occurrence;
    EXPECT_EQ(S_OK, pattern->GetOccurrence(Date(2004, 6, 25, 18, 0), occurrence.Out()));
    EXPECT_EQ(E_INVALIDARG, pattern->GetOccurrence(Date(2004, 8, 27, 18, 0), occurrence.Out()));
}

TEST_F(AppointmentTest, SavesAndDeletesArePostedToWindowsWatchingTheDatabase)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Watcher";
    RegisterClassW(&wc);
    HWND watcher = CreateWindowExW(0, u"Watcher", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    CEOID db = 0;
    CENOTIFYREQUEST req{sizeof(req), watcher, 0, nullptr, 0};
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(kAppointmentsDb), 0, 0, &req);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);

    Ref<IAppointment> apt = NewAppointment();
    ASSERT_EQ(S_OK, apt->Save());
    LONG oid = 0;
    apt->get_Oid(&oid);
    ASSERT_EQ(S_OK, apt->Save());
    ASSERT_EQ(S_OK, apt->Delete());
    std::vector<UINT> seen;
    MSG msg;
    while (PeekMessageW(&msg, watcher, DB_CEOID_CREATED, DB_CEOID_CHANGED, PM_REMOVE)) {
        EXPECT_EQ(static_cast<WPARAM>(oid), msg.wParam);
        seen.push_back(msg.message);
    }
    EXPECT_EQ((std::vector<UINT>{DB_CEOID_CREATED, DB_CEOID_CHANGED, DB_CEOID_RECORD_DELETED}), seen);
    CloseHandle(h);
    DestroyWindow(watcher);
}

} // namespace
