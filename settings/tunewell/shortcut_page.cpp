// settings/tunewell/shortcut_page.cpp: the "바로가기" page: up to twenty program shortcuts, shown
// as the Today item's icon row, picked from the Start menu or by the program picker.
#include <memory>
#include <vector>

#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/shortcut_rules.h"
#include "settings/tunewell/tree_picker.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_pages.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr COLORREF kRowFill = 0xE3F7FD;
constexpr WCHAR kNoShortcuts[] = u"  '바로가기'가 설정되지 않았습니다";
constexpr int kTargetChars = 256;
constexpr int kLinkTextBytes = 256;

struct ShortcutEntry {
    EnvShortcut slot {};
    HICON small = nullptr;
    HICON large = nullptr;
};

void ReleaseIcons(ShortcutEntry& entry)
{
    if (entry.small)
        DestroyIcon(entry.small);
    if (entry.large)
        DestroyIcon(entry.large);
    entry.small = entry.large = nullptr;
}

struct ShortcutPage {
    EnvShortcuts section {};              // the three leading fields; slots come from entries
    std::vector<ShortcutEntry> entries;   // at most kEnvShortcutSlots
    int selected = -1;
    EnvShortcut pending {};               // empty target: nothing pending
    std::vector<std::unique_ptr<EnvShortcut>> candidates;   // the program list's item data

    ~ShortcutPage()
    {
        for (ShortcutEntry& e : entries)
            ReleaseIcons(e);
    }
    EnvShortcuts Counted() const
    {
        EnvShortcuts s = section;
        s.nCount = int32_t(entries.size());
        return s;
    }
};

ShortcutPage* PageOf(HWND hdlg)
{
    return PageStateOf<ShortcutPage>(hdlg);
}

IconRow RowOf(HWND hdlg, const ShortcutPage& page)
{
    RECT client {};
    GetClientRect(hdlg, &client);
    return IconRowOf(page.Counted(), client.right);
}

void Repaint(HWND hdlg)
{
    RECT row {0, 0, 240, 40};
    InvalidateRect(hdlg, &row, TRUE);
}

HICON IconOf(ShortcutEntry& entry, bool small)
{
    HICON& icon = small ? entry.small : entry.large;
    if (icon)
        return icon;
    if (entry.slot.szIconFile[0]) {
        ExtractIconExW(entry.slot.szIconFile, entry.slot.nIconIndex, small ? nullptr : &icon,
                       small ? &icon : nullptr, 1);
    } else {
        SHFILEINFOW info {};
        if (SHGetFileInfoW(entry.slot.szPath, 0, &info, sizeof info,
                           SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON)))
            icon = info.hIcon;
    }
    return icon;
}

void PaintRow(HWND hdlg)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(hdlg, &ps);
    if (ShortcutPage* page = PageOf(hdlg)) {
        const IconRow row = RowOf(hdlg, *page);
        RECT client {};
        GetClientRect(hdlg, &client);
        RECT box {0, 0, client.right, row.boxHeight};
        HBRUSH fill = CreateSolidBrush(kRowFill);
        FillRect(hdc, &box, fill);
        DeleteObject(fill);
        if (page->entries.empty()) {
            SetBkMode(hdc, TRANSPARENT);
            SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hdlg, WM_GETFONT, 0, 0)));
            ExtTextOutW(hdc, 5, 4, 0, nullptr, kNoShortcuts, UINT(std::char_traits<char16_t>::length(kNoShortcuts)),
                        nullptr);
        }
        const bool small = page->section.bSmallIcons != 0;
        for (int i = 0; i < std::min(int(page->entries.size()), row.slots); ++i) {
            const POINT at = IconPosition(row, i);
            if (HICON icon = IconOf(page->entries[size_t(i)], small))
                DrawIconEx(hdc, at.x, at.y, icon, row.size, row.size, 0, nullptr, DI_NORMAL);
            if (i == page->selected) {
                HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
                HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
                Rectangle(hdc, at.x - 2, at.y - 2, at.x + row.size + 2, at.y + row.size + 2);
                SelectObject(hdc, oldPen);
                SelectObject(hdc, oldBrush);
            }
        }
    }
    EndPaint(hdlg, &ps);
}

void ShowTarget(HWND hdlg, const WCHAR* target)
{
    SetDlgItemTextW(hdlg, IDC_SHORTCUT_TARGET, target);
}

