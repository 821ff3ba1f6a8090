// tools/noonlit-emu/commands/tab.cpp: noonlit-emu tab INDEX.
#include <memory>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

// Turns the tab command into a "tab" request for the front dialog, whose outcome becomes the exit
// code.
void RegisterTabCommand(Emu& emu)
{
    // Shared, because the parser writes it after this function has returned.
    auto index = std::make_shared<int>(0);
    CLI::App* command = emu.Command(
        "tab", "Choose tab INDEX (from 0) of the front dialog's tab control, as a tap on the tab would.",
        [index](ToolCli::Run& run) { return DriveFrontDialog(run, {{"op", "tab"}, {"index", *index}}); });
    command->add_option("index", *index, "the tab, from 0")->required()->check(CLI::NonNegativeNumber);
}
