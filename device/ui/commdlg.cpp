// COMMDLG.DLL: the common dialogs programs load by name; ChooseColor, GetOpenFileName,
// GetSaveFileName and CommDlgExtendedError over the dialog layer's common dialogs.
#include "device/base/api_edge.h"
#include "device/ui/common_dialogs.h"
#include "device/ui/file_dialogs.h"

// The exports carry the platform's plain names.
#undef GetOpenFileName
#undef GetSaveFileName

extern "C" __attribute__((visibility("default"))) BOOL ChooseColor(LPCHOOSECOLOR lpcc)
{
    try {
        return RunChooseColor(lpcc);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

extern "C" __attribute__((visibility("default"))) BOOL GetOpenFileName(LPOPENFILENAMEW lpofn)
{
    try {
        return GetOpenFileNameW(lpofn);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

extern "C" __attribute__((visibility("default"))) BOOL GetSaveFileName(LPOPENFILENAMEW lpofn)
{
    try {
        return GetSaveFileNameW(lpofn);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

extern "C" __attribute__((visibility("default"))) DWORD CommDlgExtendedError()
{
    return LastCommonDialogError();
}
