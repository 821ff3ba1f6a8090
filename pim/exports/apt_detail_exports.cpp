// pim/exports/apt_detail_exports.cpp: writing a detail record back to the object model as a new
// appointment, a change of an appointment, occurrence or exception, or a delete; then the
// appointment view follows and the library's own writes enter the own-change list.
#include "device/com/bstr.h"
#include "device/ui/message_box.h"
#include "pim/frame/library.h"
#include "pim/store/apt_detail_node.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/db_store.h"
#include "pim/store/own_changes.h"
#include "pim/views/apt_view.h"
#include "pimvale/frame.h"

namespace {

// Groups whose change on a recurring appointment reloads the view with its recurring list.
constexpr uint32_t kRecurringReset = APT_CHANGE_SUBJECT | APT_CHANGE_LOCATION |
                                     APT_CHANGE_CATEGORIES | APT_CHANGE_TIME |
                                     APT_CHANGE_SENSITIVITY | APT_CHANGE_REMINDER |
                                     APT_CHANGE_RECIPIENTS | APT_CHANGE_NOTE;

// The subject as the store keeps it: the placeholder of a missing subject is written empty.
const WCHAR* StoredSubject(const _stAptNodeDetail& d)
{
    return std::u16string_view(d.szSubject) == kNoSubject ? u"" : d.szSubject;
}

bool WriteSubject(IAppointment& a, const _stAptNodeDetail& d)
{
    return PutText([&a](BSTR t) { return a.put_Subject(t); }, StoredSubject(d));
}

bool WriteLocation(IAppointment& a, const _stAptNodeDetail& d)
{
    return PutText([&a](BSTR t) { return a.put_Location(t); }, d.szLocation);
}

bool WriteCategories(IAppointment& a, const _stAptNodeDetail& d)
{
    return PutText([&a](BSTR t) { return a.put_Categories(t); }, d.szCategories);
}

bool WriteAllDay(IAppointment& a, const _stAptNodeDetail& d)
{
    return SUCCEEDED(a.put_AllDayEvent(d.bAllDay ? VARIANT_TRUE : VARIANT_FALSE));
}

bool WriteStartEnd(CkOutlookAccess& outlook, IAppointment& a, const _stAptNodeDetail& d)
{
    DATE start = 0, end = 0;
    return ToStoreDate(outlook, d.stStart, start) && SUCCEEDED(a.put_Start(start)) &&
           ToStoreDate(outlook, d.stEnd, end) && SUCCEEDED(a.put_End(end));
}

bool WriteReminder(IAppointment& a, const _stAptNodeDetail& d)
{
    return SUCCEEDED(a.put_ReminderSet(d.bReminderSet ? VARIANT_TRUE : VARIANT_FALSE)) &&
           SUCCEEDED(a.put_ReminderMinutesBeforeStart(d.nReminderMinutes));
}

bool WriteNote(IAppointment& a, const _stAptNodeDetail& d)
{
    CEBLOB note = d.stNote;
    return SUCCEEDED(a.put_BodyInk(&note));
}

// Replaces the appointment's recipients by the record's, each added by name with its address.
bool WriteRecipients(IAppointment& a, const _stAptNodeDetail& d)
{
    ComHold<IRecipients> recipients;
    int count = 0;
    if (FAILED(a.get_Recipients(recipients.Out())) || !recipients ||
        FAILED(recipients->get_Count(&count)))
        return false;
    for (int i = count; i >= 1; --i)
        if (FAILED(recipients->Remove(i)))
            return false;
    for (int i = 0; i < d.arRecipients.GetSize(); ++i) {
        const auto* record = static_cast<const _stAptRecipient*>(d.arRecipients.GetAt(i));
        BSTR name = SysAllocString(record->szName);
        ComHold<IRecipient> recipient;
        const bool added = name && SUCCEEDED(recipients->Add(name, recipient.Out())) && recipient;
        SysFreeString(name);
        if (!added ||
            !PutText([&recipient](BSTR t) { return recipient->put_Address(t); }, record->szAddress))
            return false;
    }
    return true;
}

bool ToPatternDate(CkOutlookAccess& outlook, int year, int month, int day, DATE& date)
{
    SYSTEMTIME time{};
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    return ToStoreDate(outlook, time, date);
}

// The fields of the pattern's type. A daily pattern on chosen weekdays is stored as a weekly one
// every week when DAILY says so (the store runs a new daily pattern every N days only).
bool WriteTypeFields(IRecurrencePattern& p, const _stRecurrUnit& u, DailyOnWeekdays daily)
{
    switch (u.nType) {
    case olRecursDaily:
        if (u.nByInterval)
            return SUCCEEDED(p.put_Interval(u.nInterval));
        if (daily == DailyOnWeekdays::KeepDaily)
            return SUCCEEDED(p.put_DayOfWeekMask(u.nDayOfWeekMask));
        return SUCCEEDED(p.put_RecurrenceType(olRecursWeekly)) && SUCCEEDED(p.put_Interval(1)) &&
               SUCCEEDED(p.put_DayOfWeekMask(u.nDayOfWeekMask));
    case olRecursWeekly:
        return SUCCEEDED(p.put_Interval(u.nInterval)) &&
               SUCCEEDED(p.put_DayOfWeekMask(u.nDayOfWeekMask));
    case olRecursMonthly:
        return SUCCEEDED(p.put_Interval(u.nInterval)) &&
               SUCCEEDED(p.put_DayOfMonth(u.nDayOfMonth));
    case olRecursMonthNth:
        return SUCCEEDED(p.put_Interval(u.nInterval)) &&
               SUCCEEDED(p.put_DayOfWeekMask(u.nDayOfWeekMask)) &&
               SUCCEEDED(p.put_Instance(u.nInstance));
    case olRecursYearly:
        return SUCCEEDED(p.put_MonthOfYear(u.nMonthOfYear)) &&
               SUCCEEDED(p.put_DayOfMonth(u.nDayOfMonth));
    case olRecursYearNth:
        return SUCCEEDED(p.put_MonthOfYear(u.nMonthOfYear)) &&
               SUCCEEDED(p.put_Instance(u.nInstance)) &&
               SUCCEEDED(p.put_DayOfWeekMask(u.nDayOfWeekMask));
    }
    return true;
}

} // namespace

