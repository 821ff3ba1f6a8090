// device/reg/registry_api.cpp: the Win32 edge of the registry: checks arguments, finds the key,
// delegates to the store and copies results with the platform's buffer rules.
#include "device/reg/registry.h"

#include <algorithm>
#include <cstring>

#include "device/base/api_edge.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/reg/registry_handles.h"
#include "device/reg/registry_store.h"

namespace {

// Turns the Win32 registry calls into operations on key ids. A typical call rejects bad pointers,
// maps the HKEY to an id with registry::KeyOf, lets the store do the work and copies the result
// out through CopyData or CopyName. Calls that reach the store run inside Guarded, so exceptions
// become status codes. Class, options, access mask and security arguments have no effect on what
// is stored or allowed. A null name becomes an empty one here, which means the default value to
// the value calls and the key itself to the path calls.
std::u16string_view NameOf(LPCWSTR name)
{
    return name ? std::u16string_view(name) : std::u16string_view();
}

// The key behind HKEY, checked to still exist.
LONG Resolve(HKEY hKey, int64_t& key)
{
    // Two different failures are told apart: a handle not in the table is ERROR_INVALID_HANDLE,
    // while an open handle whose row has gone is ERROR_KEY_DELETED. The enumeration calls use
    // this; the others leave the second check to the store function they call.
    std::optional<int64_t> found = registry::KeyOf(hKey);
    if (!found)
        return ERROR_INVALID_HANDLE;
    key = *found;
    return registry::KeyExists(key);
}

// Copies a value's type and data under the platform's size rules.
LONG CopyData(const registry::Value& value, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    // The type is written before any size check, so a caller also gets it with a size query or
    // ERROR_MORE_DATA.
    if (lpType)
        *lpType = value.type;
    DWORD size = static_cast<DWORD>(value.data.size());
    // With both pointers null the caller asks only for the type or for existence. Data without a
    // size is refused, because the buffer's length would be unknown.
    if (!lpcbData)
        return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!lpData) {
        *lpcbData = size;
        return ERROR_SUCCESS;
    }
    // Nothing is copied in part: a 10-byte value with *lpcbData at 4 leaves the buffer alone, sets
    // *lpcbData to 10 and returns ERROR_MORE_DATA.
    if (*lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (size)
        std::memcpy(lpData, value.data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

// Copies NAME into a buffer of *LPCCH units (terminator included); *LPCCH becomes its length.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD lpcch)
{
    if (!buffer || !lpcch)
        return ERROR_INVALID_PARAMETER;
    // Equality fails too, because the terminator needs a unit: "Path" has 4 units and needs *lpcch
    // of at least 5. On failure *lpcch keeps the caller's value and does not report the needed
    // size.
    if (*lpcch <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
    buffer[name.size()] = 0;
    *lpcch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Runs the body of an API call and turns whatever it throws, such as std::bad_alloc from a string
// or vector, into a LONG, so that no exception leaves a WINAPI function.
template<typename Body>
LONG Guarded(Body body)
{
    try {
        return body();
    } catch (...) {
        return StatusAtEdge<LONG>(ERROR_NOT_ENOUGH_MEMORY);
    }
}

} // namespace

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    return Guarded([&]() -> LONG {
        if (!phkResult)
            return ERROR_INVALID_PARAMETER;
        *phkResult = nullptr;
        // KeyOf is enough here, since registry::OpenKey itself checks that the parent still
        // exists. An empty path yields a second handle to the same key, to be closed separately.
        std::optional<int64_t> parent = registry::KeyOf(hKey);
        if (!parent)
            return ERROR_INVALID_HANDLE;
        int64_t key = 0;
        if (LONG rc = registry::OpenKey(*parent, NameOf(lpSubKey), key); rc != ERROR_SUCCESS)
            return rc;
        *phkResult = registry::AddHandle(key);
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                            PHKEY phkResult, LPDWORD lpdwDisposition)
{
    return Guarded([&]() -> LONG {
        if (!phkResult)
            return ERROR_INVALID_PARAMETER;
        *phkResult = nullptr;
        std::optional<int64_t> parent = registry::KeyOf(hKey);
        if (!parent)
            return ERROR_INVALID_HANDLE;
        int64_t key = 0;
        bool created = false;
        if (LONG rc = registry::CreateKey(*parent, NameOf(lpSubKey), key, created); rc != ERROR_SUCCESS)
            return rc;
        *phkResult = registry::AddHandle(key);
        // The disposition is written only on success. It says "created" when at least one
        // component of the path was new, even if those above it existed.
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegCloseKey(HKEY hKey)
{
    // Closing touches only the handle table; the key's row stays in the store.
    return registry::CloseHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData)
{
    return Guarded([&]() -> LONG {
        std::optional<int64_t> key = registry::KeyOf(hKey);
        if (!key)
            return ERROR_INVALID_HANDLE;
        registry::Value value;
        if (LONG rc = registry::ReadValue(*key, NameOf(lpValueName), value); rc != ERROR_SUCCESS)
            return rc;
        return CopyData(value, lpType, lpData, lpcbData);
    });
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    return Guarded([&]() -> LONG {
        std::optional<int64_t> key = registry::KeyOf(hKey);
        if (!key)
            return ERROR_INVALID_HANDLE;
        // A null pointer is accepted only with a count of 0, which stores an empty value. The type
        // is not checked against the data: a REG_DWORD of any length is kept as given.
        if (!lpData && cbData)
            return ERROR_INVALID_PARAMETER;
        return registry::WriteValue(*key, NameOf(lpValueName), dwType, lpData, lpData ? cbData : 0);
    });
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return Guarded([&]() -> LONG {
        std::optional<int64_t> key = registry::KeyOf(hKey);
        if (!key)
            return ERROR_INVALID_HANDLE;
        return registry::DeleteValue(*key, NameOf(lpValueName));
    });
}

LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    return Guarded([&]() -> LONG {
        std::optional<int64_t> parent = registry::KeyOf(hKey);
        if (!parent)
            return ERROR_INVALID_HANDLE;
        int64_t key = 0;
        // The path is resolved first because the store deletes by id. An empty path resolves to
        // hKey's own key; for a root, DeleteKey then answers ERROR_ACCESS_DENIED.
        if (LONG rc = registry::OpenKey(*parent, NameOf(lpSubKey), key); rc != ERROR_SUCCESS)
            return rc;
        return registry::DeleteKey(key);
    });
}

LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                          LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime)
{
    return Guarded([&]() -> LONG {
        int64_t key = 0;
        if (LONG rc = Resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        std::u16string name;
        if (LONG rc = registry::SubKeyAt(key, dwIndex, name); rc != ERROR_SUCCESS)
            return rc;
        if (LONG rc = CopyName(name, lpName, lpcchName); rc != ERROR_SUCCESS)
            return rc;
        // Classes are not kept, so the class is reported as empty; the terminator is written only
        // if the buffer has room for it.
        if (lpClass && lpcchClass && *lpcchClass > 0)
            lpClass[0] = 0;
        if (lpcchClass)
            *lpcchClass = 0;
        if (lpftLastWriteTime)
            *lpftLastWriteTime = FILETIME {0, 0};
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return Guarded([&]() -> LONG {
        int64_t key = 0;
        if (LONG rc = Resolve(hKey, key); rc != ERROR_SUCCESS)
            return rc;
        registry::Value value;
        if (LONG rc = registry::ValueAt(key, dwIndex, value); rc != ERROR_SUCCESS)
            return rc;
        // The name goes first, so when CopyData then returns ERROR_MORE_DATA, *lpcchValueName
        // already holds the name's length. A caller that retries must set it to the buffer size
        // again: for "Path", 256 has become 4.
        if (LONG rc = CopyName(value.name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS)
            return rc;
        return CopyData(value, lpType, lpData, lpcbData);
    });
}

LONG WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                             LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                             LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                             LPDWORD lpcbSecurityDescriptor, LPFILETIME lpftLastWriteTime)
{
    return Guarded([&]() -> LONG {
        std::optional<int64_t> key = registry::KeyOf(hKey);
        if (!key)
            return ERROR_INVALID_HANDLE;
        registry::KeyInfo info;
        if (LONG rc = registry::ReadKeyInfo(*key, info); rc != ERROR_SUCCESS)
            return rc;
        // The maxima stay 0 for a key without subkeys or values. Names count in UTF-16 units
        // without terminator despite the lpcb in the parameter names, data in bytes. With values
        // "Id" and "Path" maxName is 4, so a buffer for RegEnumValueW needs 5 units.
        DWORD maxKey = 0, maxName = 0, maxData = 0;
        for (const std::u16string& name : info.subKeys)
            maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(name.size()));
        for (const registry::Value& value : info.values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>(value.name.size()));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(value.data.size()));
        }
        if (lpClass && lpcchClass && *lpcchClass > 0)
            lpClass[0] = 0;
        if (lpcchClass)
            *lpcchClass = 0;
        if (lpcSubKeys)
            *lpcSubKeys = static_cast<DWORD>(info.subKeys.size());
        if (lpcbMaxSubKeyLen)
            *lpcbMaxSubKeyLen = maxKey;
        if (lpcbMaxClassLen)
            *lpcbMaxClassLen = 0;
        if (lpcValues)
            *lpcValues = static_cast<DWORD>(info.values.size());
        if (lpcbMaxValueNameLen)
            *lpcbMaxValueNameLen = maxName;
        if (lpcbMaxValueLen)
            *lpcbMaxValueLen = maxData;
        if (lpcbSecurityDescriptor)
            *lpcbSecurityDescriptor = 0;
        // Write times are not recorded, so the time is reported as zero, as in RegEnumKeyExW.
        if (lpftLastWriteTime)
            *lpftLastWriteTime = FILETIME {0, 0};
        return ERROR_SUCCESS;
    });
}

LONG WINAPI RegFlushKey(HKEY hKey)
{
    // Every change is committed when it is made; flushing only checks the handle.
    return registry::KeyOf(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
