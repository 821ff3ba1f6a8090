// bench/pimlist: `noonlit-pim list appointments` run as a process, as a user runs it, over device
// folders of 1,000, 10,000 and 65,535 appointments (five a day), its lines read through a pipe
// and counted; beside it, in the same run on the same store.db, the per-record limit (an index
// step plus a point read per record in one read transaction, over every appointment: x_per_record)
// and one range statement over them (x_range). Medians of three; the listing must stay linear.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/db/object_store.h"
#include "device/outlook/pim_registration.h"

#include "bench/bench_device.h"

namespace {

using bench::Prop;

constexpr int kPerDay = 5;

// A device folder with the object model and COUNT appointments; stopped again, so only the tool
// uses it. Made on first use.
std::filesystem::path DeviceOf(int count, CEOID& appointments)
{
    static std::vector<std::pair<int, CEOID>> made;
    const std::string name = "pimlist-" + std::to_string(count);
    for (const auto& [n, db] : made)
        if (n == count) {
            appointments = db;
            return bench::FolderOf(name);
        }
    const std::filesystem::path folder = bench::StartNewDevice(name);
    if (folder.empty() || !InstallPimstore())
        return {};
    auto* dbName = const_cast<LPWSTR>(u"Appointments Database");
    HANDLE h = CeOpenDatabaseEx(nullptr, &appointments, dbName, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    bool ok = true;
    {
        Transaction tx(*Store::Get());   // one commit for the whole fill
        for (int i = 0; ok && i < count; ++i) {
            const int64_t start = (bench::kFirstDay1977 + i / kPerDay) * bench::kTicksPerDay +
                                  (8 + 2 * (i % kPerDay)) * 60 * bench::kTicksPerMinute;
            CEPROPVAL v[4] = {Prop(0x0037001F), Prop(0x4208001F), Prop(0x420D0040),
                              Prop(0x42130003)};
            v[0].val.lpwstr = const_cast<LPWSTR>(u"주간 회의와 보고");
            v[1].val.lpwstr = const_cast<LPWSTR>(u"본사 3층 회의실");
            v[2].val.filetime = bench::FileTimeOf(start);
            v[3].val.lVal = 60;
            ok = CeWriteRecordProps(h, 0, 4, v) != 0;
        }
        ok = ok && tx.Commit();
    }
    CloseHandle(h);
    StopDevice();
    if (!ok)
        return {};
    made.emplace_back(count, appointments);
    return folder;
}

// Runs the tool over FOLDER; its lines, or -1 when it failed.
int64_t ListAppointments(const std::filesystem::path& folder)
{
    int64_t lines = 0;
    auto count = [&lines](std::string_view part) {
        for (char c : part)
            lines += c == '\n';
    };
    const std::vector<std::string> args {"--device", folder.string(), "list", "appointments"};
    const int code = bench::RunProcess(NOONLIT_PIM_TOOL, args, count);
    return code == 0 ? lines : -1;
}

// Argument: the appointments on the device.
void ListAppointmentsProcess(benchmark::State& state)
{
    const int count = int(state.range(0));
    CEOID db = 0;
    const std::filesystem::path folder = DeviceOf(count, db);
    if (folder.empty()) {
        state.SkipWithError("the device could not be made");
        return;
    }
    int64_t lines = 0;
    double listMs = 0;
    for (auto _ : state) {
        listMs = bench::MedianOfThree([&] {
            auto start = std::chrono::steady_clock::now();
            lines = ListAppointments(folder);
            return bench::MicrosSince(start) / 1000;
        });
        state.SetIterationTime(listMs / 1000);
    }
    if (lines != count) {
        state.SkipWithError("the tool did not list every appointment");
        return;
    }
    const bench::WalkLimits limits = bench::MeasureWalkLimits(folder, db);
    const double records = double(limits.records);
    const double perRecordMs = limits.stepReadUs * records / 1000;
    const double rangeMs = limits.rangeUs * records / 1000;
    bench::ReportAgainst(state, "list_ms", listMs, "per_record_ms", perRecordMs, "per_record");
    bench::ReportAgainst(state, "list_ms", listMs, "range_ms", rangeMs, "range");
    state.counters["appointments"] = double(lines);
}
BENCHMARK(ListAppointmentsProcess)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(65535)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int count : {1000, 10000, 65535})
        std::filesystem::remove_all(bench::FolderOf("pimlist-" + std::to_string(count)));
    return 0;
}
