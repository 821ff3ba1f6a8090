// item/tests/item_host.cpp: the test host of the item.
#include "item/tests/item_host.h"

#include "device/base/device_log.h"
#include "device/base/wide_format.h"
#include "device/base/winerror.h"
#include "device/db/object_store.h"
#include "device/reg/registry.h"
#include "device/today/today_shell.h"
#include "device/sys/program_image.h"
#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/sys/module.h"
#include "device/sys/system_time.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "item/entry/item_window.h"
#include "item/entry/today_settings.h"
#include "pimvale/containers.h"
#include "settings/envfile/env_file.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

namespace itemtest {

// Counts the watermark requests the host window received; SetUp sets it back to 0, so a test sees
// its own count.
int g_watermarks = 0;

namespace {

constexpr const char16_t* kHostClass = u"TestTodayHost";
constexpr const char16_t* kFolder = u"\\Program Files\\Noonlit";

// Stands in for the Today screen: black for the text colour, one fixed colour for any other index.
// Watermark requests are counted and answered TRUE although nothing is painted.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == TODAYM_GETCOLOR)
        return wParam == TODAYCOLOR_TEXT ? RGB(0, 0, 0) : RGB(0x7B, 0x8C, 0xA5);
    if (msg == TODAYM_DRAWWATERMARK) {
        ++g_watermarks;
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::string Utf8(const char* format, int a, int b, int c)
{
    char text[64];
    snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// The node starts zeroed, so marks, flags and recurrence are off until a test sets them.
_stAptNode Node(DWORD oid, const char16_t* subject, const char16_t* location)
{
    _stAptNode node {};
    node.dwOid = oid;
    CopyFieldText(node.szSubject, subject);
    CopyFieldText(node.szLocation, location);
    return node;
}

} // namespace

FakePim::FakePim() = default;
FakePim::~FakePim() = default;

// Keeps both arguments for the test to inspect and returns initializeAnswer, so a test that wants
// a refusal must change that member before the item starts.
int FakePim::Initialize(const _stEnvFlag& e, HWND w)
{
    calls.push_back("Initialize");
    env = e;
    window = w;
    return initializeAnswer;
}

int FakePim::Terminate()
{
    calls.push_back("Terminate");
    return 1;
}

int FakePim::SetCurrDay(int year, int month, int day)
{
    calls.push_back(Utf8("SetCurrDay %d-%d-%d", year, month, day));
    return 1;
}

void FakePim::ResetData(int reloadRecurring)
{
    calls.push_back("ResetData " + std::to_string(reloadRecurring));
}

// Never returns null: a day without appointments gives the shared empty list, and the lookup adds
// no entry to the map. Logging is off by default because one search over thirty days would bury
// the other calls.
const CkPtrList* FakePim::AptDay(int year, int month, int day)
{
    if (logDays)
        calls.push_back(Utf8("AptDay %d-%d-%d", year, month, day));
    auto it = m_days.find({year, month, day});
    return it == m_days.end() ? &m_empty : it->second.get();
}

// The day list stores raw pointers, so the copy is allocated on its own and keeps its address when
// m_nodes grows. The returned reference stays valid as long as the fake. Nodes appear in the order
// of the calls; nothing sorts them.
_stAptNode& FakePim::Add(int year, int month, int day, const _stAptNode& node)
{
    m_nodes.push_back(std::make_unique<_stAptNode>(node));
    std::unique_ptr<CkPtrList>& list = m_days[{year, month, day}];
    if (!list)
        list = std::make_unique<CkPtrList>();
    list->AddTail(m_nodes.back().get());
    return *m_nodes.back();
}

// Start and end share the date, and the hours are stored unchecked, so an end of 24:00 stays hour
// 24 on the same day instead of becoming 0:00 on the next.
_stAptNode Timed(DWORD oid, const char16_t* subject, int y, int m, int d, int sh, int sm, int eh, int em,
                 const char16_t* location)
{
    _stAptNode node = Node(oid, subject, location);
    node.nStartYear = node.nEndYear = y;
    node.nStartMonth = node.nEndMonth = m;
    node.nStartDay = node.nEndDay = d;
    node.nStartHour = sh;
    node.nStartMinute = sm;
    node.nEndHour = eh;
    node.nEndMinute = em;
    return node;
}

// Runs from 0:00 to 24:00 of one day; dwFlags 1 is what sets it apart from a timed appointment
// with the same hours.
_stAptNode AllDay(DWORD oid, const char16_t* subject, int y, int m, int d, const char16_t* location)
{
    _stAptNode node = Timed(oid, subject, y, m, d, 0, 0, 24, 0, location);
    node.dwFlags = 1;
    return node;
}

// Here em is the end month and emin the end minute, whereas em is the minute in Timed. Timed first
// fills both dates with the start day, then the end date is overwritten. The flag is set even when
// both dates are equal.
_stAptNode Span(DWORD oid, const char16_t* subject, int y, int m, int d, int sh, int sm, int ey, int em, int ed,
                int eh, int emin)
{
    _stAptNode node = Timed(oid, subject, y, m, d, sh, sm, eh, emin);
    node.nEndYear = ey;
    node.nEndMonth = em;
    node.nEndDay = ed;
    node.dwFlags = 2;
    return node;
}

void ItemTest::SetUp()
{
    DeviceFolderTest::SetUp();
    SetProgramModulePath(u"\\Program Files\\Noonlit\\noonview_tests.exe");
    // CreateDirectoryW makes one level at a time, so the parent folder comes first.
    CreateDirectoryW(u"\\Program Files", nullptr);
    CreateDirectoryW(kFolder, nullptr);
    // The zone is set before the clock because SetLocalTime converts the local time with the zone
    // in force.
    SetDeviceTimeZone(KoreaTimeZone());
    SetNow(2004, 6, 4, 10, 0);
    SetPimLink(&m_pim);
    // Settings and item state are shared by the whole process. Without this reset, a clock form
    // changed in one test would carry over into the next.
    Settings().items = DefaultItemList();
    Settings().schedule.Planner() = PlannerOptions {};
    Item() = ItemState {};
    g_watermarks = 0;
    WNDCLASSW wc {};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = kHostClass;
    RegisterClassW(&wc);
    m_host = CreateWindowExW(0, kHostClass, u"host", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_host);
    m_record.fEnabled = TRUE;
    m_record.hinstDLL = nullptr;
}

// Takes things down in reverse: the item window goes while the link and the host still exist, and
// the link is cleared before m_pim dies with the fixture. The host must be destroyed before its
// class, since a class with an open window cannot be unregistered.
void ItemTest::TearDown()
{
    if (m_item)
        DestroyWindow(m_item);
    UnloadItem();
    SetPimLink(nullptr);
    DestroyWindow(m_host);
    UnregisterClassW(kHostClass, nullptr);
    SetProgramModulePath(u"");
    DeviceFolderTest::TearDown();
}

void ItemTest::SetNow(int year, int month, int day, int hour, int minute)
{
    // Seconds start at zero. The day of the week may stay zero too, because SetLocalTime ignores
    // it.
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    ASSERT_TRUE(SetLocalTime(&st));
}

// Each call starts again from the defaults, so a second call replaces the first instead of adding
// to it. The file is created as the Today item, closed, and reopened as the updater to write the
// six blocks. An edit to a part of EnvSettings without a write here would be lost.
void ItemTest::WriteSettings(const std::function<void(EnvSettings&)>& edit)
{
    EnvSettings settings = DefaultSettings(EnvCreator::TodayItem);
    edit(settings);
    const std::u16string path = std::u16string(kFolder) + u"\\VAro.dat";
    EnvFile file;
    ASSERT_TRUE(file.CreateDefault(path, EnvCreator::TodayItem));
    file.Close();
    ASSERT_TRUE(file.OpenPath(path, EnvOpener::WeatherUpdater));
    ASSERT_TRUE(file.WriteItemList(settings.items));
    ASSERT_TRUE(file.WriteSchedule(settings.schedule));
    ASSERT_TRUE(file.WriteWeather(settings.weather));
    ASSERT_TRUE(file.WriteOwner(settings.owner));
    ASSERT_TRUE(file.WriteAlarm(settings.alarm));
    ASSERT_TRUE(file.WriteShortcuts(settings.shortcuts));
    file.Close();
}

void ItemTest::ScheduleOnly(int headerFlags, int showTasks, int fontSize, int aptRange)
{
    WriteSettings([&](EnvSettings& s) {
        for (EnvItemEntry& entry : s.items.entries)
            entry.bShown = entry.nKind == 1;
        s.schedule.dwHeaderFlags = headerFlags;
        s.schedule.bShowTasks = showTasks;
        s.schedule.nFontSize = fontSize;
        s.schedule.nAptRange = aptRange;
    });
}

// The recorder is attached before the first query. When the entry returns null, m_drawn stays
// unset, so a test must check the result before it calls Paint.
HWND ItemTest::Start()
{
    m_item = InitializeCustomItem(&m_record, m_host);
    if (m_item) {
        m_drawn = RecordWindow(m_item);
        Query();
    }
    return m_item;
}

// The item puts its height into m_record.cyp, and a nonzero answer resizes the window to it; on
// zero the window keeps its size.
LRESULT ItemTest::Query()
{
    const LRESULT answer = SendMessageW(m_item, WM_TODAYCUSTOM_QUERYREFRESHCACHE,
                                        reinterpret_cast<WPARAM>(&m_record), 0);
    if (answer)
        MoveWindow(m_item, 0, 0, 240, static_cast<int>(m_record.cyp), FALSE);
    return answer;
}

// UpdateWindow paints before it returns, so the list is complete at once. It is the same object
// each time, and the next Paint empties it.
std::shared_ptr<DisplayList> ItemTest::Paint()
{
    m_drawn->Clear();
    InvalidateRect(m_item, nullptr, TRUE);
    UpdateWindow(m_item);
    return m_drawn;
}

// Validating afterwards makes the next call report just what was invalidated since this one. With
// nothing to paint, rc receives an empty rectangle.
bool ItemTest::TakeUpdate(RECT* rc)
{
    RECT update {};
    const bool any = GetUpdateRect(m_item, &update, FALSE);
    if (rc)
        *rc = update;
    ValidateRect(m_item, nullptr);
    return any;
}

void ItemTest::SendCode(WPARAM code, LPARAM value)
{
    // Registering the same name gives the same message number throughout the system. The message
    // is sent, not posted, so the item has handled it on return.
    SendMessageW(m_item, RegisterWindowMessageW(u"MSGVARNOWAPP"), code, value);
}

void ItemTest::Pump()
{
    MSG msg;
    // The limit ends the loop even if a handler keeps posting new messages.
    for (int n = 0; n < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

void ShowOnly(EnvSettings& settings, std::initializer_list<int> kinds)
{
    for (EnvItemEntry& entry : settings.items.entries)
        entry.bShown = std::find(kinds.begin(), kinds.end(), entry.nKind) != kinds.end() ? 1 : 0;
}

namespace {

// A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
void SetUserValue(const char16_t* key, const char16_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY hkey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, 0, nullptr, &hkey, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hkey, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(hkey);
}

} // namespace

void SetUserString(const char16_t* key, const char16_t* name, const std::u16string& text)
{
    // The size is in bytes and includes the terminator: a path of 20 characters is stored as 21 *
    // 2 = 42 bytes.
    SetUserValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

void SetUserDword(const char16_t* key, const char16_t* name, DWORD value)
{
    SetUserValue(key, name, REG_DWORD, &value, sizeof value);
}

void SetUserBinary(const char16_t* key, const char16_t* name, const std::vector<uint8_t>& bytes)
{
    SetUserValue(key, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void LinkStandIns()
{
    for (const char* name : {"Daylark", "Roamchart", "Chimewell", "ctlpnl", "fexplore"}) {
        const std::string device = std::string("\\Windows\\") + name + ".exe";
        // The names are plain ASCII, so widening them one character at a time gives the right
        // path.
        ASSERT_TRUE(WriteLinkFile(std::u16string(device.begin(), device.end()),
                                  std::filesystem::path(STAND_IN_BIN) / name));
    }
    ASSERT_TRUE(WriteLinkFile(u"\\Program Files\\Noonlit\\Skyfetch.exe", UPDATER_STAND_IN));
}

namespace {

CEOID CreateDb(const char16_t* name, CEPROPID sort)
{
    CEDBASEINFO info {};
    info.dwFlags = CEDB_VALIDCREATE;
    // The structure is zeroed and its name field holds 32 characters, so copying at most 31 keeps
    // the terminator.
    std::u16string(name).copy(info.szDbaseName, 31);
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0].propid = sort;
    return CeCreateDatabaseEx(nullptr, &info);
}

} // namespace

DWORD CreateOutlookDatabases()
{
    const CEOID appointments = CreateDb(u"Appointments Database", 0x420D0040);
    CreateDb(u"Tasks Database", 0x41050040);
    CreateDb(u"Contacts Database", 0x4013001F);
    CreateDb(u"\\Categories Database", 0x4001001F);
    return appointments;
}

void SetItemValue(const char16_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    const LPCWSTR item = u"Software\\Microsoft\\Today\\Items\\Noonlit";
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, item, 0, nullptr, 0, 0, nullptr, &key, nullptr));
    const auto* bytes = static_cast<const BYTE*>(data);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, bytes, size));
    RegCloseKey(key);
}

void PumpAndPaint()
{
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
    // Painting waits until the queue is empty, so that areas invalidated by the handlers are
    // included.
    for (const Today::ShownItem& item : Today::ShownItems())
        UpdateWindow(item.hwnd);
}

void SaveSnapshot(const char* name)
{
    if (const char* folder = std::getenv("NOONVIEW_SNAPSHOTS")) {
        EXPECT_TRUE(SaveScreenPng(std::filesystem::path(folder) / name));
    }
}

// Tries 2000 times, 10 ms apart. The whole channel is read each time, so text logged before the
// call also counts; a repeated event needs text of its own.
bool WaitForLog(const char* channel, const std::string& text)
{
    for (int i = 0; i < 2000; ++i) {
        if (ReadDeviceLog(channel).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Takes the full 300 ms even when all is well, and fails for text logged at any earlier time, not
// just during the wait.
bool StaysOutOfLog(const char* channel, const std::string& text)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ReadDeviceLog(channel).find(text) == std::string::npos;
}

} // namespace itemtest
