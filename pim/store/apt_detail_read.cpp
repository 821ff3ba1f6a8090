// pim/store/apt_detail_read.cpp: reading an appointment, one of its occurrences or exceptions
// into a detail record; releasing and cleaning records.
#include <new>

#include "device/com/bstr.h"
#include "device/db/local_memory.h"
#include "pim/frame/library.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/record_props.h"
#include "pim/store/recurrence_reader.h"

namespace {

// The store's no-date value, 1 January 4501.
constexpr DATE kStoreNoDate = 949998.0;

// Days since 1 January 1970 of a Gregorian date, and back.
int64_t DayNumber(int year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. 1 January 1970 is day 306 of year 1969.
    const int64_t y = month <= 2 ? year - 1 : year;
    // Division truncates towards zero, so negative years are shifted first to round down to their
    // 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days. For 1 January 1970 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Undoes DayNumber. Only the date and weekday are written; PlaceOccurrence relies on the time of
// day staying as it was.
void SetDate(SYSTEMTIME& time, int64_t number)
{
    const int64_t z = number + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the era's final day,
    // 146096, in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    time.wYear = WORD(yoe + era * 400 + (month <= 2));
    time.wMonth = WORD(month);
    time.wDay = WORD(doy - (153 * mp + 2) / 5 + 1);
    // 11 is Thursday's 4 plus 7, which keeps the sum positive before 1970: day -1 gives 10 % 7 =
    // 3, a Wednesday.
    time.wDayOfWeek = WORD(((number % 7) + 11) % 7);   // 1 January 1970 was a Thursday
}

bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// A no-date start or end counts as read and leaves its field alone: zero after a clean, the
// series' value when ReadException calls this.
bool ReadTimes(CkOutlookAccess& outlook, IAppointment& apt, _stAptNodeDetail& d)
{
    DATE start = 0, end = 0;
    return SUCCEEDED(apt.get_Start(&start)) && ReadStoreDate(outlook, start, d.stStart) &&
           SUCCEEDED(apt.get_End(&end)) && ReadStoreDate(outlook, end, d.stEnd);
}

// On failure the records already added stay in OUT, where FreeRecipients can still delete them.
bool ReadRecipients(CkOutlookAccess& outlook, IAppointment& apt, CkPtrArray& out)
{
    FreeRecipients(out);
    ComHold<IRecipients> recipients;
    int count = 0;
    if (FAILED(apt.get_Recipients(recipients.Out())) || !recipients ||
        FAILED(recipients->get_Count(&count)))
        return false;
    // The collection's items are numbered from 1.
    for (int i = 1; i <= count; ++i) {
        ComHold<IRecipient> recipient;
        if (FAILED(recipients->Item(i, recipient.Out())) || !recipient)
            return false;
        auto* record = new (std::nothrow) _stAptRecipient{};
        if (!record)
            return false;
        BSTR name = nullptr, address = nullptr;
        const bool read = SUCCEEDED(recipient->get_Name(&name)) &&
                          SUCCEEDED(recipient->get_Address(&address));
        // Both texts are taken before READ is tested, so a name already returned is freed even
        // when the address getter fails. ADDRESS is null if its getter was not reached.
        TakeText(outlook, name, record->szName, u"");
        TakeText(outlook, address, record->szAddress, u"");
        if (!read) {
            // The record is not in OUT yet, so FreeRecipients would not reach it.
            delete record;
            return false;
        }
        out.Add(record);
    }
    return true;
}

// The appointment itself: every field, the pattern and its exceptions, recipients and note.
bool ReadSeries(CkOutlookAccess& outlook, uint32_t oid, _stAptNodeDetail& d)
{
    ComHold<IAppointment> apt;
    if (!GetAppointment(outlook, oid, apt))
        return false;
    d.dwOid = oid;
    IAppointment& a = *apt.Get();
    if (!ReadText(outlook, [&a](BSTR* t) { return a.get_Subject(t); }, d.szSubject, kNoSubject) ||
        !ReadText(outlook, [&a](BSTR* t) { return a.get_Location(t); }, d.szLocation, u"") ||
        !ReadText(outlook, [&a](BSTR* t) { return a.get_Categories(t); }, d.szCategories, u"") ||
        !ReadTimes(outlook, a, d))
        return false;
    VARIANT_BOOL allDay = VARIANT_FALSE, reminder = VARIANT_FALSE, recurring = VARIANT_FALSE;
    LONG minutes = 0, busy = 0, sensitivity = 0;
    if (FAILED(a.get_AllDayEvent(&allDay)) || FAILED(a.get_ReminderSet(&reminder)) ||
        FAILED(a.get_ReminderMinutesBeforeStart(&minutes)) || FAILED(a.get_BusyStatus(&busy)) ||
        FAILED(a.get_Sensitivity(&sensitivity)))
        return false;
    d.bAllDay = allDay != VARIANT_FALSE ? 1 : 0;
    d.bReminderSet = reminder != VARIANT_FALSE ? 1 : 0;
    d.nReminderMinutes = minutes;
    d.nBusyStatus = busy;
    d.nSensitivity = sensitivity;
    if (FAILED(a.get_IsRecurring(&recurring)))
        return false;
    d.bRecurring = recurring != VARIANT_FALSE ? 1 : 0;
    // A single appointment keeps the blank recurrence unit the clean left.
    if (d.bRecurring) {
        ComHold<IRecurrencePattern> pattern;
        if (FAILED(a.GetRecurrencePattern(pattern.Out())) || !pattern ||
            !ReadRecurPattern(outlook, *pattern.Get(), d.stRecurr))
            return false;
    }
    return ReadRecipients(outlook, a, d.arRecipients) && SUCCEEDED(a.get_BodyInk(&d.stNote));
}

// The kept exception on WHEN's date refills the record; SELECTOR its index, 0 when none.
bool ReadException(CkOutlookAccess& outlook, IAppointment& series, const SYSTEMTIME& when,
                   _stAptNodeDetail& d, int& selector)
{
    selector = 0;
    ComHold<IRecurrencePattern> pattern;
    ComHold<IExceptions> exceptions;
    int count = 0;
    if (FAILED(series.GetRecurrencePattern(pattern.Out())) || !pattern ||
        FAILED(pattern->get_Exceptions(exceptions.Out())) || !exceptions ||
        FAILED(exceptions->get_Count(&count)))
        return false;
    for (int i = 1; i <= count; ++i) {
        ComHold<IException> exception;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        if (FAILED(exceptions->Item(i, exception.Out())) || !exception ||
            FAILED(exception->get_Deleted(&deleted)))
            return false;
        // A deleted exception is passed over but keeps its number: with 1 deleted and 2 on WHEN's
        // date, SELECTOR becomes 2.
        if (deleted != VARIANT_FALSE)
            continue;
        ComHold<IAppointment> apt;
        DATE start = 0;
        SYSTEMTIME day{};
        if (FAILED(exception->get_AppointmentItem(apt.Out())) || !apt ||
            FAILED(apt->get_Start(&start)) || !outlook.ToSystemTime(start, day))
            return false;
        // Only the date counts, so an exception moved to another hour of the same day matches,
        // while one moved to another day is found under its new date.
        if (!SameDate(day, when))
            continue;
        selector = i;
        IAppointment& a = *apt.Get();
        VARIANT_BOOL allDay = VARIANT_FALSE;
        LONG busy = 0;
        // What is read here replaces the series' values; categories, sensitivity, reminder and
        // recipients stay as ReadSeries left them.
        if (!ReadTimes(outlook, a, d) ||
            !ReadText(outlook, [&a](BSTR* t) { return a.get_Subject(t); }, d.szSubject,
                      kNoSubject) ||
            !ReadText(outlook, [&a](BSTR* t) { return a.get_Location(t); }, d.szLocation, u"") ||
            FAILED(a.get_AllDayEvent(&allDay)) || FAILED(a.get_BusyStatus(&busy)))
            return false;
        d.bAllDay = allDay != VARIANT_FALSE ? 1 : 0;
        d.nBusyStatus = busy;
        // The record still owns the series' note from ReadSeries; it must be freed before the
        // getter overwrites the pointer.
        FreeNote(d.stNote);
        if (FAILED(a.get_BodyInk(&d.stNote)))
            return false;
        d.bRecurring = 1;
        return true;
    }
    return true;
}

// The regular occurrence at WHEN: the series' span of days moved to WHEN's date.
void PlaceOccurrence(const SYSTEMTIME& when, _stAptNodeDetail& d)
{
    // Counting in day numbers carries the span over month ends: a series from 30 January to 1
    // February spans 2 days, so its occurrence on 28 February 2023 ends on 2 March.
    const int64_t span = DayNumber(d.stEnd.wYear, d.stEnd.wMonth, d.stEnd.wDay) -
                         DayNumber(d.stStart.wYear, d.stStart.wMonth, d.stStart.wDay);
    const int64_t first = DayNumber(when.wYear, when.wMonth, when.wDay);
    SetDate(d.stStart, first);
    d.stStart.wHour = when.wHour;
    d.stStart.wMinute = when.wMinute;
    d.stStart.wSecond = 0;
    d.stStart.wMilliseconds = 0;
    SetDate(d.stEnd, first + span);
    d.nOccurrence = 0;
    // OccurrenceDate reads the start back from this node, so the occurrence can still be
    // identified after stStart is changed.
    _stAptNode& node = d.stRecurr.stNode;
    node.nStartYear = d.stStart.wYear;
    node.nStartMonth = d.stStart.wMonth;
    node.nStartDay = d.stStart.wDay;
    node.nStartHour = d.stStart.wHour;
    node.nStartMinute = d.stStart.wMinute;
    node.nEndYear = d.stEnd.wYear;
    node.nEndMonth = d.stEnd.wMonth;
    node.nEndDay = d.stEnd.wDay;
}

} // namespace

void TakeText(CkOutlookAccess& outlook, BSTR text, WCHAR (&field)[64], const WCHAR* fallback)
{
    // The copy comes before the free, as TEXT may be its source. An empty but non-null text takes
    // the fallback and is still freed.
    CopyText(field, text && text[0] ? text : fallback);
    if (text)
        outlook.FreeString(text);
}

bool GetAppointment(CkOutlookAccess& outlook, uint32_t oid, ComHold<IAppointment>& out)
{
    ComHold<IDispatch> item;
    if (!outlook.App() || FAILED(outlook.App()->GetItemFromOid(LONG(oid), item.Out())) || !item)
        return false;
    // OUT gets its own reference, so it stays valid when ITEM is released on return.
    return SUCCEEDED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(out.Out()))) &&
           out;
}

