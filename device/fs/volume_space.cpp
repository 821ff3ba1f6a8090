// device/fs/volume_space.cpp: volume sizes from the device settings.
#include "device/fs/volume_space.h"

#include "device/base/device_settings.h"

namespace {

// Builds both volume reports from device settings through one helper, each caller giving its
// setting names and defaults in bytes, where 32LL << 20 is 32 MB.
VolumeSpace Read(const char* totalName, const char* freeName, int64_t total, int64_t free)
{
    VolumeSpace space;
    int64_t t = ReadDeviceSettingInt(totalName, total);
    int64_t f = ReadDeviceSettingInt(freeName, free);
    space.total = t < 0 ? 0 : static_cast<uint64_t>(t);
    space.free = f < 0 ? 0 : static_cast<uint64_t>(f);
    // Keeps free at or below total, so a total set to 10 beside a free of 25 reports 10 of 10.
    if (space.free > space.total)
        space.free = space.total;
    return space;
}

} // namespace

VolumeSpace ObjectStoreSpace()
{
    return Read("object_store.total", "object_store.free", 32LL << 20, 20LL << 20);
}

VolumeSpace StorageCardSpace()
{
    return Read("storage_card.total", "storage_card.free", 128LL << 20, 96LL << 20);
}
