// device/base/handle_table.h: maps HANDLE values to the kernel objects of this process (files,
// finds, processes, file mappings, events).
// 1. The table owns every object in it; a handle owns nothing.
// 2. A handle is never 0 and never INVALID_HANDLE_VALUE.
// 3. Closing bumps the slot's generation, so a stale handle stays invalid after reuse.
// 4. Find<T> checks the kind: a process handle never finds a file.
// Callers hold Kernel::Lock() while they use what Find returned.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "device/base/wintypes.h"

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

class HandleTable {
public:
    HANDLE Insert(std::unique_ptr<KernelObject> object);
    // Removes the object and gives it back; nullptr when the handle is not live.
    std::unique_ptr<KernelObject> Remove(HANDLE handle);
    KernelObject* FindAny(HANDLE handle) const;
    template<typename T>
    T* Find(HANDLE handle) const
    {
        return dynamic_cast<T*>(FindAny(handle));
    }
    size_t Count() const;

private:
    struct Slot {
        std::unique_ptr<KernelObject> object;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;   // index + generation make the handle value
    std::vector<uint32_t> m_free;
};

namespace Kernel {
std::recursive_mutex& Lock();
HandleTable& Handles();
} // namespace Kernel

// Closes any kernel handle. A closed object is destroyed outside the lock.
BOOL WINAPI CloseHandle(HANDLE hObject);
