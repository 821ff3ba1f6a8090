// device/ipc/window_directory.cpp: the ipc_windows and ipc_processes tables of store.db.
#include "device/ipc/window_directory.h"

#include <algorithm>
#include <mutex>

#include <unistd.h>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/host_process.h"
#include "device/base/store.h"

namespace Ipc {
namespace {

// Each process keeps a copy of its window tree in the shared store, so that other processes can
// find, walk and describe its windows. PublishWindows takes a snapshot, compares it with the last
// one written and, if it differs, replaces this process's rows in one transaction; WithdrawWindows
// removes them. Top-level queries join the two tables: front orders the processes, z the windows
// within one. A process is known by pid and start together, and lookups that meet a dead owner
// drop its rows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ipc_processes("
    " pid INTEGER PRIMARY KEY, start INTEGER NOT NULL, front INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS ipc_windows("
    " hwnd INTEGER PRIMARY KEY, pid INTEGER NOT NULL, thread INTEGER NOT NULL,"
    " parent INTEGER NOT NULL, owner INTEGER NOT NULL, class TEXT NOT NULL,"
    " text TEXT NOT NULL, style INTEGER NOT NULL, z INTEGER NOT NULL,"
    " x0 INTEGER NOT NULL, y0 INTEGER NOT NULL, x1 INTEGER NOT NULL, y1 INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ipc_windows_parent ON ipc_windows(parent, z);"
    "CREATE INDEX IF NOT EXISTS ipc_windows_pid ON ipc_windows(pid);";

// The columns every lookup reads, in this order.
constexpr const char* kColumns =
    "w.hwnd, w.pid, w.thread, w.parent, w.owner, w.class, w.text, w.style, w.z,"
    " w.x0, w.y0, w.x1, w.y1";

// The remembered windows count as published only while written is true and device is still the
// active folder; otherwise the next publication writes the whole tree.
struct Published {
    std::mutex lock;                       // one publisher at a time, so the newest tree wins
    std::vector<DirectoryWindow> windows;  // what this process last wrote
    std::filesystem::path device;          // the device it was written to
    bool written = false;
};

// Allocated once and not deleted, so the lock and the state stay usable for code that still runs
// while static objects are destroyed at exit.
Published& P()
{
    static Published* published = new Published;
    return *published;
}

// The public functions get their store here, so the tables exist before any of their SQL runs.
// Callers take null as "no windows".
Store* DirectoryStore()
{
    if (ActiveDeviceFolder().empty())
        return nullptr;                    // no device in use: nothing to publish or find
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("ipc_windows", kSchema))
        return nullptr;
    return store;
}

// A null handle becomes 0, and the queries rely on that: "parent = 0" selects the top-level
// windows.
int64_t HandleValue(HWND hwnd)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(hwnd));
}

HWND HandleOf(int64_t value)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// The indexes follow the order of kColumns; a column added or moved there needs the same change
// here.
DirectoryWindow RowOf(const Statement& st)
{
    DirectoryWindow w;
    w.hwnd = HandleOf(st.Int(0));
    w.info.pid = static_cast<DWORD>(st.Int(1));
    w.info.threadId = static_cast<DWORD>(st.Int(2));
    w.info.parent = HandleOf(st.Int(3));
    w.info.owner = HandleOf(st.Int(4));
    w.info.cls = Utf8ToWide(st.Text(5));
    w.info.text = Utf8ToWide(st.Text(6));
    w.info.style = static_cast<DWORD>(st.Int(7));
    w.z = static_cast<int>(st.Int(8));
    w.rect = RECT {static_cast<LONG>(st.Int(9)), static_cast<LONG>(st.Int(10)),
                   static_cast<LONG>(st.Int(11)), static_cast<LONG>(st.Int(12))};
    return w;
}

