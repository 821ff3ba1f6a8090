// tools/noonlit-emu/commands/type.cpp: noonlit-emu type ID TEXT.
#include <memory>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Turns the type command into a "type" request with the control id and the new text, which
// DriveFrontDialog sends to the front dialog.
struct TypeArgs {
    int id = 0;
    std::string text;
};

} // namespace

void RegisterTypeCommand(Emu& emu)
{
    auto args = std::make_shared<TypeArgs>();
    CLI::App* command = emu.Command(
        "type", "Put the focus on edit box ID of the front dialog and replace its text with TEXT (UTF-8).",
        [args](ToolCli::Run& run) { return DriveFrontDialog(run, {{"op", "type"}, {"id", args->id}, {"text", args->text}}); });
    // The parser refuses an id outside 0 to 65535, so no request is sent for it.
    command->add_option("id", args->id, "the control id")->required()->check(CLI::Range(0, 0xFFFF));
    command->add_option("text", args->text, "the new text")->required();
}
