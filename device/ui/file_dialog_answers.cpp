// device/ui/file_dialog_answers.cpp: the file dialog answers in store.db.
#include "device/ui/file_dialog_answers.h"

#include "device/base/codepage.h"
#include "device/base/store.h"
#include "device/ui/file_dialogs.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS filedialog_answer (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL)";

Store* AnswerStore()
{
    Store* store = Store::Get();
    return store && store->EnsureSchema("filedialog_answer", kSchema) ? store : nullptr;
}

bool Push(const std::u16string& path)
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement insert(*store, "INSERT INTO filedialog_answer (path) VALUES (?)");
    insert.Bind(1, WideToUtf8(path));
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

} // namespace

namespace FileDialogs {

std::optional<std::u16string> TakeAnswer()
{
    Store* store = AnswerStore();
    if (!store)
        return std::nullopt;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return std::nullopt;
    int64_t id = 0;
    std::string path;
    {
        Statement select(*store, "SELECT id, path FROM filedialog_answer ORDER BY id LIMIT 1");
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        id = select.Int(0);
        path = select.Text(1);
    }
    Statement remove(*store, "DELETE FROM filedialog_answer WHERE id = ?");
    remove.Bind(1, id);
    if (!remove.Run() || !transaction.Commit())
        return std::nullopt;
    return Utf8ToWide(path);
}

} // namespace FileDialogs

bool QueueFileDialogAnswer(const std::u16string& path)
{
    return !path.empty() && Push(path);
}

bool QueueFileDialogCancel()
{
    return Push(u"");
}

bool ClearFileDialogAnswers()
{
    Store* store = AnswerStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM filedialog_answer");
    return transaction.Ok() && remove.Run() && transaction.Commit();
}
