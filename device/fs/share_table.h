// device/fs/share_table.h: the opens of every process of the device, for share modes.
// 1. Each open file handle of any process has one row in store.db's fs_open: the path key, the
//    access and share mode it was opened with, and its process (pid and start time).
// 2. Rows of processes that no longer run are deleted whenever a check meets them.
// 3. The check, the host operation it guards and the row it records run in one store
//    transaction, which serialises them across processes: nobody opens between check and record.
// 4. An open (access A, share S) conflicts with a recorded one (a, s) when A asks for reading or
//    writing that s does not share, or a holds reading or writing that S does not share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/base/store.h"
#include "device/base/wintypes.h"

class ShareTransaction {
public:
    ShareTransaction();
    // False when the store cannot be used; every call below then fails.
    bool Ok() const { return m_store && m_transaction && m_transaction->Ok(); }
    // True when an open with ACCESS and SHARE may join the recorded opens of KEY.
    [[nodiscard]] bool MayOpen(const std::string& key, DWORD access, DWORD share);
    // True when KEY (and, with SUBTREE, anything below it) is open anywhere.
    [[nodiscard]] bool IsOpen(const std::string& key, bool subtree);
    // Records an open; the row id, or nullopt on a store failure.
    std::optional<int64_t> Record(const std::string& key, DWORD access, DWORD share);
    [[nodiscard]] bool Commit();

private:
    void DropDeadRows();
    Store* m_store;
    std::optional<Transaction> m_transaction;
};

// Deletes the row of a closed handle, when the device that recorded it is still this process's.
void ForgetOpen(int64_t row, const std::string& deviceFolder);
