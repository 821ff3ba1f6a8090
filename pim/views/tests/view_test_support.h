// pim/views/tests/view_test_support.h: a device with the Pocket Outlook databases and the object
// model, the clock fixed at 15 May 2004 12:00 (Korea), and the library started with the Today
// item's kinds for a chosen first current day.
#pragma once

#include <functional>

#include "device/outlook/pim_registration.h"
#include "device/outlook/tests/pim_test_support.h"
#include "device/sys/device_clock.h"
#include "pim/frame/library.h"
#include "pim/store/outlook_access.h"
#include "pim/store/tests/store_test_support.h"
#include "pimvale/pimvale.h"

namespace viewtest {

class AptViewTest : public storetest::OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        ASSERT_TRUE(InstallPimstore());
        SetClockFixed(storetest::KoreaTicks(2004, 5, 15, 12));
    }
    void TearDown() override
    {
        EXPECT_EQ(1, PVL_Terminate());
        LibraryEnv() = _stEnvFlag{};
        OutlookStoreTest::TearDown();
    }

    // Initialises the library; the appointment view is made at its first use.
    void Start(int year, int month, int day, uint32_t kinds = 0x13)
    {
        _stEnvFlag env{};
        env.dwKindMask = kinds;
        env.nYear = year;
        env.nMonth = month;
        env.nDay = day;
        env.dwExtra = 3;
        ASSERT_EQ(1, PVL_Initialize(env, m_host));
    }

    // Saves an appointment through the object model; SHAPE sets its recurrence pattern, when
    // given. Its oid.
    LONG SaveAppointment(const char16_t* subject, DATE start, LONG minutes,
                         const std::function<void(IRecurrencePattern&)>& shape = nullptr)
    {
        IDispatch* item = nullptr;
        IAppointment* apt = nullptr;
        if (FAILED(LibraryOutlook()->App()->CreateItem(olAppointmentItem, &item)))
            return 0;
        item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&apt));
        item->Release();
        BSTR text = SysAllocString(subject);
        apt->put_Subject(text);
        SysFreeString(text);
        apt->put_Start(start);
        apt->put_Duration(minutes);
        if (shape) {
            IRecurrencePattern* pattern = nullptr;
            apt->GetRecurrencePattern(&pattern);
            shape(*pattern);
            pattern->Release();
        }
        LONG oid = 0;
        if (SUCCEEDED(apt->Save()))
            apt->get_Oid(&oid);
        apt->Release();
        return oid;
    }

    // The occurrence of the recurring appointment OID due at DUE, for a change or a delete.
    pimtest::Ref<IAppointment> Occurrence(LONG oid, DATE due)
    {
        pimtest::Ref<IAppointment> occurrence;
        IDispatch* item = nullptr;
        IAppointment* master = nullptr;
        LibraryOutlook()->App()->GetItemFromOid(oid, &item);
        if (!item)
            return occurrence;
        item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&master));
        item->Release();
        IRecurrencePattern* pattern = nullptr;
        master->GetRecurrencePattern(&pattern);
        pattern->GetOccurrence(due, occurrence.Out());
        pattern->Release();
        master->Release();
        return occurrence;
    }
};

// The subjects of the tasks PVL_TSK_GetDayArray gives for the day, in order.
inline std::vector<std::u16string> TaskSubjectsOn(int year, int month, int day)
{
    std::vector<std::u16string> out;
    const CkPtrArray& array = PVL_TSK_GetDayArray(year, month, day);
    for (int i = 0; i < array.GetSize(); ++i)
        out.emplace_back(static_cast<const _stTskNode*>(array.GetAt(i))->szSubject);
    return out;
}

} // namespace viewtest
