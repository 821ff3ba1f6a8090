// device/ui/dialog_controls.cpp: reading controls for the dialog driver.
#include "device/ui/dialog_controls.h"

#include <algorithm>

#include "device/base/wstring.h"
#include "device/ui/commctrl.h"
#include "device/ui/controls.h"
#include "device/ui/file_list.h"
#include "device/ui/list_box.h"
#include "device/win/window_api.h"

namespace Driver {

namespace {

// Counts the terminator too, so the longest text that fits a reader's buffer is 511 characters.
constexpr int kMaxItemText = 512;
constexpr int kMaxItems = 10000;               // the driver reads no more of one control

// Ignores case, as window class names do: a class reported as "Button" matches u"BUTTON".
bool Is(const std::u16string& cls, const char16_t* name)
{
    return lstrcmpiW(cls.c_str(), name) == 0;
}

// Copies up to the first null, so the buffer must hold a terminated string; the rest of it is
// dropped.
std::u16string Cut(const WCHAR* text)
{
    return std::u16string(text);
}

} // namespace

// The buffer starts zeroed, so when GetClassNameW fails the result is an empty string, and KindOf
// then answers Other.
std::u16string ClassOf(HWND control)
{
    WCHAR cls[64] = {};
    GetClassNameW(control, cls, 64);
    return cls;
}

std::u16string TextOf(HWND control)
{
    // The extra character is room for the terminator. For "Save" the length is 4, the buffer 5,
    // and GetWindowTextW returns 4, to which the string is cut back.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// File lists count as List, so they must answer the same LB_ messages as a list box. A class that
// matches nothing is Other, for which ItemsOf returns nothing and SelectionOf -1.
ControlKind KindOf(HWND control)
{
    std::u16string cls = ClassOf(control);
    if (Is(cls, u"BUTTON")) return ControlKind::Button;
    if (Is(cls, u"EDIT")) return ControlKind::Edit;
    if (Is(cls, u"STATIC")) return ControlKind::Static;
    if (Is(cls, u"COMBOBOX")) return ControlKind::Combo;
    if (Is(cls, u"LISTBOX") || Is(cls, kFileListClass)) return ControlKind::List;
    if (Is(cls, WC_LISTVIEWW)) return ControlKind::ListView;
    if (Is(cls, WC_TREEVIEWW)) return ControlKind::Tree;
    if (Is(cls, WC_TABCONTROLW)) return ControlKind::Tab;
    return ControlKind::Other;
}

DWORD ButtonType(HWND button)
{
    // The type is a number in the low four bits, not a set of flags, so compare it whole: style
    // 0x50010003 gives 3, BS_AUTOCHECKBOX.
    return static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK;
}

// Call it for windows of kind Button only: in other classes the same bits mean something else, for
// example ES_MULTILINE has the value of BS_RADIOBUTTON.
bool IsCheckable(HWND button)
{
    switch (ButtonType(button)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    }
    return false;
}

std::vector<std::u16string> ItemsOf(HWND control)
{
    std::vector<std::u16string> items;
    WCHAR text[kMaxItemText] = {};
    switch (KindOf(control)) {
    case ControlKind::Combo:
    case ControlKind::List: {
        bool combo = KindOf(control) == ControlKind::Combo;
        LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        // An error answer of -1 for the count simply runs the loop zero times.
        for (LRESULT i = 0; i < std::min<LRESULT>(count, kMaxItems); ++i) {
            LRESULT length = SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            // The text messages of combo and list boxes carry no buffer size, so the length is
            // checked first: 511 fits with its terminator, 512 does not. Such a row still gets an
            // empty entry, because callers use positions in the result as item indexes.
            if (length < 0 || length >= kMaxItemText) {
                items.push_back(u"");
                continue;
            }
            // Without this, a row whose message fails would repeat the text of the row before.
            text[0] = 0;
            SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(Cut(text));
        }
        break;
    }
    case ControlKind::ListView: {
        LRESULT count = SendMessageW(control, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < std::min<LRESULT>(count, kMaxItems); ++i) {
            // Here the structure carries the buffer size, so no length query is needed; wParam
            // names the row and iSubItem 0 the first column.
            LVITEMW item {};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = kMaxItemText;
            text[0] = 0;
            SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            items.push_back(Cut(text));
        }
        break;
    }
    case ControlKind::Tab: {
        LRESULT count = SendMessageW(control, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < std::min<LRESULT>(count, kMaxItems); ++i) {
            TCITEMW item {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = kMaxItemText;
            text[0] = 0;
            SendMessageW(control, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            items.push_back(Cut(text));
        }
        break;
    }
    default:
        break;
    }
    return items;
}

int SelectionOf(HWND control)
{
    switch (KindOf(control)) {
    case ControlKind::Combo: return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    case ControlKind::List: return static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
    case ControlKind::ListView:
        // Starting from -1 makes the search include row 0. With several rows selected it finds the
        // first, and it returns -1 when there is none.
        return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    case ControlKind::Tab: return static_cast<int>(SendMessageW(control, TCM_GETCURSEL, 0, 0));
    default: return -1;
    }
}

std::vector<bool> RowChecksOf(HWND list)
{
    std::vector<bool> checks;
    // Callers read an empty result as having no check boxes, so the kind and the extended style
    // are both tested before any row.
    if (KindOf(list) != ControlKind::ListView ||
        !(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES))
        return checks;
    LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < std::min<LRESULT>(count, kMaxItems); ++i) {
        LRESULT state = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK);
        // The state image index sits in bits 12 to 15; 1 is an empty box and 2 a ticked one, so
        // 0x2000 >> 12 gives 2, which is true.
        checks.push_back(((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
    }
    return checks;
}

std::vector<TreeItem> TreeChildren(HWND tree, TreeItem parent)
{
    std::vector<TreeItem> children;
    // The roots have no parent handle to pass, so they need a request of their own, TVGN_ROOT.
    LPARAM first = parent ? SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent))
                          : SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (LPARAM item = first; item && children.size() < kMaxItems;
         item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, item))
        children.push_back(reinterpret_cast<TreeItem>(item));
    return children;
}

std::u16string TreeText(HWND tree, TreeItem item)
{
    WCHAR text[kMaxItemText] = {};
    TVITEMW tvi {};
    // TVIF_HANDLE says that hItem names the item to read. The zeroed buffer gives an empty text if
    // the message fails.
    tvi.mask = TVIF_TEXT | TVIF_HANDLE;
    tvi.hItem = static_cast<HTREEITEM>(item);
    tvi.pszText = text;
    tvi.cchTextMax = kMaxItemText;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
    return Cut(text);
}

bool TreeExpanded(HWND tree, TreeItem item)
{
    TVITEMW tvi {};
    tvi.mask = TVIF_STATE | TVIF_HANDLE;
    tvi.hItem = static_cast<HTREEITEM>(item);
    // The structure starts zeroed, so an item that cannot be read counts as closed.
    tvi.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
    return (tvi.state & TVIS_EXPANDED) != 0;
}

bool TreeHasButton(HWND tree, TreeItem item)
{
    TVITEMW tvi {};
    tvi.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tvi.hItem = static_cast<HTREEITEM>(item);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
    return tvi.cChildren != 0;
}

HWND DroppedListOf(HWND combo)
{
    if (KindOf(combo) != ControlKind::Combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
        return nullptr;
    HWND list = reinterpret_cast<HWND>(SendMessageW(combo, Controls::kComboGetList, 0, 0));
    // Callers send messages to this window and tap inside it, so the handle must still be a live
    // window.
    return list && IsWindow(list) ? list : nullptr;
}

ShownRows ShownRowsOf(HWND list)
{
    RECT rc {};
    GetClientRect(list, &rc);
    const auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    const auto top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    // The division drops a partly shown last row: 100 pixels at 16 a row give 6. A height of zero
    // or an error gives 0 rows instead of a division by zero.
    const int page = height > 0 ? static_cast<int>(rc.bottom - rc.top) / height : 0;
    // Near the end fewer rows remain than fit: with top 8, 10 items and a page of 6 the count is
    // 2.
    return {top, std::max(0, std::min(page, count - top))};
}

std::u16string TreeSelectionPath(HWND tree)
{
    LPARAM item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    std::u16string path;
    // Climbs from the selected item to its root, putting each parent in front: "c", "b/c",
    // "a/b/c". The depth limit ends the climb after 256 levels.
    for (int depth = 0; item && depth < 256; ++depth) {
        std::u16string text = TreeText(tree, reinterpret_cast<TreeItem>(item));
        path = path.empty() ? text : text + u"/" + path;
        item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, item);
    }
    return path;
}

} // namespace Driver
