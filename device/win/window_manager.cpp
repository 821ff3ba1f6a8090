// device/win/window_manager.cpp: the process's window table, classes, queues and handle blocks.
#include "device/win/window_manager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>

#include <sys/syscall.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/store.h"
#include "device/win/window_api.h"
#include "device/sys/device_clock.h"

namespace User {
namespace {

// A handle is (block * 4096 + slot) << 2. OwnerProcessOf divides by this same constant, so
// processes that share the store must agree on it.
constexpr uint32_t kSlotsPerBlock = 4096;

// The tables own the windows and classes; topLevel and the child lists hold bare handles. A window
// must therefore leave both its table and its sibling list, which RemoveWindow does.
struct State {
    // Recursive, because callers hold it across several calls that each lock again, such as
    // FindClass and AddClass in RegisterClassW.
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;
    // Shared ownership lets a window, or a loop working on a copied list, keep a queue alive after
    // it leaves this map.
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
    uint32_t block = 0;                    // current handle block, 0: none taken yet
    ATOM nextAtom = 0xC000;
    RemoteWindows* remote = nullptr;
    WindowChangeHook changeHook = nullptr;
    // Starts out as used up, so that the first NextHandle takes a block.
    uint32_t nextSlot = kSlotsPerBlock;
    bool hookAdded = false;
};

State& S()
{
    // Allocated on first use and never freed, so threads or destructors still running at process
    // exit can use it.
    static State* state = new State;
    return *state;
}

char16_t Fold(char16_t c)
{
    // Folds ASCII letters only; any other character has to match exactly.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

} // namespace

bool SameName(std::u16string_view a, std::u16string_view b)
{
    // Equal lengths are what make it valid to index B with A's positions below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

namespace {

// A fresh block from store.db; without a store, one derived from the pid (logged).
uint32_t TakeBlock()
{
    // AUTOINCREMENT does not hand out a row id twice, so processes sharing the store get different
    // blocks. The row also records the pid that OwnerProcessOf later reads.
    Store* store = Store::Get();
    if (store && store->EnsureSchema("win_handles",
            "CREATE TABLE IF NOT EXISTS window_handle_blocks("
            " block INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL);")) {
        Transaction tx(*store);
        Statement insert(*store, "INSERT INTO window_handle_blocks(pid) VALUES(?1);");
        if (tx.Ok() && insert.Ok() && insert.Bind(1, getpid()).Run()) {
            int64_t block = store->LastInsertRowid();
            // The limit keeps handles within 32 bits: the largest block, 262143, times 4096 plus
            // slot 4095 is 2^30 - 1, which still fits after the shift by two.
            if (tx.Commit() && block > 0 && block < (1 << 18))
                return static_cast<uint32_t>(block);
        }
    }
    WriteDeviceLog("win", "window handle block not taken from the store; using the pid's");
    // The result lies between 1 and 262143. Block 0 is kept out because it stands for no block in
    // State and in OwnerProcessOf.
    return static_cast<uint32_t>((getpid() % ((1 << 18) - 1)) + 1);
}

HWND NextHandle()
{
    State& s = S();
    // Slots start at 1, so a block yields 4095 handles before the next is taken. Block 3, slot 1
    // gives (12288 + 1) << 2 = 0xC004. The caller holds the lock.
    if (s.nextSlot >= kSlotsPerBlock) {
        s.block = TakeBlock();
        s.nextSlot = 1;
    }
    uint32_t value = ((s.block * kSlotsPerBlock) + s.nextSlot++) << 2;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

void ResetDevice()
{
    State& s = S();
    std::vector<std::shared_ptr<MessageQueue>> queues;
    {
        std::scoped_lock lock(s.lock);
        // Windows go before the classes they point to. No destroy messages are sent on this path.
        s.windows.clear();
        s.classes.clear();
        s.topLevel.clear();
        for (auto& [id, queue] : s.queues)
            queues.push_back(queue);
        s.queues.clear();
        s.block = 0;
        s.nextSlot = kSlotsPerBlock;
    }
    // Done outside the lock, on shared pointers copied beforehand, so the queues outlive their
    // removal from the map.
    for (auto& queue : queues)
        queue->AbandonSent();
}

void EnsureHook()
{
    State& s = S();
    // Callers hold the lock, so the flag needs no other guard. It stays set through ResetDevice,
    // which keeps the hook from being added twice.
    if (!s.hookAdded) {
        s.hookAdded = true;
        AddDeviceStopHook(ResetDevice);
    }
}

} // namespace

std::recursive_mutex& Lock()
{
    return S().lock;
}

// The lock ends with this call, so the returned pointer is dependable only while the caller itself
// holds Lock(). Handles of other processes give nullptr.
Window* Find(HWND hwnd)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == s.windows.end() ? nullptr : it->second.get();
}

WNDPROC ProcOf(HWND hwnd)
{
    // Hands out the procedure by value, so it can be called after the lock is gone.
    std::scoped_lock lock(Lock());
    Window* window = Find(hwnd);
    return window ? window->proc : nullptr;
}

WindowClass* FindClass(std::u16string_view name, HINSTANCE instance)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    WindowClass* global = nullptr;
    for (auto& cls : s.classes) {
        if (!SameName(cls->name, name))
            continue;
        if (cls->instance == instance)
            return cls.get();
        // A class of the same instance wins at once. Otherwise the first class with that name
        // becomes the fallback, and a later one replaces it only if it is CS_GLOBALCLASS or no
        // instance was given. Callers that need an exact owner compare the instance themselves.
        if ((cls->wc.style & CS_GLOBALCLASS) || !instance || !global)
            global = cls.get();
    }
    return global;
}

WindowClass* FindClassByAtom(ATOM atom)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    for (auto& cls : s.classes)
        if (cls->atom == atom)
            return cls.get();
    return nullptr;
}

void SetRemoteWindows(RemoteWindows* remote)
{
    S().remote = remote;
}

RemoteWindows* Remote()
{
    return S().remote;
}

void SetWindowChangeHook(WindowChangeHook hook)
{
    S().changeHook = hook;
}

void NoteWindowChange()
{
    // Read once into a local, so the hook that is tested is the one that is called.
    if (WindowChangeHook hook = S().changeHook)
        hook();
}

WindowClass* AddClass(const WNDCLASSW& wc)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    EnsureHook();
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->instance = wc.hInstance;
    cls->atom = s.nextAtom++;
    cls->wc = wc;
    // The caller's strings may not outlive the registration, so their pointers are not kept;
    // GetClassInfoW puts a name back in its answer.
    cls->wc.lpszClassName = nullptr;       // the name lives in cls->name
    cls->wc.lpszMenuName = nullptr;
    s.classes.push_back(std::move(cls));
    // The vector may move its unique_ptrs as it grows, but the class itself stays put, so this
    // pointer holds until RemoveClass or a device reset.
    return s.classes.back().get();
}

