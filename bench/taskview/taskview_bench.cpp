// bench/taskview: the task view over a store of 10,000 tasks, 100 of them recurring (every type),
// the plain ones due one a day from 1990 to 2017, a third of them with a start some days before
// the due date and a tenth without dates: reading every task from the store again with the
// patterns of the recurring ones (and the store's part of it alone), placing the three months
// after a reset under display flags 1 and 3, and the Today item's read of today's array once
// they are placed.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/com/bstr.h"
#include "device/db/object_store.h"
#include "device/outlook/pim_registration.h"
#include "device/sys/device_clock.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/views/task_view.h"
#include "pimvale/pimvale.h"

namespace {

constexpr int kTasks = 10000;
constexpr int kRecurring = 100;
constexpr int64_t kTicksPerMinute = 600000000LL;
constexpr int64_t kTicksPerDay = 1440 * kTicksPerMinute;
// 1977-01-01 (UTC) in days since 1601: the first due day.
constexpr int64_t kFirstDay = 137331;
// 2004-06-04, the device's today: 10,016 days after the first due day.
constexpr int64_t kToday = kFirstDay + 10016;

CEPROPVAL Prop(CEPROPID id)
{
    CEPROPVAL p{};
    p.propid = id;
    return p;
}

FILETIME Ticks(int64_t day)
{
    const int64_t t = day * kTicksPerDay;
    return {DWORD(uint64_t(t)), DWORD(uint64_t(t) >> 32)};
}

CEOID CreateDb(const char16_t* name, CEPROPID sort)
{
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    std::u16string(name).copy(info.szDbaseName, 31);
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0].propid = sort;
    return CeCreateDatabaseEx(nullptr, &info);
}

// The plain tasks: one due a day; every tenth without dates, every third of the others with a
// start i % 5 + 1 days before its due date.
bool FillPlain(CEOID db)
{
    CEOID oid = db;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, nullptr, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    Transaction tx(*Store::Get());
    for (int i = 0; i < kTasks - kRecurring; ++i) {
        const int64_t due = kToday - 5000 + i;
        CEPROPVAL v[3] = {Prop(0x0037001F), Prop(0x41050040), Prop(0x41040040)};
        v[0].val.lpwstr = const_cast<LPWSTR>(u"보고서 정리와 제출");
        v[1].val.filetime = Ticks(due);
        v[2].val.filetime = Ticks(due - (i % 5 + 1));
        const WORD count = i % 10 == 0 ? 1 : i % 3 == 0 ? 3 : 2;
        if (!CeWriteRecordProps(h, 0, count, v))
            return false;
    }
    CloseHandle(h);
    return tx.Commit();
}

DATE Day(int y, int m, int d)
{
    SYSTEMTIME st{WORD(y), WORD(m), 0, WORD(d), 0, 0, 0, 0};
    DATE out = 0;
    SystemTimeToVariantTime(&st, &out);
    return out;
}

// One recurring task of each type in turn, starting between 2000 and 2004, due a day later.
bool SaveRecurring(IPOutlookApp* app, int i)
{
    IDispatch* item = nullptr;
    if (FAILED(app->CreateItem(olTaskItem, &item)))
        return false;
    ITask* task = nullptr;
    item->QueryInterface(IID_ITask, reinterpret_cast<void**>(&task));
    item->Release();
    BSTR subject = SysAllocString(u"반복 작업");
    task->put_Subject(subject);
    SysFreeString(subject);
    const int year = 2000 + i % 5, month = 1 + i % 12, day = 1 + i % 27;
    task->put_StartDate(Day(year, month, day));
    task->put_DueDate(Day(year, month, day + 1));
    IRecurrencePattern* p = nullptr;
    task->GetRecurrencePattern(&p);
    const LONG types[6] = {olRecursDaily, olRecursWeekly, olRecursMonthly, olRecursMonthNth,
                           olRecursYearly, olRecursYearNth};
    p->put_RecurrenceType(types[i % 6]);
    p->put_Interval(1 + i % 3);
    p->put_DayOfWeekMask(1 << (i % 7) | 2);
    p->put_DayOfMonth(day);
    p->put_Instance(1 + i % 5);
    p->put_MonthOfYear(month);
    p->put_PatternStartDate(Day(year, month, day));
    p->put_NoEndDate(VARIANT_TRUE);
    p->Release();
    const bool saved = SUCCEEDED(task->Save());
    task->Release();
    return saved;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
}

