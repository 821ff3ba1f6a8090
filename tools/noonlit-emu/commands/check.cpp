// tools/noonlit-emu/commands/check.cpp: noonlit-emu check ID on|off.
#include <memory>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Sends the front dialog a single "check" request built from CheckArgs, which the parser fills
// before the callback reads it.
struct CheckArgs {
    int id = 0;
    std::string state;
};

} // namespace

void RegisterCheckCommand(Emu& emu)
{
    auto args = std::make_shared<CheckArgs>();
    CLI::App* command = emu.Command(
        "check", "Tick (on) or clear (off) check box or radio button ID of the front dialog, as taps would.",
        [args](ToolCli::Run& run) {
            // Comparing with "on" is enough to get the boolean, because the parser accepts no
            // state but on and off.
            return DriveFrontDialog(run, {{"op", "check"}, {"id", args->id}, {"on", args->state == "on"}});
        });
    command->add_option("id", args->id, "the control id")->required()->check(CLI::Range(0, 0xFFFF));
    command->add_option("state", args->state, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
}
