// The library frame: initialisation and its failures, termination, environment flags and their
// registry values, lazy views, the Today window search and the time stamp.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/outlook/pim_registration.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/device_clock.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/store/store_time.h"
#include "pim/store/tests/store_test_support.h"
#include "pimvale/pimvale.h"

namespace {

using namespace storetest;

// A task view stand-in that counts what the frame asks of it.
struct FakeView {
    // The state is static because the callbacks in RegisterFakeTaskView capture nothing and reach
    // it by name.
    static inline bool exists = false;
    static inline int created = 0;
    static inline int resets = 0;
    // Starts at -1, so a reset that passes 0 can be told from no reset at all.
    static inline int lastReload = -1;
};

void RegisterFakeTaskView()
{
    FakeView::exists = false;
    FakeView::created = FakeView::resets = 0;
    FakeView::lastReload = -1;
    ViewEntry entry;
    entry.exists = [] { return FakeView::exists; };
    entry.create = [] { FakeView::exists = true; ++FakeView::created; };
    entry.reset = [](int reload) { ++FakeView::resets; FakeView::lastReload = reload; };
    entry.destroy = [] { FakeView::exists = false; return true; };
    OverrideViewEntry(ViewKind::Tsk, entry);
}

// Reads through the registry calls directly, not through ReadDwordValue, so the tests see what is
// stored without relying on the frame's own reader. False when the key or the value is missing.
bool ReadValue(const WCHAR* key, const WCHAR* name, DWORD& value)
{
    HKEY hkey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &hkey) != ERROR_SUCCESS)
        return false;
    DWORD size = sizeof(value), type = 0;
    const LONG result = RegQueryValueExW(hkey, name, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(hkey);
    return result == ERROR_SUCCESS;
}

// Plants a value as an earlier run would have left it. ASSERT_EQ needs a function returning void,
// and its failure leaves this function but not the calling test.
void WriteValue(const WCHAR* key, const WCHAR* name, DWORD value)
{
    HKEY hkey = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &hkey, &disposition));
    RegSetValueExW(hkey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(hkey);
}

// The paths are spelled out again here, so a changed path in registry_values.h makes the registry
// tests fail.
constexpr const WCHAR* kEnv = u"Software\\Varnow\\Daylark\\Env";
constexpr const WCHAR* kInitState = u"Software\\Varnow\\Daylark\\InitState";

_stEnvFlag TodayEnv()
{
    _stEnvFlag env{};
    // 0x13 is 0x10, which is served without the Outlook store, plus 0x01 and 0x02, each of which
    // is enough for the task view to be created.
    env.dwKindMask = 0x13;
    env.dwExtra = 3;
    env.dwTskFlag = 7;
    return env;
}

class FrameTest : public OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        ASSERT_TRUE(InstallPimstore());
        RegisterFakeTaskView();
    }
    void TearDown() override
    {
        EXPECT_EQ(1, PVL_Terminate());
        OverrideViewEntry(ViewKind::Tsk, ViewEntry{});
        LibraryEnv() = _stEnvFlag{};
        OutlookStoreTest::TearDown();
    }
};

TEST_F(FrameTest, RefusesANullWindowAndAKindsMaskWithoutAServedKind)
{
    _stEnvFlag env = TodayEnv();
    EXPECT_EQ(0, PVL_Initialize(env, nullptr));
    for (uint32_t mask : {0x00u, 0x08u, 0x20u}) {
        SCOPED_TRACE(mask);
        env.dwKindMask = mask;
        // A nonzero flag, so that a record copied in spite of the refusal would show as 9 instead
        // of 0.
        env.dwTskFlag = 9;
        EXPECT_EQ(0, PVL_Initialize(env, m_host));
        EXPECT_EQ(0u, PVL_GetEnvFlag(KIND_TSK));    // the record is not copied
        EXPECT_EQ(nullptr, LibraryStore());
    }
}