bool WritePatternFields(CkOutlookAccess& outlook, IRecurrencePattern& pattern,
                        const _stRecurrUnit& u, DailyOnWeekdays daily)
{
    DATE date = 0;
    if (FAILED(pattern.put_RecurrenceType(u.nType)) || !WriteTypeFields(pattern, u, daily) ||
        !ToPatternDate(outlook, u.nPatStartYear, u.nPatStartMonth, u.nPatStartDay, date) ||
        FAILED(pattern.put_PatternStartDate(date)))
        return false;
    if (u.bNoEnd)
        return SUCCEEDED(pattern.put_NoEndDate(VARIANT_TRUE));
    if (u.nSpare >= 1)
        return SUCCEEDED(pattern.put_Occurrences(u.nSpare));
    return ToPatternDate(outlook, u.nPatEndYear, u.nPatEndMonth, u.nPatEndDay, date) &&
           SUCCEEDED(pattern.put_PatternEndDate(date));
}

namespace {

// The record's pattern into the appointment.
bool WritePattern(CkOutlookAccess& outlook, IAppointment& a, const _stAptNodeDetail& d)
{
    ComHold<IRecurrencePattern> pattern;
    return SUCCEEDED(a.GetRecurrencePattern(pattern.Out())) && pattern &&
           WritePatternFields(outlook, *pattern.Get(), d.stRecurr, DailyOnWeekdays::AsWeekly);
}

// The groups of the series that D's change flags name.
bool WriteSeriesGroups(CkOutlookAccess& outlook, IAppointment& a, const _stAptNodeDetail& d)
{
    const uint32_t f = d.dwChange;
    if ((f & APT_CHANGE_SUBJECT) && !WriteSubject(a, d))
        return false;
    if ((f & APT_CHANGE_LOCATION) && !WriteLocation(a, d))
        return false;
    if ((f & APT_CHANGE_CATEGORIES) && !WriteCategories(a, d))
        return false;
    if ((f & APT_CHANGE_TIME) && (!WriteAllDay(a, d) || !WriteStartEnd(outlook, a, d)))
        return false;
    if ((f & APT_CHANGE_REMINDER) && !WriteReminder(a, d))
        return false;
    if ((f & APT_CHANGE_BUSY) && FAILED(a.put_BusyStatus(d.nBusyStatus)))
        return false;
    if ((f & APT_CHANGE_SENSITIVITY) && FAILED(a.put_Sensitivity(d.nSensitivity)))
        return false;
    if ((f & APT_CHANGE_RECIPIENTS) && !WriteRecipients(a, d))
        return false;
    if (f & APT_CHANGE_RECURRENCE) {
        if (d.bRecurring ? !WritePattern(outlook, a, d) : FAILED(a.ClearRecurrencePattern()))
            return false;
    }
    return !(f & APT_CHANGE_NOTE) || WriteNote(a, d);
}

bool SaveOrSay(IAppointment& a)
{
    if (SUCCEEDED(a.Save()))
        return true;
    MessageBoxW(LibraryClientWindow(),
                u"저장에 실패하였습니다. 시작일, 종료일이나 기타 설정을 확인해 주세요",
                u"변경 실패", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Writes the flagged groups and saves; RENUMBERED tells that the store gave the item a new oid,
// which the record then takes.
bool ModifySeries(CkOutlookAccess& outlook, _stAptNodeDetail& d, bool& renumbered)
{
    ComHold<IAppointment> apt;
    LONG oid = 0;
    if (!GetAppointment(outlook, d.dwOid, apt) || !WriteSeriesGroups(outlook, *apt.Get(), d) ||
        FAILED(apt->Save()) || FAILED(apt->get_Oid(&oid)))
        return false;
    if (uint32_t(oid) == d.dwOid) {
        AddOwnChange(d.dwOid, OwnChangeOp::Changed, KIND_APT);
    } else {
        AddOwnChange(d.dwOid, OwnChangeOp::Deleted, KIND_APT);
        AddOwnChange(uint32_t(oid), OwnChangeOp::Created, KIND_APT);
        d.dwOid = uint32_t(oid);
        renumbered = true;
    }
    return true;
}

// The regular occurrence of D's series at the start kept in its recurrence node.
bool GetOccurrence(CkOutlookAccess& outlook, const _stAptNodeDetail& d,
                   ComHold<IAppointment>& out)
{
    ComHold<IAppointment> series;
    ComHold<IRecurrencePattern> pattern;
    DATE due = 0;
    return GetAppointment(outlook, d.dwOid, series) &&
           SUCCEEDED(series->GetRecurrencePattern(pattern.Out())) && pattern &&
           OccurrenceDate(outlook, d, due) && SUCCEEDED(pattern->GetOccurrence(due, out.Out())) &&
           out;
}

// The appointment of exception N of D's series.
bool GetException(CkOutlookAccess& outlook, const _stAptNodeDetail& d, int n,
                  ComHold<IAppointment>& out)
{
    ComHold<IAppointment> series;
    ComHold<IRecurrencePattern> pattern;
    ComHold<IExceptions> exceptions;
    ComHold<IException> exception;
    return GetAppointment(outlook, d.dwOid, series) &&
           SUCCEEDED(series->GetRecurrencePattern(pattern.Out())) && pattern &&
           SUCCEEDED(pattern->get_Exceptions(exceptions.Out())) && exceptions &&
           SUCCEEDED(exceptions->Item(n, exception.Out())) && exception &&
           exception->get_AppointmentItem(out.Out()) == S_OK && out;
}

bool ModifyOccurrence(CkOutlookAccess& outlook, const _stAptNodeDetail& d)
{
    ComHold<IAppointment> apt;
    if (!GetOccurrence(outlook, d, apt))
        return false;
    IAppointment& a = *apt.Get();
    if (!WriteSubject(a, d) || !WriteLocation(a, d) || !WriteAllDay(a, d) ||
        !WriteStartEnd(outlook, a, d) || FAILED(a.put_BusyStatus(d.nBusyStatus)) ||
        (d.stNote.dwCount > 0 && !WriteNote(a, d)))
        return false;
    return SaveOrSay(a);
}

bool ModifyException(CkOutlookAccess& outlook, const _stAptNodeDetail& d)
{
    ComHold<IAppointment> apt;
    if (!GetException(outlook, d, d.nOccurrence, apt))
        return false;
    IAppointment& a = *apt.Get();
    const uint32_t f = d.dwChange;
    if ((f & APT_CHANGE_SUBJECT) && !WriteSubject(a, d))
        return false;
    if ((f & APT_CHANGE_LOCATION) && !WriteLocation(a, d))
        return false;
    if ((f & APT_CHANGE_TIME) &&
        (!WriteAllDay(a, d) || (!d.bAllDay && !WriteStartEnd(outlook, a, d))))
        return false;
    if ((f & APT_CHANGE_BUSY) && FAILED(a.put_BusyStatus(d.nBusyStatus)))
        return false;
    if ((f & APT_CHANGE_NOTE) && !WriteNote(a, d))
        return false;
    return SaveOrSay(a);
}

bool InsertItem(CkOutlookAccess& outlook, _stAptNodeDetail& d)
{
    ComHold<IDispatch> item;
    ComHold<IAppointment> apt;
    if (!outlook.App() || FAILED(outlook.App()->CreateItem(olAppointmentItem, item.Out())) ||
        !item ||
        FAILED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(apt.Out()))) ||
        !apt)
        return false;
    IAppointment& a = *apt.Get();
    if (!WriteSubject(a, d) || !WriteLocation(a, d) ||
        (d.szCategories[0] && !WriteCategories(a, d)) || !WriteStartEnd(outlook, a, d) ||
        !WriteAllDay(a, d) || !WriteReminder(a, d) || FAILED(a.put_BusyStatus(d.nBusyStatus)) ||
        FAILED(a.put_Sensitivity(d.nSensitivity)) || !WriteRecipients(a, d) ||
        (d.bRecurring && !WritePattern(outlook, a, d)) || !WriteNote(a, d))
        return false;
    LONG oid = 0;
    if (FAILED(a.Save()) || FAILED(a.get_Oid(&oid)))
        return false;
    d.dwOid = uint32_t(oid);
    return true;
}

// The view's copies of OID take what the store now holds, as a month load would show it; when the
// record cannot be read the view is reset.
void ReplaceStored(uint32_t oid)
{
    CkDbStore* store = LibraryStore();
    _stAptNode node{};
    if (store && store->ReadAptNode(oid, node))
        ReplaceInAptView(node);
    else
        ResetAptView(0);
}

// Where a change leaves the view: reset (with the recurring list or without), or the node
// replaced in place. A renumbered appointment has no node of its new oid to replace.
void FollowChange(const _stAptNodeDetail& d, bool renumbered)
{
    const uint32_t f = d.dwChange;
    if ((f & APT_CHANGE_RECURRENCE) || (d.bRecurring && (f & kRecurringReset)))
        ResetAptView(1);
    else if (renumbered)
        ResetAptView(d.bRecurring);
    else if (!d.bRecurring && (f & APT_CHANGE_TIME))
        ResetAptView(0);
    else if (!d.bRecurring)
        ReplaceStored(d.dwOid);
    else if (d.nOccurrence >= 0)
        ResetAptView(1);   // an occurrence write changes more than the flags name
    // A series change of only its busy status leaves every field the view shows as it was.
}

// The month loads learn of the write at once, not only when its change report arrives.
void NoteWritten(uint32_t oid)
{
    if (CkDbStore* store = LibraryStore())
        store->NoteAptChange(oid);
}

} // namespace

