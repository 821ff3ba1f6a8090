// device/base/store.cpp: opening, checking and recreating store.db; statements; transactions.
#include "device/base/store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/mapped_record.h"
#include "device/base/store_users.h"
#include "device/base/winerror.h"

namespace {

// Opens the store.db connection on first use and runs SQL on it through borrowed prepared
// statements and transactions. Get checks the file and, after a failed open, moves it aside and
// tries once more. A Statement borrows from the Store's idle cache and returns what it took when
// it ends. Get, Close, Exec, EnsureSchema, Statement and Transaction share one recursive mutex, so
// a thread inside a Transaction can still run Statements. Both classes keep a reference to the
// Store, so they must end before Close deletes it.
Store* s_store = nullptr;           // guarded by Store::Lock()
bool s_hookAdded = false;           // guarded by Store::Lock()

// run/commits layout (host byte order, one record):
//   offset size meaning
//   0      4    magic 'NLCM'
//   4      4    reserved
//   8      8    commits of every process of the device, bumped after each
struct CommitRecord {
    static constexpr const char* kFile = "commits";
    static constexpr uint32_t kMagic = 0x4D434C4E;   // 'NLCM'

    uint32_t magic;
    uint32_t reserved;
    std::atomic<uint64_t> commits;
};

std::atomic<uint64_t> s_localWrites {0};

CommitRecord* Commits()
{
    return SharedRecord<CommitRecord>();
}

// After a commit of this process; also counts it as a local write.
void CountCommit()
{
    s_localWrites.fetch_add(1, std::memory_order_release);
    if (CommitRecord* record = Commits())
        record->commits.fetch_add(1, std::memory_order_release);
}

thread_local int t_failureCode = SQLITE_OK;   // the last failed call's extended result code
thread_local int t_failureErrno = 0;          // and the host error behind it

// The log is checkpointed into store.db once it holds kWalCheckpointPages (as SQLite's own
// autocheckpoint would); a checkpoint cannot finish while readers still use older frames, so
// under many busy processes the log would grow without end. A writer that finds it past
// kWalTruncatePages stops the other writers while the readers move on, so the whole log is
// checkpointed and the next writer starts it again from the beginning (restarting checkpoint);
// a log reset keeps at most kWalSizeLimit bytes of its file.
constexpr int kBusyTimeoutMs = 10000;   // how long a statement waits for another process's lock
constexpr int kWalCheckpointPages = 1000;
constexpr int kWalTruncateWaitMs = 200;
constexpr int kWalLongWaitMs = 2000;   // well inside the other writers' kBusyTimeoutMs
constexpr int kWalTruncatePages = 2048;
constexpr const char* kWalSizeLimit = "PRAGMA journal_size_limit=8388608";

int CheckpointAfterCommit(void*, sqlite3* db, const char* name, int pages)
{
    if (pages >= 2 * kWalTruncatePages) {
        // Once the log has doubled, every writer waits here, between its transactions, until the
        // log restarts. A checkpoint that another writer runs refuses this one at once, without
        // the busy wait: writers that went on would keep the log growing and keep taking the
        // write lock the running checkpoint waits for.
        sqlite3_busy_timeout(db, kWalLongWaitMs);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWalLongWaitMs);
        while (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_BUSY &&
               std::chrono::steady_clock::now() < until)
            usleep(1000);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    } else if (pages >= kWalTruncatePages) {
        // It takes the write lock and waits for the readers, so it waits briefly (other writers
        // go on).
        sqlite3_busy_timeout(db, kWalTruncateWaitMs);
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    } else if (pages >= kWalCheckpointPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;   // a checkpoint that could not finish is tried again after the next commit
}

bool IsCorrupt(int code)
{
    int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A connection ready for use, or nullptr with the failure noted.
sqlite3* OpenChecked(const std::filesystem::path& path, bool check)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Store::NoteFailure(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    chmod(path.c_str(), 0600);   // a person's calendar and contacts; the log files follow its mode
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !check) {
        sqlite3_stmt* stmt = nullptr;   // the schema must still read
        rc = sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master", -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(stmt);
    } else if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW)
                rc = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok"
                         ? SQLITE_OK : SQLITE_CORRUPT;
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK) {
        Store::NoteFailure(db, rc);
        // Closing would checkpoint the log into a file that may be corrupt or busy and delete
        // it; the log stays as it is.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kWalSizeLimit, nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db, CheckpointAfterCommit, nullptr);
    return db;
}

