// device/base/device_settings.h: named settings of the device (battery, memory, storage, storage
// cards), one text value per name in store.db, seen by every process of the device at once.
// Readers give their own default when a setting was never written.
// Every write or delete that commits bumps the change sequence, a counter in the mapped file
// run/settings shared by the device's processes, so a reader may keep what it read for as long as
// the sequence stays the same (reading it touches neither the store nor the heap).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// nullopt: never written, or the store cannot be read.
std::optional<std::string> ReadDeviceSetting(std::string_view name);
[[nodiscard]] bool WriteDeviceSetting(std::string_view name, std::string_view value);
[[nodiscard]] bool DeleteDeviceSetting(std::string_view name);

// The setting as a decimal integer; FALLBACK when missing or not a number.
int64_t ReadDeviceSettingInt(std::string_view name, int64_t fallback);

// The change sequence of this device's settings; nullopt when run/settings cannot be mapped (then
// nothing read may be kept). Read it before the settings it stands for.
std::optional<uint32_t> DeviceSettingsSequence();