// The device, the library and the views, made once for every benchmark.
struct Device {
    std::filesystem::path folder;
    HWND host = nullptr;
    bool ok = false;

    Device()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("noonlit-bench-taskview-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (!StartDevice(folder))
            return;
        SetClockFixed(kToday * kTicksPerDay);
        CreateDb(u"Appointments Database", 0x420D0040);
        const CEOID tasks = CreateDb(u"Tasks Database", 0x41050040);
        CreateDb(u"Contacts Database", 0x4013001F);
        CreateDb(u"\\Categories Database", 0x4001001F);
        if (!FillPlain(tasks) || !InstallPimstore())
            return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"TskBenchHost";
        RegisterClassW(&wc);
        host = CreateWindowExW(0, u"TskBenchHost", u"host", 0, 0, 0, 240, 320, nullptr, nullptr,
                               nullptr, nullptr);
        _stEnvFlag env{};
        env.dwKindMask = 0x13;
        env.dwExtra = 3;
        env.dwTskFlag = 3;
        if (!PVL_Initialize(env, host))
            return;
        for (int i = 0; i < kRecurring; ++i)
            if (!SaveRecurring(LibraryOutlook()->App(), i))
                return;
        PVL_TSK_ResetData(1);
        Drain();
        ok = PVL_TSK_GetSize() == kTasks;
    }
    ~Device()
    {
        PVL_Terminate();
        StopDevice();
        std::filesystem::remove_all(folder);
    }
};

Device& TheDevice()
{
    static Device device;
    return device;
}

bool Ready(benchmark::State& state)
{
    if (TheDevice().ok)
        return true;
    state.SkipWithError("the device could not be made");
    return false;
}

void BM_ResetWithReload(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        PVL_TSK_ResetData(1);
        state.PauseTiming();
        Drain();
        state.ResumeTiming();
    }
    state.counters["tasks"] = PVL_TSK_GetSize();
}
BENCHMARK(BM_ResetWithReload)->Unit(benchmark::kMillisecond);

void BM_PartTasksFromTheStore(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        CkPtrArray tasks;
        CkPtrList recurring(10);
        LibraryStore()->LoadTasks(tasks, recurring);
        state.PauseTiming();
        for (int i = 0; i < tasks.GetSize(); ++i)
            delete static_cast<_stTskNode*>(tasks.GetAt(i));
        while (!recurring.IsEmpty())
            delete static_cast<_stRecurrUnit*>(recurring.RemoveHead());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartTasksFromTheStore)->Unit(benchmark::kMillisecond);

// Argument: the task display flags.
void BM_PlaceThreeMonthsAfterAReset(benchmark::State& state)
{
    if (!Ready(state))
        return;
    LibraryEnv().dwTskFlag = uint32_t(state.range(0));
    int entries = 0;
    for (auto _ : state) {
        PVL_TSK_ResetData(0);
        PVL_TSK_GetMonthInfo(0);
        state.PauseTiming();
        Drain();
        entries = 0;
        for (int day = 1; day <= 30; ++day)
            entries += PVL_TSK_GetDaySize(2004, 6, day);
        state.ResumeTiming();
    }
    state.counters["june_entries"] = entries;
    LibraryEnv().dwTskFlag = 3;
}
BENCHMARK(BM_PlaceThreeMonthsAfterAReset)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_TodaysArrayOncePlaced(benchmark::State& state)
{
    if (!Ready(state))
        return;
    PVL_TSK_GetMonthInfo(0);
    int size = 0;
    for (auto _ : state) {
        size = PVL_TSK_GetDayArray(2004, 6, 4).GetSize();
        benchmark::DoNotOptimize(size);
    }
    state.counters["today"] = size;
}
BENCHMARK(BM_TodaysArrayOncePlaced)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
