// tools/noonlit-emu/commands/tap.cpp: noonlit-emu tap X Y.
#include <memory>
#include <optional>
#include <ostream>

#include "device/base/codepage.h"
#include "device/ipc/window_directory.h"
#include "device/win/window_api.h"
#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Taps one point of the screen in one of two ways. With a dialog open, the dialog's program
// performs the tap and Tap waits for its answer. Otherwise Tap finds the window under the point
// itself and posts the stylus messages to it without waiting.
struct TapArgs {
    int x = 0;
    int y = 0;
};

int Tap(ToolCli::Run& run, const TapArgs& args)
{
    // With a dialog open, its program taps (its windows and the shell's bars around it are in
    // front) and the command waits until the tap has been handled.
    if (std::optional<FrontDialog> dialog = FindFrontDialog())
        return DriveDialogFromTool(run, *dialog, {{"op", "tap"}, {"x", args.x}, {"y", args.y}});
    if (!ScreenRunning(run))
        return 1;
    // A point with no window is a normal result: it is printed and the exit code stays 0.
    std::optional<Ipc::DirectoryWindow> hit = Ipc::DeviceWindowFromPoint(POINT {args.x, args.y});
    if (!hit) {
        run.out << "nothing at " << args.x << "," << args.y << "\n";
        return 0;
    }
    // The message carries window coordinates: a tap at 100,50 on a window whose corner is at 20,30
    // becomes 80,20.
    int x = args.x - hit->rect.left, y = args.y - hit->rect.top;
    LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    // Posting only queues the messages, so "tapped" below means queued, not yet handled.
    bool down = PostMessageW(hit->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    bool up = PostMessageW(hit->hwnd, WM_LBUTTONUP, 0, at);
    if (!down || !up) {
        run.err << "the window at " << args.x << "," << args.y << " went away\n";
        return 1;
    }
    run.out << "tapped " << WideToUtf8(hit->info.cls) << " at " << x << "," << y << "\n";
    return 0;
}

} // namespace

void RegisterTapCommand(Emu& emu)
{
    auto args = std::make_shared<TapArgs>();
    CLI::App* command = emu.Command("tap", "Tap the screen: stylus down and up on the deepest visible window at X, Y.",
                                    [args](ToolCli::Run& run) { return Tap(run, *args); });
    command->add_option("x", args->x, "0 to 239")->required()->check(CLI::Range(0, 239));
    command->add_option("y", args->y, "0 to 319")->required()->check(CLI::Range(0, 319));
}
