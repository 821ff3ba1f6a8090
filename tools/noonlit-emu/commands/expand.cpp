// tools/noonlit-emu/commands/expand.cpp: noonlit-emu expand ID PATH [--close].
#include <memory>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Sends the front dialog a single "expand" request built from ExpandArgs, with the path handed
// over whole and not split here.
struct ExpandArgs {
    int id = 0;
    std::string path;
    bool close = false;
};

} // namespace

void RegisterExpandCommand(Emu& emu)
{
    auto args = std::make_shared<ExpandArgs>();
    CLI::App* command = emu.Command(
        "expand",
        "Open (or with --close close) the item at the path a/b/c of tree view ID of the front dialog, as a tap on "
        "its box does; the items on the way are opened first.",
        [args](ToolCli::Run& run) {
            // "open" is the opposite of the flag: without --close it is true, with it false. Both
            // directions use the same operation.
            return DriveFrontDialog(run, {{"op", "expand"}, {"id", args->id}, {"text", args->path}, {"open", !args->close}});
        });
    command->add_option("id", args->id, "the control id")->required()->check(CLI::Range(0, 0xFFFF));
    command->add_option("path", args->path, "the item's path of texts")->required();
    command->add_flag("--close", args->close, "close the item instead");
}
