// item/weekly_popup.h: the weekly weather popup: a full-screen dialog (template 508) with one tab
// per day of the weather strip and the chosen day's details.
#pragma once

#include "device/base/wintypes.h"
#include "settings/envfile/env_layout.h"

inline constexpr WORD IDD_WEEKLY_WEATHER = 508;
inline constexpr int IDC_WEEKLY_TABS = 1021;

// Shows the popup modally over OWNER with the tab of COLUMN (0..4) selected; returns when the user
// closes it. WEATHER is only read, and only while the popup is open.
void OpenWeeklyPopup(HWND owner, const EnvWeather& weather, int column);