BOOL OnInitDialog(HWND hdlg)
{
    PlacePage(hdlg);
    auto page = std::make_unique<ShortcutPage>();
    page->section = DefaultShortcuts();
    Program().settings.ReadShortcuts(page->section);   // a short section reads as its defaults
    for (int i = 0; i < page->section.nCount; ++i)
        page->entries.push_back({page->section.slots[size_t(i)]});
    CheckDlgButton(hdlg, IDC_TWO_ROWS, page->section.bTwoRows ? BST_CHECKED : BST_UNCHECKED);
    if (page->section.bSmallIcons) {
        CheckRadioButton(hdlg, IDC_LARGE_ICONS, IDC_SMALL_ICONS, IDC_SMALL_ICONS);
    } else {
        CheckRadioButton(hdlg, IDC_LARGE_ICONS, IDC_SMALL_ICONS, IDC_LARGE_ICONS);
        EnableWindow(GetDlgItem(hdlg, IDC_TWO_ROWS), FALSE);
    }
    EnableWindow(GetDlgItem(hdlg, IDC_SHORTCUT_ADD), FALSE);
    AttachPageState(hdlg, std::move(page));
    return TRUE;
}

void AddLine(HWND hdlg, std::u16string_view text, EnvShortcut* candidate)
{
    const std::u16string line(text);
    const LRESULT index =
        SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (index >= 0)
        SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_SETITEMDATA, WPARAM(index),
                            reinterpret_cast<LPARAM>(candidate));
}

// The candidate a shortcut or program file makes; nullptr when it is not a program.
std::unique_ptr<EnvShortcut> CandidateOf(const std::u16string& folder, const std::u16string& name)
{
    auto candidate = std::make_unique<EnvShortcut>();
    const std::u16string path = folder + u"\\" + name;
    if (EndsWithExtension(name, u".exe")) {
        CopyFieldText(candidate->szPath, path);
        return candidate;
    }
    WCHAR target[kTargetChars] = {};
    if (!SHGetShortcutTarget(path.c_str(), target, kTargetChars))
        return nullptr;
    const std::optional<ShortcutTarget> parts = ShortcutTargetOf(target);
    if (!parts)
        return nullptr;
    CopyFieldText(candidate->szPath, parts->path);
    CopyFieldText(candidate->szArgs, parts->args);
    // The icon part, from the file's own text (at most 256 bytes, the system code page).
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char bytes[kLinkTextBytes] = {};
        DWORD read = 0;
        if (ReadFile(file, bytes, kLinkTextBytes, &read, nullptr) && read > 0) {
            WCHAR text[kLinkTextBytes + 1] = {};
            const int chars = MultiByteToWideChar(CP_ACP, 0, bytes, int(read), text, kLinkTextBytes);
            const ShortcutIcon icon = ShortcutIconOf(std::u16string_view(text, size_t(std::max(chars, 0))));
            CopyFieldText(candidate->szIconFile, icon.file);
            candidate->nIconIndex = icon.index;
        }
        CloseHandle(file);
    }
    return candidate;
}

void ListFolder(HWND hdlg, ShortcutPage& page, const std::u16string& folder, bool subfolders)
{
    std::vector<std::u16string> folders;
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileW((folder + u"\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::u16string name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            folders.push_back(name);
            continue;
        }
        if (!IsProgramListFile(name))
            continue;
        if (std::unique_ptr<EnvShortcut> candidate = CandidateOf(folder, name)) {
            AddLine(hdlg, u"  " + name.substr(0, name.size() - 4), candidate.get());
            page.candidates.push_back(std::move(candidate));
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    if (!subfolders)
        return;
    for (const std::u16string& name : folders) {
        AddLine(hdlg, u"◆ " + name, nullptr);
        ListFolder(hdlg, page, folder + u"\\" + name, true);
    }
}

void FillProgramList(HWND hdlg, ShortcutPage& page)
{
    if (SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_GETCOUNT, 0, 0) > 0)
        return;
    WCHAR folder[MAX_PATH] = {};
    AddLine(hdlg, u"◆ 시작메뉴", nullptr);
    if (SHGetSpecialFolderPath(hdlg, folder, CSIDL_STARTMENU, FALSE))
        ListFolder(hdlg, page, folder, false);
    AddLine(hdlg, u"◆ 프로그램", nullptr);
    if (SHGetSpecialFolderPath(hdlg, folder, CSIDL_PROGRAMS, FALSE))
        ListFolder(hdlg, page, folder, true);
}

void TakeListChoice(HWND hdlg, ShortcutPage& page)
{
    const LRESULT index = SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_GETCURSEL, 0, 0);
    const auto* candidate = index == CB_ERR ? nullptr : reinterpret_cast<const EnvShortcut*>(
        SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_GETITEMDATA, WPARAM(index), 0));
    page.pending = candidate ? *candidate : EnvShortcut {};
    ShowTarget(hdlg, page.pending.szPath);
    EnableWindow(GetDlgItem(hdlg, IDC_SHORTCUT_ADD), TRUE);
}

void PickProgram(HWND hdlg, ShortcutPage& page)
{
    std::u16string chosen;
    if (RunTreePicker(PickerKind::Program, hdlg, chosen) != 1)
        return;
    chosen = LowerCase(chosen);
    page.pending = EnvShortcut {};
    if (chosen.find(u".exe") != std::u16string::npos)
        CopyFieldText(page.pending.szPath, chosen);
    ShowTarget(hdlg, page.pending.szPath);
    EnableWindow(GetDlgItem(hdlg, IDC_SHORTCUT_ADD), TRUE);
}

