// tools/noonlit-emu/commands/stop.cpp: noonlit-emu stop.
#include <ostream>

#include "device/ipc/window_directory.h"
#include "device/win/window_api.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

// Posts WM_CLOSE to the top-level windows listed at that moment, then waits up to 10 seconds for
// the list to become empty.
int Stop(ToolCli::Run& run)
{
    for (const Ipc::DirectoryWindow& w : Ipc::TopLevelWindowsFrontFirst())
        PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    // Each poll reads the list afresh, so a window opened after the posts must go too.
    if (!WaitFor([] { return Ipc::TopLevelWindowsFrontFirst().empty(); }, 10000)) {
        run.err << "some programs did not close their windows\n";
        return 1;
    }
    run.out << "stopped\n";
    return 0;
}

} // namespace

void RegisterStopCommand(Emu& emu)
{
    emu.Command("stop", "Close the top-level windows of every program and wait for them to go.", Stop);
}
