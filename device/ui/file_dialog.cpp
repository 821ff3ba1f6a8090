// device/ui/file_dialog.cpp: GetOpenFileNameW and GetSaveFileNameW: the queued answers, the
// full-screen file dialog, the checks on the chosen name and the result record.
#include "device/ui/file_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "device/base/api_edge.h"
#include "device/base/device_log.h"
#include "device/base/wstring.h"
#include "device/fs/file_api.h"
#include "device/gdi/module_resources.h"
#include "device/ui/answer_queue.h"
#include "device/ui/commctrl.h"
#include "device/ui/common_dialogs.h"
#include "device/ui/dialog.h"
#include "device/ui/file_list.h"
#include "device/ui/shell_chrome.h"
#include "device/win/window_api.h"

namespace {

// Both exports run through RunFileDialog, which validates the caller's record, fills a Run with
// the filters and the starting folder, and then takes a queued answer or shows the dialog. Either
// way the name goes through PathFor, CheckChoice and WriteResult in that order, so scripted and
// tapped choices follow the same naming and overwrite rules. In the dialog the Run is shared by
// pointer through DWLP_USER, and each folder or filter change goes through ShowFolder, which
// rebuilds the list and run.entries together. The outcome reaches the caller as the BOOL plus the
// common dialog error, which stays 0 for a plain Cancel.
constexpr int IDC_FOLDER = 1100, IDC_UP = 1101, IDC_FILES = 1102, IDC_NAME = 1103, IDC_TYPE = 1104;
// Item data set on the rows that are folders; file rows get 0.
constexpr LPARAM kFolderRow = 1;

// The IDC_FILES entry names the window class from file_list, so RegisterFileListClass must have
// succeeded before this template is used. The two captions carry -1 because no code looks them up.
const DialogItemTemplate kItems[] = {
    {u"STATIC", u"", IDC_FOLDER, SS_LEFT, 0, 4, 5, 190, 16},
    {u"BUTTON", u"Up", IDC_UP, BS_PUSHBUTTON, 0, 198, 2, 38, 20},
    {kFileListClass, u"", IDC_FILES, WS_BORDER | WS_TABSTOP, 0, 2, 25, 236, 172},
    {u"STATIC", u"Name:", -1, SS_LEFT, 0, 4, 203, 40, 16},
    {u"EDIT", u"", IDC_NAME, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 46, 200, 190, 20},
    {u"STATIC", u"Type:", -1, SS_LEFT, 0, 4, 226, 40, 16},
    {u"BUTTON", u"", IDC_TYPE, BS_PUSHBUTTON, 0, 46, 223, 190, 20},
    {u"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON, 0, 112, 246, 60, 20},
    {u"BUTTON", u"Cancel", IDCANCEL, BS_PUSHBUTTON, 0, 176, 246, 60, 20},
};
const DialogTemplate kFileDialog {0, u"", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kItems)};

enum class Kind { Open, Save };

// The name is only what the type button shows; the patterns alone decide which files are listed. A
// filter without patterns lists folders but no files.
struct Filter {
    std::u16string name;
    std::vector<std::u16string> patterns;      // "*.bak"
};

// One run of a file dialog.
struct Run {
    LPOPENFILENAMEW ofn = nullptr;
    Kind kind = Kind::Open;
    std::vector<Filter> filters;
    // Zero-based index into filters and always in range, while the record's nFilterIndex is
    // one-based with 0 meaning unset.
    size_t filter = 0;
    // Never ends in a backslash except for the root itself; Join and ParentOf count on that.
    std::u16string folder;                     // "\" or "\A\B"
    // In the same order as the rows of the list window, so a row number from the list indexes this
    // vector directly.
    std::vector<std::pair<std::u16string, bool>> entries;   // name, is a folder
};

std::u16string_view TitleOf(const Run& run)
{
    if (run.ofn->lpstrTitle && run.ofn->lpstrTitle[0])
        return run.ofn->lpstrTitle;
    return run.kind == Kind::Open ? u"Open" : u"Save As";
}

// Walks the pairs of strings up to the empty string that ends them. With "Text\0*.txt;*.log\0\0",
// the name moves p on by 5 and the patterns by 12, which lands on the last terminator and ends the
// loop. The result is never empty, which the filter index and the modulo in OnCommand rely on.
std::vector<Filter> ParseFilters(LPCWSTR filter)
{
    std::vector<Filter> filters;
    for (const WCHAR* p = filter; p && *p;) {
        Filter f;
        f.name = p;
        p += f.name.size() + 1;
        std::u16string patterns = p;
        // With an empty pattern string p already stands on a terminator and must stay there, so
        // that the loop condition sees the end instead of reading beyond it.
        p += patterns.size() + (*p || patterns.size() ? 1 : 0);
        // For "*.txt;*.log" the pieces are 0 to 5 and 6 to 11; then at becomes 12, past the size
        // of 11, and the loop ends. Empty pieces, as in "*.txt;;*.log", are dropped.
        for (size_t at = 0; at <= patterns.size();) {
            size_t end = std::min(patterns.find(u';', at), patterns.size());
            if (end > at)
                f.patterns.push_back(patterns.substr(at, end - at));
            at = end + 1;
        }
        filters.push_back(std::move(f));
    }
    if (filters.empty())
        filters.push_back(Filter {u"All Files (*.*)", {u"*.*"}});
    return filters;
}

// '*' any run, '?' one unit, case folded; "*.*" matches every name, with or without a dot.
bool Matches(std::u16string_view name, std::u16string_view pattern)
{
    // This also applies to the rest of a pattern during recursion, so "a*.*" matches "abc"
    // although it has no dot.
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    if (pattern.empty())
        return name.empty();
    // Tries each length for the star, from nothing to the whole name. For "abc.txt" against
    // "a*.txt", the star is reached with "bc.txt" left and succeeds once it has skipped two units.
    if (pattern[0] == u'*')
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(name.substr(skip), pattern.substr(1)))
                return true;
    if (pattern[0] == u'*')
        return false;
    if (name.empty() || (pattern[0] != u'?' && FoldCase(pattern[0]) != FoldCase(name[0])))
        return false;
    return Matches(name.substr(1), pattern.substr(1));
}

