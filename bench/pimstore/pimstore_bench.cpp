// bench/pimstore: Pimvale's list loaders over stores of different sizes.
//  - LoadMonthApt over 1,000, 10,000 and 65,535 appointments, five a day in every store, so a
//    month holds the same ~150 appointments whatever the store's size: the load reads the asked
//    and the previous month only, and its time should not follow the store.
//  - LoadTasks over 1,000 and 10,000 tasks: a full pass, so its time follows the count.
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/db/object_store.h"
#include "device/win/window_api.h"
#include "pim/store/db_store.h"

#include "bench/bench_device.h"

namespace {

using bench::kTicksPerDay;
using bench::kTicksPerMinute;
using bench::Prop;

// Shared by the fill, which packs this many starts into a day, and by the choice of the middle
// month. Starts are two hours apart from 08:00, so a value above 8 would push the last one into
// the next day.
constexpr int kPerDay = 5;
// 1 January 1990, 00:00 UTC.
constexpr int64_t kFirstDay = (1990 - 1601) * 365LL + (1990 - 1601) / 4 - 3;

void WriteAppointments(HANDLE h, int count)
{
    const std::vector<BYTE> categories{5, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        // Ticks of the i-th start: record 7 falls on day 7 / 5 = 1 at slot 7 % 5 = 2, so 8 + 2 * 2
        // = 12:00 on the second day.
        const int64_t start = (kFirstDay + i / kPerDay) * kTicksPerDay +
                              (8 + 2 * (i % kPerDay)) * 60 * kTicksPerMinute;
        CEPROPVAL v[7] = {Prop(0x0037001F), Prop(0x4208001F), Prop(0x420D0040), Prop(0x42130003),
                          Prop(0x42150003), Prop(0x45030002), Prop(0x00160041)};
        v[0].val.lpwstr = const_cast<LPWSTR>(u"주간 회의와 보고");
        v[1].val.lpwstr = const_cast<LPWSTR>(u"본사 3층 회의실");
        // The low half comes first in FILETIME; the cast to DWORD keeps just the lower 32 bits.
        v[2].val.filetime = {DWORD(uint64_t(start)), DWORD(uint64_t(start) >> 32)};
        // 1500 minutes are 25 hours, so an 08:00 start ends at 09:00 the next day. As 7 and 5
        // share no factor, the long ones move through all five start hours.
        v[3].val.lVal = i % 7 == 0 ? 1500 : 60;     // some run past midnight
        v[4].val.lVal = 0;
        v[5].val.iVal = SHORT(i % 2);
        v[6].val.blob = {DWORD(categories.size()), const_cast<BYTE*>(categories.data())};
        CeWriteRecordProps(h, 0, 7, v);
    }
}

void WriteTasks(HANDLE h, int count)
{
    for (int i = 0; i < count; ++i) {
        // One task a day, so no two share a due date.
        const int64_t due = (kFirstDay + i) * kTicksPerDay;
        CEPROPVAL v[5] = {Prop(0x0037001F), Prop(0x41050040), Prop(0x41040040), Prop(0x00260003),
                          Prop(0x410F0002)};
        v[0].val.lpwstr = const_cast<LPWSTR>(u"보고서 정리");
        v[1].val.filetime = {DWORD(uint64_t(due)), DWORD(uint64_t(due) >> 32)};
        v[2].val.filetime = v[1].val.filetime;
        v[3].val.lVal = 1 + i % 3;
        v[4].val.iVal = SHORT(i % 2);
        CeWriteRecordProps(h, 0, 5, v);
    }
}

// Folders this process created: StoreOf adds them and main removes them after the last benchmark.
std::vector<std::filesystem::path>& MadeFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// The device folder of a store with COUNT appointments or tasks, made on first use.
std::filesystem::path StoreOf(const char* kind, int count)
{
    const std::filesystem::path folder =
        bench::FolderOf("pimstore-" + std::string(kind) + std::to_string(count));
    // The library may call a benchmark function several times for one argument; later calls reuse
    // the filled store.
    if (std::filesystem::exists(folder / "store.db"))
        return folder;
    std::filesystem::create_directories(folder);
    // Recorded before the fill, so main also removes the folder when a later step fails.
    MadeFolders().push_back(folder);
    if (!StartDevice(folder))
        return {};
    const bench::PimDatabases made = bench::CreatePimDatabases();
    // Compared as a string, since == on two char pointers would compare addresses.
    const bool tasks = std::string(kind) == "tasks";
    CEOID db = tasks ? made.tasks : made.appointments;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, nullptr, 0, 0, nullptr);
    {
        Transaction tx(*Store::Get());   // one commit for the whole fill
        if (tasks)
            WriteTasks(h, count);
        else
            WriteAppointments(h, count);
        if (!tx.Commit())
            return {};
    }
    CloseHandle(h);
    // Benchmarks start the device themselves, so a new folder is handed back stopped, like a
    // reused one.
    StopDevice();
    return folder;
}

