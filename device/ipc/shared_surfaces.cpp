// device/ipc/shared_surfaces.cpp: change counters, publishing window pixels and composing the
// device's screen.
#include "device/ipc/shared_surfaces.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/ipc/message_transport.h"
#include "device/ipc/window_directory.h"
#include "device/win/screen.h"
#include "device/win/window_manager.h"

namespace {

// Turns window pixels into files that other processes can read, and turns those files back into
// one picture. A draw or a window change bumps a counter and wakes a detached thread, which waits
// for the bumps to settle and, while the screen is watched, runs Publish. Publish copies the
// surfaces under User::Lock() and writes the files after releasing it. Composing draws the files
// from the rearmost window to the front one. The counters' lock and User::Lock() are taken here
// one after the other, never nested.
constexpr uint32_t kMagic = 0x46534C4E;
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kLargest = 4096;             // a bigger header is a damaged file
constexpr auto kSettle = std::chrono::milliseconds(2);   // a paint's further draws join its publish
// Limits the wait when draws keep coming, so a window that never rests is still published.
constexpr auto kLongestSettle = std::chrono::milliseconds(10);
constexpr const char* kWatchMark = "screen.watch";

// The pid is decimal, as ProcessOfRunFile reads it back, and the handle hexadecimal: process 42
// with handle 0x1f gives surface-42-1f.px.
std::filesystem::path SurfaceFileOf(pid_t pid, HWND hwnd)
{
    char name[64];
    std::snprintf(name, sizeof name, "surface-%d-%llx.px", static_cast<int>(pid),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return DeviceRunFolder() / name;
}

#pragma pack(push, 4)
// Packing to 4 bytes puts changes at offset 20 (4 + 4 * 4). With 8-byte alignment it would move to
// 24 and the header would grow to 32 bytes.
struct Header {
    uint32_t magic;
    int32_t left, top, width, height;
    uint64_t changes;
};
#pragma pack(pop)
static_assert(sizeof(Header) == 28);

// The counters and the publishing thread (rule 3).
struct Changes {
    std::mutex lock;                       // guards every member
    std::condition_variable moved;
    std::map<HWND, uint64_t> counters;     // top-level window -> change counter
    // An entry is made only after a successful write, so a window without one is still due.
    std::map<HWND, uint64_t> published;    // what the files hold, of windows this process shows
    uint64_t bumps = 0;                    // every bump, to see when the draws settled
    bool threadStarted = false;
};

Changes& C()
{
    static Changes* changes = new Changes;   // the thread outlives static destruction
    return *changes;
}

bool WriteSurface(HWND hwnd, const RECT& rect, const Surface& surface, uint64_t changes)
{
    std::filesystem::path file = SurfaceFileOf(getpid(), hwnd);
    std::filesystem::path aside = file;
    // The name no longer ends in .px, so IsSurfaceFileName rejects it and a watcher reacts only to
    // the finished file.
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        KeepPrivate(aside);
        Header header {kMagic, rect.left, rect.top, surface.Width(), surface.Height(), changes};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (int y = 0; y < surface.Height(); ++y)
            out.write(reinterpret_cast<const char*>(surface.Row(y)), static_cast<std::streamsize>(surface.Width()) * 4);
        // Flushing before the rename brings out write errors while the previous file is still in
        // place.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(aside, file, ec);
    return !ec;
}

// Draws the file's pixels onto SCREEN; nothing when it is missing or damaged.
void DrawSurfaceFile(pid_t pid, HWND hwnd, Surface& screen)
{
    // A rename during the reading does no harm: the open stream stays on the file it started with.
    std::ifstream in(SurfaceFileOf(pid, hwnd), std::ios::binary);
    Header header {};
    // The sizes are checked before the row is allocated; a negative width would become a huge
    // size_t.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
        header.width < 0 || header.height < 0 || header.width > kLargest || header.height > kLargest)
        return;
    std::vector<uint32_t> row(static_cast<size_t>(header.width));
    for (int y = 0; y < header.height; ++y) {
        // Each row is read even when it lies off the screen, to keep the stream in step: with top
        // = -10, rows 0 to 9 are read and skipped. A file that ends early leaves the rows drawn so
        // far.
        if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()) * 4))
            return;
        int sy = header.top + y;
        if (sy < 0 || sy >= kScreenHeight)
            continue;
        for (int x = 0; x < header.width; ++x)
            if (screen.Contains(header.left + x, sy))
                screen.Set(header.left + x, sy, row[static_cast<size_t>(x)]);
    }
}