bool RemoveClass(WindowClass* cls)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    return std::erase_if(s.classes, [&](const auto& c) { return c.get() == cls; }) > 0;
}

Window* AddWindow(std::unique_ptr<Window> window)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    EnsureHook();
    window->hwnd = NextHandle();
    // Taken before the move, which leaves WINDOW null.
    Window* raw = window.get();
    s.windows[reinterpret_cast<uintptr_t>(raw->hwnd)] = std::move(window);
    return raw;
}

std::unique_ptr<Window> RemoveWindow(HWND hwnd)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == s.windows.end())
        return nullptr;
    // Moved out before the erase, so the object survives to find its sibling list and be handed to
    // the caller. Its children are not touched; SendNcDestroyAndFree frees them first.
    std::unique_ptr<Window> window = std::move(it->second);
    s.windows.erase(it);
    std::erase(SiblingsOf(*window), hwnd);
    return window;
}

std::vector<HWND>& TopLevel()
{
    // The live list, returned without locking: callers hold Lock() while they read or change it.
    return S().topLevel;
}

void KeepTopmostInFront()
{
    std::vector<HWND>& tops = S().topLevel;
    // Stable, so each group keeps its own order: with T1 and T2 topmost, [A, T1, B, T2] becomes
    // [T1, T2, A, B].
    std::stable_partition(tops.begin(), tops.end(), [](HWND hwnd) {
        Window* w = Find(hwnd);
        return w && (w->exStyle & WS_EX_TOPMOST);
    });
}

