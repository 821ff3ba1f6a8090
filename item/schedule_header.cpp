// item/schedule_header.cpp: the schedule panel's header line (the product mark and name, or
// the date with its weekday mark and the lunar date) and the battery gauge beside it.
#include "item/schedule_panel.h"

#include "device/gdi/gdi_api.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/fit_text.h"
#include "pimvale/calendar.h"

namespace {

// Paints the panel's top line, which is either the logo with fixed text or the date, and the
// battery gauge beside it. The date texts are formatted once and kept in m_header until the day or
// the header flags change. Both painters enter their areas in the hot-spot table that Paint has
// just cleared, and PaintBattery keeps the index of its area so that CheckBattery can invalidate
// just the gauge.
constexpr int kHeaderLogo = 0x1;
constexpr int kHeaderShortYear = 0x4;    // two-digit year and the lunar date
constexpr int kBatteryLeft = 155;
constexpr int kBatteryBarWidth = 32;

const char16_t* const kWeekdayMarks[7] = {u"[일]", u"[월]", u"[화]", u"[수]", u"[목]", u"[금]", u"[토]"};

// Returns the figure FitText reports through its last argument; PaintHeader uses it as the drawn
// width in pixels to place what follows.
int DrawFitted(HDC hdc, const std::u16string& text, RECT rc, int width)
{
    int kept = 0;
    DrawTextW(hdc, FitText(hdc, text.c_str(), width, &kept), -1, &rc,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    return kept;
}

} // namespace

void SchedulePanel::PaintHeader(HDC hdc, int x0, int right, int top)
{
    if (m_options.dwHeaderFlags & kHeaderLogo) {
        m_hotSpots.Add(HotSpot {HotSpotKind::HeaderLine, nullptr, nullptr, nullptr,
                                RECT {x0, top + 2, 135, top + 17}});
        ImageList_Draw(m_mainIcon, 0, hdc, x0, top + 1, ILD_TRANSPARENT);
        SelectObject(hdc, m_fonts[kTitleFont]);
        // The mark shows the name's first letter.
        DrawFitted(hdc, u"oonlit", RECT {x0 + 16, top, 155, top + 19}, 155 - (x0 + 16));
        return;
    }
    const CurrentMoment& now = Item().moment;
    const bool shortYear = (m_options.dwHeaderFlags & kHeaderShortYear) != 0;
    // Must come before the drawing below, which takes both texts from m_header.
    UpdateHeaderTexts(now);
    SelectObject(hdc, m_fonts[kDateFont]);
    const RECT line {x0, top + 2, right, top + 21};
    const int w1 = DrawFitted(hdc, m_header.date, line, right - x0);
    int w2 = 0;
    if (shortYear) {
        SelectObject(hdc, m_fonts[kNormalFont]);
        w2 = DrawFitted(hdc, m_header.lunar, RECT {x0 + w1, line.top, right, line.bottom}, right - (x0 + w1));
    }
    // The tappable area follows the drawn text: with x0 = 3, w1 = 100 and w2 = 40 it runs from 1
    // to 145.
    m_hotSpots.Add(HotSpot {HotSpotKind::HeaderLine, nullptr, nullptr, nullptr,
                            RECT {x0 - 2, top + 2, x0 + w1 + w2 + 2, top + 19}});
}

void SchedulePanel::UpdateHeaderTexts(const CurrentMoment& now)
{
    const DWORD flags = m_options.dwHeaderFlags;
    // The flags belong to the test because the year's format and the lunar text depend on them.
    if (m_header.made && m_header.day.SameDay(now) && m_header.day.nWeekday == now.nWeekday &&
        m_header.dwFlags == flags)
        return;
    const bool shortYear = (flags & kHeaderShortYear) != 0;
    m_header.date = shortYear ? WideFormat(u"%.2d년 %d월 %d일", now.nYear % 100, now.nMonth, now.nDay)
                              : WideFormat(u"%d년 %d월 %d일", now.nYear, now.nMonth, now.nDay);
    // A weekday outside 0 to 6 takes the first mark instead of reading past the table.
    m_header.date += kWeekdayMarks[now.nWeekday >= 0 && now.nWeekday < 7 ? now.nWeekday : 0];
    m_header.lunar.clear();
    if (shortYear) {
        int lunarYear = 0;
        int lunarMonth = 0;
        int lunarDay = 0;
        PVL_Sol2Lun(now.nYear, now.nMonth, now.nDay, lunarYear, lunarMonth, lunarDay);
        m_header.lunar = WideFormat(u" %d/%d", lunarMonth, lunarDay);
    }
    m_header.day = now;
    m_header.dwFlags = flags;
    m_header.made = true;
}

void SchedulePanel::PaintBattery(HDC hdc, int right, int top)
{
    SelectObject(hdc, ListFont());
    m_batteryHotSpot = m_hotSpots.Add(HotSpot {HotSpotKind::Battery, nullptr, nullptr, nullptr,
                                               RECT {kBatteryLeft, top + 3, right - 1, top + 16}});
    // Level 0, which Load sets, shows as "--%" until CheckBattery stores a reading.
    const std::u16string label =
        m_batteryLevel >= 1 && m_batteryLevel <= 100 ? WideFormat(u"%d%%", m_batteryLevel) : u"--%";
    const POINT outline[5] = {{160, top + 6}, {160, top + 14}, {195, top + 14}, {195, top + 6}, {160, top + 6}};
    Polyline(hdc, outline, 5);
    // A level above 100 is the platform's "unknown": no bar.
    const int width = m_batteryLevel >= 0 && m_batteryLevel <= 100 ? m_batteryLevel * kBatteryBarWidth / 100 : 0;
    if (width > 0)
        BitBlt(hdc, 162, top + 8, width, 5, m_batteryDc, 0, 0, SRCCOPY);
    RECT rc {199, top, right, top + 20};
    DrawTextW(hdc, label.c_str(), -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}
