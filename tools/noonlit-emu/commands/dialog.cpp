// tools/noonlit-emu/commands/dialog.cpp: noonlit-emu dialog [--json]: the front dialog's tree.
#include <memory>
#include <ostream>

#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Items by index; tree items with "[+]" (a closed item with an expand button) or "[-]" (an open
// one) and their open children below them; the rows an open drop-down list shows with "> ".
void PrintItems(std::ostream& out, const nlohmann::json& items, size_t indent, const nlohmann::json& dropped)
{
    // With no open list, top is -1 and rows is 0, a range that matches no index. With top 2 and
    // rows 3, items 2, 3 and 4 are marked.
    const int top = dropped.is_object() ? dropped.value("top", 0) : -1;
    const int rows = dropped.is_object() ? dropped.value("rows", 0) : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const nlohmann::json& item = items[i];
        const bool shown = static_cast<int>(i) >= top && static_cast<int>(i) < top + rows;
        out << std::string(indent, ' ') << (shown ? "> " : "") << i << ": ";
        // An item is either a bare string or an object with fields; asking a string for a field
        // below would throw, so it is finished here.
        if (item.is_string()) {
            out << item.get<std::string>() << "\n";
            continue;
        }
        out << item.value("text", "");
        if (item.value("button", false))
            out << (item.value("expanded", false) ? " [-]" : " [+]");
        out << "\n";
        // Numbering starts again from 0 on each level. The null passed for dropped keeps the
        // children unmarked, since the visible rows count items of the outer list.
        if (item.contains("items"))
            PrintItems(out, item["items"], indent + 4, nlohmann::json());
    }
}

// Writes one line for the node, then its items, then calls itself for the children one level
// deeper. At depth 1 the node is indented by 2 spaces and its items by 6. Absent fields take
// defaults, so a node is shown as disabled or hidden only when the reply says so.
void PrintNode(std::ostream& out, const nlohmann::json& node, int depth)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node.value("class", "") << " " << node.value("id", 0)
        << " \"" << node.value("text", "") << "\" " << node.value("style", "");
    if (!node.value("enabled", true))
        out << " disabled";
    if (!node.value("visible", true))
        out << " hidden";
    // A node whose "checked" is absent or not a boolean prints neither word.
    if (node.contains("checked") && node["checked"].is_boolean())
        out << (node["checked"].get<bool>() ? " checked" : " unchecked");
    // Printed as raw JSON, so the line works whatever type the selection has.
    if (node.contains("selection"))
        out << " selection=" << node["selection"].dump();
    if (node.contains("dropped"))
        out << " dropped";
    out << "\n";
    if (node.contains("items"))
        PrintItems(out, node["items"], static_cast<size_t>(depth) * 2 + 4, node.value("dropped", nlohmann::json()));
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"])
            PrintNode(out, child, depth + 1);
}

int ShowDialog(ToolCli::Run& run, bool json)
{
    std::string reply;
    // A failure code is handed on unchanged, and the reply is looked at only after success.
    int code = DriveFrontDialog(run, {{"op", "tree"}}, &reply);
    if (code != 0)
        return code;
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // is tested next, instead of ending the program.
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
        "and every control and page under it; tree items with [+] or [-] when they show an expand button, and the "
        "rows an open drop-down list shows marked with >.",
        [json](ToolCli::Run& run) { return ShowDialog(run, *json); });
    command->add_flag("--json", *json, "as JSON");
}
