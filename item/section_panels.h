// item/section_panels.h: the weather, owner, shortcut and alarm panels as far as the item's layout
// needs them: each reads its settings section and answers its height.
// FIXME: their drawing, taps and popups are not written yet; until then they draw nothing.
#pragma once

#include "item/panel.h"
#include "settings/envfile/env_layout.h"

class WeatherPanel : public Panel {
public:
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override { return 42; }
    void Paint(HWND, HDC) override {}
    void Tap(POINT, HDC) override {}
    // Re-reads the weather section (held exclusively while it reads) and repaints the panel.
    void ReloadWeather();
    // The automatic-update step of the ten-minute timer.
    void RunAutoUpdate() {}

private:
    EnvWeather m_weather = DefaultWeather(EnvCreator::TodayItem);
};

class OwnerPanel : public Panel {
public:
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override { return m_height; }
    void Paint(HWND, HDC) override {}
    void Tap(POINT, HDC) override {}

private:
    EnvOwner m_owner = DefaultOwner();
    int m_height = 21;
};

class ShortcutPanel : public Panel {
public:
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override;
    void Paint(HWND, HDC) override {}
    void Tap(POINT, HDC) override {}

private:
    EnvShortcuts m_shortcuts = DefaultShortcuts();
};

class AlarmPanel : public Panel {
public:
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override { return m_alarm.bOneLine ? 17 : 34; }
    void Paint(HWND, HDC) override {}
    void Tap(POINT, HDC) override {}
    // Reads the next alarms from the registry again; the panel is not repainted.
    void ReloadAlarms() {}

private:
    EnvAlarm m_alarm = DefaultAlarm();
};
