// tools/noonlit-emu/commands/device_tool.cpp: clock, log and ps, as noonlit-device does them.
#include <memory>

#include "tools/noonlit-emu/emu_command.h"

void RegisterDeviceToolCommand(Emu& emu)
{
    for (const char* name : {"clock", "log", "ps"}) {
        auto command = std::make_shared<CLI::App*>(nullptr);
        std::string word = name;
        *command = emu.Command(
            word, "The device's " + word + ", as noonlit-device " + word + " (its --help tells more).",
            [command, word](ToolCli::Run& run) { return ForwardToDeviceTool(run, word, (*command)->remaining()); });
        // Every argument, --help included, is noonlit-device's.
        (*command)->prefix_command()->fallthrough(false)->set_help_flag();
    }
}
