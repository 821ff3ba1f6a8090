// pim/store/tests/store_test_support.h: a device with the four Pocket Outlook databases, records
// written straight into them, a host window, and the message boxes shown meanwhile.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/handle_table.h"
#include "device/db/object_store.h"
#include "device/testing/device_folder_test.h"
#include "device/testing/test_values.h"
#include "device/ui/message_box.h"
#include "device/win/window_api.h"

namespace storetest {

// Tags as the Pocket Outlook databases keep them.
inline constexpr CEPROPID kSubject = 0x0037001F;
// The low word of a tag is the value's type, so each tag needs the matching helper: kSubject ends
// in 001F and takes Text, kStart ends in 0040 and takes Time, kDuration ends in 0003 and takes I4.
inline constexpr CEPROPID kCategories = 0x00160041;
inline constexpr CEPROPID kNote = 0x00170041;
inline constexpr CEPROPID kPrivate = 0x00040002;
inline constexpr CEPROPID kReminder = 0x45030002;
inline constexpr CEPROPID kLocation = 0x4208001F;
inline constexpr CEPROPID kStart = 0x420D0040;
inline constexpr CEPROPID kDuration = 0x42130003;
inline constexpr CEPROPID kAllDay = 0x42150003;
inline constexpr CEPROPID kAptRecurring = 0x42230002;
inline constexpr CEPROPID kRecipients = 0x00300041;
inline constexpr CEPROPID kTaskStart = 0x41040040;
inline constexpr CEPROPID kDue = 0x41050040;
inline constexpr CEPROPID kComplete = 0x410F0002;
inline constexpr CEPROPID kImportance = 0x00260003;
inline constexpr CEPROPID kTaskRecurring = 0x41260002;
inline constexpr CEPROPID kFirstName = 0x3A06001F;
inline constexpr CEPROPID kMiddleName = 0x4024001F;
inline constexpr CEPROPID kLastName = 0x3A11001F;
inline constexpr CEPROPID kSuffix = 0x3A05001F;
inline constexpr CEPROPID kFileAs = 0x4013001F;
inline constexpr CEPROPID kCompany = 0x3A16001F;
inline constexpr CEPROPID kJobTitle = 0x3A17001F;
inline constexpr CEPROPID kBusinessPhone = 0x3A08001F;
inline constexpr CEPROPID kHomePhone = 0x3A09001F;
inline constexpr CEPROPID kMobilePhone = 0x3A1C001F;
inline constexpr CEPROPID kEmail = 0x4083001F;
inline constexpr CEPROPID kCateName = 0x4001001F;
inline constexpr CEPROPID kCateBit = 0x40020002;
inline constexpr CEPROPID kCateActive = 0x40030002;

using devtest::Blob;
using devtest::I2;
using devtest::I4;
using devtest::Text;
using devtest::Time;

// Days from 1601-01-01 to the date (Gregorian), for building file times by hand.
inline int64_t DaysFrom1601(int year, int month, int day)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1601;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Whole years since 1601 plus their leap days, then the days of this year; the leap day counts
    // from March on. 2004-05-20 gives 403 * 365 + 100 - 4 + 1 + 120 + 1 + 19 = 147332, and
    // 1601-01-01 gives 0.
    return y * 365 + y / 4 - y / 100 + y / 400 + before[month - 1] + (month > 2 && leap) + day - 1;
}

// The UTC file time of a Korean local time (UTC+9, the device's default zone).
inline int64_t KoreaTicks(int year, int month, int day, int hour = 0, int minute = 0)
{
    // Subtracting nine hours may cross midnight: 10:00 on 20 May becomes 01:00 UTC the same day,
    // while 08:00 becomes 23:00 UTC on 19 May.
    const int64_t minutes = DaysFrom1601(year, month, day) * 1440 + hour * 60 + minute - 9 * 60;
    // A file time counts units of 100 ns, and a minute holds 600,000,000 of them.
    return minutes * 600000000LL;
}

inline CEOID CreateDb(const char16_t* name, CEPROPID sort)
{
    return devtest::CreateDb(name, {SORTORDERSPEC{sort, 0}}, 0);
}

