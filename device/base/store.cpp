// device/base/store.cpp: opening, checking and recreating store.db; statements; transactions.
#include "device/base/store.h"

#include <algorithm>
#include <system_error>

#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"

namespace {

// Opens the store.db connection on first use and runs SQL on it through borrowed prepared
// statements and transactions. Get checks the file and, after a failed open, moves it aside and
// tries once more. A Statement borrows from the Store's idle cache and returns what it took when
// it ends. Get, Close, Exec, EnsureSchema, Statement and Transaction share one recursive mutex, so
// a thread inside a Transaction can still run Statements. Both classes keep a reference to the
// Store, so they must end before Close deletes it.
Store* s_store = nullptr;           // guarded by Store::Lock()
bool s_hookAdded = false;           // guarded by Store::Lock()

sqlite3* OpenChecked(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so threads are kept apart by
    // Store::Lock() alone.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when the open fails, and it must be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    bool healthy = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (healthy) {
        sqlite3_stmt* stmt = nullptr;
        // The chain stops at the first failure, so the column is read only when a row exists. A
        // sound database gives one row, "ok"; otherwise the rows describe problems.
        healthy = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
                  sqlite3_step(stmt) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
    }
    if (!healthy) {
        sqlite3_close(db);
        return nullptr;
    }
    // Both settings belong to the connection, not the file, so they are made at every open.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    return db;
}

void MoveAside(const std::filesystem::path& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        // Takes the first free number: if .corrupt-1 exists, the file becomes .corrupt-2. If all
        // 999 are taken, nothing is moved.
        aside += ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec))
            continue;
        std::filesystem::rename(path, aside, ec);
        // These side files belong to the old database; a new store.db must not start beside them.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = path;
            side += suffix;
            std::filesystem::remove(side, ec);
        }
        WriteDeviceLog("device", "store.db could not be read; moved aside to " + aside.string() +
                                     " and a new store was made");
        return;
    }
}

} // namespace

std::recursive_mutex& Store::Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

Store* Store::Get()
{
    // Held across the check and the open, so two threads cannot each create a connection.
    std::scoped_lock lock(Lock());
    if (s_store)
        return s_store;
    std::filesystem::path path = DeviceFolder() / "store.db";
    sqlite3* db = OpenChecked(path);
    if (!db) {
        MoveAside(path);
        db = OpenChecked(path);
    }
    // s_store stays null here, so the next call tries to open again.
    if (!db)
        return nullptr;
    s_store = new Store(db);
    // The flag outlives Close, so reopening the store does not add a second hook.
    if (!s_hookAdded) {
        s_hookAdded = true;
        AddDeviceStopHook([] { Store::Close(); });
    }
    return s_store;
}

void Store::Close()
{
    std::scoped_lock lock(Lock());
    delete s_store;
    s_store = nullptr;
}

Store::~Store()
{
    // Statements go before the connection: sqlite3_close_v2 puts off the real close while any
    // remain.
    for (auto& [sql, stmt] : m_idle)
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt* Store::TakeStatement(const char* sql)
{
    auto idle = m_idle.find(sql);
    if (idle != m_idle.end()) {
        sqlite3_stmt* stmt = idle->second;
        // Removed while in use, so two live Statements with the same SQL get separate sqlite3_stmt
        // objects.
        m_idle.erase(idle);
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void Store::GiveBack(sqlite3_stmt* stmt)
{
    if (!stmt)
        return;
    // The reset ends a query left halfway, such as a SELECT read for one row only. It keeps
    // bindings, hence the separate clear.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_idle.size() >= kIdleStatements) {
        sqlite3_finalize(stmt);
        return;
    }
    m_idle.emplace(sqlite3_sql(stmt), stmt);
}

bool Store::EnsureSchema(std::string_view area, const char* sql)
{
    std::scoped_lock lock(Lock());
    if (std::find(m_schemas.begin(), m_schemas.end(), area) != m_schemas.end())
        return true;
    if (!Exec(sql))
        return false;
    // Recorded only after success, so a failed area is tried again on the next call.
    m_schemas.emplace_back(area);
    return true;
}

bool Store::Exec(const char* sql)
{
    std::scoped_lock lock(Lock());
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t Store::LastInsertRowid() const
{
    // Describes the connection's latest insert and takes no lock, so call it while the inserting
    // Statement or its Transaction still holds Store::Lock().
    return sqlite3_last_insert_rowid(m_db);
}

int Store::Changes() const
{
    return sqlite3_changes(m_db);
}

bool Store::TakeFault()
{
    if (m_faultCountdown <= 0)
        return false;
    // Armed with 2, the first call goes to 1 and returns false, the second reaches 0 and returns
    // true, and later calls stop at the check above.
    return --m_faultCountdown == 0;
}

Statement::Statement(Store& store, const char* sql)
    : m_lock(Store::Lock()), m_store(store), m_stmt(store.TakeStatement(sql))
{
}

Statement::~Statement()
{
    // m_lock is released only after this body, so the cache is changed under the lock.
    m_store.GiveBack(m_stmt);
}

Statement& Statement::Bind(int index, int64_t value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end before Step.
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindBlob(int index, std::span<const uint8_t> bytes)
{
    // An empty span may have a null pointer, which SQLite would bind as NULL; a non-null one keeps
    // it a zero-length blob.
    if (m_stmt)
        sqlite3_bind_blob(m_stmt, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                          static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
    return *this;
}

Statement::Result Statement::Step()
{
    if (!m_stmt)
        return Result::Error;
    // Read-only statements are tested first and do not use up the countdown. A failed write step
    // is not run at all.
    if (!sqlite3_stmt_readonly(m_stmt) && m_store.TakeFault())
        return Result::Error;
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW: return Result::Row;
    case SQLITE_DONE: return Result::Done;
    default: return Result::Error;
    }
}

bool Statement::Run()
{
    for (;;) {
        Result r = Step();
        if (r == Result::Done)
            return true;
        if (r == Result::Error)
            return false;
    }
}

void Statement::Reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // Every parameter must be bound again before the next use.
        sqlite3_clear_bindings(m_stmt);
    }
}

bool Statement::IsNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int64_t Statement::Int(int column) const
{
    // SQL NULL also reads as 0; IsNull tells them apart.
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

std::string Statement::Text(int column) const
{
    if (!m_stmt)
        return {};
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    // Asked after the text call, which may convert the value, so the size matches the UTF-8 bytes
    // and embedded zeros survive.
    int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

std::vector<uint8_t> Statement::Blob(int column) const
{
    if (!m_stmt)
        return {};
    const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

Transaction::Transaction(Store& store) : m_lock(Store::Lock()), m_store(store)
{
    // Autocommit is off exactly while a transaction is open on the connection.
    if (!sqlite3_get_autocommit(store.Db())) {
        m_outer = false;
        m_ok = true;   // joins the transaction already open on this connection
        return;
    }
    m_outer = true;
    m_ok = sqlite3_exec(store.Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::~Transaction()
{
    // A joined transaction does nothing here; its writes stand or fall with the outer one.
    if (m_outer && m_ok && !m_done)
        sqlite3_exec(m_store.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit()
{
    if (!m_ok || m_done)
        return false;
    // Set before COMMIT because either outcome ends the transaction below, leaving the destructor
    // nothing to roll back.
    m_done = true;
    if (!m_outer)
        return true;
    if (sqlite3_exec(m_store.Db(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    // A failed COMMIT can leave the transaction open, and the next Transaction would then join it
    // instead of beginning its own.
    sqlite3_exec(m_store.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}
