// device/ui/common_dialogs.h: the colour chooser of COMMDLG.DLL (ChooseColor), as programs load
// it: LoadLibraryW(u"COMMDLG.DLL"), GetProcAddress "ChooseColor".
// With nobody at the screen the chooser is not shown: each call is written to log/commdlg.log
// (owner, flags, starting colour, answer) and answered from the answer queue that scripts and
// tests fill (any process of the device), oldest first; with none queued it answers OK with the
// colour it starts at (rgbResult with CC_RGBINIT, else black).
#pragma once

#include "device/base/wintypes.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    COLORREF rgbResult;                // in: the starting colour with CC_RGBINIT; out: the choice
    COLORREF* lpCustColors;            // 16 custom colours (not offered on a 240-pixel screen)
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORW;
using LPCHOOSECOLOR = CHOOSECOLORW*;

// COMMDLG.DLL's exports, found by name.
using PFNCHOOSECOLOR = BOOL (*)(LPCHOOSECOLOR lpcc);
using PFNCOMMDLGEXTENDEDERROR = DWORD (*)();

// TRUE with rgbResult set when OK is chosen; FALSE on Cancel (CommDlgExtendedError 0) or for a
// bad record (CDERR_STRUCTSIZE, CDERR_INITIALIZATION: no record).
BOOL RunChooseColor(LPCHOOSECOLOR lpcc);
DWORD LastCommonDialogError();
// Sets what LastCommonDialogError answers on this thread (the file dialogs use it too).
void SetCommonDialogError(DWORD error);

// Answers for the next colour choosers of the device: a colour (OK with it) or a Cancel.
[[nodiscard]] bool QueueChooseColorAnswer(COLORREF color);
[[nodiscard]] bool QueueChooseColorCancel();
[[nodiscard]] bool ClearChooseColorAnswers();
