// settings/tunewell/tree_picker.cpp: the picture and program pickers over the device's file
// system. Folders are read when they are opened and forgotten when they are closed, so a large
// folder costs nothing until the user opens it.
#include "settings/tunewell/tree_picker.h"

#include <vector>

#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/page_state.h"
#include "settings/tunewell/tunewell_ids.h"
#include "settings/tunewell/tunewell_program.h"

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr COLORREF kImageMask = 0x00FF00;
constexpr int kOpenFolder = 0;
constexpr int kClosedFolder = 1;
constexpr int kProgramImage = 2;
constexpr int kPictureImage = 4;
constexpr int kItemTextChars = MAX_PATH;

struct Picker {
    PickerKind kind;
    std::u16string* result;
    HIMAGELIST images = nullptr;
};

HWND TreeOf(HWND hdlg)
{
    return GetDlgItem(hdlg, IDC_PICKER_TREE);
}

std::u16string ItemText(HWND tree, HTREEITEM item)
{
    WCHAR text[kItemTextChars] = {};
    TVITEMW tvi {};
    tvi.mask = TVIF_TEXT | TVIF_HANDLE;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = kItemTextChars;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)))
        return {};
    return text;
}

// The full path of ITEM: its text with its parents' texts in front.
std::u16string ItemPath(HWND tree, HTREEITEM item)
{
    std::vector<std::u16string> parents;
    for (HTREEITEM p = TreeView_GetParent(tree, item); p; p = TreeView_GetParent(tree, p))
        parents.push_back(ItemText(tree, p));
    return PickerItemPath(ItemText(tree, item), parents);
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const WCHAR* name, bool folder, int fileImage)
{
    std::u16string text(name);
    TVINSERTSTRUCTW tvis {};
    tvis.hParent = parent;
    tvis.hInsertAfter = TVI_SORT;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | (folder ? TVIF_CHILDREN : 0);
    tvis.item.pszText = text.data();
    tvis.item.iImage = tvis.item.iSelectedImage = folder ? kClosedFolder : fileImage;
    tvis.item.cChildren = folder ? 1 : 0;
    return TreeView_InsertItem(tree, &tvis);
}

void SetImages(HWND tree, HTREEITEM item, int image)
{
    TVITEMW tvi {};
    tvi.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvi.hItem = item;
    tvi.iImage = tvi.iSelectedImage = image;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
}

// Lists the folder ITEM stands for under it; an empty folder loses its children indicator.
void ReadFolder(HWND tree, const Picker& picker, HTREEITEM item)
{
    const std::u16string pattern = FolderPattern(ItemPath(tree, item));
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        TVITEMW tvi {};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tvi.hItem = item;
        tvi.cChildren = 0;
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
        return;
    }
    const int fileImage = picker.kind == PickerKind::Picture ? kPictureImage : kProgramImage;
    do {
        const std::u16string_view name = found.cFileName;
        if (name == u"." || name == u"..")
            continue;
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder || IsPickerFile(picker.kind, name))
            InsertItem(tree, item, found.cFileName, folder, fileImage);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

void DeleteChildren(HWND tree, HTREEITEM item)
{
    while (HTREEITEM child = TreeView_GetChild(tree, item))
        if (!TreeView_DeleteItem(tree, child))
            break;
}

BOOL OnInitDialog(HWND hdlg, Picker* picker)
{
    SetWindowLongPtrW(hdlg, DWLP_USER, reinterpret_cast<LONG_PTR>(picker));
    SHINITDLGINFO shidi {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hdlg;
    shidi.dwFlags = SHIDIF_SIZEDLGFULLSCREEN | (picker->kind == PickerKind::Picture ? SHIDIF_DONEBUTTON : 0);
    SHInitDialog(&shidi);
    picker->images = ImageList_Create(kImageWidth, kImageHeight, ILC_MASK | ILC_COLOR, 3, 0);
    HBITMAP bitmap = LoadBitmapW(Program().instance, IDB_FOLDERSEL);
    if (picker->images && bitmap)
        ImageList_AddMasked(picker->images, bitmap, kImageMask);
    if (bitmap)
        DeleteObject(bitmap);
    if (!picker->images || ImageList_GetImageCount(picker->images) <= 2) {
        EndDialog(hdlg, 2);
        return TRUE;
    }
    HWND tree = TreeOf(hdlg);
    TreeView_SetImageList(tree, picker->images, TVSIL_NORMAL);
    InsertItem(tree, TVI_ROOT, u"\\", true, kClosedFolder);
    return TRUE;
}

BOOL OnNotify(HWND hdlg, const NMHDR* nm)
{
    Picker* picker = PageStateOf<Picker>(hdlg);
    if (!picker || !nm || nm->idFrom != IDC_PICKER_TREE)
        return FALSE;
    const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(nm);
    HWND tree = TreeOf(hdlg);
    if (nm->code == TVN_ITEMEXPANDINGW) {
        if (tv->action & TVE_COLLAPSE) {
            SetImages(tree, tv->itemNew.hItem, kClosedFolder);
        } else {
            SetImages(tree, tv->itemNew.hItem, kOpenFolder);
            ReadFolder(tree, *picker, tv->itemNew.hItem);
        }
    } else if (nm->code == TVN_ITEMEXPANDEDW && (tv->action & TVE_COLLAPSE)) {
        DeleteChildren(tree, tv->itemNew.hItem);
    }
    return FALSE;
}

BOOL OnCommand(HWND hdlg, int id)
{
    Picker* picker = PageStateOf<Picker>(hdlg);
    if (!picker)
        return FALSE;
    switch (id) {
    case IDOK: {
        HWND tree = TreeOf(hdlg);
        HTREEITEM selected = TreeView_GetSelection(tree);
        *picker->result = selected ? ItemPath(tree, selected) : std::u16string();
        EndDialog(hdlg, 1);
        return TRUE;
    }
    case IDC_PICKER_NONE:
        if (picker->kind != PickerKind::Picture)
            return FALSE;
        picker->result->clear();
        EndDialog(hdlg, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(hdlg, 2);
        return TRUE;
    }
    return FALSE;
}

void OnDestroy(HWND hdlg)
{
    if (Picker* picker = PageStateOf<Picker>(hdlg); picker && picker->images) {
        ImageList_Destroy(picker->images);
        picker->images = nullptr;
    }
}

INT_PTR CALLBACK TreePickerProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInitDialog(hdlg, reinterpret_cast<Picker*>(lParam));
    case WM_NOTIFY:     return OnNotify(hdlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:    return OnCommand(hdlg, LOWORD(wParam));
    case WM_DESTROY:    OnDestroy(hdlg); return FALSE;
    }
    return FALSE;
}

} // namespace

int RunTreePicker(PickerKind kind, HWND owner, std::u16string& result)
{
    Picker picker {kind, &result};
    const int id = kind == PickerKind::Picture ? IDD_FOLDERSEL : IDD_LAUNCHSEL;
    const INT_PTR ended = DialogBoxParamW(Program().instance, MAKEINTRESOURCE(id), owner, TreePickerProc,
                                          reinterpret_cast<LPARAM>(&picker));
    return ended == 1 ? 1 : 2;
}
