// device/ui/answer_queue.cpp: the answer tables in store.db.
#include "device/ui/answer_queue.h"

#include "device/base/codepage.h"
#include "device/base/store.h"
#include "device/base/wstring.h"

namespace {

// Keeps first-in, first-out queues in database tables: a push appends a row, and a take reads the
// row with the lowest id and deletes it in the same transaction. Push, PushText, Take and TakeText
// only supply a lambda that binds or reads the answer column; PushWith and TakeWith run the SQL,
// and QueueStore creates the table when it is missing. The file dialog functions wrap one text
// queue in which NULL stands for a Cancel.
constexpr AnswerQueue kFileAnswers("filedialog_answer", "path", AnswerQueue::Kind::Text);

} // namespace

// Pushes, takes and clears all come through here, so a table need not exist beforehand. A Text
// column may hold NULL, which PushText relies on; an Integer column may not.
Store* AnswerQueue::QueueStore() const
{
    Store* store = Store::Get();
    if (!store)
        return nullptr;
    std::string schema = std::string("CREATE TABLE IF NOT EXISTS ") + m_table +
                         " (id INTEGER PRIMARY KEY AUTOINCREMENT, " + m_column +
                         (m_kind == Kind::Text ? " TEXT)" : " INTEGER NOT NULL)");
    return store->EnsureSchema(m_table, schema.c_str()) ? store : nullptr;
}

bool AnswerQueue::PushWith(const std::function<void(Statement&)>& bind) const
{
    Store* store = QueueStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    std::string sql = std::string("INSERT INTO ") + m_table + " (" + m_column + ") VALUES (?)";
    Statement insert(*store, sql.c_str());
    bind(insert);
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

// READ runs before the row is deleted, so a caller's variable may already be filled when the
// delete or the commit fails; callers must go by the result.
bool AnswerQueue::TakeWith(const std::function<void(const Statement&)>& read) const
{
    Store* store = QueueStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return false;
    int64_t id = 0;
    {
        std::string sql = std::string("SELECT id, ") + m_column + " FROM " + m_table + " ORDER BY id LIMIT 1";
        Statement select(*store, sql.c_str());
        if (select.Step() != Statement::Result::Row)
            return false;
        id = select.Int(0);
        read(select);
    }
    std::string sql = std::string("DELETE FROM ") + m_table + " WHERE id = ?";
    Statement remove(*store, sql.c_str());
    remove.Bind(1, id);
    return remove.Run() && transaction.Commit();
}

bool AnswerQueue::Push(int64_t answer) const
{
    return PushWith([answer](Statement& insert) { insert.Bind(1, answer); });
}

std::optional<int64_t> AnswerQueue::Take() const
{
    int64_t answer = 0;
    if (!TakeWith([&answer](const Statement& row) { answer = row.Int(1); }))
        return std::nullopt;
    return answer;
}

bool AnswerQueue::PushText(std::optional<std::string_view> answer) const
{
    return PushWith([answer](Statement& insert) {
        if (answer)
            insert.Bind(1, *answer);
        else
            insert.BindNull(1);
    });
}

// The outer nullopt means that nothing was taken, the inner one that the row taken held NULL.
std::optional<std::optional<std::string>> AnswerQueue::TakeText() const
{
    std::optional<std::string> answer;
    if (!TakeWith([&answer](const Statement& row) {
            if (!row.IsNull(1))
                answer = row.Text(1);
        }))
        return std::nullopt;
    return answer;
}

bool AnswerQueue::Clear() const
{
    Store* store = QueueStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    std::string sql = std::string("DELETE FROM ") + m_table;
    Statement remove(*store, sql.c_str());
    return transaction.Ok() && remove.Run() && transaction.Commit();
}

// An empty path is refused because TakeFileDialogAnswer reports a Cancel as an empty text.
bool QueueFileDialogAnswer(std::u16string_view path)
{
    return !path.empty() && kFileAnswers.PushText(WideToUtf8(path));
}

bool QueueFileDialogCancel()
{
    return kFileAnswers.PushText(std::nullopt);
}

std::optional<std::u16string> TakeFileDialogAnswer()
{
    std::optional<std::optional<std::string>> answer = kFileAnswers.TakeText();
    if (!answer)
        return std::nullopt;
    return *answer ? Utf8ToWide(**answer) : std::u16string();
}

bool ClearFileDialogAnswers()
{
    return kFileAnswers.Clear();
}

// Backslashes are doubled so that an escaped line break differs from a backslash and an n in the
// text. Going byte by byte cannot damage a character, as UTF-8 uses bytes below 0x80 only for
// ASCII. A null TEXT gives an empty field.
std::string LogField(LPCWSTR text)
{
    std::string utf8 = text ? WideToUtf8(std::u16string_view(text, wcslen(text))) : std::string();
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
