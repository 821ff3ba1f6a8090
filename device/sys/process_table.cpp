// device/sys/process_table.cpp: the sys_process table.
#include "device/sys/process_table.h"

#include "device/base/codepage.h"
#include "device/base/store.h"
#include "device/sys/device_clock.h"

namespace {

// Keeps the list of running device programs in a store table, keyed by host pid and start time so
// that a reused pid gets a row of its own. Writes run in a transaction, and each operation first
// makes sure the schema exists; without a store, registering fails and listing gives an empty
// result. Listing also cleans up, deleting the rows of processes that are gone.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS sys_process (pid INTEGER NOT NULL, start INTEGER NOT NULL, "
    "path TEXT NOT NULL, started INTEGER NOT NULL, PRIMARY KEY (pid, start))";

Store* ProcessStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("sys_process", kSchema))
        return nullptr;
    return store;
}

} // namespace

bool RegisterDeviceProcess(const HostProcessId& id, std::u16string_view devicePath)
{
    Store* store = ProcessStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    // A program can be registered twice, by its starter and by itself. The second call changes
    // just the path, so the first start time stays and the order of the list does not shift.
    Statement insert(*store, "INSERT INTO sys_process (pid, start, path, started) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (pid, start) DO UPDATE SET path = excluded.path");
    insert.Bind(1, id.pid).Bind(2, static_cast<int64_t>(id.start)).Bind(3, WideToUtf8(devicePath));
    insert.Bind(4, DeviceNowTicks());
    return transaction.Ok() && insert.Run() && transaction.Commit();
}

void UnregisterDeviceProcess(const HostProcessId& id)
{
    Store* store = ProcessStore();
    if (!store)
        return;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM sys_process WHERE pid = ? AND start = ?");
    remove.Bind(1, id.pid).Bind(2, static_cast<int64_t>(id.start));
    // A row left behind is removed by the next listing once the process is gone.
    (void)(transaction.Ok() && remove.Run() && transaction.Commit());
}

std::vector<DeviceProcess> RunningDeviceProcesses()
{
    // Rows are collected first and the select ends with its block, so the deletes below do not run
    // while a read of the same table is still open.
    std::vector<DeviceProcess> rows, live;
    Store* store = ProcessStore();
    if (!store)
        return live;
    {
        Statement select(*store, "SELECT pid, start, path, started FROM sys_process ORDER BY started, pid");
        while (select.Step() == Statement::Result::Row) {
            DeviceProcess row;
            row.id = {static_cast<pid_t>(select.Int(0)), static_cast<uint64_t>(select.Int(1))};
            row.devicePath = Utf8ToWide(select.Text(2));
            row.startedTicks = select.Int(3);
            rows.push_back(row);
        }
    }
    for (const DeviceProcess& row : rows) {
        if (IsHostProcessAlive(row.id))
            live.push_back(row);
        else
            UnregisterDeviceProcess(row.id);
    }
    return live;
}