bool IsFolder(const std::u16string& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::u16string& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The root already ends in a backslash, so it gets none added: "\" and "A" give "\A", while "\A"
// and "B" give "\A\B".
std::u16string Join(const std::u16string& folder, std::u16string_view name)
{
    return folder == u"\\" ? u"\\" + std::u16string(name) : folder + u"\\" + std::u16string(name);
}

// "\A\B" gives "\A", and both "\A" and "\" give "\", so going up from the root stays at the root.
std::u16string ParentOf(const std::u16string& path)
{
    size_t slash = path.rfind(u'\\');
    return slash == 0 || slash == std::u16string::npos ? u"\\" : path.substr(0, slash);
}

std::u16string InitialFolder(const OPENFILENAMEW& ofn)
{
    if (ofn.lpstrInitialDir && ofn.lpstrInitialDir[0]) {
        std::u16string folder = ofn.lpstrInitialDir;
        // "\Temp\" becomes "\Temp", but a lone "\" is kept. Without this, Join would produce
        // doubled backslashes.
        while (folder.size() > 1 && folder.back() == u'\\')
            folder.pop_back();
        // Only an absolute path to an existing folder is accepted; otherwise the default below
        // applies, and the call does not fail.
        if (folder[0] == u'\\' && IsFolder(folder))
            return folder;
    }
    return IsFolder(u"\\My Documents") ? u"\\My Documents" : u"\\";
}

// The full path for NAME as rule 3 takes it; empty for an empty or unusable name.
std::u16string PathFor(const Run& run, std::u16string name)
{
    while (!name.empty() && name.back() == u' ')
        name.pop_back();
    if (name.empty() || name.find_first_of(u"*?\"<>|") != std::u16string::npos)
        return {};
    // A leading backslash makes the name a full path. The result contains a backslash in both
    // cases, so the searches for the last one here and in WriteResult find it.
    std::u16string path = name[0] == u'\\' ? name : Join(run.folder, name);
    std::u16string_view file = std::u16string_view(path).substr(path.rfind(u'\\') + 1);
    // With lpstrDefExt "txt", "report" becomes "report.txt" but "v1.2" stays, because a dot
    // anywhere in the last part counts as an extension. An existing folder is left alone so that
    // OnOk can recognise it and open it.
    if (run.ofn->lpstrDefExt && run.ofn->lpstrDefExt[0] && file.find(u'.') == std::u16string_view::npos &&
        !IsFolder(path))
        path += u"." + std::u16string(run.ofn->lpstrDefExt);
    return path;
}

// Cuts without reporting it: 12 units into a capacity of 8 keep 7 plus the terminator. The
// capacity must be at least 1, since capacity - 1 is unsigned and would wrap; WriteResult calls it
// only with sizes it knows are not zero.
void CopyCut(std::u16string_view text, LPWSTR out, DWORD capacity)
{
    size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
}

// Rule 4; false (FNERR_BUFFERTOOSMALL) when the path does not fit.
bool WriteResult(Run& run, const std::u16string& path)
{
    OPENFILENAMEW& ofn = *run.ofn;
    // The terminator counts too: "\My Documents\a.txt" has 19 units and needs nMaxFile of at least
    // 20. On failure the path, offsets and filter index are not written.
    if (path.size() + 1 > ofn.nMaxFile) {
        if (ofn.nMaxFile >= 1)
            ofn.lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
        SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        return false;
    }
    CopyCut(path, ofn.lpstrFile, ofn.nMaxFile);
    size_t nameAt = path.rfind(u'\\') + 1;
    size_t dot = path.rfind(u'.');
    ofn.nFileOffset = static_cast<WORD>(nameAt);
    // For "\My Documents\a.txt" the name starts at 14, the dot is at 15 and the extension at 16. A
    // dot in a folder name, or one that opens the file name as in ".cfg", does not count and gives
    // 0.
    ofn.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot > nameAt ? dot + 1 : 0);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0)
        CopyCut(std::u16string_view(path).substr(nameAt), ofn.lpstrFileTitle, ofn.nMaxFileTitle);
    ofn.nFilterIndex = static_cast<DWORD>(run.filter + 1);
    return true;
}

