// device/ui/message_box.h: MessageBoxW and its constants. With nobody at the screen (the default)
// a message box is not shown: it is written to log/msgbox.log (owner, flags, caption, text) and
// answered from the answer queue that tools and tests fill, else by the first button of its type.
// An interactive implementation (real dialogs) can be installed; the headless path stays as it is.
#pragma once

#include <string>
#include <vector>

#include "device/base/wintypes.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONASTERISK 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// The pressed button's id; 0 when the box cannot be made. A null caption reads "Error".
int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

// The buttons of a box type in their order (MB_YESNO: IDYES, IDNO); empty for an unknown type.
std::vector<int> MessageBoxButtons(UINT uType);
// Queues answers for the next message boxes of the device (any process), oldest first. An answer
// that is not a button of the box is not used: the box takes its first button and the answer is
// dropped (both logged).
[[nodiscard]] bool QueueMessageBoxAnswer(int answer);
[[nodiscard]] bool ClearMessageBoxAnswers();

// An interactive message box, for when a person is at the screen; null restores the headless one.
using MessageBoxHandler = int (*)(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
void SetInteractiveMessageBox(MessageBoxHandler handler);
