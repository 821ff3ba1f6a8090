// settings/tunewell/tests/tunewell_test_support.h: settings files and device files for the
// settings program's tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "device/windows.h"
#include "settings/envfile/device_file.h"
#include "settings/envfile/env_layout.h"

namespace tunewell_test {

inline const std::u16string kProgramPath = u"\\Program Files\\Noonlit\\Tunewell.exe";
inline const std::u16string kSettingsPath = u"\\Program Files\\Noonlit\\VAro.dat";

// Writes PATH whole, making the folders of the program and of "\My Documents" when needed.
inline bool WriteDeviceBytes(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    for (const char16_t* folder : {u"\\Program Files", u"\\Program Files\\Noonlit", u"\\My Documents"})
        CreateDirectoryW(folder, nullptr);
    DeviceFile file;
    return file.Open(path, DeviceFile::kModeWrite | DeviceFile::kModeCreate |
                               DeviceFile::kShareExclusive) &&
           (bytes.empty() || file.Write(bytes));
}

// The file's bytes; empty when it cannot be opened (missing or held by another program).
inline std::vector<uint8_t> ReadDeviceBytes(const std::u16string& path)
{
    DeviceFile file;
    if (!file.Open(path, DeviceFile::kModeRead | DeviceFile::kShareExclusive))
        return {};
    std::vector<uint8_t> bytes(file.Length());
    bytes.resize(file.Read(bytes));
    return bytes;
}

// A settings file as the settings program makes it, with SECTION's bytes at OFFSET.
inline std::vector<uint8_t> SettingsImageWith(size_t offset, std::span<const uint8_t> section)
{
    std::vector<uint8_t> image = DefaultEnvFileImage(EnvCreator::SettingsProgram);
    std::copy(section.begin(), section.end(), image.begin() + long(offset));
    return image;
}

// SECTION's bytes put into IMAGE at OFFSET.
inline void PutSection(std::vector<uint8_t>& image, size_t offset, std::span<const uint8_t> section)
{
    std::copy(section.begin(), section.end(), image.begin() + long(offset));
}

// A settings file with weather region ID and a forecast day.
inline std::vector<uint8_t> SettingsImageWithRegion(int32_t id)
{
    EnvWeather weather = DefaultWeather(EnvCreator::SettingsProgram);
    weather.nRegion = id;
    weather.nPeriod = 2;
    weather.days[0] = {2004, 6, 4, 5, 17, 26, 10, 20, {}, 5};
    CopyFieldText(weather.days[0].szComment, u"맑음");
    return SettingsImageWith(kEnvWeatherOffset, EncodeWeather(weather));
}

} // namespace tunewell_test
