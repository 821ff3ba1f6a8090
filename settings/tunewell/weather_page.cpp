// settings/tunewell/weather_page.cpp: the "날씨" page: the region and the update period of the
// weather section. The forecast records are written back as they were read.
#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/list_fill.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_program.h"
#include "settings/tunewell/weather_choices.h"

namespace {

void AddWithData(HWND hdlg, int id, std::u16string_view text, LPARAM data)
{
    const std::u16string line(text);
    const LRESULT index =
        SendDlgItemMessageW(hdlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index >= 0)
        SendDlgItemMessageW(hdlg, id, CB_SETITEMDATA, WPARAM(index), data);
}

// The item data of the selected entry of list ID into VALUE; VALUE kept without a selection.
void TakeSelectedData(HWND hdlg, int id, int32_t& value)
{
    const LRESULT index = SendDlgItemMessageW(hdlg, id, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR)
        value = int32_t(SendDlgItemMessageW(hdlg, id, CB_GETITEMDATA, WPARAM(index), 0));
}

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    auto weather = std::make_unique<EnvWeather>(DefaultWeather(EnvCreator::SettingsProgram));
    Program().settings.ReadWeather(*weather);   // a short section reads as its defaults
    for (const EnvRegion& region : kEnvRegions)
        AddWithData(hdlg, IDC_REGION, region.name, region.nId);
    SendDlgItemMessageW(hdlg, IDC_REGION, CB_SETCURSEL, WPARAM(RegionIndexOf(weather->nRegion)), 0);
    for (size_t i = 0; i < kPeriodTexts.size(); ++i)
        AddWithData(hdlg, IDC_PERIOD, kPeriodTexts[i], LPARAM(i));
    SendDlgItemMessageW(hdlg, IDC_PERIOD, CB_SETCURSEL, WPARAM(PeriodIndexOf(weather->nPeriod)), 0);
    AttachPageState(hdlg, std::move(weather));
    return TRUE;
}

BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDOK:
        if (EnvWeather* weather = PageStateOf<EnvWeather>(hdlg)) {
            TakeSelectedData(hdlg, IDC_REGION, weather->nRegion);
            TakeSelectedData(hdlg, IDC_PERIOD, weather->nPeriod);
            // A failed write keeps the file's old section; the page closes all the same.
            (void)Program().settings.WriteWeather(*weather);
        }
        return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

} // namespace

INT_PTR CALLBACK WeatherPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_DESTROY:    DetachPageState<EnvWeather>(hdlg); return FALSE;
    }
    return FALSE;
}
