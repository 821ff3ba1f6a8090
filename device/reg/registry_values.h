// device/reg/registry_values.h: one-call reads and writes of single values for tools, tests and
// the device's own programs. SUBKEY is a path below ROOT ("Software\Microsoft\Today\Items\X").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/reg/registry.h"

// nullopt when the key or value is missing or has another type.
std::optional<DWORD> ReadRegistryDword(HKEY root, std::u16string_view subKey, std::u16string_view name);
// A REG_SZ or REG_EXPAND_SZ value up to its first NUL (a value stored without one is taken whole).
std::optional<std::u16string> ReadRegistryString(HKEY root, std::u16string_view subKey, std::u16string_view name);
// The strings of a REG_MULTI_SZ value.
std::optional<std::vector<std::u16string>> ReadRegistryMultiString(HKEY root, std::u16string_view subKey,
                                                                   std::u16string_view name);

// Create the key when missing. Strings are stored with their terminator.
[[nodiscard]] bool WriteRegistryDword(HKEY root, std::u16string_view subKey, std::u16string_view name, DWORD value);
[[nodiscard]] bool WriteRegistryString(HKEY root, std::u16string_view subKey, std::u16string_view name,
                                       std::u16string_view value);
[[nodiscard]] bool WriteRegistryMultiString(HKEY root, std::u16string_view subKey, std::u16string_view name,
                                            const std::vector<std::u16string>& values);

// The root named "HKLM", "HKEY_LOCAL_MACHINE", "HKCU", ... (case-insensitive); null when unknown.
HKEY RegistryRootByName(std::u16string_view name);