void AddPending(HWND hdlg, ShortcutPage& page)
{
    if (page.pending.szPath[0]) {
        const AddPlace place = AddPlaceOf(page.Counted(), page.selected);
        if (place.replaces) {
            ReleaseIcons(page.entries[size_t(place.index)]);
            page.entries[size_t(place.index)] = {page.pending};
        } else {
            page.entries.push_back({page.pending});
        }
        Repaint(hdlg);
    }
    page.pending = EnvShortcut {};
    ShowTarget(hdlg, u"");
    SendDlgItemMessageW(hdlg, IDC_PROGRAM_LIST, CB_SETCURSEL, WPARAM(-1), 0);
    EnableWindow(GetDlgItem(hdlg, IDC_SHORTCUT_ADD), FALSE);
}

void MoveSelected(HWND hdlg, ShortcutPage& page, int step)
{
    const std::optional<int> target = MovedShortcutIndex(page.Counted(), page.selected, step);
    if (!target)
        return;
    std::swap(page.entries[size_t(page.selected)], page.entries[size_t(*target)]);
    page.selected = *target;
    Repaint(hdlg);
}

void DeleteSelected(HWND hdlg, ShortcutPage& page)
{
    if (page.selected < 0 || page.selected >= int(page.entries.size()))
        return;
    ReleaseIcons(page.entries[size_t(page.selected)]);
    page.entries.erase(page.entries.begin() + page.selected);
    page.selected = -1;
    ShowTarget(hdlg, u"");
    Repaint(hdlg);
}

void SaveShortcuts(const ShortcutPage& page)
{
    EnvShortcuts s = page.Counted();
    for (size_t i = 0; i < page.entries.size(); ++i)
        s.slots[i] = page.entries[i].slot;
    // A failed write keeps the file's old section; the page closes all the same.
    (void)Program().settings.WriteShortcuts(s);
}

BOOL OnCommand(HWND hdlg, int id, int code)
{
    ShortcutPage* page = PageOf(hdlg);
    if (!page)
        return FALSE;
    switch (id) {
    case IDC_PROGRAM_LIST:
        if (code == CBN_DROPDOWN)
            FillProgramList(hdlg, *page);
        else if (code == CBN_SELCHANGE)
            TakeListChoice(hdlg, *page);
        return TRUE;
    case IDC_SHORTCUT_PICK:   PickProgram(hdlg, *page); return TRUE;
    case IDC_SHORTCUT_ADD:    AddPending(hdlg, *page); return TRUE;
    case IDC_SHORTCUT_LEFT:   MoveSelected(hdlg, *page, -1); return TRUE;
    case IDC_SHORTCUT_RIGHT:  MoveSelected(hdlg, *page, +1); return TRUE;
    case IDC_SHORTCUT_DELETE: DeleteSelected(hdlg, *page); return TRUE;
    case IDC_LARGE_ICONS:
        page->section.bSmallIcons = 0;
        EnableWindow(GetDlgItem(hdlg, IDC_TWO_ROWS), FALSE);
        Repaint(hdlg);
        return TRUE;
    case IDC_SMALL_ICONS:
        page->section.bSmallIcons = 1;
        EnableWindow(GetDlgItem(hdlg, IDC_TWO_ROWS), TRUE);
        Repaint(hdlg);
        return TRUE;
    case IDC_TWO_ROWS:
        page->section.bTwoRows = IsDlgButtonChecked(hdlg, IDC_TWO_ROWS) == BST_CHECKED;
        Repaint(hdlg);
        return TRUE;
    case IDOK:
        SaveShortcuts(*page);
        return ClosePageOn(hdlg, IDOK);
    }
    return ClosePageOn(hdlg, id);            // Cancel closes the page; other ids are not ours
}

void OnTap(HWND hdlg, POINT pt)
{
    ShortcutPage* page = PageOf(hdlg);
    if (!page)
        return;
    page->selected = IconAt(RowOf(hdlg, *page), int(page->entries.size()), pt);
    ShowTarget(hdlg, page->selected >= 0 ? page->entries[size_t(page->selected)].slot.szPath : u"");
    Repaint(hdlg);
}

} // namespace

INT_PTR CALLBACK ShortcutPageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:  return OnInitDialog(hdlg);
    case WM_COMMAND:     return OnCommand(hdlg, LOWORD(wParam), HIWORD(wParam));
    case WM_PAINT:       PaintRow(hdlg); return TRUE;
    case WM_LBUTTONDOWN: OnTap(hdlg, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return TRUE;
    case WM_DESTROY:     DetachPageState<ShortcutPage>(hdlg); return FALSE;
    }
    return FALSE;
}
