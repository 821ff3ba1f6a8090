// item/entry/today_settings.h: the item's global state: TodaySettings (the settings file object,
// the item list and the five panels) and the item-wide values beside it.
// 1. TodaySettings lives as long as the library is loaded (inside TodayItem, below); its
//    destruction runs the unload.
// 2. The item list holds kinds 3, 2, 4, 5, 1, all shown, until the settings file is read; in
//    memory each entry's height slot holds its panel's height at the last height computation.
// 3. A panel kind is shown when the first entry of that kind says so, or no entry names it.
// 4. Everything runs on the host's user-interface thread.
#pragma once

#include "device/base/wintypes.h"
#include "item/current_moment.h"
#include "item/schedule_panel.h"
#include "item/alarm_panel.h"
#include "item/owner_panel.h"
#include "item/shortcut_panel.h"
#include "item/weather_panel.h"
#include "settings/envfile/env_file.h"

struct TodaySettings {
    TodaySettings();
    ~TodaySettings();

    EnvFile file;
    EnvItemList items;
    SchedulePanel schedule;
    WeatherPanel weather;
    OwnerPanel owner;
    ShortcutPanel shortcuts;
    AlarmPanel alarm;

    // The panel of kind 1..5, else nullptr.
    Panel* PanelOf(int kind);
    bool IsShown(int kind) const;
    // The entry that stands for its kind in the layout: a known kind, the first of its kind, shown.
    bool IsLaidOut(int index) const;
};

struct ItemState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    bool pocketPc = true;               // major version 3 or more and platform type "PocketPC"
    int refreshPending = 0;
    UINT appMessage = 0;                // "MSGVARNOWAPP"
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF lineColor = RGB(0x80, 0x80, 0x80);
    HPEN penA = nullptr;                // lines inside panels
    HPEN penB = nullptr;                // separators between panels
    CurrentMoment moment;
    bool unloaded = false;
};

// The item's whole state. One lives for the library's life (made on first use, destroyed by the
// library's static clean-up, which runs the unload); the item window holds it in GWLP_USERDATA
// from its creation to its destruction. The settings go first at clean-up, so the unload still
// has the item-wide values.
struct TodayItem {
    ItemState item;
    TodaySettings settings;
};

TodayItem& ItemOfLibrary();   // the library's one TodayItem
TodaySettings& Settings();   // ItemOfLibrary().settings
ItemState& Item();           // ItemOfLibrary().item

// Loading at window creation: settings file, item list, colours and pens, the shown panels in
// kind order 1 to 5. Stops at the first failure.
void LoadItem(HWND hwnd);
// The library's unload: the shown schedule, weather and alarm panels release in this order
// (a failure skips the rest), then the pens go and the settings file closes. Runs once.
void UnloadItem();