bool ReadStoreDate(CkOutlookAccess& outlook, DATE date, SYSTEMTIME& time)
{
    if (date >= kStoreNoDate)
        return true;
    // Converting into a local first leaves TIME untouched when the conversion fails.
    SYSTEMTIME read{};
    if (!outlook.ToSystemTime(date, read))
        return false;
    time = read;
    return true;
}

bool ToStoreDate(CkOutlookAccess& outlook, const SYSTEMTIME& time, DATE& date)
{
    // The conversion call takes a non-const pointer, hence the copy.
    SYSTEMTIME copy = time;
    return outlook.App() && SUCCEEDED(outlook.App()->SystemTimeToVariantTime(&copy, &date));
}

bool OccurrenceDate(CkOutlookAccess& outlook, const _stAptNodeDetail& detail, DATE& date)
{
    const _stAptNode& node = detail.stRecurr.stNode;
    // Seconds stay 0, matching the start PlaceOccurrence sets.
    SYSTEMTIME time{};
    time.wYear = WORD(node.nStartYear);
    time.wMonth = WORD(node.nStartMonth);
    time.wDay = WORD(node.nStartDay);
    time.wHour = WORD(node.nStartHour);
    time.wMinute = WORD(node.nStartMinute);
    return ToStoreDate(outlook, time, date);
}

