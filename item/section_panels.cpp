// item/section_panels.cpp: loading the weather, owner, shortcut and alarm sections.
#include "item/section_panels.h"

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/layout.h"
#include "settings/envfile/env_file.h"

#include <algorithm>

// Reads the settings sections of four panels and works out the heights that the layout stacks.
// Every Load here answers true, so none of these panels fails the item's loading. Only
// ReloadWeather opens the settings file itself; the loads use the one handed in.
bool WeatherPanel::Load(EnvFile& file, HWND)
{
    file.ReadWeather(m_weather);
    return true;
}

void WeatherPanel::ReloadWeather()
{
    EnvFile file;
    if (file.Open(Item().instance, EnvOpener::TodayItemWeather)) {
        file.ReadWeather(m_weather);
        file.Close();
    }
    // Runs whether or not the file could be opened; if it could not, the earlier weather stays.
    InvalidatePanel(static_cast<int>(EnvItemKind::Weather), nullptr);
}

bool OwnerPanel::Load(EnvFile& file, HWND hwnd)
{
    file.ReadOwner(m_owner);
    // FIXME: the picture is not decoded yet; the panel is laid out as one without a picture.
    m_height = 9;
    if (m_owner.szText[0]) {
        HDC hdc = GetDC(hwnd);
        RECT rc {0, 0, 240, 0};
        const int textHeight = DrawTextW(hdc, m_owner.szText, -1, &rc, DT_CALCRECT | DT_NOPREFIX);
        ReleaseDC(hwnd, hdc);
        // A text 26 pixels high gives 32; one of 120 gives 126, cut to 100 below. A measurement of
        // 0 leaves 9.
        m_height = std::max(m_height, textHeight + 6);
    } else {
        m_height = 21;
    }
    m_height = std::min(m_height, 100);
    return true;
}

bool ShortcutPanel::Load(EnvFile& file, HWND)
{
    file.ReadShortcuts(m_shortcuts);
    return true;
}

int ShortcutPanel::Height()
{
    // The two-row option matters only with small icons.
    if (!m_shortcuts.bSmallIcons)
        return 37;
    return m_shortcuts.bTwoRows ? 39 : 21;
}

bool AlarmPanel::Load(EnvFile& file, HWND)
{
    file.ReadAlarm(m_alarm);
    return true;
}
