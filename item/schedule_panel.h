// item/schedule_panel.h: SchedulePanel, the item's kind-1 panel: the date header with the lunar
// date and the battery gauge, then the anniversary, appointment and task lists.
// 1. Images, bitmaps and fonts live from Load to Release; Load releases an earlier load's first.
// 2. The panel counts as loaded only after PVL_Initialize accepted it; an unloaded panel calls
//    nothing in Pimvale, draws nothing and ignores taps.
// 3. The hot-spot table is rebuilt at every paint and serves taps until the next paint.
// 4. The battery level changes only through CheckBattery, never through painting.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "item/anniversary_lines.h"
#include "item/appointment_lines.h"
#include "item/hot_spot.h"
#include "item/panel.h"
#include "item/planner_launch.h"
#include "item/task_lines.h"
#include "settings/envfile/env_layout.h"

class CkPtrArray;

// The planner's options, from the registry and from the planner's messages.
struct PlannerOptions {
    int nPastAppointment = 1;   // "GPA": kept; nothing drawn depends on it
    int bTwelveHour = 1;        // "SHour": 0 shows 24-hour times
    int bStrikeOut = 1;         // bit 2 of "TFlag": strike out completed tasks
    int nPrivateMode = 0;       // "PVST": 2 hides private subjects and times
};

enum ScheduleFont { kTitleFont, kDateFont, kSmallFont, kNormalFont, kLargeFont, kFontCount };

class SchedulePanel : public Panel {
public:
    ~SchedulePanel() override;
    bool Load(EnvFile& file, HWND hwnd) override;
    bool Release() override;
    int Height() override;
    void Paint(HWND hwnd, HDC hdc) override;
    void Tap(POINT pt, HDC hdc) override;

    bool Loaded() const { return m_initialized; }
    // Reads the local clock into CurrentMoment when the hour changed, more than ten minutes passed
    // since the stored minute, or the date changed (the library's current day moves first then).
    // True when CurrentMoment changed.
    bool CheckTime();
    // Reads the battery level; a level that differs from the one drawn invalidates the gauge.
    void CheckBattery();

    EnvSchedule& Options() { return m_options; }
    PlannerOptions& Planner() { return m_planner; }
    const HotSpotTable& HotSpots() const { return m_hotSpots; }
    int BatteryLevel() const { return m_batteryLevel; }
    const ProgramPaths& Paths() const { return m_paths; }
    // The line height of the list text font that the font-size option chooses.
    int ListLineHeight() const;
    HFONT ListFont() const;

private:
    void LoadImages();
    void MakeFonts();
    void ReadPlannerOptions();
    void ReleaseDrawing();
    void PaintHeader(HDC hdc, int x0, int right, int top);
    // Makes the header's texts those of NOW's day and the header flags, unless they are already.
    void UpdateHeaderTexts(const CurrentMoment& now);
    void PaintBattery(HDC hdc, int right, int top);
    // The appointments the range option shows now, in m_appointments.
    const std::vector<const _stAptNode*>& Appointments();
    // The anniversaries the anniversary range shows now, in m_anniversaries.
    const std::vector<AnniversaryEntry>& Anniversaries();
    const CkPtrArray* TodayTasks() const;

    HIMAGELIST m_mainIcon = nullptr;     // IDB_BITMAP_MAINICON: the product mark
    HIMAGELIST m_slideBar = nullptr;     // IDB_EXP_SLIDEBAR_IM: 1 appointments, 2 tasks, 14 anniversaries
    HIMAGELIST m_kindMarks = nullptr;    // IDB_BITMAP_KINDICON: the eleven 12-pixel marks
    HBITMAP m_bullets = nullptr;         // IDB_HEADITEM: 4 x 4 bullets at x 0, 4 and 8
    HDC m_bulletsDc = nullptr;
    HGDIOBJ m_bulletsOld = nullptr;
    HBITMAP m_batteryBar = nullptr;      // IDB_BITMAP_TODAY_BATT: 32 x 5
    HDC m_batteryDc = nullptr;
    HGDIOBJ m_batteryOld = nullptr;
    HFONT m_fonts[kFontCount] = {};
    int m_lineHeights[3] = {11, 13, 15}; // small, normal, large

    EnvSchedule m_options = {6, 1, 0, 1, 2, 2};
    ProgramPaths m_paths;
    PlannerOptions m_planner;
    bool m_initialized = false;

    int m_batteryLevel = 0;
    int m_batteryHotSpot = -1;
    HotSpotTable m_hotSpots;
    // Kept between paints so that a paint allocates nothing: the appointment selection and the
    // anniversary list, and the texts of each place in them (emptied when the fonts are released).
    std::vector<const _stAptNode*> m_appointments;
    std::vector<AppointmentTexts> m_appointmentTexts;
    std::vector<AnniversaryEntry> m_anniversaries;
    std::vector<AnniversaryTexts> m_anniversaryTexts;
    // The header's date and lunar texts, and the day and header flags they were made for.
    struct HeaderTexts {
        CurrentMoment day {};
        DWORD dwFlags = 0;
        bool made = false;
        std::u16string date;
        std::u16string lunar;
    } m_header;
    TaskBlockTexts m_taskTexts;
};
