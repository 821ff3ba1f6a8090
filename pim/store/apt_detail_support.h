// pim/store/apt_detail_support.h: what the appointment detail reader and writers share: holding
// object-model interfaces, dates both ways, and the appointment of an oid.
#pragma once

#include <string>

#include "device/com/bstr.h"
#include "device/pim/pimstore.h"
#include "pim/store/outlook_access.h"
#include "pimvale/apt_detail.h"

inline constexpr const WCHAR* kNoSubject = u"[제목없음]";

// Holds one interface pointer and releases it on leaving scope.
template <typename T>
class ComHold {
public:
    ComHold() = default;
    ComHold(const ComHold&) = delete;
    ComHold& operator=(const ComHold&) = delete;
    ~ComHold() { Reset(); }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T** Out() { Reset(); return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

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
