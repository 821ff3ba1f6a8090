// settings/tunewell/alarm_page.cpp: the "알람" page: one line or two for the next alarm.
#include "device/windows.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    auto alarm = std::make_unique<EnvAlarm>(DefaultAlarm());
    Program().settings.ReadAlarm(*alarm);   // a short section reads as its defaults
    CheckRadioButton(hdlg, IDC_ALARM_ONE_LINE, IDC_ALARM_TWO_LINES,
                     alarm->bOneLine ? IDC_ALARM_ONE_LINE : IDC_ALARM_TWO_LINES);
    AttachPageState(hdlg, std::move(alarm));
    return TRUE;
}

BOOL OnCommand(HWND hdlg, int id)
{
    EnvAlarm* alarm = PageStateOf<EnvAlarm>(hdlg);
    if (!alarm)
        return FALSE;
    switch (id) {
    case IDC_ALARM_ONE_LINE:
        if (alarm->bOneLine == 0)
            alarm->bOneLine = 1;
        return TRUE;
    case IDC_ALARM_TWO_LINES:
        if (alarm->bOneLine == 1)
            alarm->bOneLine = 0;
        return TRUE;
    case IDOK:
        // A failed write keeps the file's old section; the page closes all the same.
        (void)Program().settings.WriteAlarm(*alarm);
        return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

} // namespace

INT_PTR CALLBACK AlarmPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_DESTROY:    DetachPageState<EnvAlarm>(hdlg); return FALSE;
    }
    return FALSE;
}
