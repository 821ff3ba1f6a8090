// tools/noonlit-sample/sample_data.cpp: the sample appointments and tasks, placed around today
// through the object model, the sample anniversaries through Pimvale's anniversary exports, and
// the Today item's settings (the schedule panel with the date and the lunar date).
#include <cstdio>
#include <iterator>
#include <ostream>

#include "device/com/com_ref.h"
#include "device/com/com_runtime.h"
#include "device/com/variant_time.h"
#include "device/fs/file_api.h"
#include "device/outlook/pimstore.h"
#include "device/sys/system_time.h"
#include "device/win/window_api.h"
#include "pimvale/pimvale.h"
#include "settings/envfile/env_file.h"
#include "tools/noonlit-sample/sample_device.h"

namespace {

// Fills a device with sample content: first the Today item's settings file, then appointments and
// tasks through the COM object model, then anniversaries through Pimvale. The tables hold day
// offsets, which are added to one midnight value from Today, so the content moves with the day of
// the run. The object model is logged off and COM closed before Pimvale starts. A failure in the
// settings or the logon keeps the later items from being written.
constexpr const char16_t* kInstallFolder = u"\\Program Files\\Noonlit";

struct SampleAppointment {
    const char16_t* subject;
    const char16_t* location;
    int day;                   // days from today
    int hour, minute;
    int minutes;               // duration
    bool allDay = false;
    bool isPrivate = false;
    bool reminder = false;
    bool weekly = false;       // recurs every week on the same weekday
};

// The business trip row starts tomorrow at 9:00 and lasts 2 * 1440 + 540 = 3420 minutes, so it
// ends on day 3 at 18:00.
const SampleAppointment kAppointments[] = {
    {u"창립 기념일", u"본사", 0, 0, 0, 24 * 60, true},
    {u"팀 주간 회의", u"본사 3층 회의실", 0, 9, 30, 60, false, false, true, true},
    {u"점심 약속 - 김 과장", u"광화문 한식당", 0, 12, 0, 60},
    {u"고객사 제안 발표", u"강남 사무실", 0, 15, 0, 90, false, false, true},
    {u"치과 진료", u"서울치과", 0, 18, 30, 60, false, true},
    {u"부산 출장", u"", 1, 9, 0, 2 * 24 * 60 + 9 * 60},
    {u"가족 저녁 식사", u"집", 1, 19, 0, 120},
    {u"요가 수업", u"동네 체육관", 2, 7, 0, 60, false, false, false, true},
};

// A weekly row needs a real dueDay, because AddTask takes both the weekday and the start of the
// pattern from it.
struct SampleTask {
    const char16_t* subject;
    int startDay;              // days from today; kNoDate none
    int dueDay;                // days from today; kNoDate none
    int importance;
    bool complete = false;
    bool isPrivate = false;
    bool reminder = false;
    bool weekly = false;       // recurs every week
};

// Negative offsets are real past days, so the marker is a large positive one; no row can mean the
// 99th day from today.
constexpr int kNoDate = 99;

// Open, due today, important, overdue, without dates, start only, start and due, complete,
// private with a reminder, recurring, low importance.
const SampleTask kTasks[] = {
    {u"분기 보고서 제출", kNoDate, 0, 2},
    {u"항공권 예약", kNoDate, 1, 1},
    {u"세금 계산서 정리", kNoDate, -2, 1},
    {u"책 반납하기", kNoDate, kNoDate, 0},
    {u"이사 준비", -3, kNoDate, 1},
    {u"신규 사업 기획서", -1, 5, 2},
    {u"회의록 배포", kNoDate, 0, 1, true},
    {u"건강검진 예약", kNoDate, 0, 1, false, true, true},
    {u"주간 업무 보고", kNoDate, 0, 1, false, false, false, true},
};

struct SampleAnniversary {
    const char16_t* title;
    int day;                   // days from today, placed in the solar or the lunar calendar
    bool solar;
    bool special;
    // Stored as written for lunar rows too; only the month and day come from the converted date.
    int year;                  // 0: no year
    bool everyYear = true;
};

// Special ones count down on the Today screen; the others show on their days. Lunar ones are the
// lunar date of that solar day.
const SampleAnniversary kAnniversaries[] = {
    {u"결혼기념일", 6, true, true, 2001},
    {u"어머니 생신", 10, false, true, 1948},
    {u"동생 생일", 3, true, false, 0},
    {u"할아버지 기일", 12, false, false, 0},
    {u"첫 출근", 0, true, true, 2003, false},
};

// Local midnight as a DATE, which counts days with the time as a fraction. With the time fields
// zeroed the result is a whole number, so adding an offset gives midnight of another day.
DATE Today()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
    DATE date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

// Passes success through, so a call can be tested and reported in one expression. The stream is
// put back to decimal because callers print counts to it afterwards.
bool Put(HRESULT hr, std::ostream& err, const char* what)
{
    if (FAILED(hr))
        err << "noonlit-sample: " << what << " failed (0x" << std::hex << hr << std::dec << ")\n";
    return SUCCEEDED(hr);
}

// A new item of TYPE as the interface IID; null once the failure is told.
template<typename Interface>
Interface* NewItem(IPOutlookApp* app, int type, const IID& iid, std::ostream& err)
{
    IDispatch* item = nullptr;
    if (!Put(app->CreateItem(type, &item), err, "CreateItem"))
        return nullptr;
    Interface* typed = nullptr;
    HRESULT hr = item->QueryInterface(iid, reinterpret_cast<void**>(&typed));
    item->Release();
    return Put(hr, err, "QueryInterface") ? typed : nullptr;
}

// Makes ITEM recur every week on the weekday of DAY, from DAY on, without an end.
template<typename Item>
void RepeatWeekly(Item* item, DATE day)
{
    IRecurrencePattern* pattern = nullptr;
    if (FAILED(item->GetRecurrencePattern(&pattern)) || !pattern)
        return;                         // the item stays a single one
    SYSTEMTIME date {};
    VariantTimeToSystemTime(day, &date);
    pattern->put_RecurrenceType(olRecursWeekly);
    pattern->put_Interval(1);
    pattern->put_DayOfWeekMask(1 << date.wDayOfWeek);
    pattern->put_PatternStartDate(day);
    pattern->put_NoEndDate(VARIANT_TRUE);
    pattern->Release();
}

// Saves ITEM and releases it.
template<typename Item>
bool SaveItem(Item* item, std::ostream& err)
{
    HRESULT hr = item->Save();
    item->Release();
    return Put(hr, err, "Save");
}

bool AddAppointment(IPOutlookApp* app, const SampleAppointment& a, DATE today, std::ostream& err)
{
    IAppointment* apt = NewItem<IAppointment>(app, olAppointmentItem, IID_IAppointment, err);
    if (!apt)
        return false;
    apt->put_Subject(BstrText(a.subject));
    apt->put_Location(BstrText(a.location));
    apt->put_Start(today + a.day + (a.hour * 60 + a.minute) / 1440.0);
    apt->put_Duration(a.minutes);
    apt->put_AllDayEvent(a.allDay ? VARIANT_TRUE : VARIANT_FALSE);
    apt->put_Sensitivity(a.isPrivate ? olPrivate : olNormal);
    apt->put_ReminderSet(a.reminder ? VARIANT_TRUE : VARIANT_FALSE);
    if (a.weekly)
        RepeatWeekly(apt, today + a.day);
    return SaveItem(apt, err);
}

bool AddTask(IPOutlookApp* app, const SampleTask& t, DATE today, std::ostream& err)
{
    ITask* task = NewItem<ITask>(app, olTaskItem, IID_ITask, err);
    if (!task)
        return false;
    task->put_Subject(BstrText(t.subject));
    if (t.startDay != kNoDate)
        task->put_StartDate(today + t.startDay);
    if (t.dueDay != kNoDate)
        task->put_DueDate(today + t.dueDay);
    task->put_Importance(t.importance);
    task->put_Complete(t.complete ? VARIANT_TRUE : VARIANT_FALSE);
    task->put_Sensitivity(t.isPrivate ? olPrivate : olNormal);
    task->put_ReminderSet(t.reminder ? VARIANT_TRUE : VARIANT_FALSE);
    if (t.weekly)
        RepeatWeekly(task, today + t.dueDay);
    return SaveItem(task, err);
}

// The anniversaries through Pimvale, started for anniversaries alone with a window of its own.
int AddAnniversaries(DATE today, std::ostream& err)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"NoonlitSampleHost";
    // The result is not checked here; if the class is unavailable, CreateWindowExW returns null
    // and the test below catches it.
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    _stEnvFlag env {};
    env.dwKindMask = 0x10;
    // Pimvale is started only with a window in hand. The -1 returned on failure can never equal
    // the table's size, so WriteSampleData reports failure.
    if (!host || !PVL_Initialize(env, host)) {
        err << "noonlit-sample: Pimvale does not start for the anniversaries\n";
        if (host)
            DestroyWindow(host);
        return -1;
    }
    int stored = 0;
    for (const SampleAnniversary& a : kAnniversaries) {
        SYSTEMTIME day {};
        VariantTimeToSystemTime(today + a.day, &day);
        // The solar date stands unless the row is lunar, in which case the conversion overwrites
        // all three values.
        int year = day.wYear, month = day.wMonth, date = day.wDay;
        if (!a.solar)
            PVL_Sol2Lun(day.wYear, day.wMonth, day.wDay, year, month, date);
        _stAnniversaryNode node {};
        CopyFieldText(node.szTitle, a.title);
        node.bSpecial = a.special ? 1 : 0;
        node.bHasYear = a.year != 0 ? 1 : 0;
        node.nYear = a.year;
        node.bEveryYear = a.everyYear ? 1 : 0;
        node.nMonth = month;
        node.nDay = date;
        node.bSolar = a.solar ? 1 : 0;
        // One refused row does not stop the others, but it leaves the count short, which makes
        // WriteSampleData return false.
        if (PVL_InsertAnniDetail(&node))
            ++stored;
        else
            err << "noonlit-sample: an anniversary was not stored\n";
    }
    // Pimvale was given the host window, so it is shut down before the window goes away.
    PVL_Terminate();
    DestroyWindow(host);
    return stored;
}