// Moves the store and its log files to store.db.corrupt-N(-wal, -shm): what the log still holds
// stays beside the file it belongs to.
void MoveAside(const std::filesystem::path& path)
{
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec))
            continue;
        std::filesystem::rename(path, aside, ec);
        if (ec)
            return;
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = path, sideAside = aside;
            side += suffix;
            sideAside += suffix;
            if (std::filesystem::exists(side, ec))
                std::filesystem::rename(side, sideAside, ec);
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
    std::scoped_lock lock(Lock());
    if (s_store)
        return s_store;
    NoteFailure(nullptr, SQLITE_OK);
    std::filesystem::path path = DeviceFolder() / "store.db";
    const bool check = JoinStoreUsers(DeviceRunFolder());
    const auto begun = std::chrono::steady_clock::now();
    sqlite3* db = OpenChecked(path, check);
    // Processes opening a new store together can be refused at once (switching it to the log),
    // without the busy wait; they try again within the same wait.
    while (!db && (t_failureCode & 0xFF) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() - begun < std::chrono::milliseconds(kBusyTimeoutMs / 2)) {
        usleep(10000);
        db = OpenChecked(path, check);
    }
    if (!db && IsCorrupt(t_failureCode)) {
        MoveAside(path);
        db = OpenChecked(path, true);
    }
    StoreChecked(db != nullptr);
    if (!db) {
        WriteDeviceLog("device", std::string("store.db cannot be opened: ") + sqlite3_errstr(t_failureCode));
        return nullptr;
    }
    s_store = new Store(db);
    if (!s_hookAdded) {
        s_hookAdded = true;
        AddDeviceStopHook([] { Store::Close(); });
    }
    return s_store;
}

uint32_t Store::FailureError(uint32_t fallback)
{
    switch (t_failureCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_SHARING_VIOLATION;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_IOERR:
        if (t_failureErrno == ENOSPC || t_failureErrno == EFBIG || t_failureErrno == EDQUOT)
            return ERROR_DISK_FULL;
        return fallback;
    default: return fallback;
    }
}

void Store::NoteFailure(sqlite3* db, int code)
{
    const int hostError = errno;   // SQLite does not always keep it (a short write)
    if (code == SQLITE_OK) {
        t_failureCode = SQLITE_OK;
        t_failureErrno = 0;
        return;
    }
    if (IsCorrupt(code) || (db && IsCorrupt(sqlite3_extended_errcode(db))))
        MarkStoreSuspect();   // the next open checks it (and moves it aside if need be)
    t_failureCode = db && code != SQLITE_MISUSE ? sqlite3_extended_errcode(db) : code;
    if ((t_failureCode & 0xFF) == SQLITE_OK || (t_failureCode & 0xFF) == SQLITE_ROW)
        t_failureCode = code;
    t_failureErrno = db && sqlite3_system_errno(db) ? sqlite3_system_errno(db) : hostError;
}

WriteCount Store::Writes()
{
    CommitRecord* record = Commits();
    if (!record)
        return {0, s_localWrites.fetch_add(1) + 1};   // never the same twice: nothing is kept
    return {record->commits.load(std::memory_order_acquire), s_localWrites.load(std::memory_order_acquire)};
}