TEST_F(FrameTest, ServesAnniversariesAloneWithoutTheOutlookStore)
{
    std::filesystem::remove(DeviceRootFolder() / "Windows" / "pimstore.dll");
    _stEnvFlag env{};
    // 0x10 is a served kind but not an Outlook kind, so PVL_Initialize skips both the store and
    // the object model and still returns 1.
    env.dwKindMask = 0x10;
    EXPECT_EQ(1, PVL_Initialize(env, m_host));
    EXPECT_EQ(nullptr, LibraryStore());
    EXPECT_EQ(nullptr, LibraryOutlook());
    EXPECT_EQ(nullptr, GetWindow(m_host, GW_CHILD));   // no notification windows
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(FrameTest, StartsAndStopsTheStoreAndTheObjectModel)
{
    EXPECT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    ASSERT_NE(nullptr, LibraryStore());
    ASSERT_NE(nullptr, LibraryOutlook());
    EXPECT_NE(nullptr, LibraryOutlook()->CalendarItems());
    EXPECT_EQ(m_host, LibraryClientWindow());
    EXPECT_EQ(3u, LibraryEnv().dwExtra);
    EXPECT_EQ(1, PVL_Terminate());
    EXPECT_EQ(nullptr, LibraryStore());
    EXPECT_EQ(nullptr, LibraryOutlook());
    // Termination released both objects, so this start has to create new ones.
    EXPECT_EQ(1, PVL_Initialize(TodayEnv(), m_host));   // starts afresh
    EXPECT_NE(nullptr, LibraryStore());
}

TEST_F(FrameTest, FailsWhenTheObjectModelCannotStartAndLeavesNothingOpen)
{
    std::filesystem::remove(DeviceRootFolder() / "Windows" / "pimstore.dll");
    // The registration has to go as well as the file. If just the registration were missing, Start
    // would repair it from the module and succeed.
    ASSERT_TRUE(RemovePimstoreRegistration());
    EXPECT_EQ(0, PVL_Initialize(TodayEnv(), m_host));
    ASSERT_EQ(1u, ShownBoxes().size());
    EXPECT_EQ(u"Outlook data를 초기화 할 수 없습니다(1). OS 지원 여부를 확인하세요",
              ShownBoxes()[0].text);
    // The store is opened before the object model is started, so null here shows that the later
    // failure released the store as well.
    EXPECT_EQ(nullptr, LibraryStore());
    EXPECT_EQ(nullptr, LibraryOutlook());
}

TEST_F(FrameTest, FailsWhenAnOutlookDatabaseIsMissing)
{
    // The store fails to open, and PVL_Initialize returns before it tries the object model; that
    // is why no message box appears.
    ASSERT_TRUE(CeDeleteDatabaseEx(nullptr, m_aptDb));
    EXPECT_EQ(0, PVL_Initialize(TodayEnv(), m_host));
    EXPECT_EQ(nullptr, LibraryStore());
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(FrameTest, KeepsTheCallersTaskFlagsUnlessTheRegistryHoldsTheUsersChoice)
{
    EXPECT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    // No registry value exists yet, so the caller's 7 stands.
    EXPECT_EQ(7u, PVL_GetEnvFlag(KIND_TSK));
    EXPECT_EQ(1, PVL_Terminate());

    // This write also creates the InitState key. ReadRegistryValues stops when that key is
    // missing, so the TMFlag planted next would not be read without it.
    WriteValue(kInitState, u"CBDef", 4);
    WriteValue(kEnv, u"TMFlag", 1);
    EXPECT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    // TodayEnv passed 7 again, but the stored 1 replaces it after the record is copied.
    EXPECT_EQ(1u, PVL_GetEnvFlag(KIND_TSK));
    EXPECT_EQ(4u, ContactEnvValue());
}

TEST_F(FrameTest, StoresANewTaskFlagValueInTheRegistryAndResetsTheTaskView)
{
    EXPECT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    ASSERT_TRUE(EnsureView(ViewKind::Tsk));

    DWORD stored = 0;
    // The flag is 7 already, so the call returns before the registry write and the reset.
    EXPECT_EQ(7u, PVL_TunewellFlag(KIND_TSK, 7));
    EXPECT_FALSE(ReadValue(kEnv, u"TMFlag", stored));   // same value: nothing written
    EXPECT_EQ(0, FakeView::resets);

    EXPECT_EQ(7u, PVL_TunewellFlag(KIND_TSK, 1));
    ASSERT_TRUE(ReadValue(kEnv, u"TMFlag", stored));
    EXPECT_EQ(1u, stored);
    EXPECT_EQ(1u, PVL_GetEnvFlag(KIND_TSK));
    EXPECT_EQ(1, FakeView::resets);
    // The 0 that PVL_TunewellFlag hands to ResetView has reached the view in place of the initial
    // -1.
    EXPECT_EQ(0, FakeView::lastReload);
}

TEST_F(FrameTest, SetsAndReturnsTheOtherKindsFlags)
{
    _stEnvFlag env = TodayEnv();
    env.dwAptFlag = 2;
    env.dwCttFlag = 8;
    EXPECT_EQ(1, PVL_Initialize(env, m_host));
    EXPECT_EQ(2u, PVL_TunewellFlag(KIND_APT, 5));
    EXPECT_EQ(5u, PVL_GetEnvFlag(KIND_APT));
    EXPECT_EQ(8u, PVL_TunewellFlag(KIND_CTT, 6));
    EXPECT_EQ(6u, PVL_GetEnvFlag(KIND_CTT));
    // Neither cast value is one of the three kinds. The flags now hold 5, 6 and 7, so a result of
    // 0 shows that none of them was read.
    EXPECT_EQ(0u, PVL_GetEnvFlag(static_cast<KIND_MODE>(1)));
    EXPECT_EQ(0u, PVL_TunewellFlag(static_cast<KIND_MODE>(9), 3));
    // Changing the appointment and contact flags resets no view; the task branch alone does that.
    EXPECT_EQ(0, FakeView::resets);
}

TEST_F(FrameTest, CreatesAViewOnFirstUseOnlyWhenTheKindsMaskServesIt)
{
    struct Case { uint32_t mask; bool created; };
    for (Case c : {Case{0x01, true}, Case{0x02, true}, Case{0x04, false}, Case{0x10, false}}) {
        SCOPED_TRACE(c.mask);
        // Clears the creation count left by the previous mask.
        RegisterFakeTaskView();
        _stEnvFlag env = TodayEnv();
        env.dwKindMask = c.mask;
        ASSERT_EQ(1, PVL_Initialize(env, m_host));
        EXPECT_EQ(c.created, EnsureView(ViewKind::Tsk));
        // The second call must find the view in existence and not create another, so the count
        // stays at 1.
        EnsureView(ViewKind::Tsk);
        EXPECT_EQ(c.created ? 1 : 0, FakeView::created);
        EXPECT_EQ(1, PVL_Terminate());
        EXPECT_FALSE(FakeView::exists);     // destroyed at termination
    }
}

TEST_F(FrameTest, PagesAppointmentsAtAPlaceThroughTheExport)
{
    AddAppointment(u"a", KoreaTicks(2005, 3, 1, 9), 60, {Text(kLocation, u"본사")});
    AddAppointment(u"b", KoreaTicks(2005, 3, 2, 9), 60, {Text(kLocation, u"본사")});
    ASSERT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    CkPtrList list;
    int forward = -1, backward = -1;
    WCHAR place[] = u"본사";
    // Paging backward from oid 0 puts the later appointment first, so b of 2 March is at the head.
    // A page of 5 holds both, which leaves nothing further back: backward becomes 0, while forward
    // keeps its -1.
    EXPECT_EQ(1, PVL_ReadPNTAPT(1, 0, forward, backward, list, place, 5));
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(std::u16string(u"b"), static_cast<_stAptNode*>(list.GetHead())->szSubject);
    EXPECT_EQ(0, backward);
    EXPECT_EQ(-1, forward);
    // The list frees its nodes but not the records, so the test deletes them.
    while (!list.IsEmpty())
        delete static_cast<_stAptNode*>(list.RemoveHead());
}

TEST_F(FrameTest, LoadsWhatTheObjectModelWrote)
{
    ASSERT_EQ(1, PVL_Initialize(TodayEnv(), m_host));
    IPOutlookApp* app = LibraryOutlook()->App();

    IDispatch* item = nullptr;
    ASSERT_EQ(S_OK, app->CreateItem(olAppointmentItem, &item));
    IAppointment* appointment = nullptr;
    // QueryInterface adds a reference of its own, so both appointment and item have to be
    // released.
    ASSERT_EQ(S_OK, item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(&appointment)));
    BSTR subject = SysAllocString(u"치과");
    appointment->put_Subject(subject);
    SysFreeString(subject);
    appointment->put_Start(38420.0 + 22.0 / 24.0);    // 2005-03-09 22:00 local
    // 150 minutes from 22:00 end at 00:30 on the 10th, so the appointment crosses midnight.
    appointment->put_Duration(150);
    ASSERT_EQ(S_OK, appointment->Save());
    appointment->Release();
    item->Release();

    ASSERT_EQ(S_OK, app->CreateItem(olTaskItem, &item));   // no dates: 4501 in the store
    ITask* task = nullptr;
    ASSERT_EQ(S_OK, item->QueryInterface(IID_ITask, reinterpret_cast<void**>(&task)));
    task->put_Importance(olImportanceHigh);
    ASSERT_EQ(S_OK, task->Save());
    task->Release();
    item->Release();

    // The day of the month is the index, so 32 slots reach day 31.
    AptDaySlot slots[32];
    ASSERT_TRUE(LibraryStore()->LoadMonthApt(2005, 3, slots));
    // An appointment that crosses midnight is listed under both of its days, the 9th and the 10th.
    ASSERT_EQ(1, slots[9].appointments.GetCount());
    ASSERT_EQ(1, slots[10].appointments.GetCount());
    const auto* node = static_cast<const _stAptNode*>(slots[9].appointments.GetHead());
    EXPECT_EQ(std::u16string(u"치과"), node->szSubject);
    EXPECT_EQ(22, node->nStartHour);
    EXPECT_EQ(10, node->nEndDay);
    EXPECT_EQ(0, node->nEndHour);
    EXPECT_EQ(30, node->nEndMinute);
    EXPECT_EQ(0x2u, node->dwFlags);
    // Each of the two days holds a record of its own, so deleting both frees nothing twice.
    for (int d : {9, 10})
        delete static_cast<_stAptNode*>(slots[d].appointments.RemoveHead());

    CkPtrArray tasks;
    CkPtrList recurring;
    ASSERT_TRUE(LibraryStore()->LoadTasks(tasks, recurring));
    ASSERT_EQ(1, tasks.GetSize());
    const auto* loaded = static_cast<const _stTskNode*>(tasks[0]);
    EXPECT_EQ(0, loaded->bHasStart);
    EXPECT_EQ(0, loaded->bHasDue);
    // olImportanceHigh is 2, and it is loaded unchanged.
    EXPECT_EQ(2, loaded->nImportance);
    delete static_cast<_stTskNode*>(tasks[0]);
}

// Without a parent the window is a top-level one, which the class search of FindTodayWindow needs;
// with one it becomes a child.
HWND Window(const WCHAR* cls, const WCHAR* text, HWND parent)
{
    return CreateWindowExW(0, cls, text, parent ? WS_CHILD : 0, 0, 0, 10, 10, parent, nullptr,
                           nullptr, nullptr);
}

TEST_F(FrameTest, FindsTheTodayItemByItsTextOnTheThirdLevelBelowTheDesktop)
{
    EXPECT_EQ(nullptr, FindTodayWindow());      // no desktop window

    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"DesktopExplorerWindow";
    RegisterClassW(&wc);
    // The search goes down by first children, from desktop to view, to host and to the children of
    // host, and compares texts among those last siblings. The one called "owner" has to be passed
    // over.
    HWND desktop = Window(u"DesktopExplorerWindow", u"Desktop", nullptr);
    HWND view = Window(u"PvlTestHost", u"", desktop);
    HWND host = Window(u"PvlTestHost", u"", view);
    Window(u"PvlTestHost", u"owner", host);
    EXPECT_EQ(nullptr, FindTodayWindow());      // nobody at the third level has the text
    HWND item = Window(u"PvlTestHost", u"VARNOWSUN", host);
    Window(u"PvlTestHost", u"VARNOWSUN", view); // one level too high
    // The second window with the same text is a child of view, where texts are not compared, so
    // the result must be item.
    EXPECT_EQ(item, FindTodayWindow());
    DestroyWindow(desktop);
}

TEST_F(FrameTest, StampsTheLocalClockWithoutAZoneChange)
{
    // The extra 1234 ticks of 100 ns are less than a millisecond; they would be lost if the stamp
    // went through a SYSTEMTIME.
    SetClockFixed(KoreaTicks(2005, 3, 1, 9, 30) + 1234);
    FILETIME stamp{};
    CurrentTimeStamp(stamp);
    // A FILETIME holds 100 ns ticks since 1601 in two halves. 09:30 is minute 570 of the day, and
    // a minute has 600000000 ticks.
    const int64_t ticks = int64_t((uint64_t(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime);
    // 09:30 local, written as if it were UTC.
    EXPECT_EQ((DaysFrom1601(2005, 3, 1) * 1440 + 9 * 60 + 30) * 600000000LL + 1234, ticks);
}

} // namespace