// Adds WINDOW and its descendants, children in their z-order. Needs User::Lock().
void AddTree(HWND hwnd, int z, std::vector<DirectoryWindow>& out)
{
    User::Window* window = User::Find(hwnd);
    if (!window)
        return;
    DirectoryWindow w;
    w.hwnd = hwnd;
    w.info.pid = static_cast<DWORD>(getpid());
    w.info.threadId = window->threadId;
    w.info.parent = window->parent;
    w.info.owner = window->owner;
    w.info.style = window->style;
    w.info.cls = window->cls ? window->cls->name : std::u16string();
    w.info.text = window->text;
    w.z = z;
    // The stored rectangle is the client area in screen coordinates, right and bottom exclusive.
    // An origin of (20, 30) with a client area of 100 x 50 gives 20, 30, 120, 80.
    POINT origin = User::ClientOrigin(*window);
    RECT client = User::ClientRect(*window);
    w.rect = RECT {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    out.push_back(w);
    // z starts again at 0 under each parent, so it orders siblings and means nothing across
    // parents.
    int childZ = 0;
    for (HWND child : window->children)
        AddTree(child, childZ++, out);
}

// One lock covers the whole walk, so the tree cannot change halfway. It is released on return,
// before the database is touched.
std::vector<DirectoryWindow> SnapshotOfThisProcess()
{
    std::vector<DirectoryWindow> out;
    std::scoped_lock lock(User::Lock());
    int z = 0;
    for (HWND top : User::TopLevel())
        AddTree(top, z++, out);
    return out;
}

// The first child of any window also has z 0, hence the test for no parent. Null when the process
// has no top-level window.
HWND FrontOf(const std::vector<DirectoryWindow>& windows)
{
    for (const DirectoryWindow& w : windows)
        if (!w.info.parent && w.z == 0)
            return w.hwnd;
    return nullptr;
}

// Deleting and inserting in one transaction means that other processes see the old tree or the new
// one, not a part of it. Each failure returns before Commit. The inner scopes end each statement
// before the transaction is committed.
bool WriteRows(Store& store, const std::vector<DirectoryWindow>& windows, bool newFront)
{
    Transaction tx(store);
    if (!tx.Ok())
        return false;
    HostProcessId self = CurrentHostProcess();
    {
        Statement drop(store, "DELETE FROM ipc_windows WHERE pid = ?1;");
        if (!drop.Ok() || !drop.Bind(1, self.pid).Run())
            return false;
    }
    {
        // hwnd is the primary key, so a row left under the same handle value by another process is
        // replaced instead of making the insert fail.
        Statement row(store,
            "INSERT OR REPLACE INTO ipc_windows(hwnd, pid, thread, parent, owner, class, text,"
            " style, z, x0, y0, x1, y1) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13);");
        if (!row.Ok())
            return false;
        for (const DirectoryWindow& w : windows) {
            // The prepared statement is used again for each window, and SQLite accepts new values
            // only after a reset.
            row.Reset();
            row.Bind(1, HandleValue(w.hwnd)).Bind(2, self.pid).Bind(3, w.info.threadId);
            row.Bind(4, HandleValue(w.info.parent)).Bind(5, HandleValue(w.info.owner));
            row.Bind(6, WideToUtf8(w.info.cls)).Bind(7, WideToUtf8(w.info.text));
            row.Bind(8, w.info.style).Bind(9, w.z);
            row.Bind(10, w.rect.left).Bind(11, w.rect.top).Bind(12, w.rect.right).Bind(13, w.rect.bottom);
            if (!row.Run())
                return false;
        }
    }
    {
        // A new front gets the highest number plus one: with 3 and 5 in the table it becomes 6,
        // and in an empty table 1. Otherwise an existing row keeps its place and a new one starts
        // at 0. Both forms overwrite start, so a row left by an earlier process with this pid now
        // describes this one.
        const char* sql = newFront
            ? "INSERT INTO ipc_processes(pid, start, front)"
              " VALUES(?1, ?2, (SELECT IFNULL(MAX(front), 0) + 1 FROM ipc_processes))"
              " ON CONFLICT(pid) DO UPDATE SET start = excluded.start, front = excluded.front;"
            : "INSERT INTO ipc_processes(pid, start, front) VALUES(?1, ?2, 0)"
              " ON CONFLICT(pid) DO UPDATE SET start = excluded.start;";
        Statement process(store, sql);
        if (!process.Ok() || !process.Bind(1, self.pid).Bind(2, static_cast<int64_t>(self.start)).Run())
            return false;
    }
    return tx.Commit();
}

// Commits only if both deletes ran, so the windows and the process row disappear together.
void DropProcess(Store& store, int64_t pid)
{
    Transaction tx(store);
    Statement windows(store, "DELETE FROM ipc_windows WHERE pid = ?1;");
    Statement process(store, "DELETE FROM ipc_processes WHERE pid = ?1;");
    if (tx.Ok() && windows.Ok() && process.Ok() && windows.Bind(1, pid).Run() &&
        process.Bind(1, pid).Run())
        (void)tx.Commit();                 // a row left behind is met and dropped again
}

// True when the row's process still runs; a dead one's rows are dropped on the way.
bool OwnerAlive(Store& store, DWORD pid)
{
    if (pid == static_cast<DWORD>(getpid()))
        return true;
    // The inner scope ends the SELECT before DropProcess writes to the same tables.
    int64_t start = 0;
    {
        Statement st(store, "SELECT start FROM ipc_processes WHERE pid = ?1;");
        // Without a process row the owner counts as dead, but its windows are left here;
        // DropDeadProcesses removes them as orphans.
        if (!st.Ok() || st.Bind(1, pid).Step() != Statement::Result::Row)
            return false;
        start = st.Int(0);
    }
    // A pid can be given to a new process after the old one ends, so the recorded start goes into
    // the check with it.
    HostProcessId id {static_cast<pid_t>(pid), static_cast<uint64_t>(start)};
    if (IsHostProcessAlive(id))
        return true;
    DropProcess(store, pid);
    return false;
}

std::vector<HWND> Column(Statement& st)
{
    std::vector<HWND> out;
    while (st.Step() == Statement::Result::Row)
        out.push_back(HandleOf(st.Int(0)));
    return out;
}

} // namespace

