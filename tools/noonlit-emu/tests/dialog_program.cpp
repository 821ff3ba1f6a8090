// A device program with one full-screen dialog for the driver tests: a check box, two radio
// buttons, a name box and a file chosen through the file dialog. OK writes what the dialog holds
// to \Temp\dialog_result.txt (UTF-8 lines key=value) and exits 0; Cancel exits 1.
#include <string>

#include "device/windows.h"

namespace {

constexpr int IDC_ALERT = 1001, IDC_SMALL = 1002, IDC_LARGE = 1003, IDC_NAME = 1004, IDC_BROWSE = 1005,
              IDC_FILE = 1006;

const DialogItemTemplate kItems[] = {
    {u"BUTTON", u"알림 켜기", IDC_ALERT, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 6, 6, 140, 20},
    {u"BUTTON", u"작게", IDC_SMALL, BS_AUTORADIOBUTTON | WS_GROUP, 0, 6, 30, 70, 20},
    {u"BUTTON", u"크게", IDC_LARGE, BS_AUTORADIOBUTTON, 0, 80, 30, 70, 20},
    {u"STATIC", u"이름:", -1, SS_LEFT, 0, 6, 58, 40, 16},
    {u"EDIT", u"", IDC_NAME, ES_LEFT | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 50, 56, 184, 20},
    {u"BUTTON", u"찾아보기", IDC_BROWSE, BS_PUSHBUTTON | WS_TABSTOP, 0, 6, 84, 80, 22},
    {u"STATIC", u"", IDC_FILE, SS_LEFT, 0, 6, 110, 228, 16},
    {u"BUTTON", u"취소", IDCANCEL, BS_PUSHBUTTON, 0, 174, 240, 60, 22},
};
const DialogTemplate kTemplates[] = {
    {700, u"테스트 대화상자", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kItems)},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)

std::u16string TextOf(HWND hdlg, int id)
{
    WCHAR text[MAX_PATH] = {};
    GetDlgItemTextW(hdlg, id, text, MAX_PATH);
    return text;
}

void Browse(HWND hdlg)
{
    WCHAR file[MAX_PATH] = {};
    OPENFILENAMEW ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hdlg;
    ofn.lpstrFilter = u"Backup Files (*.bak)\0*.bak\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = u"\\My Documents";
    ofn.lpstrTitle = u"백업 파일 선택";
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (GetOpenFileNameW(&ofn))
        SetDlgItemTextW(hdlg, IDC_FILE, file);
}

// Writes the dialog's state; a failure is left to the test, which finds no file.
void WriteResult(HWND hdlg)
{
    std::u16string text = u"alert=" + std::u16string(IsDlgButtonChecked(hdlg, IDC_ALERT) ? u"1" : u"0") +
                          u"\nsize=" + (IsDlgButtonChecked(hdlg, IDC_LARGE) ? u"large" : u"small") +
                          u"\nname=" + TextOf(hdlg, IDC_NAME) + u"\nfile=" + TextOf(hdlg, IDC_FILE) + u"\n";
    std::string bytes = WideToUtf8(text);
    HANDLE out = CreateFileW(u"\\Temp\\dialog_result.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
}

BOOL OnInitDialog(HWND hdlg)
{
    SHINITDLGINFO shidi {SHIDIM_FLAGS, hdlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&shidi);
    SHMENUBARINFO mbi {sizeof mbi, hdlg, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
    SHCreateMenuBar(&mbi);
    CheckRadioButton(hdlg, IDC_SMALL, IDC_LARGE, IDC_SMALL);
    return FALSE;
}

BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDOK:       WriteResult(hdlg); EndDialog(hdlg, IDOK); return TRUE;
    case IDCANCEL:   EndDialog(hdlg, IDCANCEL); return TRUE;
    case IDC_BROWSE: Browse(hdlg); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK TestDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    return DialogBoxParamW(hInstance, MAKEINTRESOURCE(700), nullptr, TestDialogProc, 0) == IDOK ? 0 : 1;
}
