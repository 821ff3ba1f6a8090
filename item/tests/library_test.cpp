// The built library as a host loads it: the options entry run by the Today shell's options
// dialog, and a daylight-saving switch of its own beside Pimvale's.
#include <string>

#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/handle_table.h"
#include "device/base/winerror.h"
#include "device/db/object_store.h"
#include "device/outlook/pim_registration.h"
#include "device/reg/registry.h"
#include "device/sys/device_clock.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/today/today_options.h"
#include "device/today/today_shell.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "device/ui/message_box.h"
#include "item/current_moment.h"
#include "item/tests/item_host.h"
#include "pimvale/pimvale.h"

namespace {

using itemtest::CreateOutlookDatabases;
using itemtest::ItemTest;
using itemtest::PumpAndPaint;
using itemtest::SetItemValue;

// Runs the built Noonview library as the device would, not the item code linked into this program.
// Link files place the built binaries at device paths, the registry helpers name the settings
// program and register the item, and the database helpers fill an empty store with appointments.
// The tests then go through the shell's options dialog, through both libraries loaded side by
// side, and through a complete shell start. Files, registry values and records must be in place
// before the library or shell that reads them is started.
constexpr const char16_t* kNoonview = u"\\Program Files\\Noonlit\\Noonview.dll";
constexpr const char16_t* kSettingsProgram = u"\\Program Files\\Noonlit\\Tunewell.exe";

// Stores the program path that the options entry looks up. The function returns void because the
// ASSERT macros need that.
void SetSettingsPath(const char16_t* path)
{
    HKEY key = nullptr;
    const LPCWSTR paths = u"Software\\Varnow\\Noonlit\\Path";
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, paths, 0, nullptr, 0, 0, nullptr, &key, nullptr));
    const std::u16string value(path);
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    // The registry counts bytes, and a string value includes its terminating zero.
    const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"TUNE", 0, REG_SZ, bytes, size));
    RegCloseKey(key);
}

// Writes an appointment of MINUTES from the UTC file time START.
bool WriteAppointment(CEOID db, const char16_t* subject, int64_t start, LONG minutes)
{
    // With no name given, the database is opened by its object id.
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, nullptr, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CEPROPVAL v[3] {};
    v[0].propid = 0x0037001F;
    v[0].val.lpwstr = const_cast<LPWSTR>(subject);
    v[1].propid = 0x420D0040;
    // A file time is two 32-bit halves. The casts put the low half first and shift the high half
    // down as an unsigned value.
    v[1].val.filetime = {DWORD(uint64_t(start)), DWORD(uint64_t(start) >> 32)};
    v[2].propid = 0x42130003;
    v[2].val.lVal = minutes;
    // Record id 0 makes a new record instead of changing an existing one. The result is kept until
    // the handle is closed, so a failed write does not leak it.
    const bool ok = CeWriteRecordProps(h, 0, 3, v) != 0;
    CloseHandle(h);
    return ok;
}

class LibraryTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // The base SetUp has to come first, because it creates the folder in which the link is
        // placed.
        ASSERT_TRUE(WriteLinkFile(kNoonview, NOONVIEW_LIBRARY));
        m_entry.name = u"Noonlit";
        m_entry.type = 4;
        m_entry.dll = kNoonview;
        m_entry.options = 1;
    }

    TodayItemEntry m_entry;
};

// The settings program stand-in logs "start: ARGS", waits a moment and logs "end" before it ends.
TEST_F(LibraryTest, OptionsStartTheSettingsProgramWithNoRefreshWaitAndEndWithOk)
{
    ASSERT_TRUE(WriteLinkFile(kSettingsProgram, SETTINGS_STAND_IN));
    SetSettingsPath(kSettingsProgram);
    // The options call blocks until the settings program has ended, which is why its log can be
    // read at once.
    EXPECT_EQ(IDOK, Today::RunItemOptions(m_entry, nullptr, m_host));
    // The program had ended when the options returned.
    const std::string log = ReadDeviceLog("tunewell");
    const size_t start = log.find("] start: -NOREFRESH\n");
    ASSERT_NE(std::string::npos, start) << log;
    // The search begins at the start entry, so the end entry must come after it.
    EXPECT_NE(std::string::npos, log.find("] end\n", start)) << log;
    const std::string dialogs = ReadDeviceLog("dialog");
    EXPECT_NE(std::string::npos, dialogs.find("open 500")) << dialogs;
    // Result 1 is IDOK, the same value that the options call returned.
    EXPECT_NE(std::string::npos, dialogs.find("end 500 result=1")) << dialogs;
}

