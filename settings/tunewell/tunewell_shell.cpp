// settings/tunewell/tunewell_shell.cpp: the settings program's full-screen dialog, command bar
// and backup file dialogs.
#include "settings/tunewell/tunewell_shell.h"

#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr int kButtonImageSize = 16;
constexpr DWORD kFileNameChars = 260;
// "Backup Files (*.bak)|*.bak|All Files (*.*)|*.*||" with each '|' a string separator.
constexpr WCHAR kBackupFilter[] = u"Backup Files (*.bak)\0*.bak\0All Files (*.*)\0*.*\0";
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;

} // namespace

void MakeFullScreenWithDone(HWND hdlg)
{
    SHINITDLGINFO shidi {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hdlg;
    shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&shidi);
}

void CreateOkCommandBar(HWND hdlg)
{
    SHMENUBARINFO mbi {};
    mbi.cbSize = sizeof mbi;
    mbi.hwndParent = hdlg;
    mbi.hInstRes = Program().instance;
    mbi.dwFlags = SHCMBF_EMPTYBAR;
    if (!SHCreateMenuBar(&mbi))
        return;
    HWND bar = CommandBar_Create(Program().instance, mbi.hwndMB, IDC_COMMAND_BAR);
    if (!bar)
        return;
    CommandBar_AddBitmap(bar, Program().instance, IDB_COMMANDBAR, 1, kButtonImageSize, kButtonImageSize);
    TBBUTTON buttons[3] = {};
    buttons[0].fsStyle = TBSTYLE_SEP;
    buttons[1].fsStyle = TBSTYLE_SEP;
    buttons[2].iBitmap = 0;
    buttons[2].idCommand = IDOK;
    buttons[2].fsState = TBSTATE_ENABLED;
    buttons[2].fsStyle = TBSTYLE_BUTTON;
    CommandBar_AddButtons(bar, 3, buttons);
}

std::u16string ChooseBackupFile(FileChoice choice, LPCWSTR title)
{
    WCHAR name[kFileNameChars] = {};
    OPENFILENAMEW ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Program().mainDialog;
    ofn.lpstrFilter = kBackupFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = kFileNameChars;
    ofn.lpstrTitle = title;
    ofn.Flags = kFileDialogFlags;
    const BOOL chosen = choice == FileChoice::Open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    return chosen ? std::u16string(name) : std::u16string();
}
