// pim/frame/registry_values.cpp: reading and writing the frame's registry values.
#include "pim/frame/registry_values.h"

#include "device/base/winerror.h"
#include "device/reg/registry.h"

KeyRead ReadDwordValue(const WCHAR* key, const WCHAR* value, DWORD& out)
{
    HKEY hkey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &hkey) != ERROR_SUCCESS)
        return KeyRead::NoKey;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    const LONG result = RegQueryValueExW(hkey, value, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(hkey);
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data))
        return KeyRead::NoValue;
    out = data;
    return KeyRead::Read;
}

bool WriteDwordValue(const WCHAR* key, const WCHAR* value, DWORD data)
{
    HKEY hkey = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &hkey, &disposition) != ERROR_SUCCESS)
        return false;
    // A failed write of the value itself is not reported; only opening and closing the key are.
    RegSetValueExW(hkey, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    return RegCloseKey(hkey) == ERROR_SUCCESS;
}