struct Copy {
    HWND hwnd;
    RECT rect;
    std::shared_ptr<Surface> pixels;
    uint64_t changes;
};

// This process's visible top-level windows; with ONLY_MOVED, those whose counter moved since
// they were last published.
std::vector<Copy> TakeCopies(bool onlyMoved, std::set<HWND>& shown)
{
    // The counters are taken before the pixels. A draw in between leaves newer pixels under an
    // older number, say 7 while the counter is at 8, so the window is written once more rather
    // than missed.
    std::map<HWND, uint64_t> counters, published;
    {
        std::scoped_lock lock(C().lock);
        counters = C().counters;
        published = C().published;
    }
    std::vector<Copy> copies;
    std::scoped_lock lock(User::Lock());
    for (HWND top : User::TopLevel()) {
        User::Window* window = User::Find(top);
        if (!window || !(window->style & WS_VISIBLE) || !window->surface)
            continue;
        // Noted before the test for movement, because Publish removes the files of windows that
        // are not in SHOWN, and an unmoved window must keep its file.
        shown.insert(top);
        uint64_t changes = counters[top];
        auto seen = published.find(top);
        if (onlyMoved && seen != published.end() && seen->second == changes)
            continue;
        copies.push_back(Copy {top, window->rect, std::make_shared<Surface>(*window->surface), changes});
    }
    return copies;
}

bool Publish(bool onlyMoved)
{
    std::set<HWND> shown;
    std::vector<Copy> copies = TakeCopies(onlyMoved, shown);
    bool ok = true;
    std::map<HWND, uint64_t> written;
    // A window whose write failed is not recorded, so the next publish tries it again.
    for (const Copy& copy : copies)
        if (WriteSurface(copy.hwnd, copy.rect, *copy.pixels, copy.changes))
            written[copy.hwnd] = copy.changes;
        else
            ok = false;
    std::vector<HWND> gone;
    {
        std::scoped_lock lock(C().lock);
        for (const auto& [hwnd, changes] : written)
            C().published[hwnd] = changes;
        // What is published but no longer shown loses its entry, its counter and its file. If such
        // a window comes back, it counts from 0 again.
        for (auto it = C().published.begin(); it != C().published.end();) {
            if (shown.count(it->first)) {
                ++it;
                continue;
            }
            gone.push_back(it->first);
            C().counters.erase(it->first);
            it = C().published.erase(it);
        }
    }
    for (HWND hwnd : gone) {
        std::error_code ec;
        std::filesystem::remove(SurfaceFileOf(getpid(), hwnd), ec);   // already gone is as good
    }
    return ok;
}

void PublishLoop()
{
    Changes& c = C();
    std::unique_lock lock(c.lock);
    uint64_t handled = 0;
    for (;;) {
        // Comparing counts instead of relying on the notification catches bumps made while Publish
        // ran without the lock.
        c.moved.wait(lock, [&] { return c.bumps != handled; });
        auto start = std::chrono::steady_clock::now();
        // Each new bump restarts the 2 ms wait. Bumps at 0, 1 and 2.5 ms lead to one publish at
        // about 4.5 ms; with a bump every millisecond the loop ends at about 10 ms.
        for (;;) {
            uint64_t seen = c.bumps;
            c.moved.wait_for(lock, kSettle, [&] { return c.bumps != seen; });
            if (c.bumps == seen || std::chrono::steady_clock::now() - start >= kLongestSettle)
                break;
        }
        // Set before the lock is released, so a later bump starts another round. Bumps count as
        // handled even when nobody watches; the counters still tell the next publish which windows
        // moved.
        handled = c.bumps;
        lock.unlock();
        if (ScreenIsWatched())
            (void)Publish(true);           // a file that cannot be written shows the last one
        lock.lock();
    }
}

void Bump(HWND top)
{
    Changes& c = C();
    {
        std::scoped_lock lock(c.lock);
        // A null TOP moves no window's counter and only wakes the thread.
        if (top)
            ++c.counters[top];
        ++c.bumps;
        // Tested under the lock, so simultaneous first bumps start one thread.
        if (!c.threadStarted) {
            c.threadStarted = true;
            std::thread(PublishLoop).detach();
        }
    }
    c.moved.notify_one();
}

void OnSurfaceDrawn(HWND top)
{
    Bump(top);
}

