// weather/skyfetch/tests/skyfetch_test_support.h: what Skyfetch's tests set up on the device: the
// settings file beside the program, Skyfetch's registry settings, a window tree of the Today
// screen with an item window that keeps the codes it is sent, and weather replies.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/windows.h"
#include "settings/envfile/device_file.h"
#include "settings/envfile/env_layout.h"
#include "weather/skyfetch_settings.h"

namespace skyfetch_test {

inline const std::u16string kProgramPath = u"\\Program Files\\Noonlit\\Skyfetch.exe";
inline const std::u16string kSettingsPath = u"\\Program Files\\Noonlit\\VAro.dat";

// A settings file as the Today item makes it, with region 3, period 2 and an old forecast day.
inline std::vector<uint8_t> OldSettingsImage()
{
    std::vector<uint8_t> image = DefaultEnvFileImage(EnvCreator::TodayItem);
    EnvWeather weather = DefaultWeather(EnvCreator::TodayItem);
    weather.nRegion = 3;
    weather.nPeriod = 2;
    weather.days[0] = {2004, 6, 4, 5, 17, 26, 10, 20, {}, 5};
    CopyFieldText(weather.days[0].szComment, u"지난 예보");
    const std::vector<uint8_t> section = EncodeWeather(weather);
    std::copy(section.begin(), section.end(), image.begin() + kEnvWeatherOffset);
    return image;
}

// Writes PATH whole, making its folder "\Program Files\Noonlit" when needed.
inline bool WriteDeviceBytes(const std::u16string& path, const std::vector<uint8_t>& bytes)
{
    CreateDirectoryW(u"\\Program Files", nullptr);
    CreateDirectoryW(u"\\Program Files\\Noonlit", nullptr);
    DeviceFile file;
    return file.Open(path, DeviceFile::kModeWrite | DeviceFile::kModeCreate |
                               DeviceFile::kShareExclusive) &&
           file.Write(bytes);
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

inline void SetSkyfetchSettings(const char16_t* webHost, const char16_t* weatherHost, DWORD port)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kSkyfetchKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const auto setText = [&](const WCHAR* name, const char16_t* text) {
        const DWORD size = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * 2);
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(text), size));
    };
    setText(u"WebHost", webHost);
    setText(u"WeatherHost", weatherHost);
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"WeatherPort", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&port), sizeof port));
    RegCloseKey(key);
}

// The codes that arrived with "MSGVARNOWAPP" at the test's Today item window.
inline std::vector<WPARAM>& ReceivedCodes()
{
    static std::vector<WPARAM> codes;
    return codes;
}

