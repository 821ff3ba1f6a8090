// settings/tunewell/main_dialog.h: the settings program's main dialog (500): full screen with a
// done button, a command bar with an OK button, and the tab control 1007 whose tabs carry the
// seven pages.
// 1. Page 502 is made at initialisation; the other pages on their tab's first selection. Each tab
//    keeps its page (TCITEM lParam) until the dialog ends.
// 2. OK sends OK to every page that exists, in tab order, then ends the dialog; Cancel ends it
//    and nothing is written.
// 3. When the settings file cannot be opened even after it was deleted, the dialog shows an
//    empty tab control and OK and Cancel only end it.
#pragma once

#include "device/ui/dialog.h"

INT_PTR CALLBACK MainDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);
