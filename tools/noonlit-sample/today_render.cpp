// tools/noonlit-sample/today_render.cpp: the Today screen of a device, rendered in this process:
// the shell loads the items, polls them twice (the second poll reads the battery), and the
// composed screen goes to a PNG.
#include <ostream>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/gdi/display_list.h"
#include "device/today/today_shell.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "tools/noonlit-sample/sample_device.h"

namespace {

// Brings the windows up to date in one go: first the waiting messages are handled, then the
// desktop and the items paint at once instead of waiting for a later paint message.
void PumpAndPaint()
{
    MSG msg;
    // The limit of 10000 messages ends the loop even when a handler keeps posting new ones.
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
    if (HWND desktop = FindWindowW(u"DesktopExplorerWindow", nullptr))
        UpdateWindow(desktop);
    for (const Today::ShownItem& item : Today::ShownItems())
        UpdateWindow(item.hwnd);
}

// The Noonlit item's texts, top down, one per line.
void TellWhatItShows(const DisplayList& drawn, std::ostream& out)
{
    for (const DrawnText& text : drawn.Texts())
        out << "    " << WideToUtf8(text.text) << "\n";
    int marks = 0;
    for (const DrawnBlit& blit : drawn.Blits())
        if (blit.source == "IDB_BITMAP_KINDICON")
            ++marks;
    out << "    (" << marks << " small marks beside the appointments)\n";
}

} // namespace

bool RenderToday(const std::filesystem::path& folder, const std::filesystem::path& png, std::ostream& out,
                 std::ostream& err)
{
    // Nothing has been started yet when this fails, so it can return without StopDevice; later
    // failures only clear ok and run on to the shutdown.
    if (!StartDevice(folder)) {
        err << "noonlit-sample: cannot start the device in " << folder.string() << "\n";
        return false;
    }
    bool ok = Today::StartShell(nullptr) != nullptr;
    if (!ok)
        err << "noonlit-sample: the Today shell did not start\n";
    std::shared_ptr<DisplayList> drawn;
    if (ok) {
        PumpAndPaint();
        // If no shown item has this name, drawn stays null, and the code below uses that as its
        // sign that the item is missing.
        for (const Today::ShownItem& item : Today::ShownItems())
            if (item.name == u"Noonlit")
                drawn = RecordWindow(item.hwnd);
        for (int poll = 0; poll < 2; ++poll) {
            // Emptied before each poll, so drawing from an earlier round does not pile up in the
            // list.
            if (drawn)
                drawn->Clear();
            Today::PollItems();
            PumpAndPaint();
        }
        // A poll may repaint the item in part or not at all. Clearing the list and invalidating
        // the whole window makes the last paint a full one, so the texts told below are complete
        // and not doubled.
        if (drawn) {
            drawn->Clear();
            for (const Today::ShownItem& item : Today::ShownItems())
                if (item.name == u"Noonlit")
                    InvalidateRect(item.hwnd, nullptr, TRUE);
            PumpAndPaint();
        }
        // The picture is taken while the shell still runs, because StopShell comes next.
        ok = SaveScreenPng(png);
        if (!ok)
            err << "noonlit-sample: cannot write " << png.string() << "\n";
        Today::StopShell();
    }
    StopDevice();
    if (!ok)
        return false;
    out << png.string() << "\n";
    out << "The Today screen of the sample device in " << folder.string() << ".\n";
    // A missing item still counts as success, since the screen itself was rendered and saved.
    if (!drawn) {
        out << "The Noonlit item is not on the screen (see the device's log/today.log).\n";
        return true;
    }
    out << "The Noonlit item shows:\n";
    TellWhatItShows(*drawn, out);
    return true;
}
