// tools/noonlit-emu/commands/dialog.cpp: noonlit-emu dialog [--json]: the front dialog's tree.
#include <memory>
#include <ostream>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

void PrintNode(std::ostream& out, const nlohmann::json& node, int depth)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.value("class", "") << " " << node.value("id", 0)
        << " \"" << node.value("text", "") << "\" " << node.value("style", "");
    if (!node.value("enabled", true))
        out << " disabled";
    if (!node.value("visible", true))
        out << " hidden";
    if (node.contains("checked") && node["checked"].is_boolean())
        out << (node["checked"].get<bool>() ? " checked" : " unchecked");
    if (node.contains("selection"))
        out << " selection=" << node["selection"].dump();
    out << "\n";
    if (node.contains("items"))
        for (size_t i = 0; i < node["items"].size(); ++i) {
            const nlohmann::json& item = node["items"][i];
            out << std::string(static_cast<size_t>(depth) * 2 + 4, ' ') << i << ": "
                << (item.is_string() ? item.get<std::string>() : item.value("text", "")) << "\n";
        }
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"])
            PrintNode(out, child, depth + 1);
}

int ShowDialog(ToolCli::Run& run, bool json)
{
    std::string reply;
    int code = DriveFrontDialog(run, {{"op", "tree"}}, &reply);
    if (code != 0)
        return code;
    nlohmann::json tree = nlohmann::json::parse(reply, nullptr, false);
    if (tree.is_discarded()) {
        run.err << "the dialog's answer is not readable\n";
        return 1;
    }
    if (json)
        run.out << tree.dump(2) << "\n";
    else
        PrintNode(run.out, tree, 0);
    return 0;
}

} // namespace

void RegisterDialogCommand(Emu& emu)
{
    auto json = std::make_shared<bool>(false);
    CLI::App* command = emu.Command(
        "dialog",
        "Print the front dialog's tree: class, id, text, style, enabled, checked, selection and items of the dialog "
        "and every control and page under it.",
        [json](ToolCli::Run& run) { return ShowDialog(run, *json); });
    command->add_flag("--json", *json, "as JSON");
}
