// pim/store/outlook_access.h: CkOutlookAccess, the library's hold on the Pocket Outlook object
// model: the application object and the item collections of the default folders.
// 1. Start initialises COM on the calling thread, creates and logs on the application object and
//    takes the collections the kinds mask needs: calendar with appointments, tasks with tasks or
//    appointments, contacts with contacts. When the object model is not registered it calls
//    DllRegisterServer of "pimstore.dll" once and tries again.
// 2. Everything is held until Stop, which releases it in reverse and ends COM for the thread.
// 3. All calls come from the thread that started it.
#pragma once

#include <cstdint>

#include "device/outlook/pimstore.h"

class CkOutlookAccess {
public:
    CkOutlookAccess() = default;
    CkOutlookAccess(const CkOutlookAccess&) = delete;
    CkOutlookAccess& operator=(const CkOutlookAccess&) = delete;
    ~CkOutlookAccess();

    bool Start(uint32_t kindMask);
    // False when the logoff fails; the rest then stays held.
    bool Stop();
    // The recurrence pattern of the appointment or task OID, or null; the caller releases it.
    IRecurrencePattern* GetRecurPattern(uint32_t oid);
    bool FreeString(BSTR text);
    bool ToSystemTime(DATE date, SYSTEMTIME& time);

    IPOutlookApp* App() const { return m_app; }
    IPOutlookItemCollection* CalendarItems() const { return m_calendar; }
    IPOutlookItemCollection* TaskItems() const { return m_tasks; }
    IPOutlookItemCollection* ContactItems() const { return m_contacts; }

private:
    bool CreateApp();
    bool TakeItems(int folder, IPOutlookItemCollection*& items);
    void ReleaseAll();

    bool m_comStarted = false;
    IPOutlookApp* m_app = nullptr;
    IPOutlookItemCollection* m_calendar = nullptr;
    IPOutlookItemCollection* m_tasks = nullptr;
    IPOutlookItemCollection* m_contacts = nullptr;
};
