// device/ui/shell_chrome.h: the Pocket PC shell's chrome around programs: full-screen dialogs
// with the navigation bar (SHInitDialog), the menu bar (SHCreateMenuBar), command bars and the
// input panel (SIP).
// 1. Screen layout: the navigation bar is the top 26 pixels, the menu bar the bottom 26; the
//    input panel, when up, is the 80 pixels above the menu bar. A full-screen dialog fills
//    (0, 26)-(240, 294), less the menu bar's room unless SHIDIF_FULLSCREENNOMENUBAR.
// 2. The navigation bar, menu bars and the input panel are top-level windows of the program's
//    process, owned by the window they serve (they go with it) and kept in front of the
//    program's windows. The navigation bar shows the owner's caption and, with
//    SHIDIF_DONEBUTTON, the "ok" button, whose tap sends the owner WM_COMMAND IDOK.
// 3. Menu bars and command bars are button bars: TBBUTTON entries with images from the bitmaps
//    added to them; a tap on an enabled button sends WM_COMMAND (idCommand) to the window the bar
//    serves (the menu bar's owner; a command bar's parent, or the owner of the menu bar it sits
//    on). Separators are 6 pixels, buttons 24.
// 4. The input panel is one per process. It is raised by SipShowIM(SIPF_ON), by SHSipPreference
//    (SIP_UP) for the window that has the focus or its dialog, and by an edit taking the focus in
//    a dialog set up with SHInitDialog; SIP_DOWN/SIP_FORCEDOWN and the edit losing the focus to
//    something other than an edit lower it. Its keys type into the window with the focus.
//    Raising or lowering it resizes the SHIDIF_SIZEDLG dialogs to the visible desktop and sends
//    WM_SETTINGCHANGE (SPI_SETSIPINFO) to every shell dialog.
#pragma once

#include "device/base/wintypes.h"

// SHInitDialog.
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020
#define SHIDIF_WANTSCROLLBAR 0x0040

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

// Called in WM_INITDIALOG. FALSE for a null record, a dwMask without SHIDIM_FLAGS or hDlg not a
// window (ERROR_INVALID_PARAMETER).
BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi);
// True when HWND (or the dialog it belongs to) was set up with SHInitDialog.
bool IsShellDialog(HWND hwnd);
// The navigation bar serving HWND, nullptr when it has none.
HWND NavigationBarOf(HWND hwnd);

// SHCreateMenuBar.
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;                   // a menu bar template (see RegisterMenuBarTemplates)
    HINSTANCE hInstRes;
    int nBmpId;                        // bitmap of the buttons' images, cBmpImages images
    int cBmpImages;
    HWND hwndMB;                       // out: the menu bar
    COLORREF clrBk;                    // with SHCMBF_COLORBK
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// TRUE with hwndMB set; FALSE for a bad record (ERROR_INVALID_PARAMETER) or a missing template
// (ERROR_RESOURCE_NAME_NOT_FOUND).
BOOL WINAPI SHCreateMenuBar(PSHMENUBARINFO pmbi);
// The menu bar serving HWND, nullptr when it has none.
HWND MenuBarOf(HWND hwnd);

// Buttons of menu bars and command bars.
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTYLE_BUTTON 0x00
#define TBSTYLE_SEP 0x01
#define TBSTYLE_CHECK 0x02

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;                   // a text (LPCWSTR) for text buttons, else -1 or 0
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;                      // a bitmap resource of HINST, 16 x 16 images
};

#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_ADDBUTTONSW (WM_USER + 68)
#define TB_ADDBUTTONS TB_ADDBUTTONSW

// A menu bar template: the buttons of a bar that SHCreateMenuBar makes from nToolBarId, as
// constant tables of a module, registered like the dialog templates.
struct MenuBarTemplate {
    UINT id;
    const TBBUTTON* buttons;
    size_t count;
};
void RegisterMenuBarTemplates(const void* anchor, const MenuBarTemplate* templates, size_t count);
void UnregisterMenuBarTemplates(const void* anchor);

// CE command bars.
#define CMDBAR_HEIGHT 26
HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
// The index of the first added image; -1 when the bitmap is missing or HWNDCB is not a bar.
int WINAPI CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages, int iImageWidth,
                                int iImageHeight);
BOOL WINAPI CommandBar_AddButtons(HWND hwndCB, UINT uNumButtons, LPCTBBUTTON lpButtons);
int WINAPI CommandBar_Height(HWND hwndCB);
BOOL WINAPI CommandBar_Show(HWND hwndCB, BOOL fShow);
void WINAPI CommandBar_Destroy(HWND hwndCB);

// The input panel.
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;             // the screen between the bars not covered by the panel
    RECT rcSipRect;                    // where the panel is (or would be)
    DWORD dwImDataSize;
    void* pvImData;
};

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };

BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo);
BOOL WINAPI SipShowIM(DWORD dwFlag);
BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE st);
// The input panel's window while it is up, else nullptr.
HWND InputPanelWindow();
// What an edit of a shell dialog does on focus: raises the panel (GAINED) or lowers it when the
// focus goes to something that is not an edit. Called by the dialog manager.
void NoteEditFocus(HWND edit, bool gained);