int PVL_InsertAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    if (!detail || !outlook || !InsertItem(*outlook, *detail))
        return 0;
    NoteWritten(detail->dwOid);
    AddOwnChange(detail->dwOid, OwnChangeOp::Created, KIND_APT);
    InsertIntoAptView(MakeAptNode(*detail));
    return 1;
}

int PVL_ModifyAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    if (!detail || !outlook)
        return 0;
    bool renumbered = false;
    const bool written = detail->nOccurrence < 0    ? ModifySeries(*outlook, *detail, renumbered)
                         : detail->nOccurrence == 0 ? ModifyOccurrence(*outlook, *detail)
                                                    : ModifyException(*outlook, *detail);
    if (!written)
        return 0;
    NoteWritten(detail->dwOid);
    FollowChange(*detail, renumbered);
    return 1;
}

int PVL_DeleteAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    if (!detail || !outlook)
        return 0;
    ComHold<IAppointment> apt;
    bool found = false;
    if (detail->nOccurrence < 0)
        found = GetAppointment(*outlook, detail->dwOid, apt);
    else if (detail->nOccurrence == 0)
        found = GetOccurrence(*outlook, *detail, apt);
    else
        found = GetException(*outlook, *detail, detail->nOccurrence, apt);
    if (!found || FAILED(apt->Delete()))
        return 0;
    apt.Reset();
    if (detail->nOccurrence < 0)
        AddOwnChange(detail->dwOid, OwnChangeOp::Deleted, KIND_APT);
    if (detail->bRecurring)
        ResetAptView(1);
    else
        DeleteFromAptView(MakeAptNode(*detail));
    return 1;
}
