// device/ui/dialog.h: the dialog manager: dialogs from templates (device/ui/dialog_template.h),
// modal and modeless, their controls (device/ui/controls.h) and the dialog item calls.
// 1. A dialog is a window of class "Dialog" whose procedure calls the dialog procedure first:
//    a FALSE answer gets the default handling; a TRUE answer returns DWLP_MSGRESULT, except for
//    WM_INITDIALOG and the WM_CTLCOLOR* messages, whose answer is the result itself.
// 2. Creation: the dialog window, then its items in template order (GW_CHILD is the first item),
//    then WM_INITDIALOG with wParam the first WS_TABSTOP item and lParam the caller's
//    parameter; TRUE from it puts the focus on that item. A dialog procedure that calls
//    EndDialog in WM_INITDIALOG is never shown.
// 3. A modal dialog (DialogBoxParamW) disables its owner and runs its own message loop on the
//    calling thread until EndDialog; then the owner is enabled again, the dialog destroyed and
//    EndDialog's result returned. WM_QUIT ends the loop too (the quit is posted again; the result
//    is then IDCANCEL).
// 4. Headless (nobody at the screen): each opening and ending is written to log/dialog.log. When
//    the loop is idle it takes the oldest scripted press (QueueDialogPress, any process of the
//    device, e.g. noonlit-emu press ID) and presses that button on the dialog. Without one the
//    dialog stays open until a script, a test (PressDialogButton from any thread), a request of
//    the dialog driver (device/ui/dialog_driver.h, taken at the same idle points) or a person
//    acts, or, when the device setting "dialog.patience_ms" is above 0, until that much host
//    time has passed without any message, which ends it with IDCANCEL (logged as abandoned).
#pragma once

#include <vector>

#include "device/base/wintypes.h"
#include "device/ui/controls.h"
#include "device/ui/dialog_template.h"
#include "device/ui/message_box.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L

#define DLGWINDOWEXTRA 12                  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER slots

#define WM_CTLCOLORFIRST WM_CTLCOLORMSGBOX
#define WM_CTLCOLORLAST WM_CTLCOLORSTATIC
#define DM_GETDEFID (WM_USER + 0)

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Modal: EndDialog's result; -1 when the template is not found or the dialog cannot be made.
INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, const DialogTemplate* lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxW(inst, tmpl, parent, proc) DialogBoxParamW(inst, tmpl, parent, proc, 0)
#define DialogBox DialogBoxW
#define DialogBoxParam DialogBoxParamW

// Modeless: the dialog, or NULL (ERROR_RESOURCE_NAME_NOT_FOUND when the template is missing).
HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, const DialogTemplate* lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define CreateDialogW(inst, tmpl, parent, proc) CreateDialogParamW(inst, tmpl, parent, proc, 0)
#define CreateDialog CreateDialogW
#define CreateDialogParam CreateDialogParamW

// Ends a modal dialog with NRESULT (the loop returns it); a modeless dialog is hidden.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
int WINAPI GetDlgCtrlID(HWND hWnd);
BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
// The default procedure of a dialog class (for dialogs with a class of their own).
LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define SendDlgItemMessage SendDlgItemMessageW
#define DefDlgProc DefDlgProcW

// Presses button ID of the dialog as a tap would, from any thread or process: BM_CLICK to the
// control, or WM_COMMAND (ID, BN_CLICKED) to the dialog when it has no such control (IDOK and
// IDCANCEL without buttons). False when HDLG is not a window.
bool PressDialogButton(HWND hdlg, int id);

// Scripted presses for the device's modal dialogs, oldest first (see 4 above).
[[nodiscard]] bool QueueDialogPress(int id);
[[nodiscard]] bool ClearDialogPresses();

// The modal dialogs open on this process's threads, innermost last.
std::vector<HWND> OpenModalDialogs();
