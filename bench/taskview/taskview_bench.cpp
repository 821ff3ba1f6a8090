// bench/taskview: the task view over a store of 10,000 tasks, 100 of them recurring (every type),
// the plain ones due one a day from 1990 on, a third of them with a start some days before the
// due date and a tenth without dates: reading every task from the store again with the patterns
// of the recurring ones over stores of 1,000, 10,000 and 65,535 tasks (beside its limit, one
// SQLite range statement over the same tasks in the same run on the same store.db: x_range), the
// store's part of it alone, placing the three months after a reset under display flags 1 and 3,
// and the Today item's read of today's array once they are placed.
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

#include "bench/bench_pimvale.h"

namespace {

using bench::kTicksPerDay;
using bench::Prop;

constexpr int kTasks = 10000;
constexpr int kRecurring = 100;
// 2004-06-04, the device's today: 10,016 days after 1977-01-01.
constexpr int64_t kToday = bench::kFirstDay1977 + 10016;

FILETIME Ticks(int64_t day)
{
    return bench::FileTimeOf(day * kTicksPerDay);
}

// COUNT - kRecurring plain tasks: one due a day; every tenth without dates, every third of the
// others with a start i % 5 + 1 days before its due date.
bool FillPlain(CEOID db, int count)
{
    CEOID oid = db;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, nullptr, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    Transaction tx(*Store::Get());
    for (int i = 0; i < count - kRecurring; ++i) {
        const int64_t due = kToday - 5000 + i;
        CEPROPVAL v[3] = {Prop(0x0037001F), Prop(0x41050040), Prop(0x41040040)};
        v[0].val.lpwstr = const_cast<LPWSTR>(u"보고서 정리와 제출");
        v[1].val.filetime = Ticks(due);
        v[2].val.filetime = Ticks(due - (i % 5 + 1));
        const WORD props = i % 10 == 0 ? 1 : i % 3 == 0 ? 3 : 2;
        if (!CeWriteRecordProps(h, 0, props, v))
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

// A device of COUNT tasks with the views made and read, kept while the benchmarks ask for the
// same count.
bench::PimvaleDevice& TheDevice(int count = kTasks)
{
    return bench::PimvaleDeviceOf(count, [](int n) {
        _stEnvFlag env {};
        env.dwKindMask = 0x13;
        env.dwExtra = 3;
        env.dwTskFlag = 3;
        return std::make_unique<bench::PimvaleDevice>(
            "taskview", kToday * kTicksPerDay, env,
            [n](const bench::PimDatabases& dbs) { return FillPlain(dbs.tasks, n); },
            [n] {
                for (int i = 0; i < kRecurring; ++i)
                    if (!SaveRecurring(LibraryOutlook()->App(), i))
                        return false;
                PVL_TSK_ResetData(1);
                bench::Drain();
                return PVL_TSK_GetSize() == n;
            });
    });
}

bool Ready(benchmark::State& state, int count = kTasks)
{
    if (TheDevice(count).ok)
        return true;
    state.SkipWithError("the device could not be made");
    return false;
}

// Argument: the tasks in the store.
void BM_ResetWithReload(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!Ready(state, count))
        return;
    const bench::PimvaleDevice& device = TheDevice(count);
    bench::ReloadAgainstRange(state, device, device.databases.tasks, [] { PVL_TSK_ResetData(1); });
    state.counters["tasks"] = PVL_TSK_GetSize();
}
BENCHMARK(BM_ResetWithReload)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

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
        bench::Drain();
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