void FreeRecipients(CkPtrArray& recipients)
{
    // The array holds untyped pointers, so each record is deleted through its real type before
    // RemoveAll drops the pointers.
    for (int i = 0; i < recipients.GetSize(); ++i)
        delete static_cast<_stAptRecipient*>(recipients.GetAt(i));
    recipients.RemoveAll();
}

void FreeNote(CEBLOB& note)
{
    if (note.lpb)
        LocalFree(note.lpb);
    // Clearing the pointer makes a second call do nothing.
    note.lpb = nullptr;
    note.dwCount = 0;
}

// Reads the series first, then overlays one occurrence when asked. On success nOccurrence is -1
// for the series, 0 for a regular occurrence and the exception's number otherwise. After a failed
// read DETAIL may be partly filled and own memory, which PVL_ReleaseAptDetail frees.
int PVL_GetAptDetail(_stAptNodeDetail* detail, CEOID oid, int occurrence, SYSTEMTIME* when)
{
    if (!detail)
        return 0;
    // Cleaning frees nothing, so a detail that already holds a note, recipients or exceptions has
    // to be released before it is passed in.
    PVL_CleanAptDetail(detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!outlook || !ReadSeries(*outlook, uint32_t(oid), *detail))
        return 0;
    if (occurrence == 0)
        return 1;
    // An occurrence needs its start in WHEN and a recurring series; otherwise the call answers 0
    // with the series already in DETAIL.
    if (!when || !detail->bRecurring)
        return 0;
    // Fetched again because ReadSeries let go of its own interface on return.
    ComHold<IAppointment> series;
    int selector = 0;
    if (!GetAppointment(*outlook, uint32_t(oid), series) ||
        !ReadException(*outlook, *series.Get(), *when, *detail, selector))
        return 0;
    if (selector > 0)
        detail->nOccurrence = selector;
    else
        PlaceOccurrence(*when, *detail);
    return 1;
}

int PVL_ReleaseAptDetail(_stAptNodeDetail* detail)
{
    if (!detail)
        return 0;
    // The frees must come before the clean, which overwrites the pointers they need.
    FreeNote(detail->stNote);
    FreeRecipients(detail->arRecipients);
    FreeRecurExceptions(detail->stRecurr);
    return PVL_CleanAptDetail(detail);
}

// Resets the fields without freeing what they point to; use it on a new record or after the parts
// have been freed.
int PVL_CleanAptDetail(_stAptNodeDetail* detail)
{
    if (!detail)
        return 0;
    detail->dwChange = 0;
    detail->dwOid = 0;
    detail->szSubject[0] = 0;
    detail->szLocation[0] = 0;
    detail->szCategories[0] = 0;
    detail->stStart = SYSTEMTIME{};
    detail->stEnd = SYSTEMTIME{};
    detail->bAllDay = 0;
    detail->nBusyStatus = olBusy;
    detail->nSensitivity = 0;
    detail->bReminderSet = 0;
    detail->nReminderMinutes = 0;
    detail->bRecurring = 0;
    // -1 stands for no occurrence; 0 would mean a regular one.
    detail->nOccurrence = -1;
    detail->stRecurr = _stRecurrUnit{};
    detail->arRecipients.RemoveAll();
    detail->stNote = CEBLOB{};
    return 1;
}
