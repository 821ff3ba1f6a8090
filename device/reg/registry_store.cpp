// device/reg/registry_store.cpp: keys and values as rows of store.db.
#include "device/reg/registry_store.h"

#include "device/base/codepage.h"
#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"

namespace registry {
namespace {

// Keeps the registry as a tree of reg_key rows with reg_value rows hanging from them, and
// addresses keys by row id. Each operation gets the store through RegistryStore, which sets up the
// schema first, and then runs its statements; changes go through a Transaction and count only
// after Commit. Lookups compare the folded column, while name keeps the spelling first written.
// AUTOINCREMENT never hands out an id again, so an id held for a deleted key cannot come to mean a
// newer one. The cascades remove subkeys and values with their key, which SQLite does only with
// foreign keys enforced.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_key (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "parent INTEGER REFERENCES reg_key(id) ON DELETE CASCADE, name TEXT NOT NULL, folded TEXT NOT NULL, "
    "UNIQUE (parent, folded));"
    "CREATE TABLE IF NOT EXISTS reg_value (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "key INTEGER NOT NULL REFERENCES reg_key(id) ON DELETE CASCADE, name TEXT NOT NULL, "
    "folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE (key, folded));"
    "INSERT OR IGNORE INTO reg_key (id, parent, name, folded) VALUES "
    "(1, NULL, 'HKEY_CLASSES_ROOT', ''), (2, NULL, 'HKEY_CURRENT_USER', ''), "
    "(3, NULL, 'HKEY_LOCAL_MACHINE', '')";

// Yields a row only when the last root is present. The inner SELECT never matches anything; it is
// there because the statement cannot be prepared unless reg_value exists.
constexpr const char* kSchemaReady =
    "SELECT 1 FROM reg_key WHERE id = 3 AND NOT EXISTS (SELECT 1 FROM reg_value WHERE 0)";

// Applies to each component of a path, not to the path as a whole; value names have their own
// limit in WriteValue.
constexpr size_t kMaxNameUnits = 255;

// Null when the store is unavailable or its schema cannot be set up. Callers turn that into
// Store::FailureError, passing ERROR_CANTREAD for reads and ERROR_CANTWRITE for changes.
Store* RegistryStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("registry", kSchema, kSchemaReady))
        return nullptr;
    return store;
}

// The form that the UNIQUE constraints and lookups compare. Writing and searching must fold in the
// same way: if FoldCase changed, rows already stored could no longer be found.
std::string Folded(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = FoldCase(c);
    return WideToUtf8(folded);
}

// The non-empty components of a backslash-separated key path; false when one is too long.
bool SplitPath(std::u16string_view path, std::vector<std::u16string>& parts)
{
    size_t start = 0;
    // The <= lets the last component, and an empty path, take a final pass. "A\B" has 3 units: A
    // is taken at 0 to 1, B at 2 to 3, and start becomes 4, which ends the loop. Leading, trailing
    // and doubled backslashes give empty pieces, which are skipped.
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end - start > kMaxNameUnits)
            return false;
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Looks one level down only; OpenKey and CreateKey walk a path by calling it once for each
// component.
std::optional<int64_t> ChildKey(Store& store, int64_t parent, const std::u16string& name)
{
    Statement select(store, "SELECT id FROM reg_key WHERE parent = ? AND folded = ?");
    select.Bind(1, parent).Bind(2, Folded(name));
    if (select.Step() != Statement::Result::Row)
        return std::nullopt;
    return select.Int(0);
}

bool Exists(Store& store, int64_t key)
{
    Statement select(store, "SELECT 1 FROM reg_key WHERE id = ?");
    select.Bind(1, key);
    return select.Step() == Statement::Result::Row;
}

} // namespace

LONG KeyExists(int64_t key)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    return Exists(*store, key) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG OpenKey(int64_t parent, std::u16string_view path, int64_t& key)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    std::vector<std::u16string> parts;
    if (!SplitPath(path, parts))
        return ERROR_INVALID_PARAMETER;
    // Needed even though the walk would find nothing under a deleted parent: an empty path makes
    // no lookup at all and would otherwise succeed. It also keeps ERROR_KEY_DELETED distinct from
    // ERROR_FILE_NOT_FOUND.
    if (!Exists(*store, parent))
        return ERROR_KEY_DELETED;
    int64_t current = parent;
    for (const std::u16string& part : parts) {
        std::optional<int64_t> child = ChildKey(*store, current, part);
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        current = *child;
    }
    key = current;
    return ERROR_SUCCESS;
}

LONG CreateKey(int64_t parent, std::u16string_view path, int64_t& key, bool& created)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTWRITE);
    std::vector<std::u16string> parts;
    if (!SplitPath(path, parts))
        return ERROR_INVALID_PARAMETER;
    // One transaction covers the whole path, so a failure halfway does not commit the upper keys
    // alone.
    Transaction transaction(*store);
    if (!transaction.Ok())
        return Store::FailureError(ERROR_CANTWRITE);
    if (!Exists(*store, parent))
        return ERROR_KEY_DELETED;
    created = false;
    int64_t current = parent;
    for (const std::u16string& part : parts) {
        // Existing components are only stepped through. For A\B\C with A present, B and C are
        // inserted, and created ends up true.
        if (std::optional<int64_t> child = ChildKey(*store, current, part)) {
            current = *child;
            continue;
        }
        Statement insert(*store, "INSERT INTO reg_key (parent, name, folded) VALUES (?, ?, ?)");
        insert.Bind(1, current).Bind(2, WideToUtf8(part)).Bind(3, Folded(part));
        if (!insert.Run())
            return Store::FailureError(ERROR_CANTWRITE);
        // The new row is the parent of the next component, so its id must be read before another
        // insert runs.
        current = store->LastInsertRowid();
        created = true;
    }
    if (!transaction.Commit())
        return Store::FailureError(ERROR_CANTWRITE);
    key = current;
    return ERROR_SUCCESS;
}

