// item/weekly_popup.h: the weekly weather popup: a full-screen dialog (template 508) with one tab
// per day of the weather strip and the chosen day's details.
#pragma once

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "settings/envfile/env_layout.h"

inline constexpr WORD IDD_WEEKLY_WEATHER = 508;
inline constexpr int IDC_WEEKLY_TABS = 1021;

// Shows the popup modally over OWNER with the tab of COLUMN (0..4) selected, drawing the days'
// pictures from IMAGES ("IDB_WEATHER"); returns when the user closes it. WEATHER is only read, and
// only while the popup is open.
void OpenWeeklyPopup(HWND owner, const EnvWeather& weather, HIMAGELIST images, int column);

// What the popup shows; the dialog's parameter, kept by the caller while the popup is open.
struct WeeklyPopupParams {
    const EnvWeather* weather = nullptr;
    HIMAGELIST images = nullptr;
    int column = 0;
};
// The popup's dialog procedure; WM_INITDIALOG's parameter is a WeeklyPopupParams.
INT_PTR CALLBACK WeeklyPopupProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
