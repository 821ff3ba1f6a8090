// bench/bench_pimvale.h: a benchmark device with Pimvale running over it in this process (the
// device set-up of bench_device.h, the object model installed, a host window, PVL_Initialize).
// One at a time: making another stops the one before.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_device.h"
#include "device/outlook/pim_registration.h"
#include "device/sys/device_clock.h"
#include "pimvale/pimvale.h"

namespace bench {

struct PimvaleDevice {
    std::filesystem::path folder;
    PimDatabases databases;
    HWND host = nullptr;
    bool ok = false;

    // A new device NAME with its clock fixed at CLOCK (ticks), the four databases with FILL's
    // records, the object model, and Pimvale started with ENV on a host window; READY (items saved
    // through the object model, a first load) tells whether it can be used.
    PimvaleDevice(const std::string& name, int64_t clock, const _stEnvFlag& env,
                  const std::function<bool(const PimDatabases&)>& fill,
                  const std::function<bool()>& ready)
    {
        folder = StartNewDevice(name);
        if (folder.empty())
            return;
        SetClockFixed(clock);
        databases = CreatePimDatabases();
        if (!databases.Ok() || !fill(databases) || !InstallPimstore())
            return;
        host = MakeHostWindow(u"BenchPimvaleHost");
        if (!PVL_Initialize(env, host))
            return;
        started = true;
        ok = ready();
        Drain();
    }
    ~PimvaleDevice()
    {
        if (started)
            PVL_Terminate();
        if (host)
            DestroyWindow(host);
        StopDevice();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    PimvaleDevice(const PimvaleDevice&) = delete;
    PimvaleDevice& operator=(const PimvaleDevice&) = delete;

private:
    bool started = false;
};

// The device of SIZE records that MAKE builds, kept while the benchmarks ask for the same size.
using MakePimvaleDevice = std::function<std::unique_ptr<PimvaleDevice>(int size)>;

inline PimvaleDevice& PimvaleDeviceOf(int size, const MakePimvaleDevice& make)
{
    static std::unique_ptr<PimvaleDevice> device;
    static int made = -1;
    if (!device || made != size) {
        device.reset();
        device = make(size);
        made = size;
    }
    return *device;
}

// Times RELOAD as the benchmark's operation (the messages it posts drained outside the time) and
// reports it (reload_ms) beside one range statement over DB's records on the device's store.db,
// measured after it in the same run (range_ms, x_range).
inline void ReloadAgainstRange(benchmark::State& state, const PimvaleDevice& device, CEOID db,
                               const std::function<void()>& reload)
{
    double spentUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        reload();
        spentUs += MicrosSince(start);
        state.PauseTiming();
        Drain();
        state.ResumeTiming();
    }
    const WalkLimits limits = MeasureWalkLimits(device.folder, db);
    const double reloadMs = spentUs / static_cast<double>(state.iterations()) / 1000;
    const double rangeMs = limits.rangeUs * static_cast<double>(limits.records) / 1000;
    ReportAgainst(state, "reload_ms", reloadMs, "range_ms", rangeMs, "range");
    state.counters["records"] = static_cast<double>(limits.records);
}

} // namespace bench
