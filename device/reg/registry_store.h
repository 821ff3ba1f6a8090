// device/reg/registry_store.h: the registry's tables in store.db.
//   reg_key   (id, parent, name, folded)        one row per key; the roots are ids 1, 2, 3;
//                                              deleting a key deletes its subtree (cascade)
//   reg_value (id, key, name, folded, type, data)
// 1. Names are stored as written and looked up by their case-folded form (unique per parent).
// 2. Key ids are never reused, so a handle to a deleted key stays dead.
// 3. Every change is one transaction; reads see the last committed state of every process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/base/wintypes.h"

namespace registry {

inline constexpr int64_t kClassesRoot = 1;
inline constexpr int64_t kCurrentUser = 2;
inline constexpr int64_t kLocalMachine = 3;

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<uint8_t> data;
};

struct KeyInfo {
    std::vector<std::u16string> subKeys;   // in folded-name order
    std::vector<Value> values;             // in first-write order
};

// Every function answers ERROR_SUCCESS or the registry's error code.
LONG KeyExists(int64_t key);
LONG OpenKey(int64_t parent, std::u16string_view path, int64_t& key);
LONG CreateKey(int64_t parent, std::u16string_view path, int64_t& key, bool& created);
LONG DeleteKey(int64_t key);
LONG ReadValue(int64_t key, std::u16string_view name, Value& value);
LONG WriteValue(int64_t key, std::u16string_view name, DWORD type, const uint8_t* data, size_t size);
LONG DeleteValue(int64_t key, std::u16string_view name);
LONG SubKeyAt(int64_t key, DWORD index, std::u16string& name);
LONG ValueAt(int64_t key, DWORD index, Value& value);
LONG ReadKeyInfo(int64_t key, KeyInfo& info);

} // namespace registry
