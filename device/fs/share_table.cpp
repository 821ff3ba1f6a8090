// device/fs/share_table.cpp: the fs_open table of store.db.
#include "device/fs/share_table.h"

#include <vector>

#include "device/base/device_folder.h"
#include "device/base/host_process.h"
#include "device/fs/file_api.h"

namespace {

// Keeps the device-wide list of open files in a database table and answers share-mode questions
// from it. Constructing a ShareTransaction opens the store, begins a transaction and clears rows
// of dead processes; the caller then checks with MayOpen or IsOpen, does its host operation, and
// calls Record and Commit when the open is to be kept. ForgetOpen later removes a row in a
// transaction of its own.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS fs_open (id INTEGER PRIMARY KEY, key TEXT NOT NULL, "
    "pid INTEGER NOT NULL, start INTEGER NOT NULL, access INTEGER NOT NULL, share INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS fs_open_key ON fs_open (key)";

// The test runs both ways. If a held open reads and shares reading, a new open for writing
// conflicts even when it shares everything, because the held one does not share writing. An open
// with access 0 passes the first two tests, but its share mode can still clash with what is held.
bool Conflicts(DWORD access, DWORD share, DWORD heldAccess, DWORD heldShare)
{
    if ((access & GENERIC_READ) && !(heldShare & FILE_SHARE_READ))
        return true;
    if ((access & GENERIC_WRITE) && !(heldShare & FILE_SHARE_WRITE))
        return true;
    if ((heldAccess & GENERIC_READ) && !(share & FILE_SHARE_READ))
        return true;
    if ((heldAccess & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
        return true;
    return false;
}

Store* ShareStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("fs_open", kSchema))
        return nullptr;
    return store;
}

} // namespace

ShareTransaction::ShareTransaction() : m_store(ShareStore())
{
    if (m_store) {
        m_transaction.emplace(*m_store);
        if (m_transaction->Ok())
            DropDeadRows();
    }
}

void ShareTransaction::DropDeadRows()
{
    // The ids are collected first and the query is finished before rows are deleted, so the table
    // is not changed under a running SELECT. The start time tells a dead process from a later one
    // that was given the same pid.
    std::vector<HostProcessId> seen;
    {
        Statement select(*m_store, "SELECT DISTINCT pid, start FROM fs_open");
        while (select.Step() == Statement::Result::Row)
            seen.push_back({static_cast<pid_t>(select.Int(0)), static_cast<uint64_t>(select.Int(1))});
    }
    for (const HostProcessId& id : seen) {
        if (IsHostProcessAlive(id))
            continue;
        Statement remove(*m_store, "DELETE FROM fs_open WHERE pid = ? AND start = ?");
        remove.Bind(1, id.pid).Bind(2, static_cast<int64_t>(id.start));
        (void)remove.Run();   // a failed cleanup only leaves the rows for the next check
    }
}

bool ShareTransaction::MayOpen(const std::string& key, DWORD access, DWORD share)
{
    if (!Ok())
        return false;
    Statement select(*m_store, "SELECT access, share FROM fs_open WHERE key = ?");
    select.Bind(1, key);
    while (select.Step() == Statement::Result::Row)
        if (Conflicts(access, share, static_cast<DWORD>(select.Int(0)), static_cast<DWORD>(select.Int(1))))
            return false;
    return true;
}

bool ShareTransaction::IsOpen(const std::string& key, bool subtree)
{
    // Failure counts as open, here and for a failed query below, so a caller refuses to delete or
    // move when the store cannot answer.
    if (!Ok())
        return true;
    // The added separator keeps siblings out: for "\temp" the prefix "\temp\" covers "\temp\a.txt"
    // but not "\temperature.txt". Comparing with substr instead of LIKE keeps '%' and '_' in names
    // literal.
    std::string prefix = key + "\\";
    Statement select(*m_store, subtree ? "SELECT 1 FROM fs_open WHERE key = ? OR "
                                         "substr(key, 1, length(?2)) = ?2 LIMIT 1"
                                       : "SELECT 1 FROM fs_open WHERE key = ? LIMIT 1");
    select.Bind(1, key);
    if (subtree)
        select.Bind(2, prefix);
    return select.Step() != Statement::Result::Done;
}

std::optional<int64_t> ShareTransaction::Record(const std::string& key, DWORD access, DWORD share)
{
    if (!Ok())
        return std::nullopt;
    HostProcessId self = CurrentHostProcess();
    Statement insert(*m_store, "INSERT INTO fs_open (key, pid, start, access, share) VALUES (?, ?, ?, ?, ?)");
    insert.Bind(1, key).Bind(2, self.pid).Bind(3, static_cast<int64_t>(self.start)).Bind(4, access).Bind(5, share);
    if (!insert.Run())
        return std::nullopt;
    // The id becomes the FileObject's shareRow; the row lasts only if the caller goes on to
    // Commit.
    return m_store->LastInsertRowid();
}

bool ShareTransaction::Commit()
{
    return Ok() && m_transaction->Commit();
}

void ForgetOpen(int64_t row, const std::string& deviceFolder)
{
    if (!row)
        return;   // an open made on a full disk, never recorded
    if (ActiveDeviceFolder().string() != deviceFolder)
        return;   // the device stopped; its store is not ours to change any more
    Store* store = ShareStore();
    if (!store)
        return;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM fs_open WHERE id = ?");
    remove.Bind(1, row);
    // A row that cannot be deleted is dropped by the dead-process cleanup once this process ends.
    (void)(transaction.Ok() && remove.Run() && transaction.Commit());
}
