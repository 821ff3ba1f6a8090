// pim/store/apt_detail_support.h: what the appointment detail reader and writers share: holding
// object-model interfaces, dates both ways, and the appointment of an oid.
#pragma once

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

// The appointment with OID into OUT; false when the store has none.
bool GetAppointment(CkOutlookAccess& outlook, uint32_t oid, ComHold<IAppointment>& out);
// The local date DATE as a SYSTEMTIME; the store's no-date value (4501-01-01) and anything later
// leaves TIME as it was and counts as read.
bool ReadStoreDate(CkOutlookAccess& outlook, DATE date, SYSTEMTIME& time);
// TIME as a local variant date; false when it is no valid date.
bool ToStoreDate(CkOutlookAccess& outlook, const SYSTEMTIME& time, DATE& date);
// The date and time of day held in the recurrence field's node (a regular occurrence's start).
bool OccurrenceDate(CkOutlookAccess& outlook, const _stAptNodeDetail& detail, DATE& date);
// Frees the recipient records and empties the array.
void FreeRecipients(CkPtrArray& recipients);
// Frees the note bytes; count 0 and no bytes after.
void FreeNote(CEBLOB& note);
