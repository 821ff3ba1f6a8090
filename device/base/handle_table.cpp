// device/base/handle_table.cpp: handle values are (generation << 20 | index + 1) << 2, so they are
// never 0, never -1, and look like the platform's multiples of four.
#include "device/base/handle_table.h"

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// Turns objects into opaque handle values and back by packing a slot index and that slot's
// generation into one integer. Insert reuses a freed slot when there is one; Remove empties the
// slot and changes its generation, so lookups with the old value fail. The table does no locking
// itself: CloseHandle takes Kernel::Lock() around Remove, and other users must hold it too.
constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

HANDLE MakeHandle(uint32_t index, uint32_t generation)
{
    // Index 0 with generation 1 gives 0x100001 << 2 = 0x400004; after one removal the same slot
    // gives 0x800004. Adding 1 keeps the index field nonzero, which SplitHandle checks.
    uintptr_t value = ((static_cast<uintptr_t>(generation) << kIndexBits) | (index + 1)) << 2;
    return reinterpret_cast<HANDLE>(value);
}

bool SplitHandle(HANDLE handle, uint32_t& index, uint32_t& generation)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    if (value == 0 || handle == INVALID_HANDLE_VALUE || (value & 3) != 0)
        return false;
    value >>= 2;
    uint32_t slot = static_cast<uint32_t>(value & kIndexMask);
    if (slot == 0)
        return false;
    index = slot - 1;
    generation = static_cast<uint32_t>(value >> kIndexBits);
    return true;
}

} // namespace

HANDLE HandleTable::Insert(std::unique_ptr<KernelObject> object)
{
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        // At most 0xFFFFF slots, so the largest index plus one still fits in 20 bits. When full,
        // the passed object is destroyed on return.
        if (m_slots.size() >= kIndexMask)
            return nullptr;
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[index].object = std::move(object);
    return MakeHandle(index, m_slots[index].generation);
}

std::unique_ptr<KernelObject> HandleTable::Remove(HANDLE handle)
{
    uint32_t index, generation;
    if (!SplitHandle(handle, index, generation) || index >= m_slots.size())
        return nullptr;
    Slot& slot = m_slots[index];
    if (!slot.object || slot.generation != generation)
        return nullptr;
    std::unique_ptr<KernelObject> object = std::move(slot.object);
    // Kept to 30 bits, so a handle needs at most 30 + 20 + 2 = 52 bits; after the wrap, 0 is
    // skipped.
    slot.generation = (slot.generation + 1) & 0x3FFFFFFF;
    if (slot.generation == 0)
        slot.generation = 1;
    m_free.push_back(index);
    return object;
}

KernelObject* HandleTable::FindAny(HANDLE handle) const
{
    uint32_t index, generation;
    if (!SplitHandle(handle, index, generation) || index >= m_slots.size())
        return nullptr;
    const Slot& slot = m_slots[index];
    // A free slot holds a null object, so even a matching generation finds nothing there.
    return slot.generation == generation ? slot.object.get() : nullptr;
}

size_t HandleTable::Count() const
{
    return m_slots.size() - m_free.size();
}

namespace Kernel {

std::recursive_mutex& Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

HandleTable& Handles()
{
    static HandleTable* table = new HandleTable;   // lives as long as the process
    return *table;
}

} // namespace Kernel

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    // Outlives the locked block, so a slow destructor does not hold up other threads.
    std::unique_ptr<KernelObject> object;
    {
        std::scoped_lock lock(Kernel::Lock());
        object = Kernel::Handles().Remove(hObject);
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