bool WriteItemSettings(std::ostream& err)
{
    const std::u16string path = std::u16string(kInstallFolder) + u"\\VAro.dat";
    EnvFile file;
    if (!file.CreateDefault(path, EnvCreator::TodayItem)) {
        err << "noonlit-sample: cannot create VAro.dat\n";
        return false;
    }
    file.Close();
    if (!file.OpenPath(path, EnvOpener::WeatherUpdater))
        return false;
    // The schedule panel on top and alone: the other panels do not draw yet.
    EnvItemList items = DefaultItemList();
    items.entries = {EnvItemEntry {1, 0, 1}, EnvItemEntry {3, 0, 0}, EnvItemEntry {2, 0, 0},
                     EnvItemEntry {4, 0, 0}, EnvItemEntry {5, 0, 0}};
    EnvSchedule schedule = DefaultSchedule();
    schedule.dwHeaderFlags = 2 | 4;          // the date with the lunar date
    schedule.bShowTasks = 1;                 // the task block under the appointments
    schedule.nAptRange = 1;                  // today from now on
    schedule.nAnniRange = 1;                 // anniversaries of the coming week
    const bool ok = file.WriteItemList(items) && file.WriteSchedule(schedule);
    file.Close();
    if (!ok)
        err << "noonlit-sample: cannot write VAro.dat\n";
    return ok;
}

} // namespace

