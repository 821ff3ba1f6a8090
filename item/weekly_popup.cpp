// item/weekly_popup.cpp: the weekly weather popup.
#include "item/weekly_popup.h"

// FIXME: the popup needs the tab control and the shell's full-screen dialogs, which the device
// does not have yet; until then a tap on a day shows only its feedback.
void OpenWeeklyPopup(HWND, const EnvWeather&, int)
{
}
