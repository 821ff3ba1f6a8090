// device/sys/shell_execute.h: ShellExecuteEx, the shell's start of a program, a document or a
// shortcut.
//   - A program (".exe", or a name without an extension) starts through CreateProcessW with
//     lpParameters as its command line; a bare name is looked for as CreateProcessW does.
//   - A shortcut (".lnk") starts its command, lpParameters appended to the shortcut's arguments.
//   - A document or a folder starts the command its class has for lpVerb ("open" when NULL) in
//     HKEY_CLASSES_ROOT (see file_association.h), with the document's path in quotes.
// lpFile may be quoted; a relative lpFile is taken in lpDirectory when it exists there.
// fMask SEE_MASK_NOCLOSEPROCESS returns the started program in hProcess (the caller closes it);
// other flags, hwnd and nShow change nothing on this device (it shows no error boxes).
#pragma once

#include "device/base/wintypes.h"

#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

// hInstApp after a failure (after a success it is greater than 32).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFOW*;

// TRUE once the program started (hInstApp greater than 32). FALSE with the last error and
// hInstApp: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (SE_ERR_FNF / SE_ERR_PNF) for a missing
// file or program, ERROR_NO_ASSOCIATION (SE_ERR_NOASSOC) for a document whose class has no
// command for the verb (and for a verb other than "open" on a program), ERROR_BAD_FORMAT for a
// file that is no program or shortcut, ERROR_INVALID_NAME (SE_ERR_FNF) for a path with a quote
// inside. A null record or a wrong cbSize: ERROR_INVALID_PARAMETER, the record untouched.
BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo);
#define ShellExecuteEx ShellExecuteExW