// The checks of rule 3 for PATH: take it, refuse a missing file, or keep the existing file (the
// person said No to replacing it).
enum class Check { Take, Missing, KeepExisting };

// Both checks apply only when the caller set the matching flag. The owner is the parent of the
// question box: the dialog itself when it is showing, otherwise the caller's window.
Check CheckChoice(const Run& run, HWND owner, const std::u16string& path)
{
    if (run.kind == Kind::Open && (run.ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path))
        return Check::Missing;
    if (run.kind == Kind::Save && (run.ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        std::u16string name = path.substr(path.rfind(u'\\') + 1);
        std::u16string text = name + u" already exists.\nDo you want to replace it?";
        std::u16string title(TitleOf(run));
        // Anything but Yes keeps the file, including a message box that could not be shown.
        if (MessageBoxW(owner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return Check::KeepExisting;
    }
    return Check::Take;
}

std::string HandleText(HWND hwnd)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// Takes the title and folder from the Run at the moment of the call, so after browsing it logs the
// folder the person ended in and not the starting one.
void LogCall(const Run& run, const std::string& answer)
{
    std::u16string title(TitleOf(run));
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%08X", static_cast<unsigned>(run.ofn->Flags));
    WriteDeviceLog("commdlg", std::string(run.kind == Kind::Open ? "GetOpenFileName" : "GetSaveFileName") +
                                  " owner=" + HandleText(run.ofn->hwndOwner) + " flags=" + flags + " title=\"" +
                                  LogField(title.c_str()) + "\" folder=\"" + LogField(run.folder.c_str()) +
                                  "\" answer=" + answer);
}

// Nobody can correct a refused name here, so each refusal ends the call like a Cancel and leaves
// the common dialog error at 0. Only a short buffer sets an error, through WriteResult.
BOOL AnswerFromQueue(Run& run, const std::u16string& answer)
{
    if (answer.empty()) {
        LogCall(run, "Cancel");
        return FALSE;
    }
    std::u16string path = PathFor(run, answer);
    if (path.empty()) {
        LogCall(run, "refused \"" + LogField(answer.c_str()) + "\": not a file name (Cancel)");
        return FALSE;
    }
    switch (CheckChoice(run, run.ofn->hwndOwner, path)) {
    case Check::Missing:
        LogCall(run, "refused \"" + LogField(path.c_str()) + "\": no such file (Cancel)");
        return FALSE;
    case Check::KeepExisting:
        LogCall(run, "refused \"" + LogField(path.c_str()) + "\": not replaced (Cancel)");
        return FALSE;
    case Check::Take:
        break;
    }
    if (!WriteResult(run, path)) {
        LogCall(run, "\"" + LogField(path.c_str()) + "\" does not fit the buffer");
        return FALSE;
    }
    LogCall(run, "OK \"" + LogField(path.c_str()) + "\"");
    return TRUE;
}

// ---- The dialog

Run* RunOf(HWND hdlg)
{
    return reinterpret_cast<Run*>(GetWindowLongPtrW(hdlg, DWLP_USER));
}

// Refills the whole dialog from run.folder and run.filter, so callers change those first. The name
// box is left alone, which lets a typed name survive a change of filter.
void ShowFolder(HWND hdlg, Run& run)
{
    SetDlgItemTextW(hdlg, IDC_FOLDER, run.folder.c_str());
    SetDlgItemTextW(hdlg, IDC_TYPE, run.filters[run.filter].name.c_str());
    EnableWindow(GetDlgItem(hdlg, IDC_UP), run.folder != u"\\");
    std::vector<std::u16string> folders, files;
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(Join(run.folder, u"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = data.cFileName;
            if (name == u"." || name == u"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(name);
                continue;
            }
            const std::vector<std::u16string>& patterns = run.filters[run.filter].patterns;
            // Only files are filtered; folders were taken above so that browsing stays possible
            // under any filter.
            if (std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return Matches(name, p); }))
                files.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    auto byName = [](const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    HWND list = GetDlgItem(hdlg, IDC_FILES);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The list builds each row's icon path from this folder, so it must be changed along with the
    // rows.
    SendMessageW(list, FLM_SETFOLDER, 0, reinterpret_cast<LPARAM>(run.folder.c_str()));
    run.entries.clear();
    // Folders come first, then files, each group sorted without regard to case. Filling the window
    // from entries in this same order keeps row numbers and indexes equal.
    for (const auto& name : folders)
        run.entries.push_back({name, true});
    for (const auto& name : files)
        run.entries.push_back({name, false});
    for (const auto& [name, folder] : run.entries) {
        LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), folder ? kFolderRow : 0);
    }
}

void OpenFolder(HWND hdlg, Run& run, const std::u16string& folder)
{
    run.folder = folder;
    SetDlgItemTextW(hdlg, IDC_NAME, u"");
    ShowFolder(hdlg, run);
}

BOOL OnInitDialog(HWND hdlg, Run& run)
{
    // Must come first: OnCommand finds the Run through this slot and ignores commands while it is
    // null.
    SetWindowLongPtrW(hdlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&run));
    SHINITDLGINFO shidi {SHIDIM_FLAGS, hdlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&shidi);
    SHMENUBARINFO mbi {sizeof mbi, hdlg, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
    SHCreateMenuBar(&mbi);                     // a file dialog without its bar still works
    std::u16string title(TitleOf(run));
    SetWindowTextW(hdlg, title.c_str());
    std::u16string initial = run.ofn->lpstrFile;
    if (!initial.empty() && initial[0] == u'\\') {
        // An initial "\Temp\a.txt" opens \Temp with "a.txt" in the name box. If the parent folder
        // does not exist, the starting folder stays and only the name part is kept.
        if (IsFolder(ParentOf(initial)))
            run.folder = ParentOf(initial);
        initial = initial.substr(initial.rfind(u'\\') + 1);
    }
    SetDlgItemTextW(hdlg, IDC_NAME, initial.c_str());
    ShowFolder(hdlg, run);
    SetFocus(GetDlgItem(hdlg, run.kind == Kind::Save ? IDC_NAME : IDC_FILES));
    // FALSE tells the dialog manager to leave the focus where the line above put it.
    return FALSE;
}

void OnSelectionChanged(HWND hdlg, Run& run)
{
    LRESULT row = SendDlgItemMessageW(hdlg, IDC_FILES, LB_GETCURSEL, 0, 0);
    if (row < 0 || static_cast<size_t>(row) >= run.entries.size())
        return;
    const auto& [name, folder] = run.entries[static_cast<size_t>(row)];
    if (folder)
        OpenFolder(hdlg, run, Join(run.folder, name));
    else
        SetDlgItemTextW(hdlg, IDC_NAME, name.c_str());
}

void OnOk(HWND hdlg, Run& run)
{
    WCHAR name[MAX_PATH] = {};
    GetDlgItemTextW(hdlg, IDC_NAME, name, MAX_PATH);
    std::u16string path = PathFor(run, name);
    if (path.empty())
        return;                                // nothing chosen yet
    // Comes before the checks so that typing a folder's name browses into it, even when saving,
    // and does not ask about replacing it.
    if (IsFolder(path)) {
        OpenFolder(hdlg, run, path);
        return;
    }
    switch (CheckChoice(run, hdlg, path)) {
    case Check::Missing: {
        std::u16string title(TitleOf(run));
        MessageBoxW(hdlg, u"The file does not exist.", title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    case Check::KeepExisting:
        return;
    case Check::Take:
        break;
    }
    bool fits = WriteResult(run, path);
    LogCall(run, fits ? "OK \"" + LogField(path.c_str()) + "\" (in the dialog)" : "does not fit the buffer");
    // On -1 the error is already FNERR_BUFFERTOOSMALL from WriteResult, and RunFileDialog keeps
    // it.
    EndDialog(hdlg, fits ? IDOK : -1);
}

BOOL OnCommand(HWND hdlg, int id, int code)
{
    Run* run = RunOf(hdlg);
    if (!run)
        return FALSE;
    switch (id) {
    case IDOK:      OnOk(hdlg, *run); return TRUE;
    case IDCANCEL:  LogCall(*run, "Cancel (in the dialog)"); EndDialog(hdlg, IDCANCEL); return TRUE;
    case IDC_UP:    OpenFolder(hdlg, *run, ParentOf(run->folder)); return TRUE;
    case IDC_TYPE:
        // Wraps around: with three filters, index 2 goes back to 0.
        run->filter = (run->filter + 1) % run->filters.size();
        ShowFolder(hdlg, *run);
        return TRUE;
    case IDC_FILES:
        if (code == LBN_SELCHANGE)
            OnSelectionChanged(hdlg, *run);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FileDialogProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg, *reinterpret_cast<Run*>(lParam));
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam), HIWORD(wParam));
    }
    return FALSE;
}

// Does nothing when called; only its address matters, as a point inside this module from which
// ModuleInstanceOf gets the instance for the dialog.
void Anchor() {}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, Kind kind)
{
    // The record is checked before an answer is taken, so a call with a bad record leaves the
    // queue untouched.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        SetCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (ofn->lStructSize != sizeof(OPENFILENAMEW)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    SetCommonDialogError(0);
    Run run;
    run.ofn = ofn;
    run.kind = kind;
    run.filters = ParseFilters(ofn->lpstrFilter);
    // An nFilterIndex of 2 selects index 1; 0 or a number beyond the list falls back to the first
    // filter.
    run.filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= run.filters.size() ? ofn->nFilterIndex - 1 : 0;
    run.folder = InitialFolder(*ofn);
    if (std::optional<std::u16string> answer = TakeFileDialogAnswer())
        return AnswerFromQueue(run, *answer);
    if (!RegisterFileListClass()) {
        SetCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    HINSTANCE instance = ModuleInstanceOf(reinterpret_cast<const void*>(&Anchor));
    // The call is modal, so the local Run outlives the dialog that holds its address.
    INT_PTR result = DialogBoxIndirectParamW(instance, &kFileDialog, ofn->hwndOwner, FileDialogProc,
                                             reinterpret_cast<LPARAM>(&run));
    // A result of -1 means either that WriteResult failed, with its error set, or that the dialog
    // could not be created. Only the second case still has error 0 and needs one here.
    if (result == -1 && LastCommonDialogError() == 0)
        SetCommonDialogError(CDERR_INITIALIZATION);
    return result == IDOK ? TRUE : FALSE;
}

} // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn)
try {
    return RunFileDialog(lpofn, Kind::Open);
} catch (...) {
    return FailedAtEdge(FALSE);
}

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn)
try {
    return RunFileDialog(lpofn, Kind::Save);
} catch (...) {
    return FailedAtEdge(FALSE);
}
