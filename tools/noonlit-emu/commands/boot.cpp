// tools/noonlit-emu/commands/boot.cpp: noonlit-emu boot.
#include <ostream>

#include "device/base/device_folder.h"
#include "device/base/store.h"
#include "device/ipc/desktop_window.h"
#include "device/ipc/shared_surfaces.h"
#include "device/today/today_shell.h"
#include "device/win/window_api.h"
#include "tools/noonlit-emu/emu_command.h"
#include "tools/stand-ins/device_programs.h"

namespace {

constexpr int kStartMs = 10000;
constexpr int kPaintMs = 5000;

bool SameScreen(const Surface& a, const Surface& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Get(x, y) != b.Get(x, y))
                return false;
    return true;
}

// Waits until two compositions of the screen 100 ms apart are the same: what the paints drew
// has reached the screen.
bool WaitForSettledScreen()
{
    Surface last = ComposeDeviceScreen();
    return WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(90));
        Surface now = ComposeDeviceScreen();
        bool same = SameScreen(last, now);
        last = std::move(now);
        return same;
    }, kPaintMs);
}

// The Today screen is up when its items have been polled once (the first poll is when an item
// reads the battery, the clock and its data) and have painted: the shell answers the request
// only after its items' paints are drawn, however long an item's first load takes.
bool WaitForFirstPaint(HWND desktop)
{
    // The desktop window is in the window directory a moment before its children are.
    HWND host = nullptr;
    bool found = WaitFor([&] {
        HWND view = GetWindow(desktop, GW_CHILD);
        host = view ? GetWindow(view, GW_CHILD) : nullptr;
        return host != nullptr;
    }, kPaintMs);
    return found && Today::RequestPollAndPaint() && WaitForSettledScreen();
}

} // namespace

int BootScreen(ToolCli::Run& run)
{
    if (!Store::Get()) {
        run.err << "store.db cannot be opened in " << DeviceFolder().string() << "\n";
        return 1;
    }
    if (!InstallDevicePrograms(run.err))
        return 1;
    if (GetDesktopWindow()) {
        run.out << "the Today screen runs already\n";
        return 0;
    }
    if (!StartDeviceProgram(run, u"\\Windows\\explorer.exe", u""))
        return 1;
    if (!WaitFor([] { return GetDesktopWindow() != nullptr; }, kStartMs)) {
        run.err << "the Today screen did not come up; see noonlit-emu log today\n";
        return 1;
    }
    if (!WaitForFirstPaint(GetDesktopWindow())) {
        run.err << "the Today screen came up but did not finish painting; see noonlit-emu log today\n";
        return 1;
    }
    run.out << "booted " << DeviceFolder().string() << "\n";
    return 0;
}

void RegisterBootCommand(Emu& emu)
{
    emu.Command("boot",
                "Put \\Windows\\explorer.exe and the stand-in programs on the device (links to this build's "
                "programs) and start the Today screen, unless it runs already; returns once its items have "
                "painted.",
                BootScreen);
}
