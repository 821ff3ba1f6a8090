// bench/bench_device.h: the device set-up the benchmarks share: a new device in a host folder of
// its own, the Pocket Outlook databases, property values, a host window and a message drain; and
// the SQLite limits a walk over a database is measured against, on the same store.db through a
// connection of its own, with the ratio reported beside the measured operation.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/db/object_store.h"
#include "device/win/window_api.h"

namespace bench {

constexpr int kRecordLimit = 65535;   // the platform's per-database record limit
constexpr int64_t kTicksPerMinute = 600000000LL;
constexpr int64_t kTicksPerDay = 1440 * kTicksPerMinute;
constexpr int64_t kFirstDay1977 = 137331;   // 1977-01-01 (UTC) in days since 1601

inline CEPROPVAL Prop(CEPROPID id)
{
    CEPROPVAL p {};
    p.propid = id;
    return p;
}

inline FILETIME FileTimeOf(int64_t ticks)
{
    const auto bits = static_cast<uint64_t>(ticks);
    return {static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

// A new database with one ascending sort order.
inline CEOID CreateDb(const char16_t* name, CEPROPID sort)
{
    CEDBASEINFO info {};
    info.dwFlags = CEDB_VALIDCREATE;
    std::u16string(name).copy(info.szDbaseName, 31);
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0] = {sort, 0};
    return CeCreateDatabaseEx(nullptr, &info);
}

// The four Pocket Outlook databases, each sorted on its list's order alone.
struct PimDatabases {
    CEOID appointments = 0;
    CEOID tasks = 0;
    CEOID contacts = 0;
    CEOID categories = 0;
    bool Ok() const { return appointments && tasks && contacts && categories; }
};

inline PimDatabases CreatePimDatabases()
{
    PimDatabases made;
    made.appointments = CreateDb(u"Appointments Database", 0x420D0040);
    made.tasks = CreateDb(u"Tasks Database", 0x41050040);
    made.contacts = CreateDb(u"Contacts Database", 0x4013001F);
    made.categories = CreateDb(u"\\Categories Database", 0x4001001F);
    return made;
}

// The host folder of a benchmark's device: NAME and this process's id under the temporary folder.
inline std::filesystem::path FolderOf(const std::string& name)
{
    return std::filesystem::temp_directory_path() /
           ("noonlit-bench-" + name + "-" + std::to_string(getpid()));
}

// Stops the device running in this process, empties FolderOf(NAME) and starts a new device
// there; an empty path when it cannot be started.
inline std::filesystem::path StartNewDevice(const std::string& name)
{
    StopDevice();
    const std::filesystem::path folder = FolderOf(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The folder goes when the benchmark program ends, however its benchmarks left it.
    static std::vector<std::filesystem::path>* made = [] {
        auto* list = new std::vector<std::filesystem::path>;
        std::atexit([] {
            std::error_code ec;
            for (const std::filesystem::path& f : *made)
                std::filesystem::remove_all(f, ec);
        });
        return list;
    }();
    if (std::find(made->begin(), made->end(), folder) == made->end())
        made->push_back(folder);
    return StartDevice(folder) ? folder : std::filesystem::path();
}

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A 240 x 320 top-level window of class CLASSNAME for what needs a window to post to.
inline HWND MakeHostWindow(const char16_t* className)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, u"host", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                           nullptr);
}

// Removes every message waiting for this thread.
inline void Drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
}

