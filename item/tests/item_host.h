// item/tests/item_host.h: hosting the item in the test's own process: a Today host window that
// answers the item's colour and watermark requests, a Pimvale link whose days the test makes,
// the device clock and the settings file.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "device/gdi/display_list.h"
#include "device/testing/device_folder_test.h"
#include "device/today/today_item.h"
#include "item/pim_link.h"
#include "pimvale/records.h"
#include "settings/envfile/env_layout.h"

namespace itemtest {

// Pimvale as the test makes it: calls are logged, days hold the nodes the test adds.
class FakePim : public PimLink {
public:
    FakePim();
    ~FakePim() override;
    int Initialize(const _stEnvFlag& env, HWND window) override;
    int Terminate() override;
    int SetCurrDay(int year, int month, int day) override;
    void ResetData(int reloadRecurring) override;
    const CkPtrList* AptDay(int year, int month, int day) override;

    // Adds NODE to the day list of (YEAR, MONTH, DAY); the copy lives as long as the fake.
    _stAptNode& Add(int year, int month, int day, const _stAptNode& node);
    // The calls in order, "AptDay ..." left out unless LOGDAYS.
    std::vector<std::string> calls;
    bool logDays = false;
    int initializeAnswer = 1;
    _stEnvFlag env {};
    HWND window = nullptr;

private:
    std::map<std::tuple<int, int, int>, std::unique_ptr<CkPtrList>> m_days;
    std::vector<std::unique_ptr<_stAptNode>> m_nodes;
    CkPtrList m_empty;
};

// An appointment of one day from START to END (hours and minutes) on (Y, M, D).
_stAptNode Timed(DWORD oid, const char16_t* subject, int y, int m, int d, int sh, int sm, int eh, int em,
                 const char16_t* location = u"");
_stAptNode AllDay(DWORD oid, const char16_t* subject, int y, int m, int d, const char16_t* location = u"");
// From (Y, M, D) SH:SM to (EY, EM, ED) EH:EMIN.
_stAptNode Span(DWORD oid, const char16_t* subject, int y, int m, int d, int sh, int sm, int ey, int em, int ed,
                int eh, int emin);

class ItemTest : public DeviceFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The device's local clock, standing still.
    void SetNow(int year, int month, int day, int hour, int minute);
    // Writes VAro.dat with the Today item's defaults changed by EDIT.
    void WriteSettings(const std::function<void(EnvSettings&)>& edit);
    // Only the schedule panel shown, with these options.
    void ScheduleOnly(int headerFlags, int showTasks, int fontSize, int aptRange);
    // The item window from the entry; the first refresh query sizes it.
    HWND Start();
    LRESULT Query();
    // Invalidates the whole item, paints it and returns what was drawn.
    std::shared_ptr<DisplayList> Paint();
    // True when the window has something to paint; validates it.
    bool TakeUpdate(RECT* rc = nullptr);
    // Sends "MSGVARNOWAPP" with CODE and VALUE.
    void SendCode(WPARAM code, LPARAM value = 0);
    // Dispatches what the queue holds.
    void Pump();

    FakePim m_pim;
    TODAYLISTITEM m_record {};
    HWND m_host = nullptr;
    HWND m_item = nullptr;
    std::shared_ptr<DisplayList> m_drawn;
};

extern int g_watermarks;

} // namespace itemtest

namespace itemtest {

// Every entry hidden but those of KINDS.
void ShowOnly(EnvSettings& settings, std::initializer_list<int> kinds);
// Values under HKEY_CURRENT_USER\KEY (created when missing).
void SetUserString(const char16_t* key, const char16_t* name, const std::u16string& text);
void SetUserDword(const char16_t* key, const char16_t* name, DWORD value);
void SetUserBinary(const char16_t* key, const char16_t* name, const std::vector<uint8_t>& bytes);
// The stand-in programs (Daylark, Roamchart, Chimewell, ctlpnl, fexplore) in \Windows, and the
// updater stand-in as \Program Files\Noonlit\Skyfetch.exe; no registry paths.
void LinkStandIns();
// The Pocket Outlook databases of an empty store; the appointments database's object id.
DWORD CreateOutlookDatabases();
// A value of the Today item key HKLM\Software\Microsoft\Today\Items\Noonlit.
void SetItemValue(const char16_t* name, DWORD type, const void* data, DWORD size);
// Dispatches what this thread's queue holds, then paints every item the Today shell shows.
void PumpAndPaint();
// With NOONVIEW_SNAPSHOTS naming a folder, saves the device's screen there as NAME (a PNG).
void SaveSnapshot(const char* name);
// Waits up to 20 s for TEXT in the device log's CHANNEL.
bool WaitForLog(const char* channel, const std::string& text);
// Text that never comes within 300 ms (for starts that must not happen).
bool StaysOutOfLog(const char* channel, const std::string& text);

} // namespace itemtest
