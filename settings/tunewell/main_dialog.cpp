// settings/tunewell/main_dialog.cpp: the settings program's tabbed main dialog.
#include "settings/tunewell/main_dialog.h"

#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_shell.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr COLORREF kTabMask = 0x808000;
constexpr int kTabImageSize = 16;
constexpr int kFitMargin = 3;
constexpr int kFitBelowRow = 6;

HWND TabOf(HWND hdlg)
{
    return GetDlgItem(hdlg, IDC_MAIN_TAB);
}

HWND PageOfTab(HWND tab, int index)
{
    TCITEMW item {};
    item.mask = TCIF_PARAM;
    if (!SendMessageW(tab, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<HWND>(item.lParam);
}

int TabCount(HWND tab)
{
    return int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
}

void SetTab(HWND tab, int index, HWND page, UINT message)
{
    std::u16string text(kPageTabs[size_t(index)].text);
    TCITEMW item {};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = text.data();
    item.iImage = index;
    item.lParam = reinterpret_cast<LPARAM>(page);
    SendMessageW(tab, message, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

HWND CreatePage(HWND tab, int index)
{
    const PageTab& page = kPageTabs[size_t(index)];
    return CreateDialogParamW(Program().instance, MAKEINTRESOURCE(page.dialogId), tab, page.proc, 0);
}

// The tab's display area: its client rectangle less 3 pixels left, top and right, and less the
// tab row and 6 pixels at the bottom.
void FitPages(HWND tab)
{
    RECT rc {};
    GetClientRect(tab, &rc);
    RECT row {};
    SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    rc.left += kFitMargin;
    rc.top += kFitMargin;
    rc.right -= kFitMargin;
    rc.bottom -= (row.bottom - row.top) + kFitBelowRow;
    for (int i = 0; i < TabCount(tab); ++i)
        if (HWND page = PageOfTab(tab, i))
            MoveWindow(page, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

BOOL OnInitDialog(HWND hdlg)
{
    TunewellProgram& program = Program();
    MakeFullScreenWithDone(hdlg);
    CreateOkCommandBar(hdlg);
    program.mainDialog = hdlg;
    program.settings.SetMessageBoxOwner(hdlg);
    if (!program.settings.OpenOrReplace(nullptr, EnvOpener::SettingsProgram))
        return TRUE;                         // no tabs: OK and Cancel only end the dialog
    HWND tab = TabOf(hdlg);
    HIMAGELIST images = ImageList_LoadBitmap(program.instance, IDB_BITMAP_TAB, kTabImageSize, 0, kTabMask);
    SendMessageW(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    HWND common = CreatePage(tab, 0);
    ShowWindow(common, SW_SHOW);
    SetTab(tab, 0, common, TCM_INSERTITEMW);
    for (int i = 1; i < int(kPageTabs.size()); ++i)
        SetTab(tab, i, nullptr, TCM_INSERTITEMW);
    FitPages(tab);
    return TRUE;
}

void OnTabChanged(HWND hdlg)
{
    HWND tab = TabOf(hdlg);
    const int selected = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < TabCount(tab); ++i)
        if (HWND page = PageOfTab(tab, i); page && i != selected)
            ShowWindow(page, SW_HIDE);
    if (selected < 0 || selected >= int(kPageTabs.size()))
        return;
    HWND page = PageOfTab(tab, selected);
    if (!page) {
        page = CreatePage(tab, selected);
        if (!page)
            return;
        SetTab(tab, selected, page, TCM_SETITEMW);
    }
    ShowWindow(page, SW_SHOW);
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL OnNotify(HWND hdlg, const NMHDR* nm)
{
    if (nm && nm->idFrom == IDC_MAIN_TAB && nm->code == TCN_SELCHANGE)
        OnTabChanged(hdlg);
    return FALSE;
}

void OnOk(HWND hdlg)
{
    HWND tab = TabOf(hdlg);
    for (int i = 0; i < TabCount(tab); ++i)
        if (HWND page = PageOfTab(tab, i))
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EndDialog(hdlg, IDOK);
}

BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDOK:     OnOk(hdlg); return TRUE;
    case IDCANCEL: EndDialog(hdlg, IDCANCEL); return TRUE;
    }
    return FALSE;
}

void OnSize(HWND hdlg, int cx, int cy)
{
    MoveWindow(TabOf(hdlg), 0, 0, cx, cy, TRUE);
}

void OnDestroy(HWND hdlg)
{
    HWND tab = TabOf(hdlg);
    for (int i = 0; i < TabCount(tab); ++i)
        if (HWND page = PageOfTab(tab, i); page && IsWindow(page))
            DestroyWindow(page);
    if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_SETIMAGELIST, 0, 0)))
        ImageList_Destroy(images);
    Program().settings.Close();
}

} // namespace

INT_PTR CALLBACK MainDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_NOTIFY:     return OnNotify(hdlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_SIZE:       OnSize(hdlg, LOWORD(lParam), HIWORD(lParam)); return FALSE;
    case WM_DESTROY:    OnDestroy(hdlg); return FALSE;
    }
    return FALSE;
}
