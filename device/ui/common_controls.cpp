// device/ui/common_controls.cpp: InitCommonControlsEx, which registers the control classes.
#include "device/ui/commctrl.h"

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls)
{
    if (!lpInitCtrls || lpInitCtrls->dwSize != sizeof(INITCOMMONCONTROLSEX))
        return FALSE;
    return RegisterBasicControls() ? TRUE : FALSE;
}

void WINAPI InitCommonControls()
{
    RegisterBasicControls();
}
