// device/today/today_items.cpp: reading the Today items key.
#include "device/today/today_items.h"

#include <algorithm>

#include "device/base/winerror.h"
#include "device/reg/registry.h"

namespace {

// Only a REG_DWORD of exactly four bytes counts; a missing value or one stored as a string gives
// the fallback.
DWORD ReadDword(HKEY key, const char16_t* name, DWORD fallback)
{
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return value;
}

// A string value up to its first terminator, or all of it when it has none.
std::u16string ReadString(HKEY key, const char16_t* name)
{
    DWORD type = 0, size = 0;
    // The first query passes no buffer and fetches just the type and the size in bytes.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return {};
    text.resize(size / sizeof(char16_t));
    // "Dummy" stored bare is 10 bytes, so 5 characters with nothing to cut; with its terminator it
    // is 12 bytes, and the sixth character is dropped here.
    if (size_t end = text.find(u'\0'); end != std::u16string::npos)
        text.resize(end);
    return text;
}

} // namespace

// Disabled items and items of other types are returned too; choosing among them is left to the
// caller.
std::vector<TodayItemEntry> ReadTodayItems()
{
    std::vector<TodayItemEntry> items;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTodayItemsKey, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return items;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // Set anew in each round, because RegEnumKeyExW replaces the capacity with the length of
        // the name, without terminator.
        DWORD length = 256;
        LONG rc = RegEnumKeyExW(root, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue;                      // a name this long is no item's
        // Running out of subkeys ends the loop here, as does any other error; the items read so
        // far are kept.
        if (rc != ERROR_SUCCESS)
            break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        TodayItemEntry item;
        item.name.assign(name, length);
        item.type = ReadDword(key, u"Type", 0);
        item.dll = ReadString(key, u"DLL");
        // An item without this value counts as enabled, while the other numbers default to 0.
        item.enabled = ReadDword(key, u"Enabled", 1);
        item.order = ReadDword(key, u"Order", 0);
        item.options = ReadDword(key, u"Options", 0);
        item.flags = ReadDword(key, u"Flags", 0);
        RegCloseKey(key);
        items.push_back(std::move(item));
    }
    RegCloseKey(root);
    // Stability keeps items of equal Order as enumerated: A, B, C with orders 1, 0, 1 become B, A,
    // C.
    std::stable_sort(items.begin(), items.end(), [](const TodayItemEntry& a, const TodayItemEntry& b) {
        return a.order < b.order;
    });
    return items;
}
