// pim/frame/registry_values.h: the frame's 32-bit registry values under HKEY_CURRENT_USER.
//   Software\Varnow\Daylark\InitState  CBDef   contact environment value 1
//   Software\Varnow\Daylark\Env        TMFlag  task display flags (dwTskFlag)
#pragma once

#include "device/base/wintypes.h"

inline constexpr const WCHAR* kInitStateKey = u"Software\\Varnow\\Daylark\\InitState";
inline constexpr const WCHAR* kEnvKey = u"Software\\Varnow\\Daylark\\Env";

enum class KeyRead { NoKey, NoValue, Read };
// Opens KEY (no creation) and reads the 32-bit VALUE into OUT.
KeyRead ReadDwordValue(const WCHAR* key, const WCHAR* value, DWORD& out);
// Opens or creates KEY and writes VALUE; false when the key cannot be opened or closed.
bool WriteDwordValue(const WCHAR* key, const WCHAR* value, DWORD data);
