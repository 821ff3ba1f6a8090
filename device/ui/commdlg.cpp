// COMMDLG.DLL: the common dialogs programs load by name; ChooseColor and CommDlgExtendedError
// over the dialog layer's colour chooser.
#include "device/ui/common_dialogs.h"

extern "C" __attribute__((visibility("default"))) BOOL ChooseColor(LPCHOOSECOLOR lpcc)
{
    try {
        return RunChooseColor(lpcc);
    } catch (...) {
        return FALSE;
    }
}

extern "C" __attribute__((visibility("default"))) DWORD CommDlgExtendedError()
{
    return LastCommonDialogError();
}
