// tools/noonlit-emu/commands/select.cpp: noonlit-emu select ID INDEX|TEXT.
#include <memory>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Sends the front dialog a single "select" request that names the item either by index or by text,
// depending on how the argument looks and on --text.
struct SelectArgs {
    int id = 0;
    std::string item;
    bool text = false;
};

// At most 8 digits count as an index, so the largest is 99999999, which fits an int and keeps stoi
// from throwing. An empty word, "-1" and longer numbers are taken as texts.
bool IsIndex(const std::string& item)
{
    return !item.empty() && item.size() < 9 && item.find_first_not_of("0123456789") == std::string::npos;
}

int Select(ToolCli::Run& run, const SelectArgs& args)
{
    nlohmann::json request {{"op", "select"}, {"id", args.id}};
    // "12" is sent as index 12, but with --text as the text "12"; the request carries one of the
    // two fields, not both.
    if (IsIndex(args.item) && !args.text)
        request["index"] = std::stoi(args.item);
    else
        request["text"] = args.item;
    return DriveFrontDialog(run, request);
}

} // namespace

void RegisterSelectCommand(Emu& emu)
{
    auto args = std::make_shared<SelectArgs>();
    CLI::App* command = emu.Command(
        "select",
        "Select an item of combo box, list box, list view or tree view ID of the front dialog: by index (from 0) or "
        "by its text; in a tree view by the path of item texts a/b/c, opening the folders on the way.",
        [args](ToolCli::Run& run) { return Select(run, *args); });
    command->add_option("id", args->id, "the control id")->required()->check(CLI::Range(0, 0xFFFF));
    command->add_option("item", args->item, "an index, a text or a tree path")->required();
    command->add_flag("--text", args->text, "take ITEM as a text even when it is a number");
}
