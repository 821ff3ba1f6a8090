// settings/tunewell/tunewell_pages.h: the seven pages of the settings program and their protocol.
// Every page is a modeless child dialog of the main dialog's tab control:
// 1. On WM_INITDIALOG it places itself at (0, 0), 240 x 245, and reads its section from the
//    settings file (Program().settings) into state of its own.
// 2. OK (1) writes its section and closes the page; Cancel (2) closes it without writing.
// 3. A page that was never created writes nothing, so its section keeps the file's bytes.
#pragma once

#include <array>
#include <string_view>

#include "device/ui/dialog.h"

INT_PTR CALLBACK CommonPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SchedulePageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WeatherPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OwnerPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ShortcutPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AlarmPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

struct PageTab {
    std::u16string_view text;   // the tab's text; the tab's image has the tab's index
    int dialogId;
    DLGPROC proc;
};

// The tabs in order.
extern const std::array<PageTab, 7> kPageTabs;

// Page protocol step 1: the page at (0, 0) of its parent, 240 x 245.
void PlacePage(HWND page);
// Page protocol step 2: OK (once the page has written its section) and Cancel close the page.
// FALSE for other ids.
BOOL ClosePageOn(HWND page, int id);