std::string SampleDateText()
{
    SYSTEMTIME day {};
    VariantTimeToSystemTime(Today(), &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", day.wYear, day.wMonth, day.wDay);
    return text;
}

// Returns true only when the settings, the logon and the full set of anniversaries succeeded. A
// failed appointment or task is reported on err and missing from its count, without changing the
// result.
bool WriteSampleData(std::ostream& out, std::ostream& err)
{
    if (!WriteItemSettings(err))
        return false;
    if (FAILED(CoInitializeEx(nullptr, 0)))
        return false;
    IPOutlookApp* app = nullptr;
    bool ok = Put(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                   reinterpret_cast<void**>(&app)), err, "CoCreateInstance");
    // The short circuit matters: after a failed CoCreateInstance app is still null and must not be
    // called.
    ok = ok && Put(app->Logon(0), err, "Logon");
    // Read once, so all rows share the same base day even if midnight passes during the run.
    const DATE today = Today();
    int appointments = 0;
    int tasks = 0;
    for (const SampleAppointment& a : kAppointments)
        if (ok && AddAppointment(app, a, today, err))
            ++appointments;
    for (const SampleTask& t : kTasks)
        if (ok && AddTask(app, t, today, err))
            ++tasks;
    if (app) {
        app->Logoff();
        app->Release();
    }
    // The items, their patterns and app are released by now, as COM requires before it is closed.
    CoUninitialize();
    const int anniversaries = ok ? AddAnniversaries(today, err) : 0;
    out << "  " << appointments << " appointments, " << tasks << " tasks and " << anniversaries
        << " anniversaries around today\n";
    return ok && anniversaries == static_cast<int>(std::size(kAnniversaries));
}
