// device/ipc/shared_surfaces.cpp: publishing window pixels and composing the device's screen.
#include "device/ipc/shared_surfaces.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/ipc/message_transport.h"
#include "device/ipc/window_directory.h"
#include "device/win/window_manager.h"

namespace {

constexpr uint32_t kMagic = 0x46534C4E;
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kLargest = 4096;             // a bigger header is a damaged file

std::filesystem::path SurfaceFileOf(pid_t pid, HWND hwnd)
{
    char name[64];
    std::snprintf(name, sizeof name, "surface-%d-%llx.px", static_cast<int>(pid),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)));
    return DeviceRunFolder() / name;
}

struct Header {
    uint32_t magic;
    int32_t left, top, width, height;
};

bool WriteSurface(HWND hwnd, const RECT& rect, const Surface& surface)
{
    std::filesystem::path file = SurfaceFileOf(getpid(), hwnd);
    std::filesystem::path aside = file;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        KeepPrivate(aside);
        Header header {kMagic, rect.left, rect.top, surface.Width(), surface.Height()};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (int y = 0; y < surface.Height(); ++y)
            out.write(reinterpret_cast<const char*>(surface.Row(y)), static_cast<std::streamsize>(surface.Width()) * 4);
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
    std::ifstream in(SurfaceFileOf(pid, hwnd), std::ios::binary);
    Header header {};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
        header.width < 0 || header.height < 0 || header.width > kLargest || header.height > kLargest)
        return;
    std::vector<uint32_t> row(static_cast<size_t>(header.width));
    for (int y = 0; y < header.height; ++y) {
        if (!in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()) * 4))
            return;
        for (int x = 0; x < header.width; ++x)
            if (screen.Contains(header.left + x, header.top + y))
                screen.Set(header.left + x, header.top + y, row[static_cast<size_t>(x)]);
    }
}

} // namespace

pid_t ProcessOfRunFile(const std::string& name)
{
    const char* digits = nullptr;
    if (name.starts_with("ipc-") && name.ends_with(".sock"))
        digits = name.c_str() + 4;
    else if (name.starts_with("surface-"))
        digits = name.c_str() + 8;
    if (!digits)
        return 0;
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    bool whole = end != digits && (*end == '.' || *end == '-');
    return whole && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

bool PublishSurfaces()
{
    struct Copy {
        HWND hwnd;
        RECT rect;
        std::shared_ptr<Surface> pixels;
    };
    std::vector<Copy> copies;
    {
        std::scoped_lock lock(User::Lock());
        for (HWND top : User::TopLevel()) {
            User::Window* window = User::Find(top);
            if (window && (window->style & WS_VISIBLE) && window->surface)
                copies.push_back(Copy {top, window->rect, std::make_shared<Surface>(*window->surface)});
        }
    }
    bool ok = true;
    for (const Copy& copy : copies)
        ok = WriteSurface(copy.hwnd, copy.rect, *copy.pixels) && ok;
    return ok;
}

Surface ComposeDeviceScreen()
{
    Surface screen(kScreenWidth, kScreenHeight);
    std::vector<Ipc::DirectoryWindow> windows = Ipc::TopLevelWindowsFrontFirst();
    std::set<DWORD> asked;
    for (const Ipc::DirectoryWindow& w : windows) {
        if (!asked.insert(w.info.pid).second)
            continue;
        if (w.info.pid == static_cast<DWORD>(getpid()))
            (void)PublishSurfaces();
        else
            (void)Ipc::AskForSurfaces(static_cast<pid_t>(w.info.pid));   // a gone process draws nothing
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        DrawSurfaceFile(static_cast<pid_t>(it->info.pid), it->hwnd, screen);
    return screen;
}

bool SaveDeviceScreenPng(const std::filesystem::path& path)
{
    return SavePng(ComposeDeviceScreen(), path);
}
