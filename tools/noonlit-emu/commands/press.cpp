// tools/noonlit-emu/commands/press.cpp: noonlit-emu press ID.
#include <memory>
#include <optional>
#include <ostream>

#include "device/base/device_log.h"
#include "device/ui/dialog.h"
#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

int Press(ToolCli::Run& run, int id)
{
    // An open dialog takes the press at once, on any of its pages, and answers when it has
    // handled it; with none open the press waits in the queue for the next dialog.
    if (std::optional<FrontDialog> dialog = FindFrontDialog())
        return DriveDialogFromTool(run, *dialog, {{"op", "press"}, {"id", id}});
    if (!ScreenRunning(run))
        return 1;
    size_t skip = ReadDeviceLog("dialog").size();
    if (!QueueDialogPress(id)) {
        run.err << "the press cannot be queued\n";
        return 1;
    }
    std::string wanted = "press " + std::to_string(id) + " on ";
    bool taken = WaitFor([&] {
        std::string log = ReadDeviceLog("dialog");
        return log.size() > skip && log.find(wanted, skip) != std::string::npos;
    }, 2000);
    run.out << (taken ? "pressed " : "queued for the next dialog: ") << id << "\n";
    return 0;
}

} // namespace

void RegisterPressCommand(Emu& emu)
{
    auto id = std::make_shared<int>(0);
    CLI::App* command = emu.Command(
        "press",
        "Press button ID (1 OK, 2 Cancel, or a control id) on the front dialog or any page of it, and wait until "
        "it has been handled; with none open, the next dialog that opens takes it.",
        [id](ToolCli::Run& run) { return Press(run, *id); });
    command->add_option("id", *id, "0 to 65535")->required()->check(CLI::Range(0, 0xFFFF));
}