// Covers each field that AddTree fills. PublishWindows skips the write when the trees are equal,
// so a field missing here could change without other processes seeing it.
bool DirectoryWindow::operator==(const DirectoryWindow& other) const
{
    const User::RemoteWindowInfo& a = info;
    const User::RemoteWindowInfo& b = other.info;
    return hwnd == other.hwnd && z == other.z && rect.left == other.rect.left &&
           rect.top == other.rect.top && rect.right == other.rect.right &&
           rect.bottom == other.rect.bottom && a.pid == b.pid && a.threadId == b.threadId &&
           a.parent == b.parent && a.owner == b.owner && a.style == b.style && a.cls == b.cls &&
           a.text == b.text;
}

void PublishWindows()
{
    Published& p = P();
    // Held from the snapshot to the end of the write. Otherwise two threads could take snapshots
    // in one order and write them in the other, leaving the older tree in the store.
    std::scoped_lock lock(p.lock);
    std::filesystem::path device = ActiveDeviceFolder();
    if (device.empty())
        return;
    std::vector<DirectoryWindow> now = SnapshotOfThisProcess();
    bool sameDevice = p.written && p.device == device;
    // An unchanged tree costs a snapshot and a comparison but no database access.
    if (sameDevice && now == p.windows)
        return;
    Store* store = DirectoryStore();
    if (!store)
        return;
    if (!sameDevice)
        DropDeadProcesses();
    // The process moves to the front on its first write to a device and whenever its foremost
    // top-level window is a different one. A new text, a move or restacking further back leaves
    // its place among the processes alone.
    bool newFront = !sameDevice || FrontOf(now) != FrontOf(p.windows);
    if (!WriteRows(*store, now, newFront)) {
        WriteDeviceLog("ipc", "window directory not written; other processes see old windows");
        // Makes the next call write the tree even if it has not changed since.
        p.written = false;
        return;
    }
    p.windows = std::move(now);
    p.device = device;
    p.written = true;
}

