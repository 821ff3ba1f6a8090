// tools/noonlit-emu/commands/snapshot.cpp: noonlit-emu snapshot FILE.png [--scale N | --full].
#include <memory>
#include <ostream>

#include "device/ipc/shared_surfaces.h"
#include "device/today/today_shell.h"
#include "tools/noonlit-emu/emu_command.h"

namespace {

// Writes a picture of the device to a PNG file and prints the file's name. The options fill a
// shared SnapshotArgs, which Snapshot reads when the command runs. Snapshot needs a running
// screen; it then either copies the item area PNG that the Today screen draws on request, or
// composes the screen itself and enlarges it when the scale is not 1.
struct SnapshotArgs {
    std::string file;
    int scale = 1;
    bool full = false;                     // the Today screen's whole item area
};

// SCREEN enlarged SCALE times, each pixel a SCALE x SCALE block.
Surface Enlarged(const Surface& screen, int scale)
{
    Surface big(screen.Width() * scale, screen.Height() * scale);
    // Integer division maps each block back to its source pixel: at scale 3, x 0 to 2 read column
    // 0 and x 3 reads column 1. The bounds are multiples of the source size, so the division never
    // leaves it.
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x)
            big.Set(x, y, screen.Get(x / scale, y / scale));
    return big;
}

int Snapshot(ToolCli::Run& run, const SnapshotArgs& args)
{
    if (!ScreenRunning(run))
        return 1;
    if (args.full) {
        std::error_code ec;
        if (!Today::RequestItemAreaPng()) {
            run.err << "the Today screen cannot draw its items\n";
            return 1;
        }
        // With ec passed in, a failed copy is reported below instead of thrown.
        std::filesystem::copy_file(Today::ItemAreaPngPath(), args.file,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            run.err << "cannot write " << args.file << "\n";
            return 1;
        }
        run.out << args.file << "\n";
        return 0;
    }
    Surface screen = ComposeDeviceScreen();
    if (!SavePng(args.scale == 1 ? screen : Enlarged(screen, args.scale), args.file)) {
        run.err << "cannot write " << args.file << "\n";
        return 1;
    }
    run.out << args.file << "\n";
    return 0;
}

} // namespace

void RegisterSnapshotCommand(Emu& emu)
{
    // The action's copy of this pointer keeps the options' targets alive after this function
    // returns.
    auto args = std::make_shared<SnapshotArgs>();
    CLI::App* command = emu.Command(
        "snapshot", "Save the 240 x 320 screen as a PNG: the windows of every program of the device, in z-order.",
        [args](ToolCli::Run& run) { return Snapshot(run, *args); });
    command->add_option("file", args->file, "the PNG file to write")->required()->type_name("FILE.png");
    command->add_option("--scale", args->scale, "enlarge N times, nearest neighbour")->check(CLI::Range(1, 4))
        ->type_name("N");
    command->add_flag("--full", args->full, "the Today screen's whole item area, as tall as its items, unclipped")
        ->excludes("--scale");
}
