// device/ui/file_dialogs.h: the common file dialogs GetOpenFileNameW and GetSaveFileNameW (also
// exported by COMMDLG.DLL).
// 1. When an answer is queued (QueueFileDialogAnswer, any process of the device, e.g.
//    noonlit-emu answer file PATH) the oldest is taken and the dialog is not shown: a path is
//    chosen as if typed into the dialog, the empty answer is a Cancel. Every call is written to
//    log/commdlg.log with its owner, flags, title, folder and answer.
// 2. Otherwise a full-screen dialog shows the device's files: the current folder, a list of its
//    subfolders and of the files that match the chosen filter (tap a folder to open it, a file
//    to take its name; "Up" goes to the parent folder), the name box, the filter button (each
//    tap the next filter), OK (also the navigation bar's ok) and Cancel. It is a modal dialog
//    like any other: scripted presses and the dialog driver act on it, and it ends with Cancel
//    when nobody acts within the device's dialog patience.
// 3. A name without a folder is taken in the current folder (the initial folder, else
//    \My Documents, else the root); with lpstrDefExt and no extension, ".ext" is added.
//    OFN_FILEMUSTEXIST: an open of a missing file is refused (the dialog says so and stays; a
//    queued answer is logged as refused and cancels). OFN_OVERWRITEPROMPT: a save over an
//    existing file asks first (a message box, answered like any other); No keeps the dialog
//    open (a queued answer cancels).
// 4. The result: lpstrFile holds the full device path (nFileOffset: where its name starts;
//    nFileExtension: where its extension starts, 0 without one), lpstrFileTitle the name and
//    nFilterIndex the filter in use (1-based). A path that does not fit nMaxFile fails with
//    FNERR_BUFFERTOOSMALL and the needed size in the first unit of lpstrFile.
#pragma once

#include "device/base/wintypes.h"
#include "device/ui/answer_queue.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000

#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;               // not used
    LPCWSTR lpstrFilter;               // "Name\0*.ext;*.ext2\0...\0\0"
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;                // 1-based; 0 takes the first
    LPWSTR lpstrFile;                  // in: an initial name (or empty); out: the chosen path
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;             // out (optional): the chosen name
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;                // null: "Open" or "Save As"
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEW;
using LPOPENFILENAMEW = OPENFILENAMEW*;
using LPOPENFILENAME = OPENFILENAMEW*;

// TRUE with the result of rule 4; FALSE on Cancel (CommDlgExtendedError 0), for a bad record
// (CDERR_STRUCTSIZE, CDERR_INITIALIZATION) or a short buffer (FNERR_BUFFERTOOSMALL).
BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn);
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn);
#define GetOpenFileName GetOpenFileNameW
#define GetSaveFileName GetSaveFileNameW

// The queued answers (QueueFileDialogAnswer, QueueFileDialogCancel) are in
// device/ui/answer_queue.h; a queued path may also be a name in the dialog's folder.