void WithdrawWindows()
{
    Published& p = P();
    std::scoped_lock lock(p.lock);
    // DirectoryStore opens the store of the active device, so after a change of device the delete
    // would go to a store these rows were not written to.
    if (p.written && p.device == ActiveDeviceFolder())
        if (Store* store = DirectoryStore())
            DropProcess(*store, getpid());
    p.windows.clear();
    p.written = false;
}

std::optional<DirectoryWindow> LookUpWindow(HWND hwnd)
{
    Store* store = hwnd ? DirectoryStore() : nullptr;
    if (!store)
        return std::nullopt;
    std::optional<DirectoryWindow> found;
    {
        Statement st(*store, (std::string("SELECT ") + kColumns +
                              " FROM ipc_windows w WHERE w.hwnd = ?1;").c_str());
        if (st.Ok() && st.Bind(1, HandleValue(hwnd)).Step() == Statement::Result::Row)
            found = RowOf(st);
    }
    // Windows of this process are refused, so callers get an answer only for a window that belongs
    // to another, living process. The SELECT has ended by now, because OwnerAlive may delete rows.
    if (!found || found->info.pid == static_cast<DWORD>(getpid()) || !OwnerAlive(*store, found->info.pid))
        return std::nullopt;
    return found;
}

HWND RelatedWindow(HWND hwnd, UINT cmd)
{
    std::optional<DirectoryWindow> window = LookUpWindow(hwnd);
    Store* store = DirectoryStore();
    if (!window || !store)
        return nullptr;
    if (cmd == GW_OWNER)
        return window->info.owner;
    std::vector<HWND> siblings;
    if (cmd == GW_CHILD) {
        Statement st(*store, "SELECT hwnd FROM ipc_windows WHERE parent = ?1 ORDER BY z LIMIT 1;");
        st.Bind(1, HandleValue(hwnd));
        siblings = Column(st);
        return siblings.empty() ? nullptr : siblings.front();
    }
    // Children are ordered under their parent, but the top-level windows of the processes form one
    // list. If A has front 2 and windows A0 and A1, and B has front 1 and B0, the order is A0, A1,
    // B0, and the window after A1 is B0.
    if (window->info.parent) {
        Statement st(*store, "SELECT hwnd FROM ipc_windows WHERE parent = ?1 ORDER BY z;");
        st.Bind(1, HandleValue(window->info.parent));
        siblings = Column(st);
    } else {
        Statement st(*store,
            "SELECT w.hwnd FROM ipc_windows w JOIN ipc_processes p ON p.pid = w.pid"
            " WHERE w.parent = 0 ORDER BY p.front DESC, w.z;");
        siblings = Column(st);
    }
    // The window can vanish between LookUpWindow and this list. at is then the end, and
    // GW_HWNDNEXT and GW_HWNDPREV give null.
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:  return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:  return at == siblings.end() || at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV:  return at == siblings.begin() || at == siblings.end() ? nullptr : *(at - 1);
    }
    return nullptr;
}

HWND FindTopLevelWindow(const char16_t* cls, const char16_t* text)
{
    Store* store = DirectoryStore();
    if (!store)
        return nullptr;
    // Candidates are collected first and checked after the query has ended, since OwnerAlive may
    // delete the rows being read. A match whose owner is dead is passed over for the next one
    // behind it.
    std::vector<std::pair<HWND, DWORD>> found;
    {
        // A null CLS or TEXT is bound as NULL and matches anything. Windows of this process are
        // left out. NOCASE folds the letters A to Z and no others.
        Statement st(*store,
            "SELECT w.hwnd, w.pid FROM ipc_windows w JOIN ipc_processes p ON p.pid = w.pid"
            " WHERE w.parent = 0 AND w.pid <> ?1"
            " AND (?2 IS NULL OR w.class = ?2 COLLATE NOCASE)"
            " AND (?3 IS NULL OR w.text = ?3 COLLATE NOCASE)"
            " ORDER BY p.front DESC, w.z;");
        if (!st.Ok())
            return nullptr;
        st.Bind(1, getpid());
        if (cls)
            st.Bind(2, WideToUtf8(cls));
        else
            st.BindNull(2);
        if (text)
            st.Bind(3, WideToUtf8(text));
        else
            st.BindNull(3);
        while (st.Step() == Statement::Result::Row)
            found.emplace_back(HandleOf(st.Int(0)), static_cast<DWORD>(st.Int(1)));
    }
    for (auto [hwnd, pid] : found)
        if (OwnerAlive(*store, pid))
            return hwnd;
    return nullptr;
}

