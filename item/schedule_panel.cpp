// item/schedule_panel.cpp: the schedule panel's loading, height, list painting, time check and
// battery check. The header line and the gauge are in schedule_header.cpp.
#include "item/schedule_panel.h"

#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/reg/registry.h"
#include "device/sys/power_status.h"
#include "device/win/window_api.h"
#include "item/anniversary_lines.h"
#include "item/appointment_lines.h"
#include "item/entry/today_settings.h"
#include "item/fit_text.h"
#include "item/layout.h"
#include "item/pim_link.h"
#include "item/planner_launch.h"
#include "item/power_popup.h"
#include "item/task_lines.h"
#include "settings/envfile/env_file.h"

namespace {

// Loads the schedule panel's settings and drawing objects, measures and paints its lists, and
// answers taps. Load opens the Pimvale session that the list builders query, and m_initialized
// guards each use of it. Height and Paint both rebuild the lists from the options and the shared
// Item().moment, so their spacing rules have to agree. Paint also fills the hot-spot table, which
// Tap searches and CheckBattery uses to find the gauge. CheckTime moves the shared moment and the
// library's current day forward together.
constexpr COLORREF kMaskColor = 0x808000;
constexpr int kSlideAppointments = 1;
constexpr int kSlideAnniversaries = 14;
constexpr int kSlideTasks = 2;
constexpr int kHeaderHeight = 19;
constexpr int kFirstListTop = 21;
constexpr int kMinutesBeforeRedraw = 10;

// The Today item's environment for Pimvale: tasks, appointments and anniversaries from today.
constexpr _stEnvFlag kItemEnv = {ENV_KIND_TASKS | ENV_KIND_APPOINTMENTS | ENV_KIND_ANNIVERSARIES,
                                 0, 0, 0, 3, 0, 7, 0};

// Moves a font height away from zero by BY and keeps its sign, since a LOGFONT height may be
// negative. A height of -12 grown by 1 is -13, and grown by -1 it is -11.
LONG Grown(LONG height, int by)
{
    return height < 0 ? height - by : height + by;
}

int Magnitude(LONG height)
{
    return height < 0 ? -height : height;
}

// VALUE is written only after a successful read of exactly four bytes, so a missing entry leaves
// the caller's default in place.
bool ReadDword(HKEY key, LPCWSTR name, int& value)
{
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        size != sizeof data)
        return false;
    value = static_cast<int>(data);
    return true;
}

