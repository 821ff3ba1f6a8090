// device/ui/dialog_script.cpp: scripted presses and the dialog log.
#include "device/ui/dialog_script.h"

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/store.h"
#include "device/ui/dialog.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS dialog_press (id INTEGER PRIMARY KEY AUTOINCREMENT, button INTEGER NOT NULL)";

Store* PressStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("dialog_press", kSchema))
        return nullptr;
    return store;
}

} // namespace

namespace Dialogs {

std::optional<int> TakePress()
{
    Store* store = PressStore();
    if (!store)
        return std::nullopt;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return std::nullopt;
    int64_t id = 0;
    int button = 0;
    {
        Statement select(*store, "SELECT id, button FROM dialog_press ORDER BY id LIMIT 1");
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        id = select.Int(0);
        button = static_cast<int>(select.Int(1));
    }
    Statement remove(*store, "DELETE FROM dialog_press WHERE id = ?");
    remove.Bind(1, id);
    if (!remove.Run() || !transaction.Commit())
        return std::nullopt;
    return button;
}

void Log(const std::string& line)
{
    WriteDeviceLog("dialog", line);
}

std::string Field(LPCWSTR text)
{
    std::string utf8 = text ? WideToUtf8(std::u16string_view(text)) : std::string();
    std::string out;
    for (char c : utf8) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

} // namespace Dialogs

bool QueueDialogPress(int id)
{
    Store* store = PressStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement insert(*store, "INSERT INTO dialog_press (button) VALUES (?)");
    insert.Bind(1, id);
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

bool ClearDialogPresses()
{
    Store* store = PressStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM dialog_press");
    return transaction.Ok() && remove.Run() && transaction.Commit();
}
