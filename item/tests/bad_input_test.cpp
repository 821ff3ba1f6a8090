// Bad input never breaks the item: a settings file held by another program, missing or corrupt,
// missing registry values, missing bitmaps, a library that refuses to start.
#include <algorithm>

#include <gtest/gtest.h>

#include "device/base/winerror.h"
#include "device/fs/file_api.h"
#include "device/reg/registry.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

// Has to be the path the item itself opens, because the tests lock, delete, corrupt and shorten
// the file there before starting it.
constexpr const char16_t* kSettingsPath = u"\\Program Files\\Noonlit\\VAro.dat";

// A failed ASSERT here leaves only this helper, not the calling test, which then runs on and fails
// at its own checks.
void SetPlannerValue(const char16_t* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Varnow\\Daylark\\Env", 0, nullptr, 0, 0,
                                             nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
    RegCloseKey(key);
}

TEST_F(ItemTest, SettingsFileHeldExclusivelyLeavesTheDefaultsAndNoPanel)
{
    ScheduleOnly(4, 0, 1, 1);
    // The share mode of 0 makes every other open fail until the handle is closed, so the item
    // finds a file that exists but cannot be read.
    HANDLE held = CreateFileW(kSettingsPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_NE(nullptr, Start());
    EXPECT_TRUE(m_pim.calls.empty());                     // the schedule panel was not loaded
    EXPECT_EQ(3, Settings().items.entries[0].nKind);      // the default list
    EXPECT_GT(m_record.cyp, 0u);
    const auto drawn = Paint();
    EXPECT_TRUE(drawn->Texts().empty());
    // A tap with no panel loaded has to pass without harm; reaching the next line is the check.
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 200));
    CloseHandle(held);
    EXPECT_EQ(GetFileAttributesW(kSettingsPath) != INVALID_FILE_ATTRIBUTES, true);   // not deleted
}

// An empty byte list stands for no file at all. In both cases the item has to write a complete new
// file of 12537 bytes and go on to start the schedule library.
TEST_F(ItemTest, MissingOrCorruptSettingsFileIsReplacedByTheDefaults)
{
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    const Case cases[] = {{"missing", {}}, {"bad magic", {'N', 'O', 'P', 'E', '!', 1, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(kSettingsPath);
        if (!c.bytes.empty()) {
            HANDLE file = CreateFileW(kSettingsPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr);
            CloseHandle(file);
        }
        // The fake library is shared by both cases, so without this the second would pass on the
        // first one's Initialize call.
        m_pim.calls.clear();
        ASSERT_NE(nullptr, Start());
        HANDLE file = CreateFileW(kSettingsPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_EQ(12537u, GetFileSize(file, nullptr));
        CloseHandle(file);
        EXPECT_NE(m_pim.calls.end(), std::find(m_pim.calls.begin(), m_pim.calls.end(), "Initialize"));
        // Default header flags 0: the date without the lunar date.
        EXPECT_NE(nullptr, Paint()->FindText(u"2004년 6월 4일[금]"));
        // The item is destroyed and its handle cleared so that the next case starts a new one that
        // reads the file again.
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(ItemTest, ShortSettingsFileGivesTheShortReadDefaults)
{
    ScheduleOnly(0, 0, 1, 1);
    HANDLE file = CreateFileW(kSettingsPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // SetEndOfFile cuts the file at the current position, so the first 69 bytes stay valid and the
    // schedule options after them are gone.
    SetFilePointer(file, 69, nullptr, FILE_BEGIN);        // ends after the item list
    SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_NE(nullptr, Start());
    const EnvSchedule& options = Settings().schedule.Options();
    EXPECT_EQ((EnvSchedule {6, 1, 0, 1, 2, 2}), options);
    // 4 June 2004 is 4/17 in the lunar calendar, so the options used for a short file show the
    // lunar date, unlike the defaults for a missing file.
    EXPECT_NE(nullptr, Paint()->FindText(u" 4/17"));
}

TEST_F(ItemTest, PlannerOptionsComeFromTheRegistryOrKeepTheirDefaults)
{
    ScheduleOnly(0, 0, 1, 1);
    m_pim.Add(2004, 6, 4, itemtest::Timed(1, u"회의", 2004, 6, 4, 13, 0, 14, 0));
    ASSERT_NE(nullptr, Start());
    // The reference is used again after the item is destroyed and restarted, so the test relies on
    // the settings object staying in place between the two.
    const PlannerOptions& planner = Settings().schedule.Planner();
    EXPECT_EQ(1, planner.nPastAppointment);
    EXPECT_EQ(1, planner.bTwelveHour);
    EXPECT_EQ(1, planner.bStrikeOut);
    EXPECT_EQ(0, planner.nPrivateMode);
    EXPECT_NE(nullptr, Paint()->FindText(u"6/4 오후 1:00 - 오후 2:00"));
    DestroyWindow(m_item);

    // Written before the second start, which is when the item picks them up. They change the
    // 12-hour form, the strike-out and the private mode; nPastAppointment gets no value and keeps
    // its default of 1.
    SetPlannerValue(u"SHour", 0);
    SetPlannerValue(u"TFlag", 3);
    SetPlannerValue(u"PVST", 2);
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(1, planner.nPastAppointment);
    EXPECT_EQ(0, planner.bTwelveHour);
    EXPECT_EQ(0, planner.bStrikeOut);
    EXPECT_EQ(2, planner.nPrivateMode);
    EXPECT_NE(nullptr, Paint()->FindText(u"6/4 13:00 - 14:00"));
}

TEST_F(ItemTest, MissingBitmapsDrawNothingInTheirPlace)
{
    ScheduleOnly(4, 0, 1, 2);
    m_pim.Add(2004, 6, 4, itemtest::AllDay(1, u"휴가", 2004, 6, 4));
    m_record.hinstDLL = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5000));   // no resources
    ASSERT_NE(nullptr, Start());
    const auto drawn = Paint();
    EXPECT_NE(nullptr, drawn->FindText(u"휴가"));
    EXPECT_FALSE(drawn->TextsContaining(u"6월 4일[금]").empty());
    // Any image drawn at all is a failure, and each is reported with its source and index. The
    // text checks above show that painting still went on without the bitmaps.
    for (const DrawnBlit& blit : drawn->Blits())
        ADD_FAILURE() << "drawn: '" << blit.source << "' " << blit.imageIndex;
}

// After the refusal the test tries a new day, a query, a code, painting, a tap, destruction and
// unloading. The call list must still hold the single Initialize, so none of these may reach the
// library.
TEST_F(ItemTest, LibraryThatRefusesToStartLeavesAnEmptySchedulePanel)
{
    WriteSettings([](EnvSettings&) {});
    m_pim.initializeAnswer = 0;
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(std::vector<std::string> {"Initialize"}, m_pim.calls);
    SetNow(2004, 6, 5, 0, 1);
    Query();
    SendCode(1091);
    const auto drawn = Paint();
    EXPECT_TRUE(drawn->Texts().empty());
    SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 130));
    DestroyWindow(m_item);
    m_item = nullptr;
    UnloadItem();
    EXPECT_EQ(std::vector<std::string> {"Initialize"}, m_pim.calls);     // no call before a start
}

} // namespace