void Store::Close()
{
    std::scoped_lock lock(Lock());
    if (!s_store)
        return;
    delete s_store;
    s_store = nullptr;
    LeaveStoreUsers();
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
        m_idle.erase(idle);
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr); rc != SQLITE_OK) {
        NoteFailure(m_db, rc);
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

bool Store::EnsureSchema(std::string_view area, const char* sql, const char* ready)
{
    std::scoped_lock lock(Lock());
    if (std::find(m_schemas.begin(), m_schemas.end(), area) != m_schemas.end())
        return true;
    if (ready) {
        sqlite3_stmt* stmt = nullptr;
        bool present = sqlite3_prepare_v2(m_db, ready, -1, &stmt, nullptr) == SQLITE_OK &&
                       sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        if (present) {
            m_schemas.emplace_back(area);
            return true;
        }
    }
    if (!Exec(sql))
        return false;
    m_schemas.emplace_back(area);
    return true;
}

bool Store::Exec(const char* sql)
{
    std::scoped_lock lock(Lock());
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        NoteFailure(m_db, rc);
    if (sqlite3_get_autocommit(m_db))
        CountCommit();
    else
        s_localWrites.fetch_add(1, std::memory_order_release);
    return rc == SQLITE_OK;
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
    const bool writes = !sqlite3_stmt_readonly(m_stmt);
    if (writes && m_store.TakeFault()) {
        errno = 0;   // a fault of the hook, not of the disk
        Store::NoteFailure(nullptr, SQLITE_IOERR);
        return Result::Error;
    }
    int rc = sqlite3_step(m_stmt);
    if (writes) {
        if (rc == SQLITE_DONE && sqlite3_get_autocommit(m_store.Db()))
            CountCommit();   // a write of its own, outside a transaction
        else
            s_localWrites.fetch_add(1, std::memory_order_release);
    }
    switch (rc) {
    case SQLITE_ROW: return Result::Row;
    case SQLITE_DONE: return Result::Done;
    default: Store::NoteFailure(m_store.Db(), rc); return Result::Error;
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

std::span<const uint8_t> Statement::BlobView(int column) const
{
    if (!m_stmt)
        return {};
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    if (!data)
        return {};
    return std::span<const uint8_t>(data, static_cast<size_t>(size));
}

ReadTransaction::ReadTransaction(Store& store) : m_lock(Store::Lock()), m_store(store)
{
    if (!sqlite3_get_autocommit(store.Db()))
        return;
    m_outer = Statement(store, "BEGIN").Run();
}

ReadTransaction::~ReadTransaction()
{
    if (m_outer && !Statement(m_store, "COMMIT").Run())
        (void)Statement(m_store, "ROLLBACK").Run();
}

void Store::AfterCommit(std::function<void()> action)
{
    {
        std::scoped_lock lock(Lock());
        if (!sqlite3_get_autocommit(m_db)) {
            m_afterCommit.push_back(std::move(action));
            return;
        }
    }
    action();
}

Transaction::Transaction(Store& store) : m_lock(Store::Lock()), m_store(store)
{
    if (!sqlite3_get_autocommit(store.Db())) {
        m_outer = false;
        m_ok = true;   // joins the transaction already open on this connection
        return;
    }
    m_outer = true;
    int rc = sqlite3_exec(store.Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    m_ok = rc == SQLITE_OK;
    Store::NoteFailure(store.Db(), rc);   // a success clears what an earlier failure left
}

Transaction::~Transaction()
{
    if (m_outer && m_ok && !m_done) {
        sqlite3_exec(m_store.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
        s_localWrites.fetch_add(1, std::memory_order_release);   // what was read inside is gone
        m_store.m_afterCommit.clear();
    }
}

bool Transaction::Commit()
{
    if (!m_ok || m_done)
        return false;
    m_done = true;
    if (!m_outer)
        return true;
    int rc = sqlite3_exec(m_store.Db(), "COMMIT", nullptr, nullptr, nullptr);
    std::vector<std::function<void()>> after = std::move(m_store.m_afterCommit);
    m_store.m_afterCommit.clear();
    if (rc == SQLITE_OK) {
        CountCommit();
        // The actions may take other locks (message queues, sockets): not under the store's.
        m_lock.unlock();
        for (const std::function<void()>& action : after)
            action();
        return true;
    }
    Store::NoteFailure(m_store.Db(), rc);
    sqlite3_exec(m_store.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    s_localWrites.fetch_add(1, std::memory_order_release);
    return false;
}
