// bench/serve: the live screen's latency and idle cost. A top-level window of this process
// repaints in a new colour; the publishing thread writes its surface, the server's watcher sees
// the file replaced, composes and sends the frame event, which a loopback SSE client reads (and
// then fetches the PNG). Each run reports its mean against the 20 ms goal as goal_ratio (< 1 is
// within it). The idle run measures this process's CPU time while the server, its watcher and a
// connected SSE client wait with nothing changing, against 1 ms of CPU per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>
#include <time.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "tools/noonlit-emu/serve/screen_server.h"

#include "bench/bench_device.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoalMs = 20.0;
constexpr double kIdleLimitCpuMsPerS = 1.0;

COLORREF s_color = RGB(0, 0, 0);

LRESULT CALLBACK PaintedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(s_color);
    RECT rc {0, 0, 240, 268};
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

// A device folder, the window, the server and one SSE client counting frame events.
struct Rig {
    Rig()
    {
        folder = bench::StartNewDevice("serve");
        if (folder.empty())
            std::abort();
        WNDCLASSW wc {};
        wc.lpfnWndProc = PaintedProc;
        wc.lpszClassName = u"BenchPainted";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, u"BenchPainted", u"", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(hwnd);
        std::string reason;
        if (!server.Start(ServeAccess {"127.0.0.1", 0, {}}, reason))
            std::abort();
        events = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
        fetcher = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
        reader = std::thread([this] {
            events->Get("/events", [this](const char* data, size_t size) {
                std::string text(data, size);
                std::scoped_lock lock(m);
                for (size_t at = 0; (at = text.find("event: frame", at)) != std::string::npos; ++at)
                    ++frameEvents;
                seen.notify_all();
                return !done;
            });
        });
        WaitForEvents(1);                  // the stream's first event, the current frame
    }
    ~Rig()
    {
        {
            std::scoped_lock lock(m);
            done = true;
        }
        events->stop();
        server.Stop();
        reader.join();
        DestroyWindow(hwnd);
        StopDevice();
        std::filesystem::remove_all(folder);
    }
    void WaitForEvents(uint64_t count)
    {
        std::unique_lock lock(m);
        seen.wait(lock, [&] { return frameEvents >= count; });
    }
    uint64_t Events()
    {
        std::scoped_lock lock(m);
        return frameEvents;
    }
    void Repaint()
    {
        s_color = s_color == RGB(0, 0, 0) ? RGB(0xFF, 0xFF, 0) : RGB(0, 0, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
    }

    std::filesystem::path folder;
    HWND hwnd = nullptr;
    ScreenServer server;
    std::unique_ptr<httplib::Client> events, fetcher;
    std::thread reader;
    std::mutex m;
    std::condition_variable seen;
    uint64_t frameEvents = 0;
    bool done = false;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void Report(benchmark::State& state, double totalSeconds)
{
    double meanMs = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["mean_ms"] = meanMs;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["goal_ratio"] = meanMs / kGoalMs;
}

void SurfaceChangeToFrameEvent(benchmark::State& state)
{
    Rig& rig = TheRig();
    double total = 0;
    for (auto _ : state) {
        uint64_t before = rig.Events();
        auto start = Clock::now();
        rig.Repaint();
        rig.WaitForEvents(before + 1);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Report(state, total);
}
BENCHMARK(SurfaceChangeToFrameEvent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void SurfaceChangeToFetchedPng(benchmark::State& state)
{
    Rig& rig = TheRig();
    double total = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        uint64_t before = rig.Events();
        auto start = Clock::now();
        rig.Repaint();
        rig.WaitForEvents(before + 1);
        auto png = rig.fetcher->Get("/screen.png");
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!png || png->status != 200)
            state.SkipWithError("the PNG could not be fetched");
        else
            bytes = png->body.size();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    Report(state, total);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SurfaceChangeToFetchedPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Nothing changes for two seconds: the server, its watcher and the client's stream only wait.
void IdleServerCpu(benchmark::State& state)
{
    Rig& rig = TheRig();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));   // the last publish settles
    double cpuMsPerS = 0;
    uint64_t frames = rig.Events();
    for (auto _ : state) {
        double cpu = ProcessCpuSeconds();
        auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpuMsPerS = (ProcessCpuSeconds() - cpu) * 1000.0 / wall;
    }
    state.counters["cpu_ms_per_s"] = cpuMsPerS;
    state.counters["limit_cpu_ms_per_s"] = kIdleLimitCpuMsPerS;
    state.counters["limit_ratio"] = cpuMsPerS / kIdleLimitCpuMsPerS;
    state.counters["frames_while_idle"] = static_cast<double>(rig.Events() - frames);
}
BENCHMARK(IdleServerCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