void DrawLine(HDC hdc, LPCWSTR text, int x, int top, int right, int lineHeight)
{
    RECT rc {x, top, right, top + lineHeight};
    DrawTextW(hdc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

} // namespace

SchedulePanel::~SchedulePanel()
{
    ReleaseDrawing();
}

bool SchedulePanel::Load(EnvFile& file, HWND hwnd)
{
    // A repeated load ends the earlier library session before a new one is opened.
    if (m_initialized) {
        Pim().Terminate();
        m_initialized = false;
    }
    m_batteryLevel = 0;
    m_batteryHotSpot = -1;
    LoadImages();
    MakeFonts();
    file.ReadSchedule(m_options);
    LookUpProgramPaths(m_paths);
    ReadPlannerOptions();
    // On failure the images and fonts stay allocated; Release, the next Load or the destructor
    // frees them.
    if (!Pim().Initialize(kItemEnv, hwnd))
        return false;
    m_initialized = true;
    // Has to follow the flag, because CheckTime returns at once on a panel that is not
    // initialized.
    CheckTime();
    return true;
}

bool SchedulePanel::Release()
{
    // Runs before the test below, so a panel whose Load failed at the library still gives up its
    // drawing objects.
    ReleaseDrawing();
    if (!m_initialized)
        return true;
    // Cleared first, so the panel counts as unloaded even when Terminate reports a failure.
    m_initialized = false;
    return Pim().Terminate() != 0;
}

void SchedulePanel::LoadImages()
{
    const HINSTANCE instance = Item().instance;
    // The handles are overwritten below and would leak otherwise. This also drops the fonts, so
    // Load calls MakeFonts afterwards.
    ReleaseDrawing();
    m_mainIcon = ImageList_LoadBitmap(instance, u"IDB_BITMAP_MAINICON", 16, 0, kMaskColor);
    m_slideBar = ImageList_LoadBitmap(instance, u"IDB_EXP_SLIDEBAR_IM", 16, 0, kMaskColor);
    m_kindMarks = ImageList_LoadBitmap(instance, u"IDB_BITMAP_KINDICON", 12, 0, kMaskColor);
    m_bullets = LoadBitmapW(instance, u"IDB_HEADITEM");
    // Without its bitmap a context stays empty, so drawing from it draws nothing.
    m_bulletsDc = m_bullets ? CreateCompatibleDC(nullptr) : nullptr;
    // The context's original bitmap is kept because ReleaseDrawing must put it back before it
    // deletes ours.
    if (m_bulletsDc)
        m_bulletsOld = SelectObject(m_bulletsDc, m_bullets);
    m_batteryBar = LoadBitmapW(instance, u"IDB_BITMAP_TODAY_BATT");
    m_batteryDc = m_batteryBar ? CreateCompatibleDC(nullptr) : nullptr;
    if (m_batteryDc)
        m_batteryOld = SelectObject(m_batteryDc, m_batteryBar);
}

void SchedulePanel::MakeFonts()
{
    for (HFONT& font : m_fonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
    LOGFONTW system {};
    // Without the system font's description the fonts stay null and the line heights keep their
    // earlier values.
    if (!GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system))
        return;
    // The rows follow the order of ScheduleFont: title, date, small, normal, large.
    struct { int grow; LONG weight; } const looks[kFontCount] = {
        {1, FW_BOLD}, {0, FW_BOLD}, {-1, system.lfWeight}, {0, system.lfWeight}, {2, system.lfWeight}};
    for (int i = 0; i < kFontCount; ++i) {
        LOGFONTW lf = system;
        lf.lfHeight = Grown(system.lfHeight, looks[i].grow);
        lf.lfWeight = looks[i].weight;
        m_fonts[i] = CreateFontIndirectW(&lf);
    }
    // Indexes 0 to 2 match the font-size option. A system height of -12 gives 11 + 2 = 13 for
    // small, 14 for normal and 16 for large.
    for (int i = 0; i < 3; ++i)
        m_lineHeights[i] = Magnitude(Grown(system.lfHeight, looks[kSmallFont + i].grow)) + 2;
}

void SchedulePanel::ReadPlannerOptions()
{
    HKEY key = nullptr;
    // Without the key the planner options keep the values they already hold.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Varnow\\Daylark\\Env", 0, 0, &key) != ERROR_SUCCESS)
        return;
    ReadDword(key, u"GPA", m_planner.nPastAppointment);
    ReadDword(key, u"SHour", m_planner.bTwelveHour);
    int taskFlags = 0;
    if (ReadDword(key, u"TFlag", taskFlags))
        m_planner.bStrikeOut = (taskFlags & 4) ? 1 : 0;
    ReadDword(key, u"PVST", m_planner.nPrivateMode);
    RegCloseKey(key);
}

void SchedulePanel::ReleaseDrawing()
{
    m_appointmentTexts.clear();             // fitted in fonts that go now
    m_anniversaryTexts.clear();
    m_taskTexts.tasks.clear();
    for (HIMAGELIST* list : {&m_mainIcon, &m_slideBar, &m_kindMarks}) {
        if (*list)
            ImageList_Destroy(*list);
        *list = nullptr;
    }
    // The members are references, so the resets at the end of the loop clear the panel's own
    // handles and a second call finds nothing to free.
    struct Held { HDC& dc; HGDIOBJ& old; HBITMAP& bitmap; };
    for (Held held : {Held {m_bulletsDc, m_bulletsOld, m_bullets}, Held {m_batteryDc, m_batteryOld, m_batteryBar}}) {
        // The order matters: a bitmap cannot be deleted while it is selected into a context, so
        // the old one goes back first, then the context goes, then the bitmap.
        if (held.dc && held.old)
            SelectObject(held.dc, held.old);
        if (held.dc)
            DeleteDC(held.dc);
        if (held.bitmap)
            DeleteObject(held.bitmap);
        held.dc = nullptr;
        held.old = nullptr;
        held.bitmap = nullptr;
    }
    for (HFONT& font : m_fonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
}

int SchedulePanel::ListLineHeight() const
{
    const int size = m_options.nFontSize;
    // A size option outside 0 to 2 falls back to normal, and ListFont does the same, so height and
    // font stay paired.
    return size >= 0 && size <= 2 ? m_lineHeights[size] : m_lineHeights[1];
}

HFONT SchedulePanel::ListFont() const
{
    const int size = m_options.nFontSize;
    return size >= 0 && size <= 2 ? m_fonts[kSmallFont + size] : m_fonts[kNormalFont];
}

// Rebuilds the selection on each call and returns the member itself, so a later call changes what
// an earlier reference shows. An unloaded panel gets an empty list.
const std::vector<const _stAptNode*>& SchedulePanel::Appointments()
{
    m_appointments.clear();
    if (m_initialized)
        SelectAppointments(Pim(), m_options.nAptRange, Item().moment, m_appointments);
    return m_appointments;
}

const std::vector<AnniversaryEntry>& SchedulePanel::Anniversaries()
{
    m_anniversaries.clear();
    if (m_initialized)
        BuildAnniversaries(Pim(), m_options.nAnniRange, Item().moment, m_anniversaries);
    return m_anniversaries;
}

const CkPtrArray* SchedulePanel::TodayTasks() const
{
    // Callers must expect null here and treat it as no tasks.
    if (!m_initialized)
        return nullptr;
    const CurrentMoment& now = Item().moment;
    return Pim().TaskDay(now.nYear, now.nMonth, now.nDay);
}

int SchedulePanel::Height()
{
    const int appointments = static_cast<int>(Appointments().size());
    const bool tasks = m_options.bShowTasks != 0;
    const CkPtrArray* todayTasks = tasks ? TodayTasks() : nullptr;
    const int taskLines = todayTasks ? todayTasks->GetSize() : 0;
    const std::vector<AnniversaryEntry>& entries = Anniversaries();
    const int anniversaries = static_cast<int>(entries.size());
    int secondLines = 0;
    for (const AnniversaryEntry& entry : entries)
        secondLines += entry.bSecondLine;
    // Each appointment takes two lines, and an empty list one for its notice. Tasks take a line
    // each plus one, or two when there are none. No appointments, three tasks and two
    // anniversaries, one with a second line, make 1 + 4 + 2 + 1 = 8 lines.
    const int lines = (appointments == 0 ? 1 : 2 * appointments) +
                      (tasks ? (taskLines == 0 ? 2 : taskLines + 1) : 0) + anniversaries + secondLines;
    // With a line height of 14 those eight lines give 19 + 8 * 16 + 6 + 6 + 1 = 160. Each 6 is the
    // separator gap that Paint adds to t.
    return kHeaderHeight + lines * (ListLineHeight() + 2) + (tasks ? 6 : 0) + (anniversaries > 0 ? 6 : 0) + 1;
}

void SchedulePanel::Paint(HWND hwnd, HDC hdc)
{
    // Cleared even when the panel is not loaded, so no tap or battery check works with areas from
    // an earlier paint.
    m_hotSpots.Clear();
    m_batteryHotSpot = -1;
    if (!m_initialized)
        return;
    const ItemState& item = Item();
    // The old font and pen go back at the end, since the panel's fonts may be deleted while the
    // caller still uses the context.
    HGDIOBJ oldFont = SelectObject(hdc, m_fonts[kNormalFont]);
    HGDIOBJ oldPen = item.penA ? SelectObject(hdc, item.penA) : nullptr;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, item.textColor);

    RECT client {};
    GetClientRect(hwnd, &client);
    const int x0 = client.left + 3;
    const int right = client.right - 3;
    const int top = 0;
    const std::vector<const _stAptNode*>& appointments = Appointments();
    PaintHeader(hdc, x0, right, top);
    PaintBattery(hdc, right, top);

    const int lh = ListLineHeight();
    int t = kFirstListTop;
    const AppointmentPen pen {hdc, x0, right, lh, ListFont(), m_kindMarks, m_bulletsDc,
                              item.textColor, &m_planner, &m_hotSpots};
    const std::vector<AnniversaryEntry>& anniversaries = Anniversaries();
    if (!anniversaries.empty()) {
        ImageList_Draw(m_slideBar, kSlideAnniversaries, hdc, x0, t, ILD_TRANSPARENT);
        m_hotSpots.Add(HotSpot {HotSpotKind::Anniversary, nullptr, nullptr, nullptr,
                                RECT {x0 - 1, t - 1, x0 + 16, t + 16}});
        // The text cache only grows here; entry i serves whatever anniversary stands in place i at
        // this paint.
        if (m_anniversaryTexts.size() < anniversaries.size())
            m_anniversaryTexts.resize(anniversaries.size());
        // Each draw call returns the top of the next entry, so t carries the position through all
        // the lists.
        for (size_t i = 0; i < anniversaries.size(); ++i)
            t = DrawAnniversary(pen, anniversaries[i], t, &m_anniversaryTexts[i]);
        const POINT line[2] = {{x0 + 30, t + 3}, {251, t + 3}};
        Polyline(hdc, line, 2);
        t += 6;
    }
    ImageList_Draw(m_slideBar, kSlideAppointments, hdc, x0, t, ILD_TRANSPARENT);
    m_hotSpots.Add(HotSpot {HotSpotKind::Appointment, nullptr, nullptr, nullptr,
                            RECT {x0 - 1, t - 1, x0 + 16, t + 16}});
    if (appointments.empty()) {
        SelectObject(hdc, ListFont());
        DrawLine(hdc, u"예정된 약속 없음", x0 + 30, t, right, lh);
        t += lh;
    } else {
        if (m_appointmentTexts.size() < appointments.size())
            m_appointmentTexts.resize(appointments.size());
        for (size_t i = 0; i < appointments.size(); ++i)
            t = DrawAppointment(pen, *appointments[i], t, &m_appointmentTexts[i]);
    }
    // The separator is drawn whenever tasks are shown, even with none for today, just as Height
    // counts it.
    if (m_options.bShowTasks) {
        const POINT line[2] = {{x0 + 30, t + 3}, {251, t + 3}};
        Polyline(hdc, line, 2);
        t += 6;
        const CkPtrArray* todayTasks = TodayTasks();
        ImageList_Draw(m_slideBar, kSlideTasks, hdc, x0, t, ILD_TRANSPARENT);
        m_hotSpots.Add(HotSpot {HotSpotKind::Task, nullptr, nullptr, nullptr,
                                RECT {x0 - 1, t - 1, x0 + 16, t + 16}});
        t = DrawTaskBlock(pen, CountTasks(Pim(), item.moment), todayTasks, t, &m_taskTexts);
    }
    SelectObject(hdc, oldFont);
    if (oldPen)
        SelectObject(hdc, oldPen);
}

void SchedulePanel::Tap(POINT pt, HDC hdc)
{
    if (!m_initialized)
        return;
    const HotSpot* spot = m_hotSpots.Find(pt);
    if (!spot)
        return;
    ShowTapFeedback(hdc, spot->rc);
    switch (spot->kind) {
    case HotSpotKind::HeaderLine:
        // Only target 0 sends a header tap to the alarm program; with other targets it goes on to
        // the command line below, as list taps do.
        if (m_options.nTapTarget == 0) {
            StartAlarmProgram();
            return;
        }
        break;
    case HotSpotKind::Battery:
        OpenPowerPopup(Item().window);
        return;
    case HotSpotKind::Appointment:
    case HotSpotKind::Task:
    case HotSpotKind::Anniversary:
        break;
    }
    DeliverCommandLine(m_paths, CommandLineFor(*spot, m_options.nTapTarget, Item().moment));
}

bool SchedulePanel::CheckTime()
{
    if (!m_initialized)
        return false;
    CurrentMoment& stored = Item().moment;
    const CurrentMoment now = ReadCurrentMoment();
    if (now.SameDay(stored)) {
        // From 9:05, a reading of 9:15 changes nothing, while 9:16 and 9:04 are both stored. 9:55
        // to 10:01 is stored as well, because the hour differs.
        const int minutes = now.nMinute - stored.nMinute;   // a clock set back within the hour redraws
        if (now.nHour == stored.nHour && minutes >= 0 && minutes <= kMinutesBeforeRedraw)
            return false;
    } else {
        Pim().SetCurrDay(now.nYear, now.nMonth, now.nDay);
    }
    stored = now;
    return true;
}

void SchedulePanel::CheckBattery()
{
    // The index is negative until a paint has placed the gauge; without a gauge there is nothing
    // to refresh and the level is not read.
    if (m_batteryHotSpot < 0 || m_batteryHotSpot >= m_hotSpots.Count())
        return;
    SYSTEM_POWER_STATUS_EX status {};
    // TRUE asks the system for a fresh reading instead of its cached one.
    if (!GetSystemPowerStatusEx(&status, TRUE))
        return;
    if (status.BatteryLifePercent == m_batteryLevel)
        return;
    // Stored before the invalidation, so that the repaint draws the new level.
    m_batteryLevel = status.BatteryLifePercent;
    InvalidatePanel(static_cast<int>(EnvItemKind::Schedule), &m_hotSpots.At(m_batteryHotSpot).rc);
}