std::vector<DirectoryWindow> TopLevelWindowsFrontFirst()
{
    std::vector<DirectoryWindow> out;
    Store* store = DirectoryStore();
    if (!store)
        return out;
    // Clears dead processes in advance, so the rows read below need no check of their own.
    DropDeadProcesses();
    Statement st(*store, (std::string("SELECT ") + kColumns +
                          " FROM ipc_windows w JOIN ipc_processes p ON p.pid = w.pid"
                          " WHERE w.parent = 0 ORDER BY p.front DESC, w.z;").c_str());
    while (st.Step() == Statement::Result::Row) {
        DirectoryWindow w = RowOf(st);
        if (w.info.style & WS_VISIBLE)
            out.push_back(std::move(w));
    }
    return out;
}

namespace {

// Right and bottom are outside: a window from 20 to 120 holds x = 119 but not 120. Two windows
// that share an edge thus never both hold a point on it, and an empty rectangle holds none.
bool Holds(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

std::vector<DirectoryWindow> ChildrenOf(Store& store, HWND parent)
{
    std::vector<DirectoryWindow> out;
    Statement st(store, (std::string("SELECT ") + kColumns +
                         " FROM ipc_windows w WHERE w.parent = ?1 ORDER BY w.z;").c_str());
    st.Bind(1, HandleValue(parent));
    while (st.Step() == Statement::Result::Row)
        out.push_back(RowOf(st));
    return out;
}

} // namespace

std::optional<DirectoryWindow> DeviceWindowFromPoint(POINT screen)
{
    Store* store = DirectoryStore();
    if (!store)
        return std::nullopt;
    // The foremost visible top-level window that holds the point decides; windows behind it are
    // not tried, even if none of its children is hit.
    for (const DirectoryWindow& top : TopLevelWindowsFrontFirst()) {
        if (!Holds(top.rect, screen))
            continue;
        DirectoryWindow hit = top;
        // Each round goes down one level, to the foremost visible child that holds the point, and
        // the loop ends when a level has none. hit is a copy, because the list that child belongs
        // to is gone before the next round.
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (const DirectoryWindow& child : ChildrenOf(*store, hit.hwnd)) {
                if ((child.info.style & WS_VISIBLE) && Holds(child.rect, screen)) {
                    hit = child;
                    deeper = true;
                    break;
                }
            }
        }
        return hit;
    }
    return std::nullopt;
}

int DropDeadProcesses()
{
    Store* store = DirectoryStore();
    if (!store)
        return 0;
    // The list is read to its end first, so no SELECT on the table is open while DropProcess
    // deletes from it.
    std::vector<std::pair<int64_t, int64_t>> processes;
    {
        Statement st(*store, "SELECT pid, start FROM ipc_processes;");
        while (st.Step() == Statement::Result::Row)
            processes.emplace_back(st.Int(0), st.Int(1));
    }
    int dropped = 0;
    for (auto [pid, start] : processes) {
        if (pid == getpid())
            continue;
        if (IsHostProcessAlive(HostProcessId {static_cast<pid_t>(pid), static_cast<uint64_t>(start)}))
            continue;
        DropProcess(*store, pid);
        ++dropped;
    }
    // Windows whose process never made its row (killed between the two writes) go too.
    Statement orphans(*store,
        "DELETE FROM ipc_windows WHERE pid NOT IN (SELECT pid FROM ipc_processes);");
    (void)orphans.Run();
    // Counts the processes dropped; orphaned windows are not included.
    return dropped;
}

} // namespace Ipc
