// device/fs/device_path.h: device paths and the host paths under root/ they name.
// 1. '\' and '/' both separate components; every path is taken from the root (the device has no
//    current folder), so "\", "" after a separator and "/" all name the root.
// 2. "." is dropped and ".." goes up one component, never above the root: no device path names
//    anything outside root/, whatever it holds (an absolute host path is just components).
// 3. Components match existing host names case-insensitively (the first match in name order);
//    components past the first missing one are kept as written.
// 4. A component that is a host symbolic link is refused, so links cannot lead out of root/.
// 5. Names with control characters or any of < > : " | ? * are invalid; a path longer than
//    MAX_PATH units or a component longer than 255 UTF-8 bytes is too long.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/base/wintypes.h"

struct ResolvedPath {
    DWORD error = 0;                   // 0, ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE,
                                       // ERROR_ACCESS_DENIED (a link), ERROR_PATH_NOT_FOUND (empty)
    std::filesystem::path host;        // root/ joined with the resolved components
    std::u16string device;             // "\A\B" with the host's spelling; "\" for the root
    std::vector<std::u16string> components;
    bool exists = false;               // the whole path exists on the host
    bool parentExists = false;         // every component but the last exists as a folder
    bool Ok() const { return error == 0; }
    bool IsRoot() const { return components.empty(); }
    // The key of the share table: the components case-folded, joined with '\', UTF-8.
    std::string Key() const;
};

// Resolves PATH against the current device's root. ALLOWWILDCARDS lets the last component hold
// '*' and '?' (FindFirstFileW).
enum class Wildcards { Refuse, AllowInLast };
ResolvedPath ResolveDevicePath(std::u16string_view path, Wildcards wildcards = Wildcards::Refuse);

// The device path of a host path inside root/ ("\Windows\x.dll"); empty when it is outside.
std::u16string HostToDevicePath(const std::filesystem::path& host);

// Case-insensitive comparison of names as the device compares them.
bool SameDeviceName(std::u16string_view a, std::u16string_view b);
