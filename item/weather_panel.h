// item/weather_panel.h: WeatherPanel, the item's kind-2 panel: a five-day strip of the forecast that
// the weather updater stores in the settings file, the sync mark that starts the updater, and the
// automatic update every period hours.
// 1. The panel owns its eight records from loading until the next successful re-read (which
//    replaces them) or the release; without records it draws only the sync mark and opens no popup.
// 2. The minute counter grows by ten at every timer step while the period is not 0, also while the
//    screen is hidden; it goes back to 0 when the updater is due.
#pragma once

#include <memory>

#include "device/gdi/gdi_constants.h"
#include "item/panel.h"
#include "settings/envfile/env_layout.h"

inline constexpr int kWeatherPanelHeight = 42;
inline constexpr int kWeatherColumns = 5;

// The image of "IDB_WEATHER" for a weather type code: 2..12 give 1..11, anything else 0.
int WeatherImage(int type);
// The region name of the popup's title: 1 "서울" .. 12 "마산", any other id "한국".
const char16_t* RegionName(int region);

class WeatherPanel : public Panel {
public:
    ~WeatherPanel() override;
    bool Load(EnvFile& file, HWND hwnd) override;
    bool Release() override;
    int Height() override { return kWeatherPanelHeight; }
    void Paint(HWND hwnd, HDC hdc) override;
    void Tap(POINT pt, HDC hdc) override;
    // Re-reads the weather section, holding the file exclusively; on success the whole item is
    // repainted, on failure nothing changes.
    void ReloadWeather();
    // The automatic-update step of the ten-minute timer.
    void RunAutoUpdate();

    const EnvWeather* Weather() const { return m_weather.get(); }
    int MinutesSinceUpdate() const { return m_minutes; }

private:
    void ReleaseDrawing();
    void StartUpdater(const char16_t* commandLine);
    RECT Column(int i) const;

    std::unique_ptr<EnvWeather> m_weather;  // region, period and the eight records
    HIMAGELIST m_images = nullptr;          // IDB_WEATHER: twelve 24-pixel images
    HIMAGELIST m_sync = nullptr;            // IDB_SYNC: two 14-pixel images, 0 is drawn
    HFONT m_font = nullptr;                 // the system font, one unit smaller
    RECT m_syncRect {};
    int m_clientWidth = 240;
    int m_minutes = 0;
};
