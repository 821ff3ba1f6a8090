// bench/objectstore: the month load of an appointment list over stores of 1,000, 10,000 and
// 65,535 appointments: seek to the first appointment at or after the start of the previous
// month, then read twelve properties of every record up to the end of the asked month.
// Every store has five appointments a day, so the two months hold the same ~300 records in each:
// the time per load, the records read and the memory should not follow the store's size.
// WalkEqualKeys walks records that share one sort key.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/db/local_memory.h"
#include "device/db/object_store.h"

namespace {

constexpr CEPROPID kProps[12] = {0x42230002, 0x0037001F, 0x4208001F, 0x420D0040, 0x42130003, 0x42150003,
                                 0x45030002, 0x000F0002, 0x00040002, 0x00160041, 0x00170041, 0x00300041};
constexpr uint64_t kTicksPerDay = 864000000000ull;
constexpr uint64_t kTicksPerMinute = 600000000ull;
constexpr int kPerDay = 5;
constexpr uint64_t kFirstDay = 127307808000000000ull / kTicksPerDay - 10000;   // days before 2004-06-04

CEPROPVAL Prop(CEPROPID id)
{
    CEPROPVAL p{};
    p.propid = id;
    return p;
}

// A new database with one ascending sort order, opened on that order.
HANDLE CreateAndOpen(const char16_t* name, CEPROPID sort)
{
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    std::u16string(name).copy(info.szDbaseName, 31);
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0] = {sort, 0};
    CEOID db = CeCreateDatabaseEx(nullptr, &info);
    return CeOpenDatabaseEx(nullptr, &db, nullptr, 0, 0, nullptr);
}

// The device folder of a store with COUNT appointments, made on first use.
std::filesystem::path StoreOf(int count)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("noonlit-bench-objectstore-" + std::to_string(count) + "-" + std::to_string(getpid()));
    if (std::filesystem::exists(folder / "store.db"))
        return folder;
    std::filesystem::create_directories(folder);
    if (!StartDevice(folder))
        return {};
    HANDLE h = CreateAndOpen(u"Appointments Database", 0x420D0040);
    std::vector<BYTE> cats{1, 0, 0, 0}, note(40, 7);
    {
        Transaction tx(*Store::Get());   // one commit for the whole fill
        for (int i = 0; i < count; ++i) {
            uint64_t start = (kFirstDay + i / kPerDay) * kTicksPerDay + (8 + 2 * (i % kPerDay)) * 60 * kTicksPerMinute;
            CEPROPVAL v[11] = {Prop(0x42230002), Prop(0x0037001F), Prop(0x4208001F), Prop(0x420D0040),
                               Prop(0x42130003), Prop(0x42150003), Prop(0x45030002), Prop(0x00040002),
                               Prop(0x00160041), Prop(0x00170041), Prop(0x00300041)};
            v[0].val.iVal = 0;
            v[1].val.lpwstr = const_cast<LPWSTR>(u"주간 회의와 보고");
            v[2].val.lpwstr = const_cast<LPWSTR>(u"본사 3층 회의실");
            v[3].val.filetime = {static_cast<DWORD>(start), static_cast<DWORD>(start >> 32)};
            v[4].val.lVal = 60;
            v[6].val.iVal = i % 2;
            v[8].val.blob = {static_cast<DWORD>(cats.size()), cats.data()};
            v[9].val.blob = {static_cast<DWORD>(note.size()), note.data()};
            v[10].val.blob = {0, nullptr};
            if (!CeWriteRecordProps(h, 0, 11, v))
                return {};
        }
        if (!tx.Commit())
            return {};
    }
    CloseHandle(h);
    StopDevice();
    return folder;
}

long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The middle month of the store's stretch of days.
uint64_t MonthStartTicks(int count)
{
    uint64_t middleDay = kFirstDay + static_cast<uint64_t>(count / kPerDay / 2);
    return (middleDay - middleDay % 30) * kTicksPerDay;   // a day boundary; the window is 61 days
}

void MonthLoad(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    std::filesystem::path folder = StoreOf(count);
    if (folder.empty() || !StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Appointments Database"), 0, 0, nullptr);
    uint64_t from = MonthStartTicks(count), to = from + 61 * kTicksPerDay;
    CEPROPVAL seek = Prop(0x420D0040);
    seek.val.filetime = {static_cast<DWORD>(from), static_cast<DWORD>(from >> 32)};
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    int64_t records = 0;
    for (auto _ : state) {
        records = 0;
        CEPROPID ids[12];
        std::copy(std::begin(kProps), std::end(kProps), ids);
        for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_VALUEGREATER, reinterpret_cast<DWORD_PTR>(&seek), 1, nullptr);
             oid; oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            WORD n = 12;
            if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, ids, &buffer, &size, nullptr))
                break;
            const FILETIME& ft = reinterpret_cast<CEPROPVAL*>(buffer)[3].val.filetime;
            if (((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) >= to)
                break;
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["us_per_record"] = benchmark::Counter(static_cast<double>(records) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rss_kb"] = static_cast<double>(ResidentKb());
    state.counters["sqlite_kb"] = static_cast<double>(sqlite3_memory_used() / 1024);
    LocalFree(buffer);
    CloseHandle(h);
    StopDevice();
}

// One VALUEGREATER seek into the middle of the store.
void SeekGreater(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    std::filesystem::path folder = StoreOf(count);
    if (folder.empty() || !StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Appointments Database"), 0, 0, nullptr);
    uint64_t from = MonthStartTicks(count);
    CEPROPVAL seek = Prop(0x420D0040);
    seek.val.filetime = {static_cast<DWORD>(from), static_cast<DWORD>(from >> 32)};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CeSeekDatabaseEx(h, CEDB_SEEK_VALUEGREATER, reinterpret_cast<DWORD_PTR>(&seek), 1, nullptr));
    CloseHandle(h);
    StopDevice();
}

// A walk over COUNT records that all have the same sort key (undated tasks share one date): each
// step is a search, so the time per record stays flat as the count grows.
void WalkEqualKeys(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("noonlit-bench-objectstore-equal-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (!StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    HANDLE h = CreateAndOpen(u"Tasks Database", 0x41050040);
    {
        Transaction tx(*Store::Get());
        CEPROPVAL due = Prop(0x41050040);
        due.val.filetime = {0x12345678, 0x01C45A00};
        for (int i = 0; i < count; ++i)
            CeWriteRecordProps(h, 0, 1, &due);
        if (!tx.Commit())
            state.SkipWithError("store could not be made");
    }
    int64_t walked = 0;
    for (auto _ : state) {
        walked = 0;
        for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); oid;
             oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr))
            ++walked;
        benchmark::DoNotOptimize(walked);
    }
    state.counters["records"] = static_cast<double>(walked);
    state.counters["us_per_record"] = benchmark::Counter(static_cast<double>(walked) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CloseHandle(h);
    StopDevice();
    std::filesystem::remove_all(folder);
}

BENCHMARK(MonthLoad)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(SeekGreater)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkEqualKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The stores live in the temporary folder only while the benchmarks run.
struct RemoveStores {
    ~RemoveStores()
    {
        for (int count : {1000, 10000, 65535})
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("noonlit-bench-objectstore-" + std::to_string(count) + "-" + std::to_string(getpid())));
    }
} s_removeStores;

} // namespace
BENCHMARK_MAIN();
