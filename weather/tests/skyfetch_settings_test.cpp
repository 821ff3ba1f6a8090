// Tests of the weather updater's registry settings.
#include "weather/skyfetch_settings.h"

#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/testing/device_folder_test.h"

namespace {

class SkyfetchSettingsTest : public DeviceFolderTest {
protected:
    // Creates the key or opens the existing one, so several calls in a test add to or overwrite
    // the same set of values. A failed assertion leaves only this helper, not the calling test.
    void Set(const WCHAR* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kSkyfetchKey, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
        RegCloseKey(key);
    }
};

// Depends on the key being absent when the test starts.
TEST_F(SkyfetchSettingsTest, DefaultsWithoutKey)
{
    const SkyfetchSettings settings = ReadSkyfetchSettings();
    EXPECT_EQ("www.varnow.example", settings.webHost);
    EXPECT_EQ("weather.varnow.example", settings.weatherHost);
    EXPECT_EQ(80, settings.weatherPort);
}

TEST_F(SkyfetchSettingsTest, ReadsHostsAndPortAndIgnoresBadValues)
{
    // sizeof a literal gives bytes with the terminator: 18 for the nine UTF-16 units of
    // "web.test".
    Set(u"WebHost", REG_SZ, u"web.test", sizeof u"web.test");
    Set(u"WeatherHost", REG_SZ, u"127.0.0.1", sizeof u"127.0.0.1");
    const DWORD port = 8080;
    Set(u"WeatherPort", REG_DWORD, &port, sizeof port);
    SkyfetchSettings settings = ReadSkyfetchSettings();
    EXPECT_EQ("web.test", settings.webHost);
    EXPECT_EQ("127.0.0.1", settings.weatherHost);
    EXPECT_EQ(8080, settings.weatherPort);

    // Each value is bad in its own way: a port above 65535, an empty host and a host of the wrong
    // type. They overwrite the good values above, so the defaults must come back on the second
    // read.
    const DWORD tooBig = 70000;
    Set(u"WeatherPort", REG_DWORD, &tooBig, sizeof tooBig);
    Set(u"WebHost", REG_SZ, u"", sizeof u"");
    Set(u"WeatherHost", REG_DWORD, &port, sizeof port);
    settings = ReadSkyfetchSettings();
    EXPECT_EQ("www.varnow.example", settings.webHost);
    EXPECT_EQ("weather.varnow.example", settings.weatherHost);
    EXPECT_EQ(80, settings.weatherPort);
}

} // namespace
