// pim/store/apt_detail_support.h: what the appointment detail reader and writers share: holding
// object-model interfaces, dates both ways, and the appointment of an oid.
#pragma once

#include <string>

#include "device/base/last_error.h"
#include "device/com/bstr.h"
#include "device/com/com_ref.h"
#include "device/outlook/pimstore.h"
#include "pim/store/outlook_access.h"
#include "pimvale/apt_detail.h"

inline constexpr const WCHAR* kNoSubject = u"[제목없음]";
// The object model's no-date value, 1 January 4501.
inline constexpr DATE kStoreNoDate = 949998.0;

// The failure answer of the task and contact detail calls: the thread's last error set to ERROR,
// then 0 (or null).
inline int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

template <typename T>
T* FailNull(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// Holds one interface pointer and releases it on leaving scope.
template <typename T>
using ComHold = ComRef<T>;

// The BSTR's text into FIELD (63 characters at most), FALLBACK when empty; the BSTR is freed.
void TakeText(CkOutlookAccess& outlook, BSTR text, WCHAR (&field)[64], const WCHAR* fallback);

// A text getter's result into FIELD as TakeText takes it; false when the getter fails.
template <typename Getter>
bool ReadText(CkOutlookAccess& outlook, Getter get, WCHAR (&field)[64], const WCHAR* fallback)
{
    BSTR text = nullptr;
    if (FAILED(get(&text)))
        return false;
    TakeText(outlook, text, field, fallback);
    return true;
}

// TEXT through a text setter; false when it cannot be had or the setter fails.
template <typename Setter>
bool PutText(Setter put, const WCHAR* text)
{
    BSTR value = SysAllocString(text);
    if (!value)
        return false;
    const bool written = SUCCEEDED(put(value));
    SysFreeString(value);
    return written;
}

// A record's text field as the store takes it: up to its terminator, at most 63 characters (a
// field whose terminator is missing is cut there).
inline std::u16string FieldText(const WCHAR (&field)[64])
{
    size_t length = 0;
    while (length < 63 && field[length])
        ++length;
    return std::u16string(field, length);
}

// The appointment with OID into OUT; false when the store has none.
bool GetAppointment(CkOutlookAccess& outlook, uint32_t oid, ComHold<IAppointment>& out);
// The local date DATE as a SYSTEMTIME; the store's no-date value (4501-01-01) and anything later
// leaves TIME as it was and counts as read.
bool ReadStoreDate(CkOutlookAccess& outlook, DATE date, SYSTEMTIME& time);
// A date of the store into TIME with HAS telling whether it is one (the no-date value is none).
bool ReadOptionalDate(CkOutlookAccess& outlook, DATE date, int32_t& has, SYSTEMTIME& time);
// The start and end fields a list node shows (date, hour and minute of the start, date of the
// end) from the detail's start and end.
void PutDetailTimes(_stAptNode& node, const _stAptNodeDetail& detail);
// TIME as a local variant date; false when it is no valid date.
bool ToStoreDate(CkOutlookAccess& outlook, const SYSTEMTIME& time, DATE& date);
// The date and time of day held in the recurrence field's node (a regular occurrence's start).
bool OccurrenceDate(CkOutlookAccess& outlook, const _stAptNodeDetail& detail, DATE& date);
// How a daily pattern on chosen weekdays (by-interval 0) is written: as a weekly one every week
// (a new pattern), or kept daily with only its weekday mask (a change).
enum class DailyOnWeekdays { AsWeekly, KeepDaily };
// U's pattern part into PATTERN: type and its fields, pattern start, then its end: none, after a
// count of occurrences (nSpare 1 or more), or on the pattern end date.
bool WritePatternFields(CkOutlookAccess& outlook, IRecurrencePattern& pattern,
                        const _stRecurrUnit& u, DailyOnWeekdays daily);
// Frees the recipient records and empties the array.
void FreeRecipients(CkPtrArray& recipients);
// Frees the note bytes; count 0 and no bytes after.
void FreeNote(CEBLOB& note);

// The detail of appointment OID from the object model: the series (OCCURRENCE 0), or with
// OCCURRENCE non-zero the occurrence or exception of a recurring one at WHEN. False when any
// read fails; DETAIL is then partly filled.
bool ReadAptDetail(CkOutlookAccess& outlook, CEOID oid, int occurrence, const SYSTEMTIME* when,
                   _stAptNodeDetail& detail);
// Frees the note, the recipients and the recurrence exceptions a read allocated.
void FreeAptDetailParts(_stAptNodeDetail& detail);
// Every field back to an empty detail (busy, no occurrence); frees nothing.
void ClearAptDetail(_stAptNodeDetail& detail);

// The writes. Insert makes a new appointment of DETAIL and sets its oid; modify writes the
// groups DETAIL's change flags name to the series, the occurrence (nOccurrence 0) or the
// exception, RENUMBERED telling that the store gave the series a new oid, which DETAIL then
// takes; delete removes the series, occurrence or exception. Each tells the month loads of the
// write and enters it in the own-change list. False when nothing was written or saving failed (a
// failed save of a change says so in a message box).
bool InsertAptItem(CkOutlookAccess& outlook, _stAptNodeDetail& detail);
bool ModifyAptItem(CkOutlookAccess& outlook, _stAptNodeDetail& detail, bool& renumbered);
bool DeleteAptItem(CkOutlookAccess& outlook, const _stAptNodeDetail& detail);
