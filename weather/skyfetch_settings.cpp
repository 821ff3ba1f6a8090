// weather/skyfetch_settings.cpp: reads the weather updater's registry values.
#include "weather/skyfetch_settings.h"

#include "device/base/codepage.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"

namespace {

// A host name of up to 255 characters; empty when missing, of another type or too long.
std::string ReadHost(HKEY key, const WCHAR* name)
{
    WCHAR text[256] = {};
    DWORD type = 0;
    DWORD size = sizeof text - sizeof(WCHAR);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS || type != REG_SZ)
        return {};
    return WideToUtf8(std::u16string(text));   // cut at the first terminator
}

} // namespace

SkyfetchSettings ReadSkyfetchSettings()
{
    SkyfetchSettings settings{kDefaultWebHost, kDefaultWeatherHost, kDefaultWeatherPort};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSkyfetchKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return settings;
    if (std::string host = ReadHost(key, u"WebHost"); !host.empty())
        settings.webHost = host;
    if (std::string host = ReadHost(key, u"WeatherHost"); !host.empty())
        settings.weatherHost = host;
    DWORD port = 0;
    DWORD type = 0;
    DWORD size = sizeof port;
    if (RegQueryValueExW(key, u"WeatherPort", nullptr, &type, reinterpret_cast<BYTE*>(&port),
                         &size) == ERROR_SUCCESS &&
        type == REG_DWORD && port >= 1 && port <= 65535)
        settings.weatherPort = static_cast<int>(port);
    RegCloseKey(key);
    return settings;
}
