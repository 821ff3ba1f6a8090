// device/base/store.h: this process's connection to the device's store.db (SQLite, WAL), shared
// by the registry, the object-store databases and the shared tables of the device's processes.
// 1. One connection per process, opened on first use, closed when the device stops.
// 2. Store::Lock() guards the connection; Statement and Transaction take it for their lifetime,
//    so a statement is used by one thread at a time.
// 3. Every write runs in a transaction (BEGIN IMMEDIATE), so a process killed mid-write leaves the
//    old or the new state, never a mix. Other processes wait up to 10 s for the write lock.
// 4. A store.db that SQLite finds corrupt or not a database (also by its quick_check, which runs
//    once per device start, after an unclean stop and after SQLite reported corruption: see
//    store_users.h) is moved
//    aside to store.db.corrupt-N with its -wal and -shm beside it, logged in log/device.log, and a
//    new one is made: never half-used. A store that is busy, locked, on a full disk or failing
//    with I/O errors is left as it is: the open fails and FailureError tells why.
// 5. Areas create their tables with EnsureSchema (idempotent, once per connection per area).
// 6. The fault hook fails the N-th following write step with SQLITE_IOERR, for storage fault tests.
// 7. Store::Writes() counts what was written: every commit of any process of the device (a
//    counter mapped in run/commits, bumped after the commit) and every write step or rollback of
//    this process. Two equal counts mean nothing was written in between, so a reader may keep
//    what it read (the object-store cursor's read-ahead).
// 8. SQL is prepared once per connection: a Statement takes an idle prepared statement of the same
//    text from the connection's cache and gives it back reset, its bindings cleared, when it ends.
//    The cache keeps at most kIdleStatements; the device's stop finalizes them with the connection.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// What Store::Writes() gives; see rule 7.
struct WriteCount {
    uint64_t device = 0;   // commits of every process of the device
    uint64_t local = 0;    // write steps and rollbacks of this process
    bool operator==(const WriteCount&) const = default;
};

class Store {
public:
    // The process's store of the current device; nullptr only when store.db cannot be made at all.
    static Store* Get();
    static std::recursive_mutex& Lock();
    // The Win32 error of this thread's last store failure (an open, a step, a transaction):
    // ERROR_SHARING_VIOLATION while another process holds the store locked, ERROR_DISK_FULL when
    // the disk or the file size limit is full, else FALLBACK.
    static uint32_t FailureError(uint32_t fallback);
    // Records a failure of the SQLite call that returned CODE on DB (nullptr: an open).
    static void NoteFailure(sqlite3* db, int code);
    // Read it before the statements whose results are kept: a commit that ends after the read
    // changes the count.
    static WriteCount Writes();

    sqlite3* Db() const { return m_db; }
    // Runs the area's CREATE TABLE IF NOT EXISTS statements once per connection. READY, when
    // given, is a query that gives a row when the area is already in place: then nothing is
    // written, so a store write-locked by another process can still be read.
    [[nodiscard]] bool EnsureSchema(std::string_view area, const char* sql, const char* ready = nullptr);
    [[nodiscard]] bool Exec(const char* sql);
    int64_t LastInsertRowid() const;
    int Changes() const;

    // Runs ACTION now when no transaction is open on the connection, else right after the
    // outermost one commits, and never when it rolls back: what other processes are told of
    // must be there for them to read.
    void AfterCommit(std::function<void()> action);

    // The write-step countdown: 0 disarms; N fails the N-th following write step.
    void SetFaultCountdown(int n) { m_faultCountdown = n; }
    int FaultCountdown() const { return m_faultCountdown; }   // above 0: the fault is still ahead
    bool TakeFault();   // true when this write step must fail

    ~Store();

private:
    friend class Statement;
    friend class Transaction;
    static constexpr size_t kIdleStatements = 256;

    explicit Store(sqlite3* db) : m_db(db) {}
    static void Close();
    // An idle statement of this text, or a new one; nullptr when the SQL does not prepare.
    sqlite3_stmt* TakeStatement(const char* sql);
    void GiveBack(sqlite3_stmt* stmt);

    sqlite3* m_db;
    std::unordered_multimap<std::string, sqlite3_stmt*> m_idle;   // keyed by the SQL text
    std::vector<std::function<void()>> m_afterCommit;   // waiting for the outermost commit
    std::vector<std::string> m_schemas;
    int m_faultCountdown = 0;
};

// A prepared statement on the store; holds Store::Lock() while it lives.
class Statement {
public:
    Statement(Store& store, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::span<const uint8_t> bytes);
    Statement& BindNull(int index);
    // Steps once. Row: a row is ready. Done: finished. Error: failed (constraint, I/O, fault).
    enum class Result { Row, Done, Error };
    Result Step();
    // Steps to the end; false on error.
    [[nodiscard]] bool Run();
    void Reset();

    bool IsNull(int column) const;
    int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<uint8_t> Blob(int column) const;
    // The column's bytes inside the statement: good until the next Step or Reset.
    std::span<const uint8_t> BlobView(int column) const;

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    Store& m_store;
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN ... COMMIT around reads that must see one state of the store, without the write lock;
// inside an open transaction it adds nothing (that one already holds its state).
class ReadTransaction {
public:
    explicit ReadTransaction(Store& store);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    Store& m_store;
    bool m_outer = false;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. Nested use joins the outer one.
class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();
    bool Ok() const { return m_ok; }
    [[nodiscard]] bool Commit();

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    Store& m_store;
    bool m_ok = false;
    bool m_outer = false;
    bool m_done = false;
};
