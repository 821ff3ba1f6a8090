// device/ui/answer_queue.cpp: the answer tables in store.db.
#include "device/ui/answer_queue.h"

#include "device/base/codepage.h"
#include "device/base/store.h"
#include "device/base/wstring.h"

namespace {

// Keeps each queue as a table of store.db, made on first use, with one integer answer per row.
// Push adds a row, Take reads and deletes the one with the lowest id, and Clear empties the table,
// each inside a transaction. AUTOINCREMENT does not reuse ids, so id order is the order of
// queueing. Table and column names are joined into the SQL because SQLite can bind only values.
// LogField is separate and only escapes text.
Store* QueueStore(const char* table, const char* column)
{
    Store* store = Store::Get();
    if (!store)
        return nullptr;
    std::string schema = std::string("CREATE TABLE IF NOT EXISTS ") + table +
                         " (id INTEGER PRIMARY KEY AUTOINCREMENT, " + column + " INTEGER NOT NULL)";
    return store->EnsureSchema(table, schema.c_str()) ? store : nullptr;
}

} // namespace

bool AnswerQueue::Push(int64_t answer) const
{
    Store* store = QueueStore(m_table, m_column);
    if (!store)
        return false;
    Transaction transaction(*store);
    std::string sql = std::string("INSERT INTO ") + m_table + " (" + m_column + ") VALUES (?)";
    Statement insert(*store, sql.c_str());
    insert.Bind(1, answer);
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

std::optional<int64_t> AnswerQueue::Take() const
{
    Store* store = QueueStore(m_table, m_column);
    if (!store)
        return std::nullopt;
    Transaction transaction(*store);
    if (!transaction.Ok())
        return std::nullopt;
    int64_t id = 0;
    int64_t answer = 0;
    {
        // The inner block ends the SELECT statement before the row is deleted.
        std::string sql = std::string("SELECT id, ") + m_column + " FROM " + m_table + " ORDER BY id LIMIT 1";
        Statement select(*store, sql.c_str());
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        id = select.Int(0);
        answer = select.Int(1);
    }
    std::string sql = std::string("DELETE FROM ") + m_table + " WHERE id = ?";
    Statement remove(*store, sql.c_str());
    remove.Bind(1, id);
    // The answer is handed out only once its removal is committed; otherwise it could be given
    // again to a later caller.
    if (!remove.Run() || !transaction.Commit())
        return std::nullopt;
    return answer;
}

bool AnswerQueue::Clear() const
{
    Store* store = QueueStore(m_table, m_column);
    if (!store)
        return false;
    Transaction transaction(*store);
    std::string sql = std::string("DELETE FROM ") + m_table;
    Statement remove(*store, sql.c_str());
    return transaction.Ok() && remove.Run() && transaction.Commit();
}

// Null gives an empty string. Working on UTF-8 bytes is sound, as the four escaped characters
// never occur inside a multi-byte sequence.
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
