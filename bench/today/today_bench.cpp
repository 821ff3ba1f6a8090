// bench/today: the Today item over a store of 65,535 appointments, five a day from 1977 and
// thirty on 4 June 2004, where the device clock stands at 10:00 (Korea):
// - the host's refresh query when nothing is pending (asked every two seconds), with the
//   allocations and SQLite statements it makes (none is the goal);
// - a full paint of the schedule panel with thirty appointments (range "today from now") beside
//   its pixel limit (the item's surface filled and the same glyphs and images put into it), and the
//   same after the appointment view was reset (months only, or with the recurring list as a
//   change in the store makes it);
// - the peak memory of a Today shell process that loads the item over that store and over an
//   empty one (this program started again with --shell-peak DEVICE);
// - noonlit-emu boot on a device with that store: whether the first snapshot after it returned
//   shows the complete item.
// The store is written through the object-store calls directly, in one transaction.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/gdi/pixel_limit.h"
#include "device/base/device_folder.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/db/object_store.h"
#include "device/fs/file_api.h"
#include "device/outlook/pim_registration.h"
#include "device/reg/registry.h"
#include "device/sys/device_clock.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/today/today_shell.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "item/entry/item_window.h"
#include "item/entry/today_settings.h"
#include "pimvale/pimvale.h"
#include "settings/envfile/env_file.h"

#include "bench/bench_device.h"

// Every allocation of this process through operator new is counted.
namespace {
std::atomic<long> s_allocations {0};
} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new(size_t size, std::align_val_t align)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

// Out of line, so the compiler never pairs an inlined free with a new expression.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kAppointments = 65535;   // the platform's per-database record limit
constexpr int kToday = 30;                  // on 4 June 2004, from 11:00 every ten minutes
constexpr int kPerDay = 5;
using bench::kTicksPerDay;
using bench::kTicksPerMinute;
constexpr int64_t kFirstDay = bench::kFirstDay1977;
constexpr int64_t kTodayDay = kFirstDay + 10016;   // 2004-06-04
constexpr int64_t kKoreaBias = 9 * 60 * kTicksPerMinute;
constexpr const char16_t* kFolder = u"\\Program Files\\Noonlit";

std::atomic<long> s_statements {0};

