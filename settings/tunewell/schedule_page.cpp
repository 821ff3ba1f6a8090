// settings/tunewell/schedule_page.cpp: the "일정" page: the schedule section.
#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/list_fill.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/schedule_choices.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    auto stored = std::make_unique<EnvSchedule>(DefaultSchedule());
    Program().settings.ReadSchedule(*stored);   // a short section reads as its defaults
    const ScheduleSelection s = ScheduleSelectionOf(*stored);
    CheckDlgButton(hdlg, IDC_SHOW_LUNAR, s.bLunar ? BST_CHECKED : BST_UNCHECKED);
    const bool logo = s.header == HeaderChoice::Logo;
    CheckRadioButton(hdlg, IDC_SHOW_LOGO, IDC_SHOW_DATE, logo ? IDC_SHOW_LOGO : IDC_SHOW_DATE);
    EnableWindow(GetDlgItem(hdlg, IDC_SHOW_LUNAR), !logo);
    CheckDlgButton(hdlg, IDC_SHOW_TASKS, s.bShowTasks ? BST_CHECKED : BST_UNCHECKED);
    FillDropList(hdlg, IDC_TAP_TARGET, kTapTargetTexts, s.nTapTarget);
    FillDropList(hdlg, IDC_FONT_SIZE, kFontSizeTexts, s.nFontSize);
    FillDropList(hdlg, IDC_APT_RANGE, kAptRangeTexts, s.nAptRange);
    FillDropList(hdlg, IDC_ANNI_RANGE, kAnniRangeTexts, s.nAnniRange);
    AttachPageState(hdlg, std::move(stored));
    return TRUE;
}

void SaveSchedule(HWND hdlg, const EnvSchedule& stored)
{
    ScheduleSelection chosen {};
    chosen.header = IsDlgButtonChecked(hdlg, IDC_SHOW_LOGO) == BST_CHECKED ? HeaderChoice::Logo
                                                                           : HeaderChoice::Date;
    chosen.bLunar = IsDlgButtonChecked(hdlg, IDC_SHOW_LUNAR) == BST_CHECKED;
    chosen.bShowTasks = IsDlgButtonChecked(hdlg, IDC_SHOW_TASKS) == BST_CHECKED;
    chosen.nTapTarget = DropListSelection(hdlg, IDC_TAP_TARGET);
    chosen.nFontSize = DropListSelection(hdlg, IDC_FONT_SIZE);
    chosen.nAptRange = DropListSelection(hdlg, IDC_APT_RANGE);
    chosen.nAnniRange = DropListSelection(hdlg, IDC_ANNI_RANGE);
    // A failed write keeps the file's old section; the page closes all the same.
    (void)Program().settings.WriteSchedule(ScheduleOf(stored, chosen));
}

BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDC_SHOW_LOGO: EnableWindow(GetDlgItem(hdlg, IDC_SHOW_LUNAR), FALSE); return TRUE;
    case IDC_SHOW_DATE: EnableWindow(GetDlgItem(hdlg, IDC_SHOW_LUNAR), TRUE); return TRUE;
    case IDOK:
        if (const EnvSchedule* stored = PageStateOf<EnvSchedule>(hdlg))
            SaveSchedule(hdlg, *stored);
        return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

} // namespace

INT_PTR CALLBACK SchedulePageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_DESTROY:    DetachPageState<EnvSchedule>(hdlg); return FALSE;
    }
    return FALSE;
}
