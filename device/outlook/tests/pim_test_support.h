// device/outlook/tests/pim_test_support.h: an application object of the module, logged on, for the
// object-model tests; helpers for dates, BSTRs and straight database reads.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "device/base/handle_table.h"
#include "device/com/com_ref.h"
#include "device/db/local_memory.h"
#include "device/outlook/pim_tags.h"
#include "device/outlook/pimstore.h"
#include "device/testing/device_folder_test.h"

namespace pimtest {

// Gives object-model tests a logged-on application and short ways to make, reload and inspect
// items. PimTest gets the application from the module's class factory, and its tests share it as
// m_app. As and Reload turn what the application hands out into typed references, while
// ReadStraight goes past the object model to the stored record. A Straight owns the memory its
// values point into, and Text and Wide free the BSTR they are given.
template<typename T>
using Ref = ComRef<T>;

// T and iid must name the same interface, because the cast to void** hides a mismatch from the
// compiler. A failed query marks the test failed but does not stop it, and the caller gets an
// empty reference.
template<typename T>
Ref<T> As(IDispatch* item, const IID& iid)
{
    Ref<T> out;
    EXPECT_EQ(S_OK, item->QueryInterface(iid, reinterpret_cast<void**>(out.Out())));
    return out;
}

inline DATE Date(int y, int m, int d, int h = 0, int mi = 0)
{
    // The third member is the day of the week, which the conversion does not need; the day of the
    // month comes fourth.
    SYSTEMTIME st{static_cast<WORD>(y), static_cast<WORD>(m), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                  static_cast<WORD>(mi), 0, 0};
    DATE out = 0;
    SystemTimeToVariantTime(&st, &out);
    return out;
}

// Takes over the BSTR and frees it, so the caller must not use it again. Null gives an empty
// string. Each character is cut to one byte, so other text belongs in Wide.
inline std::string Text(BSTR b)
{
    std::u16string s = b ? std::u16string(b) : std::u16string();
    SysFreeString(b);
    return std::string(s.begin(), s.end());   // tests compare ASCII texts this way
}

inline std::u16string Wide(BSTR b)
{
    std::u16string s = b ? std::u16string(b) : std::u16string();
    SysFreeString(b);
    return s;
}

// Reads one record straight from a database by name, as a list loader does.
struct Straight {
    // Text values point into buffer, so they are valid only as long as this object.
    std::vector<CEPROPVAL> values;
    LPBYTE buffer = nullptr;
    Straight() = default;
    // A copy would hold the same buffer, and both destructors would free it.
    Straight(const Straight&) = delete;
    ~Straight() { LocalFree(buffer); }
    // Null means either that the tag was not asked for or that the record lacks it.
    const CEPROPVAL* Find(CEPROPID id) const
    {
        for (const CEPROPVAL& v : values)
            if (v.propid == id && !(v.wFlags & CEDB_PROPNOTFOUND))
                return &v;
        return nullptr;
    }
};

inline bool ReadStraight(const char16_t* db, CEOID oid, std::vector<CEPROPID> ids, Straight& out)
{
    CEOID dbOid = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &dbOid, const_cast<LPWSTR>(db), 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // The seek returns the oid only when the record is in this database, so an oid from another
    // one makes the result false.
    bool ok = CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oid, 1, nullptr) == oid;
    WORD count = static_cast<WORD>(ids.size());
    DWORD size = 0;
    ok = ok && CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids.data(), &out.buffer, &size, nullptr) == oid;
    if (ok) {
        auto* v = reinterpret_cast<CEPROPVAL*>(out.buffer);
        out.values.assign(v, v + count);
    }
    CloseHandle(h);
    return ok;
}

class PimTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        IClassFactory* factory = nullptr;
        ASSERT_EQ(S_OK, DllGetClassObject(CLSID_Application, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(m_app.Out())));
        // The application holds its own reference by now, so the factory is no longer needed.
        factory->Release();
        ASSERT_EQ(S_OK, m_app->Logon(0));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and m_app may then be empty.
        if (m_app)
            m_app->Logoff();
        // The application is let go before the base class takes down the device folder it worked
        // on.
        m_app.Reset();
        DeviceFolderTest::TearDown();
    }

    Ref<IAppointment> NewAppointment()
    {
        Ref<IDispatch> item;
        EXPECT_EQ(S_OK, m_app->CreateItem(olAppointmentItem, item.Out()));
        return As<IAppointment>(item.Get(), IID_IAppointment);
    }
    template<typename T>
    Ref<T> Reload(LONG oid, const IID& iid)
    {
        Ref<IDispatch> item;
        EXPECT_EQ(S_OK, m_app->GetItemFromOid(oid, item.Out()));
        // An oid that cannot be loaded gives an empty reference instead of a query on a null item.
        return item ? As<T>(item.Get(), iid) : Ref<T>();
    }

    Ref<IPOutlookApp> m_app;
};

} // namespace pimtest
