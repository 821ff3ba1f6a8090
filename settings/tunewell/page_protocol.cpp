// settings/tunewell/page_protocol.cpp: the tabs and what every page does alike.
#include "settings/tunewell/tunewell_pages.h"

#include <string_view>

#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"

namespace {

constexpr int kPageWidth = 240;
constexpr int kPageHeight = 245;
constexpr int kFrameTextInset = 6;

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

void PaintGroupFrames(HWND page, HDC hdc)
{
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        WCHAR cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (std::u16string_view(cls) != u"BUTTON" || (style & BS_TYPEMASK) != BS_GROUPBOX)
            continue;
        RECT rc {};
        GetWindowRect(child, &rc);
        POINT topLeft {rc.left, rc.top}, bottomRight {rc.right, rc.bottom};
        ScreenToClient(page, &topLeft);
        ScreenToClient(page, &bottomRight);
        WCHAR text[64] = {};
        const int length = GetWindowTextW(child, text, 64);
        SIZE extent {};
        GetTextExtentPoint32W(hdc, text, length, &extent);
        const int line = topLeft.y + extent.cy / 2;
        Rectangle(hdc, topLeft.x, line, bottomRight.x, bottomRight.y);
        ExtTextOutW(hdc, topLeft.x + kFrameTextInset, topLeft.y, 0, nullptr, text, UINT(length), nullptr);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    if (oldFont)
        SelectObject(hdc, oldFont);
}

BOOL PaintPageFrames(HWND page)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(page, &ps);
    PaintGroupFrames(page, hdc);
    EndPaint(page, &ps);
    return TRUE;
}

BOOL ClosePageOn(HWND page, int id)
{
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    DestroyWindow(page);
    return TRUE;
}
