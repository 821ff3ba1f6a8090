// weather/skyfetch_settings.h: the weather updater's own settings, in the registry under
// HKEY_CURRENT_USER\Software\Varnow\Noonlit\Skyfetch:
//   "WebHost"      REG_SZ     the web host: the connectivity probe and the request's Host header
//   "WeatherHost"  REG_SZ     the weather server, resolved to the address connected to
//   "WeatherPort"  REG_DWORD  the weather server's port, 1 to 65535; 80 when missing or outside
// A missing or empty host value takes its default.
#pragma once

#include <string>

#include "device/base/wintypes.h"

inline constexpr const WCHAR* kSkyfetchKey = u"Software\\Varnow\\Noonlit\\Skyfetch";
inline constexpr const char* kDefaultWebHost = "www.varnow.example";
inline constexpr const char* kDefaultWeatherHost = "weather.varnow.example";
inline constexpr int kDefaultWeatherPort = 80;

struct SkyfetchSettings {
    std::string webHost;
    std::string weatherHost;
    int weatherPort;
};

SkyfetchSettings ReadSkyfetchSettings();
