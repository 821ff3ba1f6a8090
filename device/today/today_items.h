// device/today/today_items.h: the items the Today screen shows, as HKLM\Software\Microsoft\Today\Items
// lists them: one subkey per item with the values Type, DLL, Enabled, Order, Options, Flags.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"

inline constexpr const char16_t* kTodayItemsKey = u"Software\\Microsoft\\Today\\Items";

struct TodayItemEntry {
    std::u16string name;               // the subkey
    DWORD type = 0;                    // 4: a custom item in a DLL
    std::u16string dll;                // device path; a value stored without terminator is whole
    DWORD enabled = 1;
    DWORD order = 0;
    DWORD options = 0;
    DWORD flags = 0;
};

// Every item of the key, by Order, then by name; empty when the key is missing.
std::vector<TodayItemEntry> ReadTodayItems();