// Runs PROGRAM with ARGS in a child process, handing its standard output to OUTPUT as it comes;
// the exit code, or -1 when it could not be run or did not exit.
inline int RunProcess(const char* program, const std::vector<std::string>& args,
                      const std::function<void(std::string_view)>& output)
{
    std::vector<char*> argv {const_cast<char*>(program)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program, argv.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[65536];
    for (ssize_t n; pid > 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output(std::string_view(buffer, static_cast<size_t>(n)));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline double MedianOfThree(const std::function<double()>& run)
{
    double t[3] = {run(), run(), run()};
    std::sort(std::begin(t), std::end(t));
    return t[1];
}

inline double MicrosSince(std::chrono::steady_clock::time_point start)
{
    using Micros = std::chrono::duration<double, std::micro>;
    return Micros(std::chrono::steady_clock::now() - start).count();
}

// The limits of a walk over a database in its first sort order, measured on FOLDER's store.db
// through a connection of its own (medians of three, microseconds per record):
//   range       one SQLite range statement over the records in walk order, reading their rows;
//   step_read   an index step to each next record and a point read of its row, inside one read
//               transaction.
struct WalkLimits {
    double rangeUs = 0;
    double stepReadUs = 0;
    int64_t records = 0;   // the records the limits walked
};

// RECORDS records from FIRST on (FIRST 0: from the database's first record; RECORDS -1: to its
// end).
inline WalkLimits MeasureWalkLimits(const std::filesystem::path& folder, CEOID db, CEOID first = 0,
                                    int64_t records = -1)
{
    WalkLimits limits;
    sqlite3* conn = nullptr;
    const std::string file = (folder / "store.db").string();
    if (sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(conn);
        return limits;
    }
    sqlite3_stmt *place = nullptr, *range = nullptr, *step = nullptr, *point = nullptr;
    const char* placeSql = first ? "SELECT m0, k0, oid FROM cedb_record WHERE db = ?1 AND oid = ?2"
                                 : "SELECT m0, k0, oid FROM cedb_record WHERE db = ?1 AND "
                                   "m0 IS NOT NULL ORDER BY m0, k0, oid LIMIT 1";
    sqlite3_prepare_v2(conn, placeSql, -1, &place, nullptr);
    // (m, k, oid) in walk order; the keys of a database's records differ, so the row-value
    // comparisons stay searches.
    sqlite3_prepare_v2(conn,
                       "SELECT oid, props FROM cedb_record WHERE db = ?1 AND "
                       "(m0, k0, oid) >= (?2, ?3, ?4) ORDER BY m0, k0, oid LIMIT ?5",
                       -1, &range, nullptr);
    sqlite3_prepare_v2(conn,
                       "SELECT oid, m0, k0 FROM cedb_record WHERE db = ?1 AND "
                       "(m0, k0, oid) > (?2, ?3, ?4) ORDER BY m0, k0, oid LIMIT 1",
                       -1, &step, nullptr);
    sqlite3_prepare_v2(conn, "SELECT props FROM cedb_record WHERE oid = ?1", -1, &point, nullptr);
    sqlite3_bind_int64(place, 1, db);
    sqlite3_bind_int64(place, 2, first);
    int64_t rank = 0, key = 0, oid = 0;
    if (sqlite3_step(place) == SQLITE_ROW) {
        rank = sqlite3_column_int64(place, 0);
        key = sqlite3_column_int64(place, 1);
        oid = sqlite3_column_int64(place, 2);
    }
    const int64_t wanted = records < 0 ? INT64_MAX : records;
    limits.rangeUs = MedianOfThree([&] {
        auto start = std::chrono::steady_clock::now();
        int64_t n = 0, bytes = 0;
        sqlite3_bind_int64(range, 1, db);
        sqlite3_bind_int64(range, 2, rank);
        sqlite3_bind_int64(range, 3, key);
        sqlite3_bind_int64(range, 4, oid);
        sqlite3_bind_int64(range, 5, wanted);
        while (sqlite3_step(range) == SQLITE_ROW) {
            bytes += sqlite3_column_bytes(range, 1);
            ++n;
        }
        sqlite3_reset(range);
        benchmark::DoNotOptimize(bytes);
        limits.records = n;
        return n ? MicrosSince(start) / static_cast<double>(n) : 0;
    });
    limits.stepReadUs = MedianOfThree([&] {
        sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
        auto start = std::chrono::steady_clock::now();
        int64_t n = 0, bytes = 0, atRank = rank, atKey = key, atOid = oid;
        for (bool found = oid != 0; found && n < wanted;) {
            sqlite3_bind_int64(point, 1, atOid);
            if (sqlite3_step(point) == SQLITE_ROW)
                bytes += sqlite3_column_bytes(point, 0);
            sqlite3_reset(point);
            ++n;
            sqlite3_bind_int64(step, 1, db);
            sqlite3_bind_int64(step, 2, atRank);
            sqlite3_bind_int64(step, 3, atKey);
            sqlite3_bind_int64(step, 4, atOid);
            found = sqlite3_step(step) == SQLITE_ROW;
            if (found) {
                atOid = sqlite3_column_int64(step, 0);
                atRank = sqlite3_column_int64(step, 1);
                atKey = sqlite3_column_int64(step, 2);
            }
            sqlite3_reset(step);
        }
        const double us = n ? MicrosSince(start) / static_cast<double>(n) : 0;
        sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(bytes);
        return us;
    });
    for (sqlite3_stmt* st : {place, range, step, point})
        sqlite3_finalize(st);
    sqlite3_close(conn);
    return limits;
}

// Reports VALUE beside its LIMIT (both in the same unit) as NAME and NAME's limit, with the ratio
// as x_RATIO: how many times the limit the operation takes.
inline void ReportAgainst(benchmark::State& state, const std::string& name, double value,
                          const std::string& limitName, double limit, const std::string& ratio)
{
    state.counters[name] = value;
    state.counters[limitName] = limit;
    state.counters["x_" + ratio] = limit > 0 ? value / limit : 0;
}

} // namespace bench
