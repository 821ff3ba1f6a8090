// device/reg/registry_handles.h: this process's open registry keys.
// 1. An HKEY is a key id behind a process-local handle; the three roots are fixed values that are
//    always open and never closed.
// 2. Handles are never reused while the device runs; stopping the device forgets them all.
// 3. One mutex guards the table; the store is never called while it is held.
#pragma once

#include <cstdint>
#include <optional>

#include "device/base/wintypes.h"

namespace registry {

// The key id behind HKEY; nullopt when it is not an open key.
std::optional<int64_t> KeyOf(HKEY hKey);
HKEY AddHandle(int64_t key);
bool CloseHandle(HKEY hKey);   // false: not an open key (the roots close successfully)

} // namespace registry
