// A device program with one full-screen dialog for the driver tests: a check box, two radio
// buttons, a name box, a drop-down list, a tab control and a file chosen through the file dialog.
// OK writes what the dialog holds to \Temp\dialog_result.txt (UTF-8 lines key=value) and exits
// 0; Cancel exits 1.
#include <string>

#include "device/windows.h"

namespace {

// Runs one modal dialog whose state lives in its controls until OK. WinMain opens template 700,
// and TestDialogProc passes set-up to OnInitDialog, control commands to OnCommand and tab notices
// to OnNotify. OnCommand calls WriteResult before EndDialog, so the values are read while the
// controls still exist; only the count of tab changes is kept outside them.
constexpr int IDC_ALERT = 1001, IDC_SMALL = 1002, IDC_LARGE = 1003, IDC_NAME = 1004, IDC_BROWSE = 1005,
              IDC_FILE = 1006, IDC_PERIOD = 1007, IDC_TABS = 1008;
// The order matters: the result file holds the index, not the text, so choosing the third entry
// writes period=2.
constexpr const char16_t* kPeriods[] = {u"안함", u"1시간마다", u"2시간마다", u"3시간마다"};

// WS_GROUP on IDC_SMALL opens the radio group and WS_GROUP on the name box ends it, so the two
// radio buttons clear only each other. No item carries IDOK: OK comes from the done button that
// OnInitDialog asks for.
const DialogItemTemplate kItems[] = {
    {u"BUTTON", u"알림 켜기", IDC_ALERT, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 6, 6, 140, 20},
    {u"BUTTON", u"작게", IDC_SMALL, BS_AUTORADIOBUTTON | WS_GROUP, 0, 6, 30, 70, 20},
    {u"BUTTON", u"크게", IDC_LARGE, BS_AUTORADIOBUTTON, 0, 80, 30, 70, 20},
    {u"STATIC", u"이름:", -1, SS_LEFT, 0, 6, 58, 40, 16},
    {u"EDIT", u"", IDC_NAME, ES_LEFT | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 50, 56, 184, 20},
    {u"BUTTON", u"찾아보기", IDC_BROWSE, BS_PUSHBUTTON | WS_TABSTOP, 0, 6, 84, 80, 22},
    {u"STATIC", u"", IDC_FILE, SS_LEFT, 0, 6, 110, 228, 16},
    {u"COMBOBOX", u"", IDC_PERIOD, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 6, 132, 140, 100},
    {WC_TABCONTROLW, u"", IDC_TABS, TCS_BOTTOM, 0, 6, 160, 228, 70},
    {u"BUTTON", u"취소", IDCANCEL, BS_PUSHBUTTON, 0, 174, 240, 60, 22},
};
// The number 700 must match the one WinMain passes to DialogBoxParamW.
const DialogTemplate kTemplates[] = {
    {700, u"테스트 대화상자", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kItems)},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)

std::u16string TextOf(HWND hdlg, int id)
{
    // Zero-filled, so an empty control gives an empty string. Text longer than MAX_PATH - 1
    // characters is cut.
    WCHAR text[MAX_PATH] = {};
    GetDlgItemTextW(hdlg, id, text, MAX_PATH);
    return text;
}

int s_tabChanges = 0;                          // TCN_SELCHANGE notices seen

std::u16string Number(LRESULT value)
{
    std::string digits = std::to_string(value);
    // Digits and a minus sign are ASCII, so widening them one by one is correct. A list without a
    // selection reports -1 and is written as "-1".
    return std::u16string(digits.begin(), digits.end());
}

