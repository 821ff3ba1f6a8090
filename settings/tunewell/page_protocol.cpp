// settings/tunewell/page_protocol.cpp: the tabs and what every page does alike.
#include "settings/tunewell/tunewell_pages.h"

#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"

namespace {

constexpr int kPageWidth = 240;
constexpr int kPageHeight = 245;

} // namespace

const std::array<PageTab, 7> kPageTabs = {{
    {u"공통", IDD_PAGE_COMMON, CommonPageProc},
    {u"일정", IDD_PAGE_SCHEDULE, SchedulePageProc},
    {u"날씨", IDD_PAGE_WEATHER, WeatherPageProc},
    {u"개인정보", IDD_PAGE_OWNER, OwnerPageProc},
    {u"바로가기", IDD_PAGE_SHORTCUT, ShortcutPageProc},
    {u"알람", IDD_PAGE_ALARM, AlarmPageProc},
    {u"정보", IDD_PAGE_ABOUT, AboutPageProc},
}};

void PlacePage(HWND page)
{
    SetWindowPos(page, nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ClosePageOn(HWND page, int id)
{
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    DestroyWindow(page);
    return TRUE;
}
