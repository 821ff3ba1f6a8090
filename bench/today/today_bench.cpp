// bench/today: the refresh query when nothing is pending (the host asks every two seconds) and a
// full paint of a schedule panel with thirty appointment lines. Pimvale's day lists are made here.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/fs/file_api.h"
#include "device/sys/module.h"
#include "device/sys/system_time.h"
#include "device/win/window_api.h"
#include "item/entry/item_window.h"
#include "item/entry/today_settings.h"
#include "item/pim_link.h"
#include "pimvale/records.h"
#include "settings/envfile/env_file.h"

namespace {

class BenchPim : public PimLink {
public:
    int Initialize(const _stEnvFlag&, HWND) override { return 1; }
    int Terminate() override { return 1; }
    int SetCurrDay(int, int, int) override { return 1; }
    void ResetData(int) override {}
    const CkPtrList* AptDay(int y, int m, int d) override
    {
        auto it = days.find({y, m, d});
        return it == days.end() ? &empty : &it->second;
    }
    std::map<std::tuple<int, int, int>, CkPtrList> days;
    std::vector<std::unique_ptr<_stAptNode>> nodes;
    CkPtrList empty;
};

struct Host {
    Host()
    {
        folder = std::filesystem::temp_directory_path() / ("noonlit-bench-today-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (!StartDevice(folder))
            std::abort();
        SetProgramModulePath(u"\\Program Files\\Noonlit\\bench-today.exe");
        CreateDirectoryW(u"\\Program Files", nullptr);
        CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr);
        SYSTEMTIME st {2004, 6, 5, 4, 10, 0, 0, 0};
        SetLocalTime(&st);
        EnvFile file;
        const std::u16string path = u"\\Program Files\\Noonlit\\VAro.dat";
        (void)file.CreateDefault(path, EnvCreator::TodayItem);
        file.Close();
        if (file.OpenPath(path, EnvOpener::WeatherUpdater)) {
            EnvItemList items = DefaultItemList();
            for (EnvItemEntry& entry : items.entries)
                entry.bShown = entry.nKind == 1;
            EnvSchedule schedule = DefaultSchedule();
            schedule.dwHeaderFlags = 6;
            schedule.nAptRange = 1;
            (void)file.WriteItemList(items);
            (void)file.WriteSchedule(schedule);
            file.Close();
        }
        for (int i = 0; i < 30; ++i) {
            auto node = std::make_unique<_stAptNode>();
            node->dwOid = 1000 + i;
            const char16_t subject[] = u"프로젝트 회의";
            std::copy(std::begin(subject), std::end(subject), node->szSubject);
            node->nStartYear = node->nEndYear = 2004;
            node->nStartMonth = node->nEndMonth = 6;
            node->nStartDay = node->nEndDay = 4;
            node->nStartHour = 11;
            node->nEndHour = 12;
            node->nStartMinute = i;
            node->dwMarks = 0x1;
            pim.days[{2004, 6, 4}].AddTail(node.get());
            pim.nodes.push_back(std::move(node));
        }
        SetPimLink(&pim);
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchHost";
        RegisterClassW(&wc);
        host = CreateWindowExW(0, u"BenchHost", u"", WS_VISIBLE, 0, 0, 240, 1200, nullptr, nullptr, nullptr, nullptr);
        record.fEnabled = TRUE;
        item = InitializeCustomItem(&record, host);
        Query();
        MoveWindow(item, 0, 0, 240, static_cast<int>(record.cyp), FALSE);
    }
    ~Host()
    {
        DestroyWindow(item);
        UnloadItem();
        SetPimLink(nullptr);
        DestroyWindow(host);
        StopDevice();
        std::filesystem::remove_all(folder);
    }
    LRESULT Query()
    {
        return SendMessageW(item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&record), 0);
    }

    std::filesystem::path folder;
    BenchPim pim;
    TODAYLISTITEM record {};
    HWND host = nullptr;
    HWND item = nullptr;
};

Host& TheHost()
{
    static Host host;
    return host;
}

void RefreshQueryWithNothingPending(benchmark::State& state)
{
    Host& host = TheHost();
    host.Query();
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Query());
}
BENCHMARK(RefreshQueryWithNothingPending);

void PaintThirtyAppointmentLines(benchmark::State& state)
{
    Host& host = TheHost();
    for (auto _ : state) {
        InvalidateRect(host.item, nullptr, TRUE);
        UpdateWindow(host.item);
    }
    state.counters["hotspots"] = Settings().schedule.HotSpots().Count();
}
BENCHMARK(PaintThirtyAppointmentLines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