// Its constructor runs during static initialization and connects drawing to the counters.
struct Installer {
    Installer() { SetSurfaceDrawnHook(OnSurfaceDrawn); }
} s_installer;

} // namespace

pid_t ProcessOfRunFile(const std::string& name)
{
    const char* digits = nullptr;
    // A socket name needs its ending, while any surface- name will do, so a leftover .px.new file
    // is also traced to its process.
    if (name.starts_with("ipc-") && name.ends_with(".sock"))
        digits = name.c_str() + 4;
    else if (name.starts_with("surface-"))
        digits = name.c_str() + 8;
    if (!digits)
        return 0;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    // The number must end at a dot or a dash: "ipc-42x.sock" gives 0, and so does "ipc-x.sock",
    // which has no digits.
    bool whole = end != digits && (*end == '.' || *end == '-');
    return whole && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

void NoteSurfacesMoved()
{
    std::vector<HWND> tops;
    {
        std::scoped_lock lock(User::Lock());
        tops = User::TopLevel();
    }
    {
        std::scoped_lock lock(C().lock);
        std::set<HWND> live(tops.begin(), tops.end());
        // A gone window that still has a published file keeps its counter until Publish drops
        // both.
        std::erase_if(C().counters, [&](const auto& entry) {
            return !live.count(entry.first) && !C().published.count(entry.first);
        });
        // The call does not say which window changed, so all of them count as moved.
        for (HWND top : tops)
            ++C().counters[top];
    }
    Bump(nullptr);
}

bool PublishSurfaces()
{
    // Unmoved windows are written too, whatever their counters say.
    return Publish(false);
}

Surface ComposePublishedScreen()
{
    Surface screen(kScreenWidth, kScreenHeight);
    std::vector<Ipc::DirectoryWindow> windows = Ipc::TopLevelWindowsFrontFirst();
    // Going from back to front lets nearer windows overwrite those behind them.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        DrawSurfaceFile(static_cast<pid_t>(it->info.pid), it->hwnd, screen);
    return screen;
}

Surface ComposeDeviceScreen()
{
    std::vector<Ipc::DirectoryWindow> windows = Ipc::TopLevelWindowsFrontFirst();
    std::set<DWORD> asked;
    for (const Ipc::DirectoryWindow& w : windows) {
        // A process with several windows is asked once, as one request covers them all.
        if (!asked.insert(w.info.pid).second)
            continue;
        if (w.info.pid == static_cast<DWORD>(getpid()))
            (void)PublishSurfaces();
        else
            (void)Ipc::AskForSurfaces(static_cast<pid_t>(w.info.pid));   // a gone process draws nothing
    }
    return ComposePublishedScreen();
}

bool SaveDeviceScreenPng(const std::filesystem::path& path)
{
    return SavePng(ComposeDeviceScreen(), path);
}

uint64_t SurfaceChanges(HWND top)
{
    std::scoped_lock lock(C().lock);
    // Looked up with find, so that asking about an unknown window adds no counter.
    auto it = C().counters.find(top);
    return it == C().counters.end() ? 0 : it->second;
}

bool WatchScreen()
{
    std::filesystem::path mark = DeviceRunFolder() / kWatchMark;
    std::ofstream out(mark, std::ios::trunc);
    // The pid marks the owner. A later watcher overwrites it, and the earlier one's
    // StopWatchingScreen then leaves the mark alone.
    out << getpid() << "\n";
    return static_cast<bool>(out.flush());
}

void StopWatchingScreen()
{
    std::filesystem::path mark = DeviceRunFolder() / kWatchMark;
    std::ifstream in(mark);
    long pid = 0;
    if (in >> pid && pid == static_cast<long>(getpid())) {
        std::error_code ec;
        std::filesystem::remove(mark, ec);
    }
}

bool ScreenIsWatched()
{
    // The device in use only: the publishing thread may ask while the device stops, and must
    // neither start the default device nor read a folder being cleared.
    std::filesystem::path folder = ActiveDeviceFolder();
    return !folder.empty() && access((folder / "run" / kWatchMark).c_str(), F_OK) == 0;
}

bool IsSurfaceFileName(std::string_view name)
{
    // 11 is the length of "surface-" plus ".px", so something must stand between them; testing it
    // first also keeps size() - 3 from wrapping round.
    return name.size() > 11 && name.substr(0, 8) == "surface-" && name.substr(name.size() - 3) == ".px";
}
