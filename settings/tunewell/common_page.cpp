// settings/tunewell/common_page.cpp: the "공통" page: which sections the Today item shows and in
// which order, and the backup of the settings file and its restore.
#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/item_order.h"
#include "settings/tunewell/settings_backup.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_shell.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr int kColumnWidth = 200;

constexpr WCHAR kRestoredText[] = u"환경 설정 복원을 완료하였습니다";
constexpr WCHAR kRestoreTitle[] = u"환경설정 복원";
constexpr WCHAR kBackupTitle[] = u"환경설정 백업";
constexpr WCHAR kNotBackupText[] = u"환경 설정 백업 파일이 아닙니다.\r\n현재 설정을 그대로 둡니다.";

HWND ListOf(HWND hdlg)
{
    return GetDlgItem(hdlg, IDC_ITEM_LIST);
}

bool IsRowTicked(HWND list, int row)
{
    const LRESULT state = SendMessageW(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK);
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TickRow(HWND list, int row, bool ticked)
{
    LVITEMW item {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

void InsertRow(HWND list, int at, std::u16string_view name, int32_t kind)
{
    std::u16string text(name);
    LVITEMW item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = text.data();
    item.lParam = kind;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int32_t RowKind(HWND list, int row)
{
    LVITEMW item {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return int32_t(item.lParam);
}

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    EnvItemList stored = DefaultItemList();
    Program().settings.ReadItemList(stored);   // a short section reads as the default order
    HWND list = ListOf(hdlg);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column {};
    column.mask = LVCF_WIDTH;
    column.cx = kColumnWidth;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    int row = 0;
    for (const ItemRow& r : ItemRowsOf(stored)) {
        InsertRow(list, row, ItemKindName(r.nKind), r.nKind);
        TickRow(list, row, r.bShown);
        ++row;
    }
    return TRUE;
}

// Moves the selected row one place up (STEP -1) or down (+1), keeping its text, kind, tick and
// selection.
void MoveSelectedRow(HWND hdlg, int step)
{
    HWND list = ListOf(hdlg);
    const int selected = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const std::optional<int> target = MovedRowIndex(selected, count, step);
    if (!target)
        return;
    const int32_t kind = RowKind(list, selected);
    const bool ticked = IsRowTicked(list, selected);
    SendMessageW(list, LVM_DELETEITEM, WPARAM(selected), 0);
    InsertRow(list, *target, ItemKindName(kind), kind);
    LVITEMW state {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(*target), reinterpret_cast<LPARAM>(&state));
    TickRow(list, *target, ticked);
}

void SaveItemList(HWND hdlg)
{
    HWND list = ListOf(hdlg);
    std::vector<ItemRow> rows;
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        rows.push_back({RowKind(list, row), IsRowTicked(list, row)});
    // A failed write keeps the file's old section; the page closes all the same.
    (void)Program().settings.WriteItemList(ItemListOf(rows));
}

void SayCopyFailed(LPCWSTR title, DWORD error)
{
    const std::u16string text = u"환경 설정 파일을 복사하지 못했습니다.\r\n" + CopyFailureText(error);
    MessageBoxW(Program().mainDialog, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

// The settings file again after a copy: read and write, exclusive, no header check.
void ReopenSettings()
{
    TunewellProgram& program = Program();
    // Fails only while another program holds the file; the pages' writes then fail silently.
    (void)program.settings.OpenPath(SettingsPath(), EnvOpener::WeatherUpdater);
}

// Restore: a settings file chosen by the user replaces VAro.dat and the program ends, with no
// page writing. Anything but a settings file is refused and the program goes on.
void RestoreBackup()
{
    const std::u16string chosen = ChooseBackupFile(FileChoice::Open, u"Noonlit 환경 설정 가져오기");
    if (chosen.empty())
        return;
    TunewellProgram& program = Program();
    program.settings.Close();
    const CopyOutcome outcome = CopySettingsFile(chosen, SettingsPath(), CopyCheck::SettingsFile);
    switch (outcome.result) {
    case CopyResult::Copied:
        MessageBoxW(program.mainDialog, kRestoredText, kRestoreTitle, MB_OK);
        PostQuitMessage(0);
        return;
    case CopyResult::NotSettingsFile:
        MessageBoxW(program.mainDialog, kNotBackupText, kRestoreTitle, MB_OK | MB_ICONEXCLAMATION);
        break;
    case CopyResult::Failed:
        SayCopyFailed(kRestoreTitle, outcome.error);
        break;
    }
    ReopenSettings();
}

// Backup: VAro.dat as last written, copied to the name the user gave (as given).
void SaveBackup()
{
    const std::u16string chosen = ChooseBackupFile(FileChoice::Save, u"Noonlit 환경 설정 내보내기");
    if (chosen.empty())
        return;
    Program().settings.Close();
    const CopyOutcome outcome = CopySettingsFile(SettingsPath(), chosen, CopyCheck::None);
    ReopenSettings();
    if (outcome.result != CopyResult::Copied)
        SayCopyFailed(kBackupTitle, outcome.error);
}

BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDC_ITEM_UP:   MoveSelectedRow(hdlg, -1); return TRUE;
    case IDC_ITEM_DOWN: MoveSelectedRow(hdlg, +1); return TRUE;
    case IDC_RESTORE:   RestoreBackup(); return TRUE;
    case IDC_BACKUP:    SaveBackup(); return TRUE;
    case IDOK:          SaveItemList(hdlg); return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

} // namespace

INT_PTR CALLBACK CommonPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    }
    return FALSE;
}
