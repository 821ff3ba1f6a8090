// device/fs/volume_space.h: the size and free space of the device's volumes, device settings so
// that a screen showing them is the same on every host: the object store ("object_store.total",
// "object_store.free"; default 32 MB with 20 MB free) and each storage card ("storage_card.total",
// "storage_card.free"; default 128 MB with 96 MB free). Values are bytes.
#pragma once

#include <cstdint>

struct VolumeSpace {
    uint64_t total = 0;
    uint64_t free = 0;
};

VolumeSpace ObjectStoreSpace();
VolumeSpace StorageCardSpace();