LONG DeleteKey(int64_t key)
{
    // The roots' ids are fixed and every path starts from them, so their rows must stay.
    if (key == kClassesRoot || key == kCurrentUser || key == kLocalMachine)
        return ERROR_ACCESS_DENIED;
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTWRITE);
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM reg_key WHERE id = ?");
    remove.Bind(1, key);
    // The delete runs only if the transaction opened, because || stops at the first failure.
    if (!transaction.Ok() || !remove.Run())
        return Store::FailureError(ERROR_CANTWRITE);
    // SQLite's change count leaves out rows removed by a cascade, so 0 means that the key's own
    // row was already gone.
    if (store->Changes() == 0)
        return ERROR_KEY_DELETED;
    return transaction.Commit() ? ERROR_SUCCESS : Store::FailureError(ERROR_CANTWRITE);
}

LONG ReadValue(int64_t key, std::u16string_view name, Value& value)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    Statement select(*store, "SELECT name, type, data FROM reg_value WHERE key = ? AND folded = ?");
    select.Bind(1, key).Bind(2, Folded(name));
    // The key is checked only after a miss, which spares the usual successful read a second query.
    if (select.Step() != Statement::Result::Row)
        return Exists(*store, key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    value.name = Utf8ToWide(select.Text(0));
    value.type = static_cast<DWORD>(select.Int(1));
    value.data = select.Blob(2);
    return ERROR_SUCCESS;
}

LONG WriteValue(int64_t key, std::u16string_view name, DWORD type, const uint8_t* data, size_t size)
{
    if (name.size() > 16383)
        return ERROR_INVALID_PARAMETER;
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTWRITE);
    Transaction transaction(*store);
    if (!transaction.Ok())
        return Store::FailureError(ERROR_CANTWRITE);
    // Checked before the insert so that a deleted key gives ERROR_KEY_DELETED and not the general
    // write error a foreign key violation would lead to.
    if (!Exists(*store, key))
        return ERROR_KEY_DELETED;
    // A value written again keeps its first spelling and its place in the enumeration.
    Statement upsert(*store, "INSERT INTO reg_value (key, name, folded, type, data) VALUES (?, ?, ?, ?, ?) "
                             "ON CONFLICT (key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    upsert.Bind(1, key).Bind(2, WideToUtf8(name)).Bind(3, Folded(name)).Bind(4, type);
    upsert.BindBlob(5, std::span<const uint8_t>(data, size));
    if (!upsert.Run() || !transaction.Commit())
        return Store::FailureError(ERROR_CANTWRITE);
    return ERROR_SUCCESS;
}

LONG DeleteValue(int64_t key, std::u16string_view name)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTWRITE);
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM reg_value WHERE key = ? AND folded = ?");
    remove.Bind(1, key).Bind(2, Folded(name));
    if (!transaction.Ok() || !remove.Run())
        return Store::FailureError(ERROR_CANTWRITE);
    // No row removed has two possible causes, a missing value or a missing key, and Exists decides
    // which to report.
    if (store->Changes() == 0)
        return Exists(*store, key) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    return transaction.Commit() ? ERROR_SUCCESS : Store::FailureError(ERROR_CANTWRITE);
}

LONG SubKeyAt(int64_t key, DWORD index, std::u16string& name)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    // The index is a position in the current order, not a fixed identity. Deleting subkey 0 moves
    // subkey 1 into its place, so a caller that deletes while counting upwards skips keys;
    // counting down or staying at 0 avoids that.
    Statement select(*store, "SELECT name FROM reg_key WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
    select.Bind(1, key).Bind(2, static_cast<int64_t>(index));
    if (select.Step() != Statement::Result::Row)
        return Exists(*store, key) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    name = Utf8ToWide(select.Text(0));
    return ERROR_SUCCESS;
}

LONG ValueAt(int64_t key, DWORD index, Value& value)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    // Ids grow with each new value, so ordering by id gives the order of first writing. WriteValue
    // relies on this when it updates a row in place: a delete and new insert would move the value
    // to the end.
    Statement select(*store, "SELECT name, type, data FROM reg_value WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    select.Bind(1, key).Bind(2, static_cast<int64_t>(index));
    if (select.Step() != Statement::Result::Row)
        return Exists(*store, key) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    value.name = Utf8ToWide(select.Text(0));
    value.type = static_cast<DWORD>(select.Int(1));
    value.data = select.Blob(2);
    return ERROR_SUCCESS;
}

// Appends to info, so the caller passes an empty one. It loads the names and the complete data of
// the values, although RegQueryInfoKeyW uses only their counts and lengths; the cost grows with
// the size of the key's data.
LONG ReadKeyInfo(int64_t key, KeyInfo& info)
{
    Store* store = RegistryStore();
    if (!store)
        return Store::FailureError(ERROR_CANTREAD);
    if (!Exists(*store, key))
        return ERROR_KEY_DELETED;
    Statement keys(*store, "SELECT name FROM reg_key WHERE parent = ? ORDER BY folded");
    keys.Bind(1, key);
    while (keys.Step() == Statement::Result::Row)
        info.subKeys.push_back(Utf8ToWide(keys.Text(0)));
    Statement values(*store, "SELECT name, type, data FROM reg_value WHERE key = ? ORDER BY id");
    values.Bind(1, key);
    while (values.Step() == Statement::Result::Row)
        info.values.push_back({Utf8ToWide(values.Text(0)), static_cast<DWORD>(values.Int(1)), values.Blob(2)});
    return ERROR_SUCCESS;
}

} // namespace registry