// Takes the messages FIRST..LAST waiting for HWND from the queue; their numbers, in order.
inline std::vector<UINT> TakeWaiting(HWND hwnd, UINT first, UINT last)
{
    std::vector<UINT> taken;
    MSG msg;
    // Messages are removed without being dispatched, so the window procedure does not see them.
    // Those outside the range or for other windows stay queued.
    while (PeekMessageW(&msg, hwnd, first, last, PM_REMOVE))
        taken.push_back(msg.message);
    return taken;
}

struct ShownBox {
    std::u16string text;
    std::u16string caption;
    UINT type;
};

// RecordBox is a plain callback with no context argument, so the list has to be reachable from
// outside the fixture. It outlives each test, which is why SetUp empties it.
inline std::vector<ShownBox>& ShownBoxes()
{
    static std::vector<ShownBox> boxes;
    return boxes;
}

inline int CALLBACK RecordBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The strings are copied because the caller's pointers need not outlive the call. A null text
    // or caption is kept as an empty string.
    ShownBoxes().push_back({text ? text : u"", caption ? caption : u"", type});
    return IDOK;
}

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A device holding the Pocket Outlook databases (sorted as the object model keeps them), a host
// window, and the message boxes recorded instead of shown.
class OutlookStoreTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ShownBoxes().clear();
        // The recorder answers IDOK at once, so a message box raised during a test does not wait
        // for a user.
        SetInteractiveMessageBox(RecordBox);
        m_aptDb = CreateDb(u"Appointments Database", kStart);
        m_tskDb = CreateDb(u"Tasks Database", kDue);
        m_cttDb = CreateDb(u"Contacts Database", kFileAs);
        m_cateDb = CreateDb(u"\\Categories Database", kCateName);
        ASSERT_TRUE(m_aptDb && m_tskDb && m_cttDb && m_cateDb);
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"PvlTestHost";
        RegisterClassW(&wc);
        m_host = CreateWindowExW(0, u"PvlTestHost", u"host", 0, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(nullptr, m_host);
    }
    // Record handles are closed and the window destroyed while the device still exists; the base
    // class goes last. Handles that a test put into m_handles itself are closed here too.
    void TearDown() override
    {
        for (HANDLE h : m_handles)
            CloseHandle(h);
        DestroyWindow(m_host);
        SetInteractiveMessageBox(nullptr);
        DeviceFolderTest::TearDown();
    }

    // Writes a new record into the database with oid DB; its oid.
    CEOID Add(CEOID db, std::vector<CEPROPVAL> props)
    {
        HANDLE h = Handle(db);
        // Record oid 0 asks for a new record. The result is its oid, or 0 when the write fails, so
        // callers compare with 0.
        return CeWriteRecordProps(h, 0, WORD(props.size()), props.data());
    }
    bool Remove(CEOID db, CEOID record) { return CeDeleteRecord(Handle(db), record); }

    CEOID AddAppointment(const char16_t* subject, int64_t start, LONG minutes,
                         std::vector<CEPROPVAL> more = {})
    {
        more.push_back(Text(kSubject, subject));
        more.push_back(Time(kStart, start));
        more.push_back(I4(kDuration, minutes));
        return Add(m_aptDb, more);
    }

    // Opens a database on first use and gives the same handle afterwards; the caller must not
    // close it, as TearDown does.
    HANDLE Handle(CEOID db)
    {
        for (size_t i = 0; i < m_dbs.size(); ++i)
            if (m_dbs[i] == db)
                return m_handles[i];
        CEOID oid = db;
        // With no name given, the database is chosen by its oid. The call takes a pointer to it,
        // hence the local copy.
        HANDLE h = CeOpenDatabaseEx(nullptr, &oid, nullptr, 0, 0, nullptr);
        m_dbs.push_back(db);
        m_handles.push_back(h);
        return h;
    }

    CEOID m_aptDb = 0, m_tskDb = 0, m_cttDb = 0, m_cateDb = 0;
    HWND m_host = nullptr;
    // Parallel to m_handles: entry i is the database that handle i has open, so both must grow
    // together.
    std::vector<CEOID> m_dbs;
    std::vector<HANDLE> m_handles;
};

} // namespace storetest