int CountStatement(unsigned, void*, void*, void*)
{
    s_statements.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// One appointment starting at local MINUTE of day DAY (days since 1601), lasting MINUTES.
bool WriteAppointment(HANDLE db, int64_t day, int minute, int minutes)
{
    const int64_t start = day * kTicksPerDay + minute * kTicksPerMinute - kKoreaBias;
    CEPROPVAL v[5] {};
    v[0].propid = 0x42230002;
    v[1].propid = 0x0037001F;
    v[1].val.lpwstr = const_cast<LPWSTR>(u"주간 회의와 보고");
    v[2].propid = 0x4208001F;
    v[2].val.lpwstr = const_cast<LPWSTR>(u"본사 3층 회의실");
    v[3].propid = 0x420D0040;
    v[3].val.filetime = {DWORD(uint64_t(start)), DWORD(uint64_t(start) >> 32)};
    v[4].propid = 0x42130003;
    v[4].val.lVal = minutes;
    return CeWriteRecordProps(db, 0, 5, v) != 0;
}

// The Pocket Outlook databases, with FILL appointments in the one of appointments.
bool MakeStore(bool fill)
{
    CEOID apt = bench::CreatePimDatabases().appointments;
    if (!fill)
        return apt != 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &apt, nullptr, 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    Transaction tx(*Store::Get());
    bool ok = true;
    for (int i = 0; i < kToday && ok; ++i)
        ok = WriteAppointment(h, kTodayDay, 11 * 60 + 10 * i, 30);
    int64_t day = kFirstDay;
    for (int i = 0; i < kAppointments - kToday && ok; ++i) {
        if (i % kPerDay == 0 && ++day == kTodayDay)
            ++day;
        ok = WriteAppointment(h, day - 1, (8 + 2 * (i % kPerDay)) * 60, i % 7 == 0 ? 1440 * 2 : 60);
    }
    CloseHandle(h);
    return ok && tx.Commit();
}

bool SetValue(HKEY root, const char16_t* path, const char16_t* name, DWORD type, const void* data,
              DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const auto* bytes = static_cast<const BYTE*>(data);
    const bool ok = RegSetValueExW(key, name, 0, type, bytes, size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Noonview as the Today item with only its schedule panel: the date, the lunar date and the
// appointments of today from now.
bool InstallItem()
{
    CreateDirectoryW(u"\\Program Files", nullptr);
    CreateDirectoryW(kFolder, nullptr);
    const std::u16string dll = std::u16string(kFolder) + u"\\Noonview.dll";
    if (!WriteLinkFile(dll, NOONVIEW_LIBRARY) || !InstallPimstore())
        return false;
    const char16_t* items = u"Software\\Microsoft\\Today\\Items\\Noonlit";
    const DWORD four = 4, one = 1, zero = 0;
    const DWORD dllSize = static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t));
    if (!SetValue(HKEY_LOCAL_MACHINE, items, u"DLL", REG_SZ, dll.c_str(), dllSize) ||
        !SetValue(HKEY_LOCAL_MACHINE, items, u"Type", REG_DWORD, &four, 4) ||
        !SetValue(HKEY_LOCAL_MACHINE, items, u"Enabled", REG_DWORD, &one, 4) ||
        !SetValue(HKEY_LOCAL_MACHINE, items, u"Order", REG_DWORD, &zero, 4))
        return false;
    EnvFile file;
    const std::u16string path = std::u16string(kFolder) + u"\\VAro.dat";
    if (!file.CreateDefault(path, EnvCreator::TodayItem))
        return false;
    file.Close();
    if (!file.OpenPath(path, EnvOpener::WeatherUpdater))
        return false;
    EnvItemList list = DefaultItemList();
    for (EnvItemEntry& entry : list.entries)
        entry.bShown = entry.nKind == 1;
    EnvSchedule schedule = DefaultSchedule();
    schedule.dwHeaderFlags = 6;
    schedule.nAptRange = 1;
    const bool ok = file.WriteItemList(list) && file.WriteSchedule(schedule);
    file.Close();
    return ok;
}

// A device in a new host folder with the item installed over a store of FILL appointments.
std::filesystem::path MakeDevice(const char* name, bool fill)
{
    const std::filesystem::path folder = bench::StartNewDevice("today-" + std::string(name));
    if (folder.empty())
        return {};
    SetClockFixed(kTodayDay * kTicksPerDay + 60 * kTicksPerMinute);   // 10:00 in Korea
    if (!MakeStore(fill) || !InstallItem())
        return {};
    return folder;
}

void Pump()
{
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

// The item hosted in this process over the store of 65,535, with Pimvale itself.
struct Host {
    Host()
    {
        folder = MakeDevice("full", true);
        if (folder.empty())
            std::abort();
        SetProgramModulePath(u"\\Program Files\\Noonlit\\bench-today.exe");
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchHost";
        RegisterClassW(&wc);
        host = CreateWindowExW(0, u"BenchHost", u"", WS_VISIBLE, 0, 0, 240, 1200, nullptr, nullptr,
                               nullptr, nullptr);
        record.fEnabled = TRUE;
        item = InitializeCustomItem(&record, host);
        if (!item || !Query())
            std::abort();
        MoveWindow(item, 0, 0, 240, static_cast<int>(record.cyp), FALSE);
        Paint();                              // the battery's place exists from the first paint
        Pump();
        sqlite3_trace_v2(Store::Get()->Db(), SQLITE_TRACE_STMT, CountStatement, nullptr);
    }
    ~Host()
    {
        sqlite3_trace_v2(Store::Get()->Db(), 0, nullptr, nullptr);
        DestroyWindow(item);
        UnloadItem();
        DestroyWindow(host);
        StopDevice();
        std::filesystem::remove_all(folder);
    }
    LRESULT Query()
    {
        const auto wParam = reinterpret_cast<WPARAM>(&record);
        return SendMessageW(item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, wParam, 0);
    }
    void Paint()
    {
        InvalidateRect(item, nullptr, TRUE);
        UpdateWindow(item);
    }

    std::filesystem::path folder;
    TODAYLISTITEM record {};
    HWND host = nullptr;
    HWND item = nullptr;
};

Host& TheHost()
{
    static Host host;
    return host;
}

void Report(benchmark::State& state, long allocations, long statements)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    state.counters["sql"] = static_cast<double>(statements) / n;
}

void RefreshQueryWithNothingPending(benchmark::State& state)
{
    Host& host = TheHost();
    host.Query();
    long redraws = 0;
    const long allocations = s_allocations.load();
    const long statements = s_statements.load();
    for (auto _ : state)
        redraws += host.Query();
    Report(state, s_allocations.load() - allocations, s_statements.load() - statements);
    state.counters["redraws"] = static_cast<double>(redraws);
}
BENCHMARK(RefreshQueryWithNothingPending);

// Beside it the paint's pixel limit: the item's surface filled and the glyphs and images of one
// recorded paint put into it, glyphs blended in vector lanes (x_limit is the ratio).
void PaintThirtyAppointments(benchmark::State& state)
{
    Host& host = TheHost();
    const long allocations = s_allocations.load();
    const long statements = s_statements.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        host.Paint();
    const double paintUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    Report(state, s_allocations.load() - allocations, s_statements.load() - statements);
    state.counters["hotspots"] = Settings().schedule.HotSpots().Count();
    std::shared_ptr<DisplayList> drawn = RecordWindow(host.item);
    host.Paint();
    StopRecordingWindow(host.item);
    RECT client {};
    GetClientRect(host.item, &client);
    if (drawn)
        PixelLimit::Report(state, paintUs, *drawn, client.right, client.bottom);
}
BENCHMARK(PaintThirtyAppointments)->Unit(benchmark::kMicrosecond);

// A change in the store resets the view and the item paints anew: the months are loaded from the
// 65,535 again; with argument 1 the recurring list is read again too, as a change report makes it.
void PaintAfterViewReset(benchmark::State& state)
{
    Host& host = TheHost();
    const long statements = s_statements.load();
    for (auto _ : state) {
        PVL_APT_ResetData(static_cast<int>(state.range(0)));
        host.Paint();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sql"] = static_cast<double>(s_statements.load() - statements) / n;
}
BENCHMARK(PaintAfterViewReset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peak resident memory (KB) of a new process that runs the Today shell on FOLDER, loads the
// item, polls it twice and paints; -1 when that fails.
long ShellPeakKb(const std::filesystem::path& folder)
{
    std::string text;
    const int code = bench::RunProcess("/proc/self/exe", {"--shell-peak", folder.string()},
                                       [&text](std::string_view part) { text += part; });
    return code == 0 && !text.empty() ? std::atol(text.c_str()) : -1;
}

// The device with an empty store, made before the host's.
std::filesystem::path s_emptyDevice;

void ShellPeakMemory(benchmark::State& state)
{
    const std::filesystem::path full = TheHost().folder;
    long peakFull = -1, peakEmpty = -1;
    for (auto _ : state)
        peakFull = ShellPeakKb(full);
    if (!s_emptyDevice.empty())
        peakEmpty = ShellPeakKb(s_emptyDevice);
    state.counters["peak_kb_100k"] = static_cast<double>(peakFull);
    state.counters["peak_kb_empty"] = static_cast<double>(peakEmpty);
}
BENCHMARK(ShellPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The device with 65,535 appointments that noonlit-emu boots, made before the host's.
std::filesystem::path s_bootDevice;

bool RunEmu(const std::filesystem::path& device, const std::string& command)
{
    const std::string line = std::string(NOONLIT_EMU) + " --device '" + device.string() + "' " + command +
                             " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// noonlit-emu boot on a device of 65,535 appointments: complete is 1 when the screen saved as
// soon as boot returned is the one saved after a further poll period (the clock stands still).
void BootShowsTheCompleteItem(benchmark::State& state)
{
    if (s_bootDevice.empty()) {
        state.SkipWithError("no device");
        return;
    }
    const std::filesystem::path first = s_bootDevice / "first.png", later = s_bootDevice / "later.png";
    bool ok = true;
    for (auto _ : state)
        ok = RunEmu(s_bootDevice, "boot");
    ok = ok && RunEmu(s_bootDevice, "snapshot '" + first.string() + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * Today::kPollMs + 500));
    ok = ok && RunEmu(s_bootDevice, "snapshot '" + later.string() + "'");
    RunEmu(s_bootDevice, "stop");
    const std::string before = FileBytes(first);
    state.counters["complete"] = ok && !before.empty() && before == FileBytes(later) ? 1 : 0;
}
BENCHMARK(BootShowsTheCompleteItem)->Iterations(1)->Unit(benchmark::kMillisecond);

// The child of ShellPeakKb: the shell with its items on DEVICE; prints the peak in KB.
int RunShell(const char* device)
{
    if (!StartDevice(device) || !Today::StartShell(nullptr))
        return 1;
    bool shown = false;
    for (int poll = 0; poll < 3; ++poll) {
        Today::PollItems();
        Pump();
        for (const Today::ShownItem& item : Today::ShownItems()) {
            shown = shown || item.name == u"Noonlit";
            InvalidateRect(item.hwnd, nullptr, TRUE);
            UpdateWindow(item.hwnd);
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    Today::StopShell();
    StopDevice();
    if (!shown)
        return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--shell-peak") == 0)
        return RunShell(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    s_emptyDevice = MakeDevice("empty", false);
    StopDevice();
    s_bootDevice = MakeDevice("boot", true);
    StopDevice();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::filesystem::path& device : {s_emptyDevice, s_bootDevice})
        if (!device.empty())
            std::filesystem::remove_all(device);
    return 0;
}
