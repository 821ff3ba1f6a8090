// device/reg/registry_handles.cpp: the table of open keys.
#include "device/reg/registry_handles.h"

#include <mutex>
#include <unordered_map>

#include "device/base/device_folder.h"
#include "device/reg/registry.h"
#include "device/reg/registry_store.h"

namespace registry {
namespace {

// Maps handle numbers to key ids for the whole process. AddHandle enters an id under the next
// number, KeyOf looks it up, and CloseHandle removes it. The roots bypass the table and the lock,
// as RootOf answers for them first.
struct HandleState {
    std::mutex lock;                               // guards all members
    std::unordered_map<uintptr_t, int64_t> keys;
    uintptr_t next = 0x10000;                      // multiples of 4, far from the roots
    bool hookAdded = false;
};

HandleState& State()
{
    // Allocated once and never freed, so the table outlives static destructors.
    static HandleState* state = new HandleState;
    return *state;
}

std::optional<int64_t> RootOf(HKEY hKey)
{
    // On a 64-bit build the root constants are sign-extended, so 0x80000000 becomes
    // 0xFFFFFFFF80000000.
    if (hKey == HKEY_CLASSES_ROOT)
        return kClassesRoot;
    if (hKey == HKEY_CURRENT_USER)
        return kCurrentUser;
    if (hKey == HKEY_LOCAL_MACHINE)
        return kLocalMachine;
    return std::nullopt;
}

} // namespace

std::optional<int64_t> KeyOf(HKEY hKey)
{
    if (std::optional<int64_t> root = RootOf(hKey))
        return root;
    HandleState& state = State();
    std::scoped_lock lock(state.lock);
    auto it = state.keys.find(reinterpret_cast<uintptr_t>(hKey));
    if (it == state.keys.end())
        return std::nullopt;
    return it->second;
}

HKEY AddHandle(int64_t key)
{
    HandleState& state = State();
    std::scoped_lock lock(state.lock);
    if (!state.hookAdded) {
        state.hookAdded = true;
        // Registered once, with the first handle. The hook takes the lock itself, so it must run
        // after this call has released it. NEXT is not reset, which keeps handles from before a
        // stop invalid.
        AddDeviceStopHook([] {
            HandleState& s = State();
            std::scoped_lock stopLock(s.lock);
            s.keys.clear();
        });
    }
    uintptr_t value = state.next;
    // The first three handles are 0x10000, 0x10004 and 0x10008.
    state.next += 4;
    state.keys.emplace(value, key);
    return reinterpret_cast<HKEY>(value);
}

bool CloseHandle(HKEY hKey)
{
    if (RootOf(hKey))
        return true;
    HandleState& state = State();
    std::scoped_lock lock(state.lock);
    return state.keys.erase(reinterpret_cast<uintptr_t>(hKey)) == 1;
}

} // namespace registry