inline LRESULT CALLBACK TodayTreeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const UINT registered = RegisterWindowMessageW(u"MSGVARNOWAPP");
    if (msg == registered) {
        WCHAR text[32] = {};
        GetWindowTextW(hwnd, text, 32);
        if (std::u16string_view(text) == u"VARNOWSUN")
            ReceivedCodes().push_back(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// DesktopExplorerWindow, two first-child levels, then an item of another program and the
// Today item "VARNOWSUN" after it. Windows of the device's test thread.
inline void MakeTodayTree()
{
    ReceivedCodes().clear();
    WNDCLASSW wc {};
    wc.lpfnWndProc = TodayTreeProc;
    wc.lpszClassName = u"DesktopExplorerWindow";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND level = CreateWindowExW(0, wc.lpszClassName, u"Desktop", WS_VISIBLE, 0, 0, 240, 320,
                                 nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 2; ++i)
        level = CreateWindowExW(0, wc.lpszClassName, u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 300,
                                level, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, CreateWindowExW(0, wc.lpszClassName, u"OtherItem", WS_CHILD | WS_VISIBLE, 0,
                                       0, 240, 20, level, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, CreateWindowExW(0, wc.lpszClassName, u"VARNOWSUN", WS_CHILD | WS_VISIBLE, 0,
                                       20, 240, 40, level, nullptr, nullptr, nullptr));
}

inline std::string Reply(const std::string& status, const std::string& body)
{
    return status + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string Day(const std::string& date, int type, const std::string& low,
                       const std::string& high, const std::string& am, const std::string& pm,
                       const std::string& comment)
{
    return "<DATE>" + date + "</DATE><TYPE>" + std::to_string(type) + "</TYPE><TL>" + low +
           "</TL><TH>" + high + "</TH><RL>" + am + "</RL><RH>" + pm + "</RH><COMMENT>" + comment +
           "</COMMENT>\r\n";
}

// Code page 949 bytes of "맑음", "흐림", "비".
inline const std::string kClear = "\xB8\xBC\xC0\xBD";
inline const std::string kCloudy = "\xC8\xE5\xB8\xB2";
inline const std::string kRain = "\xBA\xF1";

// Nine days whose dates jump (the ninth is past the eighth and ignored); the first is Sunday
// 12 December 2004. Day 2 has empty temperatures, day 3 a comment of 34 characters.
inline std::string WeekBody()
{
    return "<WEATHER>\r\n" + Day("2004-12-12", 1, "-5", "7", "10", "20", kClear) +
           Day("2004-12-14", 3, "", "", "60", "70", kCloudy) +
           Day("2004-12-13", 4, "-2", "4", "80", "90", std::string(34, 'x')) +
           Day("2005-01-01", 2, "0", "3", "0", "0", kRain) +
           Day("2004-12-16", 5, "1", "9", "5", "5", kClear) +
           Day("2004-12-17", 6, "2", "10", "5", "5", kClear) +
           Day("2004-12-18", 7, "3", "11", "5", "5", kClear) +
           Day("2004-12-19", 8, "4", "12", "5", "5", kClear) +
           Day("2004-12-20", 9, "9", "19", "9", "9", kRain) + "</WEATHER>\r\n";
}

// The weather section a WeekBody reply gives with region 3 and period 2.
inline EnvWeather StoredWeek()
{
    EnvWeather w{};
    w.nRegion = 3;
    w.nPeriod = 2;
    w.days[0] = {2004, 12, 12, 1, -5, 7, 10, 20, {}, 0};
    w.days[1] = {2004, 12, 14, 3, -1000, -1000, 60, 70, {}, 1};
    w.days[2] = {2004, 12, 13, 4, -2, 4, 80, 90, {}, 2};
    w.days[3] = {2005, 1, 1, 2, 0, 3, 0, 0, {}, 3};
    w.days[4] = {2004, 12, 16, 5, 1, 9, 5, 5, {}, 4};
    w.days[5] = {2004, 12, 17, 6, 2, 10, 5, 5, {}, 5};
    w.days[6] = {2004, 12, 18, 7, 3, 11, 5, 5, {}, 6};
    w.days[7] = {2004, 12, 19, 8, 4, 12, 5, 5, {}, 0};
    const char16_t* comments[8] = {u"맑음", u"흐림", u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", u"비",
                                   u"맑음", u"맑음", u"맑음", u"맑음"};
    for (int i = 0; i < 8; ++i)
        CopyFieldText(w.days[i].szComment, comments[i]);
    return w;
}

// FILE with its weather section as the rest of the bytes must be: those of BEFORE.
inline void ExpectOnlyWeatherChanged(const std::vector<uint8_t>& before,
                                     const std::vector<uint8_t>& file)
{
    ASSERT_EQ(kEnvFileSize, file.size());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kEnvWeatherOffset, file.begin()));
    EXPECT_TRUE(std::equal(before.begin() + kEnvOwnerOffset, before.end(),
                           file.begin() + kEnvOwnerOffset));
}

inline EnvWeather WeatherOf(const std::vector<uint8_t>& file)
{
    return DecodeWeather(std::span<const uint8_t>(file).subspan(
        std::min<size_t>(file.size(), kEnvWeatherOffset)));
}

} // namespace skyfetch_test
