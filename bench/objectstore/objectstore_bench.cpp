// bench/objectstore: the month load of an appointment list over stores of 1,000, 10,000 and
// 65,535 appointments: seek to the first appointment at or after the start of the previous
// month, then read twelve properties of every record up to the end of the asked month.
// Every store has five appointments a day, so the two months hold the same ~300 records in each:
// the time per load, the records read and the memory should not follow the store's size.
// WalkEqualKeys walks records that share one sort key. Walk and MonthLoad report their time per
// record beside two limits measured in the same run on the same file: one SQLite range statement
// over the same records, and an index step plus a point read per record in one read transaction
// (x_range, x_step_read: how many times the limit the walk takes). OpenStore sets a process's
// open of the store beside a plain SQLite open (x_plain). ConcurrentWriters shows the log's
// largest size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/db/local_memory.h"
#include "device/db/object_store.h"

#include "bench/bench_device.h"

namespace {

using bench::MeasureWalkLimits;
using bench::Prop;
using bench::WalkLimits;

constexpr CEPROPID kProps[12] = {0x42230002, 0x0037001F, 0x4208001F, 0x420D0040, 0x42130003, 0x42150003,
                                 0x45030002, 0x000F0002, 0x00040002, 0x00160041, 0x00170041, 0x00300041};
constexpr uint64_t kTicksPerDay = bench::kTicksPerDay;
constexpr uint64_t kTicksPerMinute = bench::kTicksPerMinute;
constexpr int kPerDay = 5;
constexpr uint64_t kFirstDay = 127307808000000000ull / kTicksPerDay - 10000;   // days before 2004-06-04

// A new database with one ascending sort order, opened on that order.
HANDLE CreateAndOpen(const char16_t* name, CEPROPID sort)
{
    CEOID db = bench::CreateDb(name, sort);
    return CeOpenDatabaseEx(nullptr, &db, nullptr, 0, 0, nullptr);
}

// The device folder of a store with COUNT appointments, made on first use.
std::filesystem::path StoreOf(int count)
{
    std::filesystem::path folder = bench::FolderOf("objectstore-" + std::to_string(count));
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

double MicrosPerRecord(std::chrono::steady_clock::time_point start, int64_t records)
{
    return records ? bench::MicrosSince(start) / static_cast<double>(records) : 0;
}

// Reports the walk's time per record beside its limits, and the ratios to them.
void ReportAgainstLimits(benchmark::State& state, double walkUs, const WalkLimits& limits)
{
    bench::ReportAgainst(state, "walk_us", walkUs, "range_us", limits.rangeUs, "range");
    bench::ReportAgainst(state, "walk_us", walkUs, "step_read_us", limits.stepReadUs, "step_read");
    state.counters["limit_records"] = static_cast<double>(limits.records);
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
    int64_t records = 0, walked = 0;
    CEOID first = CeSeekDatabaseEx(h, CEDB_SEEK_VALUEGREATER, reinterpret_cast<DWORD_PTR>(&seek), 1, nullptr);
    auto start = std::chrono::steady_clock::now();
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
        walked += records;
        benchmark::DoNotOptimize(records);
    }
    double walkUs = MicrosPerRecord(start, walked);
    state.counters["records"] = static_cast<double>(records);
    ReportAgainstLimits(state, walkUs, MeasureWalkLimits(folder, db, first, records));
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
    std::filesystem::path folder = bench::FolderOf("objectstore-equal");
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

// A whole walk in sort order, a step and a read of twelve properties per record, beside its limits.
void Walk(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    std::filesystem::path folder = StoreOf(count);
    if (folder.empty() || !StartDevice(folder)) {
        state.SkipWithError("store could not be made");
        return;
    }
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(u"Appointments Database"), 0, 0, nullptr);
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    int64_t records = 0, walked = 0;
    CEOID first = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        records = 0;
        CEPROPID ids[12];
        std::copy(std::begin(kProps), std::end(kProps), ids);
        for (CEOID oid = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); oid;
             oid = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            WORD n = 12;
            if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, ids, &buffer, &size, nullptr))
                break;
            ++records;
        }
        walked += records;
        benchmark::DoNotOptimize(records);
    }
    double walkUs = MicrosPerRecord(start, walked);
    state.counters["records"] = static_cast<double>(records);
    ReportAgainstLimits(state, walkUs, MeasureWalkLimits(folder, db, first, records));
    LocalFree(buffer);
    CloseHandle(h);
    StopDevice();
}