void Browse(HWND hdlg)
{
    // The buffer must start empty, because the file dialog reads it as the initial file name.
    WCHAR file[MAX_PATH] = {};
    OPENFILENAMEW ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hdlg;
    // Pairs of label and pattern, each ended by a NUL. The literal's own terminator adds the
    // second NUL that closes the list.
    ofn.lpstrFilter = u"Backup Files (*.bak)\0*.bak\0All Files (*.*)\0*.*\0";
    // Filter indexes count from 1, so this picks *.bak.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = u"\\My Documents";
    ofn.lpstrTitle = u"백업 파일 선택";
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    // After a cancel the label keeps the file chosen earlier, if there was one.
    if (GetOpenFileNameW(&ofn))
        SetDlgItemTextW(hdlg, IDC_FILE, file);
}

// Writes the dialog's state; a failure is left to the test, which finds no file.
void WriteResult(HWND hdlg)
{
    // The chain starts with a std::u16string because two plain literals cannot be joined with +.
    // Size is judged by IDC_LARGE alone, so anything but a checked large button is written as
    // small.
    std::u16string text = u"alert=" + std::u16string(IsDlgButtonChecked(hdlg, IDC_ALERT) ? u"1" : u"0") +
                          u"\nsize=" + (IsDlgButtonChecked(hdlg, IDC_LARGE) ? u"large" : u"small") +
                          u"\nname=" + TextOf(hdlg, IDC_NAME) + u"\nfile=" + TextOf(hdlg, IDC_FILE) +
                          u"\nperiod=" + Number(SendDlgItemMessageW(hdlg, IDC_PERIOD, CB_GETCURSEL, 0, 0)) +
                          u"\ntab=" + Number(SendDlgItemMessageW(hdlg, IDC_TABS, TCM_GETCURSEL, 0, 0)) +
                          u"\ntab changes=" + Number(s_tabChanges) + u"\n";
    std::string bytes = WideToUtf8(text);
    // CREATE_ALWAYS empties a result left by an earlier run, so old and new lines never mix.
    HANDLE out = CreateFileW(u"\\Temp\\dialog_result.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    // The caller isn't told, so the program still exits 0; exit code 0 alone does not prove that
    // the file was written.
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
    // Clears every id from IDC_SMALL to IDC_LARGE before checking the small one, so ids in that
    // range must belong to this radio group.
    CheckRadioButton(hdlg, IDC_SMALL, IDC_LARGE, IDC_SMALL);
    for (const char16_t* period : kPeriods)
        SendDlgItemMessageW(hdlg, IDC_PERIOD, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(period));
    // Must follow the loop: an empty list has no entry 0 to select.
    SendDlgItemMessageW(hdlg, IDC_PERIOD, CB_SETCURSEL, 0, 0);
    const char16_t* tabs[] = {u"공통", u"일정"};
    for (int i = 0; i < 2; ++i) {
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        // pszText is not const because the same structure also fetches text; inserting only reads
        // it.
        item.pszText = const_cast<LPWSTR>(tabs[i]);
        SendDlgItemMessageW(hdlg, IDC_TABS, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

// Gets only the low word of wParam, so the notification code is not looked at. Other notices, such
// as those of the name box, end in the FALSE below.
BOOL OnCommand(HWND hdlg, int id)
{
    switch (id) {
    case IDOK:       WriteResult(hdlg); EndDialog(hdlg, IDOK); return TRUE;
    case IDCANCEL:   EndDialog(hdlg, IDCANCEL); return TRUE;
    case IDC_BROWSE: Browse(hdlg); return TRUE;
    }
    return FALSE;
}

BOOL OnNotify(const NMHDR* header)
{
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE)
        ++s_tabChanges;
    return FALSE;
}

INT_PTR CALLBACK TestDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg);
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_NOTIFY:     return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    }
    return FALSE;
}

} // namespace

// The tab class has to be registered before the dialog is created, or its tab control cannot be. A
// dialog that fails to open returns something other than IDOK and so exits 1, just like Cancel.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    INITCOMMONCONTROLSEX icc {sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    return DialogBoxParamW(hInstance, MAKEINTRESOURCE(700), nullptr, TestDialogProc, 0) == IDOK ? 0 : 1;
}
