// device/base/device_settings.h: named settings of the device (battery, memory, storage, storage
// cards), one text value per name in store.db, seen by every process of the device at once.
// Readers give their own default when a setting was never written.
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