// Empties the 32 slots and sets ENTRIES to their total. Counts are taken before the lists are
// drained, and the reset makes the figure that of one load, not a sum over iterations. Nodes are
// cast back to their type because delete needs it.
void FreeMonth(AptDaySlot* slots, int64_t& entries)
{
    entries = 0;
    for (int d = 0; d < 32; ++d) {
        CkPtrList& list = slots[d].appointments;
        entries += list.GetCount();
        while (!list.IsEmpty())
            delete static_cast<_stAptNode*>(list.RemoveHead());
    }
}

void LoadMonthApt(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::filesystem::path folder = StoreOf("apt", count);
    if (folder.empty() || !StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    HWND host = bench::MakeHostWindow(u"PvlBenchHost");
    CkDbStore store;
    if (!store.Open(0x02, host)) {
        state.SkipWithError("store could not be opened");
        StopDevice();
        return;
    }
    // The month in the middle of the store's stretch of days.
    const int middleDay = count / kPerDay / 2;
    // An approximate date that ignores leap days: 10,000 records give middleDay 1000, so 1990 + 2
    // = 1992 and month 1 + 270 / 31 = 9. Dividing by 31 keeps the month at 12 or below, as 364 /
    // 31 is 11.
    const int year = 1990 + middleDay / 365;
    const int month = 1 + (middleDay % 365) / 31;
    int64_t entries = 0;
    for (auto _ : state) {
        AptDaySlot slots[32];
        if (!store.LoadMonthApt(year, month, slots))
            state.SkipWithError("load failed");
        // Runs inside the timed loop, so freeing the nodes is part of the reported time.
        FreeMonth(slots, entries);
    }
    state.counters["day_entries"] = double(entries);
    // Undone in reverse order of setup: the store was opened with the window and on the running
    // device.
    store.Close();
    DestroyWindow(host);
    StopDevice();
}

void LoadTasks(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::filesystem::path folder = StoreOf("tasks", count);
    if (folder.empty() || !StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    HWND host = bench::MakeHostWindow(u"PvlBenchHost");
    CkDbStore store;
    if (!store.Open(0x01, host)) {
        state.SkipWithError("store could not be opened");
        StopDevice();
        return;
    }
    int64_t loaded = 0;
    for (auto _ : state) {
        CkPtrArray tasks;
        CkPtrList recurring;
        if (!store.LoadTasks(tasks, recurring))
            state.SkipWithError("load failed");
        loaded = tasks.GetSize();
        for (int i = 0; i < tasks.GetSize(); ++i)
            delete static_cast<_stTskNode*>(tasks[i]);
    }
    state.counters["tasks"] = double(loaded);
    // Inverted rate, time over tasks: 10,000 tasks in 5 iterations taking 0.5 s give 0.5 / 50,000
    // s, or 10 us each.
    state.counters["us_per_task"] = benchmark::Counter(
        double(loaded) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    store.Close();
    DestroyWindow(host);
    StopDevice();
}

} // namespace

BENCHMARK(LoadMonthApt)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTasks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Written out in place of BENCHMARK_MAIN so the folders can be removed once all runs are over.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::filesystem::path& folder : MadeFolders())
        std::filesystem::remove_all(folder);
    return 0;
}