// Opening the store as a process does (with what it checks), beside a plain open of the same file
// that reads its schema.
void OpenStore(benchmark::State& state)
{
    std::filesystem::path folder = StoreOf(static_cast<int>(state.range(0)));
    if (folder.empty()) {
        state.SkipWithError("store could not be made");
        return;
    }
    std::chrono::duration<double, std::micro> spent {0};
    int64_t opens = 0;
    for (auto _ : state) {
        if (!StartDevice(folder))
            return state.SkipWithError("device could not be started");
        auto from = std::chrono::steady_clock::now();
        bool opened = Store::Get() != nullptr;
        spent += std::chrono::steady_clock::now() - from;
        if (!opened)
            return state.SkipWithError("store could not be opened");
        StopDevice();
        ++opens;
    }
    double openUs = opens ? spent.count() / static_cast<double>(opens) : 0;
    double plainUs = bench::MedianOfThree([&] {
        std::chrono::duration<double, std::micro> plain {0};
        for (int i = 0; i < 20; ++i) {
            sqlite3* conn = nullptr;
            auto from = std::chrono::steady_clock::now();
            sqlite3_open_v2((folder / "store.db").c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(conn, "PRAGMA journal_mode=WAL; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr,
                         nullptr);
            plain += std::chrono::steady_clock::now() - from;
            sqlite3_close(conn);
        }
        return plain.count() / 20;
    });
    state.counters["store_mb"] = static_cast<double>(std::filesystem::file_size(folder / "store.db")) / 1e6;
    bench::ReportAgainst(state, "open_us", openUs, "plain_open_us", plainUs, "plain");
}

// Twenty writer processes commit 4 KB records (200 each) while two readers keep overlapping read
// transactions open: the log's largest size beside what went through it.
void ConcurrentWriters(benchmark::State& state)
{
    constexpr int kWriters = 20, kReaders = 2, kCommits = 200;
    std::filesystem::path folder = bench::FolderOf("objectstore-writers");
    uintmax_t largest = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        if (!StartDevice(folder)) {
            state.SkipWithError("device could not be made");
            return;
        }
        int stop[2];
        if (pipe(stop) != 0)
            return;
        auto child = [&](bool writer) {
            pid_t pid = fork();
            if (pid != 0)
                return pid;
            close(stop[1]);
            Store* store = Store::Get();
            bool ok = store && store->EnsureSchema("bench", "CREATE TABLE IF NOT EXISTS bench(v)");
            std::string blob(4096, 'w');
            for (int i = 0; ok && writer && i < kCommits; ++i) {
                Transaction tx(*store);
                ok = tx.Ok() && Statement(*store, "INSERT INTO bench VALUES(?)").Bind(1, blob).Run() && tx.Commit();
            }
            pollfd done {stop[0], POLLIN, 0};
            while (ok && !writer && poll(&done, 1, 0) == 0) {
                (void)Statement(*store, "BEGIN").Run();
                {
                    Statement count(*store, "SELECT COUNT(*) FROM bench");
                    (void)count.Step();
                    usleep(2000);
                }
                (void)Statement(*store, "COMMIT").Run();
            }
            _exit(ok ? 0 : 1);
        };
        std::vector<pid_t> readers, writers;
        for (int i = 0; i < kReaders; ++i)
            readers.push_back(child(false));
        for (int i = 0; i < kWriters; ++i)
            writers.push_back(child(true));
        close(stop[0]);
        size_t running = writers.size();
        while (running > 0) {
            std::error_code ec;
            uintmax_t now = std::filesystem::file_size(folder / "store.db-wal", ec);
            largest = std::max(largest, ec ? 0 : now);
            for (pid_t& pid : writers)
                if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = 0;
                    --running;
                }
            usleep(500);
        }
        close(stop[1]);
        for (pid_t pid : readers)
            waitpid(pid, nullptr, 0);
        StopDevice();
    }
    std::filesystem::remove_all(folder);
    state.counters["written_mb"] = kWriters * kCommits * 4096 / 1e6;
    state.counters["wal_peak_mb"] = static_cast<double>(largest) / 1e6;
}

BENCHMARK(Walk)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(MonthLoad)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenStore)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(SeekGreater)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkEqualKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ConcurrentWriters)->Iterations(1)->Unit(benchmark::kMillisecond);

// The stores live in the temporary folder only while the benchmarks run.
struct RemoveStores {
    ~RemoveStores()
    {
        for (int count : {1000, 10000, 65535})
            std::filesystem::remove_all(bench::FolderOf("objectstore-" + std::to_string(count)));
    }
} s_removeStores;

} // namespace
BENCHMARK_MAIN();