TEST_F(LibraryTest, OptionsEndWithOkWhenTheSettingsProgramCannotBeStarted)
{
    struct Case { const char* name; const char16_t* path; };
    // The case without a path must run first, because the second case leaves its path in the
    // registry.
    const Case cases[] = {
        {"no path", nullptr}, {"no program", u"\\Program Files\\Noonlit\\Missing.exe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path)
            SetSettingsPath(c.path);
        EXPECT_EQ(IDOK, Today::RunItemOptions(m_entry, nullptr, m_host));
    }
    // An empty log shows that neither case started a program, although both ended with OK.
    EXPECT_EQ("", ReadDeviceLog("tunewell"));
}

// One appointment at 17:00 UTC on 4 June 2004: 10:00 in the Pacific zone with daylight saving,
// 09:00 without. Pimvale shows it by its own switch, whatever Noonview's says.
TEST_F(LibraryTest, NoonviewsDaylightSwitchLeavesPimvalesAlone)
{
    SetDeviceTimeZone(PacificTimeZone());
    SetClockFixed(127308420000000000LL);   // 2004-06-04 17:00 UTC
    ASSERT_TRUE(WriteAppointment(CreateOutlookDatabases(), u"회의", 127308420000000000LL, 60));
    ASSERT_TRUE(InstallPimstore());

    HMODULE noonview = LoadLibraryW(kNoonview);
    ASSERT_NE(nullptr, noonview);
    ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Pimvale.dll", PIMVALE_LIBRARY));
    HMODULE pimvale = LoadLibraryW(u"\\Program Files\\Noonlit\\Pimvale.dll");
    ASSERT_NE(nullptr, pimvale);
    // The exported name is a variable, so the address found is that of the library's own int and
    // writing through it changes that library only.
    auto* itemSwitch = reinterpret_cast<int*>(GetProcAddressW(noonview, u"g_bUseDST"));
    auto* pimSwitch = reinterpret_cast<int*>(GetProcAddressW(pimvale, u"g_bUseDST"));
    ASSERT_TRUE(itemSwitch && pimSwitch);
    EXPECT_NE(itemSwitch, pimSwitch);
    EXPECT_NE(&g_bUseDST, pimSwitch);       // the item code of this test program has its own too

    _stEnvFlag env {};
    env.dwKindMask = 0x13;
    env.dwExtra = 3;
    ASSERT_EQ(1, PVL_Initialize(env, m_host));
    // Reloads before reading, since an hour already worked out would not follow a changed switch.
    // Any count other than one gives -1, which matches no expected hour.
    auto startHour = [] {
        PVL_APT_ResetData(1);
        const CkPtrList& day = PVL_APT_GetDaysListDay(2004, 6, 4);
        return day.GetCount() == 1 ? static_cast<const _stAptNode*>(day.GetHead())->nStartHour : -1;
    };
    // The starting point with all switches on: 17:00 UTC less 7 hours.
    EXPECT_EQ(10, startHour());
    *itemSwitch = 0;
    // The switches of Noonview and of this program are now both off, yet the hour must stay at 10.
    // Only clearing Pimvale's own switch moves it to 9, as 17 less 8.
    g_bUseDST = 0;
    EXPECT_EQ(1, *pimSwitch);
    EXPECT_EQ(10, startHour());
    *pimSwitch = 0;
    EXPECT_EQ(9, startHour());
    *pimSwitch = 1;
    *itemSwitch = 1;
    // This variable belongs to the test program and would otherwise stay off for the tests that
    // follow.
    g_bUseDST = 1;
    EXPECT_EQ(1, PVL_Terminate());
    // The libraries are released only after Terminate, when no call into Pimvale is left.
    FreeLibrary(pimvale);
    FreeLibrary(noonview);
}

// The device's Today shell loads the built item, which draws today's date with the lunar date and
// the appointment that Pimvale reads from the store.
TEST_F(LibraryTest, TodayShellShowsTheBuiltItemWithTheDayFromTheStore)
{
    ScheduleOnly(6, 0, 1, 1);
    // The start is 02:00 UTC on 4 June 2004, which is 11:00 in Korea's zone, nine hours ahead.
    // Sixty minutes later gives the noon end in the expected text.
    ASSERT_TRUE(WriteAppointment(CreateOutlookDatabases(), u"주간 회의", 127307880000000000LL, 60));
    ASSERT_TRUE(InstallPimstore());
    const std::u16string dll(kNoonview);
    // Two bytes for each character, with the terminating zero included.
    SetItemValue(u"DLL", REG_SZ, dll.c_str(), static_cast<DWORD>((dll.size() + 1) * 2));
    const DWORD four = 4, one = 1, zero = 0;
    SetItemValue(u"Type", REG_DWORD, &four, 4);
    SetItemValue(u"Enabled", REG_DWORD, &one, 4);
    SetItemValue(u"Order", REG_DWORD, &zero, 4);

    ASSERT_NE(nullptr, Today::StartShell(nullptr));
    PumpAndPaint();
    const std::vector<Today::ShownItem> shown = Today::ShownItems();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(u"Noonlit", shown[0].name);
    // Header 19, the appointment's two lines of 14 + 2, 1 below, 1 for the panel.
    EXPECT_EQ(53, shown[0].rect.bottom - shown[0].rect.top);
    // The item has already painted once before the recorder is attached, so the window is
    // invalidated and painted again below to fill the list.
    const auto drawn = RecordWindow(shown[0].hwnd);
    // The poll comes before the repaint because the gauge shows no percentage until the battery
    // has been checked.
    Today::PollItems();
    InvalidateRect(shown[0].hwnd, nullptr, TRUE);
    PumpAndPaint();
    const char16_t* const texts[] = {u"04년 6월 4일[금]", u" 4/17", u"80%", u"주간 회의",
                                     u"6/4 오전 11:00 - 오후 12:00"};
    for (const char16_t* text : texts)
        EXPECT_NE(nullptr, drawn->FindText(text)) << WideToUtf8(text) << "\n" << drawn->Describe();
    // The shell made this window, so m_item is null and TearDown would not destroy it.
    Today::StopShell();
}

} // namespace
