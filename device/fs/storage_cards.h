// device/fs/storage_cards.h: which root-level folders are storage cards. The list is the device
// setting "storage_cards" (names separated by '|', default "Storage Card"); a listed folder that
// exists in the root is a mounted card.
#pragma once

#include <string>
#include <vector>

#include "device/fs/device_path.h"

std::vector<std::u16string> StorageCardNames();
[[nodiscard]] bool SetStorageCardNames(const std::vector<std::u16string>& names);
// True for a root-level folder named in the list (the card itself, not a folder inside it).
bool IsStorageCard(const ResolvedPath& path);
// The card that holds PATH (the card's own name), or empty for the object store.
std::u16string StorageCardOf(const ResolvedPath& path);