std::vector<HWND>& SiblingsOf(const Window& window)
{
    // A window whose parent is null or already gone is treated as top-level. The reference is into
    // live state, so it needs Lock() as well.
    if (Window* parent = window.parent ? Find(window.parent) : nullptr)
        return parent->children;
    return S().topLevel;
}

std::vector<HWND> AllWindows()
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    // A copy of the handles, so the caller can destroy windows while going through it.
    std::vector<HWND> all;
    for (auto& [value, window] : s.windows)
        all.push_back(window->hwnd);
    return all;
}

DWORD OwnerProcessOf(HWND hwnd)
{
    if (Find(hwnd))
        return static_cast<DWORD>(getpid());
    // Reverses NextHandle: 0xC004 >> 2 is 12289, and 12289 / 4096 is block 3. Local windows were
    // answered above, which also covers blocks derived from the pid that have no row.
    uint32_t block = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd) >> 2) / kSlotsPerBlock;
    Store* store = Store::Get();
    if (!block || !store)
        return 0;
    Statement query(*store, "SELECT pid FROM window_handle_blocks WHERE block = ?1;");
    if (!query.Ok() || query.Bind(1, block).Step() != Statement::Result::Row)
        return 0;
    return static_cast<DWORD>(query.Int(0));
}

DWORD CurrentThreadId()
{
    static thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

std::shared_ptr<MessageQueue> QueueOf(DWORD threadId)
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    auto it = s.queues.find(threadId);
    return it == s.queues.end() ? nullptr : it->second;
}

std::shared_ptr<MessageQueue> CurrentQueue()
{
    State& s = S();
    std::scoped_lock lock(s.lock);
    EnsureHook();
    DWORD id = CurrentThreadId();
    // Indexing creates an empty entry on a thread's first call, which is filled in just below.
    auto& queue = s.queues[id];
    if (!queue) {
        queue = std::make_shared<MessageQueue>(id);
        static bool listening = false;     // one clock listener per process, for every device
        if (!listening) {
            listening = true;
            AddClockListener(WakeAllQueues);
        }
    }
    return queue;
}

void WakeAllQueues()
{
    std::vector<std::shared_ptr<MessageQueue>> queues;
    {
        State& s = S();
        std::scoped_lock lock(s.lock);
        for (auto& [id, queue] : s.queues)
            queues.push_back(queue);
    }
    // Waking happens without the lock; the copied shared pointers keep each queue alive meanwhile.
    for (auto& queue : queues)
        queue->Wake();
}

RECT ClientRect(const Window& window)
{
    // Either style, or both together, gives one pixel on each side. The vertical bar narrows the
    // width and the horizontal bar the height, and neither goes below 0.
    int inset = (window.style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
    LONG bar = GetSystemMetrics(SM_CXVSCROLL);
    LONG w = std::max<LONG>(0, window.rect.right - window.rect.left - 2 * inset - ((window.style & WS_VSCROLL) ? bar : 0));
    LONG h = std::max<LONG>(0, window.rect.bottom - window.rect.top - 2 * inset - ((window.style & WS_HSCROLL) ? bar : 0));
    return RECT {0, 0, w, h};
}

POINT ClientOrigin(const Window& window)
{
    int inset = (window.style & (WS_BORDER | WS_DLGFRAME)) ? 1 : 0;
    POINT pt {window.rect.left + inset, window.rect.top + inset};
    // Recurses up the parent chain, adding each ancestor's position and border; an owner adds
    // nothing, since only parent is followed.
    if (Window* parent = window.parent ? Find(window.parent) : nullptr) {
        POINT base = ClientOrigin(*parent);
        pt.x += base.x;
        pt.y += base.y;
    }
    return pt;
}

bool IsVisibleThroughAncestors(const Window& window)
{
    // The first hidden ancestor decides. The walk ends at a window with no parent, or whose parent
    // is gone, and owners are not consulted.
    for (const Window* w = &window; w; w = w->parent ? Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}

LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    // An exception must not unwind into the code that sent the message, so it is logged and the
    // message is answered with 0, as for a null procedure.
    try {
        return proc(hwnd, msg, wParam, lParam);
    } catch (const std::exception& e) {
        WriteDeviceLog("win", "window procedure threw on message " + std::to_string(msg) +
                                  ": " + e.what());
    } catch (...) {
        WriteDeviceLog("win", "window procedure threw on message " + std::to_string(msg));
    }
    return 0;
}

} // namespace User
