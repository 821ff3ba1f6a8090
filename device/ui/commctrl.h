// device/ui/commctrl.h: the common controls and the rest of the dialog controls, with the
// platform's numbers and records: tab control, list view (report mode), tree view, combo box,
// list box, scroll bar control, the edit, static and owner-drawn button additions, the
// WM_NOTIFY header and records, and InitCommonControlsEx.
// 1. Notifications of the common controls come to the parent as WM_NOTIFY with wParam the
//    control id and lParam an NMHDR (or a record that starts with one); those of the combo box
//    and the list box as WM_COMMAND (id, CBN_* or LBN_*) with lParam the control.
// 2. Every control answers WM_SETFONT and WM_GETFONT (NULL until a font is set: the system font).
#pragma once

#include "device/base/wintypes.h"
#include "device/gdi/gdi_constants.h"
#include "device/ui/controls.h"
#include "device/win/scroll_bar.h"

#include <cstring>

// The value of a control macro, which a caller may leave unused.
template<typename T>
constexpr T NoonlitResult(T value)
{
    // Sending the cast through a function call turns each control macro into an ordinary call
    // expression. A bare cast whose value is dropped can draw an unused-value warning, so marking
    // this function as must-use would bring such warnings back at callers that ignore the result.
    return value;
}

// ---- InitCommonControlsEx

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
// A mask rather than one class: 0xFF contains each of the six bits above it, which together make
// 0x3F.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800

// The caller must store sizeof(INITCOMMONCONTROLSEX) in dwSize before the call, because the call
// is refused on any other value. A record that was merely zeroed therefore fails.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

// Registers the common control classes (all of them, whatever dwICC asks). FALSE when LPINIT is
// null or its dwSize is not sizeof(INITCOMMONCONTROLSEX).
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls);
// Takes no record and returns nothing, so a caller that needs to know whether the request was
// accepted has to use InitCommonControlsEx.
void WINAPI InitCommonControls();

// ---- WM_NOTIFY

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// Notification codes count downwards from zero in unsigned arithmetic, so they wrap to the top of
// the UINT range: NM_CLICK is 0U - 2, or 0xFFFFFFFE. The U suffix matters because NMHDR::code is a
// UINT, and a signed constant would make comparisons and case labels mix signs.
#define NM_FIRST (0U - 0U)
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
// Each control family has its own base so that codes do not collide. In the codes defined here the
// list view runs from -100 to -178, the tree view from -412 to -458 and the tab control from -550
// to -552. A new code must stay inside the gap of its family.
#define LVN_FIRST (0U - 100U)
#define TVN_FIRST (0U - 400U)
#define TCN_FIRST (0U - 550U)

// A marker, not an address: the pointer has all bits set. Code that receives a pszText must
// compare it with this value before reading through it. On the platform it tells the control to
// ask the parent for the text with a GETDISPINFO notification whenever the text is needed.
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<intptr_t>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
// These are negative so that they cannot be mistaken for an image index, which starts at 0.
// I_IMAGECALLBACK and I_CHILDRENCALLBACK share the value -1 without conflict because one belongs
// in an image field and the other in cChildren.
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)
#define I_CHILDRENCALLBACK (-1)

// ---- Owner drawing

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_TAB 101
#define ODT_LISTVIEW 102
// ODA_ values say why drawing is requested and ODS_ values say how the item looks now. Both are
// bit sets, so test them with &: a selected item with the focus has itemState 0x0001 | 0x0010 =
// 0x0011, which equals neither constant.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// Record that lParam of WM_DRAWITEM points to. CtlType holds an ODT_ value, itemAction ODA_ bits
// and itemState ODS_ bits. On the platform itemID can be (UINT)-1 for an empty list box or combo
// box, so check it before using it as an index. Objects selected into hDC must be put back before
// the handler returns.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Record of WM_MEASUREITEM. Unlike the drawing record it travels both ways: the control fills in
// the identifying fields and the owner writes itemWidth and itemHeight. It carries no window or
// device context, so an owner that measures text has to obtain a device context itself.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// ---- Button, static and edit additions

#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

// The kind of a static control is a number in the low five bits, not a set of flags. Mask with
// SS_TYPEMASK and compare for equality: SS_GRAYRECT (5) shares bit 0x0004 with SS_BLACKRECT (4),
// so a plain & test would confuse them. SS_NOPREFIX and SS_SUNKEN lie outside the mask and can be
// added to a kind.
#define SS_ICON 0x0003L
#define SS_BLACKRECT 0x0004L
#define SS_GRAYRECT 0x0005L
#define SS_WHITERECT 0x0006L
#define SS_BLACKFRAME 0x0007L
#define SS_GRAYFRAME 0x0008L
#define SS_WHITEFRAME 0x0009L
#define SS_LEFTNOWORDWRAP 0x000CL
#define SS_BITMAP 0x000EL
#define SS_TYPEMASK 0x001FL
#define SS_NOPREFIX 0x0080L
#define SS_SUNKEN 0x1000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_NOHIDESEL 0x0100L
// Positions in the edit messages are character indexes from the start of the whole text, not from
// the start of a line. A line and column come from EM_LINEFROMCHAR followed by EM_LINEINDEX of
// that line, which is subtracted from the character index.
#define EM_GETSEL 0x00B0
#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
// On the platform wParam is the index of a character in the line, not the line number, so the
// length of line n is asked with the result of EM_LINEINDEX for n.
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
// On the platform the caller puts the buffer size, in characters, into the first WORD of the
// buffer before sending. The copied line has no terminating null, so the caller has to add one at
// the returned length.
#define EM_GETLINE 0x00C4
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
// EN_ codes arrive in the high word of wParam of WM_COMMAND, with the control id in the low word,
// and not through WM_NOTIFY.
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// ---- Tab control

#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLW

#define TCS_SCROLLOPPOSITE 0x0001
// TCS_BOTTOM and TCS_RIGHT are the same bit. TCS_VERTICAL decides the reading: without it the bit
// puts the tabs at the bottom, with it at the right.
#define TCS_BOTTOM 0x0002
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
// TCS_TABS, TCS_SINGLELINE and TCS_RIGHTJUSTIFY are zero and name defaults. They cannot be
// detected with &; test that the opposite bit, such as TCS_BUTTONS or TCS_MULTILINE, is absent.
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
// The names without a suffix lead straight to the wide form, whatever the build settings, so text
// in these records is wide text.
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
// A mask for "icon or label", value 0x0006. A hit sets one or the other, so test flags &
// TCHT_ONITEM for nonzero rather than for equality.
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Sent before the selection moves, while TCN_SELCHANGE follows the move. On the platform a parent
// that returns TRUE here keeps the current tab, so this is the place to validate the page being
// left.
#define TCN_SELCHANGING (TCN_FIRST - 2)

// mask holds TCIF_ bits that name the members in use; the others are ignored when setting and left
// unfilled when getting. To read text, set TCIF_TEXT, point pszText at a caller-owned buffer and
// give its capacity in characters in cchTextMax.
struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using TCITEM = TCITEMW;
using LPTCITEMW = TCITEMW*;
using LPTCITEM = TCITEMW*;
using TC_ITEM = TCITEMW;

// The caller fills pt in client coordinates of the tab control, and the control answers in flags
// with TCHT_ bits. The tab index is not in the record but is the result of the message, -1 when no
// tab is hit.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
using LPTCHITTESTINFO = TCHITTESTINFO*;

// Each macro sends one message and casts the LRESULT to the type that message yields. Index
// arguments pass through static_cast<WPARAM>, so a negative index becomes a very large unsigned
// value that the receiver has to cast back to int.
#define TabCtrl_GetImageList(hwnd) NoonlitResult(reinterpret_cast<HIMAGELIST>(SendMessageW((hwnd), TCM_GETIMAGELIST, 0, 0)))
#define TabCtrl_SetImageList(hwnd, himl) NoonlitResult(reinterpret_cast<HIMAGELIST>(SendMessageW((hwnd), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(himl))))
#define TabCtrl_GetItemCount(hwnd) NoonlitResult(static_cast<int>(SendMessageW((hwnd), TCM_GETITEMCOUNT, 0, 0)))
#define TabCtrl_GetItem(hwnd, i, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(pitem))))
#define TabCtrl_SetItem(hwnd, i, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TCM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(pitem))))
// Gives the index of the new tab, or -1 on failure. Since 0 is a valid index, success has to be
// tested as >= 0 and not as nonzero.
#define TabCtrl_InsertItem(hwnd, i, pitem) NoonlitResult(static_cast<int>(SendMessageW((hwnd), TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(pitem))))
#define TabCtrl_DeleteItem(hwnd, i) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TCM_DELETEITEM, static_cast<WPARAM>(i), 0)))
#define TabCtrl_DeleteAllItems(hwnd) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TCM_DELETEALLITEMS, 0, 0)))
#define TabCtrl_GetItemRect(hwnd, i, prc) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(prc))))
#define TabCtrl_GetCurSel(hwnd) NoonlitResult(static_cast<int>(SendMessageW((hwnd), TCM_GETCURSEL, 0, 0)))
// Gives the index selected before, or -1 when there was none. On the platform a selection made
// this way sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so the caller has to switch the
// visible page itself.
#define TabCtrl_SetCurSel(hwnd, i) NoonlitResult(static_cast<int>(SendMessageW((hwnd), TCM_SETCURSEL, static_cast<WPARAM>(i), 0)))
#define TabCtrl_HitTest(hwnd, pinfo) NoonlitResult(static_cast<int>(SendMessageW((hwnd), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pinfo))))
// Changes the rectangle in place. A TRUE bLarger turns a wanted display area into the window
// rectangle that surrounds it; FALSE turns a window rectangle into the display area left for the
// page. The message has no useful result, hence the cast to void.
#define TabCtrl_AdjustRect(hwnd, bLarger, prc) static_cast<void>(SendMessageW((hwnd), TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(prc)))

// ---- List view

#define WC_LISTVIEWW u"SysListView32"
#define WC_LISTVIEW WC_LISTVIEWW

// The view is a two-bit number: LVS_LIST (3) has the bits of both LVS_REPORT (1) and LVS_SMALLICON
// (2). Compare (style & LVS_TYPEMASK) == LVS_REPORT; testing the single bit would also accept list
// view.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended list view styles are set with LVM_SETEXTENDEDLISTVIEWSTYLE and are separate from the
// window's own style and extended style words. Their numbers overlap with the LVS_ values, so the
// two sets must not be mixed: 0x0004 is LVS_SINGLESEL in one and LVS_EX_CHECKBOXES in the other.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080
#define LVS_EX_FLATSB 0x00000100
#define LVS_EX_INFOTIP 0x00000400
#define LVS_EX_LABELTIP 0x00004000

#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#define LVM_SETHOTITEM (LVM_FIRST + 60)
#define LVM_GETHOTITEM (LVM_FIRST + 61)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_FINDITEMW (LVM_FIRST + 83)
#define LVM_GETSTRINGWIDTHW (LVM_FIRST + 87)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVM_EDITLABELW (LVM_FIRST + 118)
#define LVM_GETITEM LVM_GETITEMW
#define LVM_SETITEM LVM_SETITEMW
#define LVM_INSERTITEM LVM_INSERTITEMW
#define LVM_FINDITEM LVM_FINDITEMW
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHW
#define LVM_GETCOLUMN LVM_GETCOLUMNW
#define LVM_SETCOLUMN LVM_SETCOLUMNW
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNW
#define LVM_GETITEMTEXT LVM_GETITEMTEXTW
#define LVM_SETITEMTEXT LVM_SETITEMTEXTW

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIF_NORECOMPUTE 0x0800
// Meant for the answer to LVN_GETDISPINFO: a parent that adds it to the mask of the returned item
// asks the control to keep the supplied value, so that it is not requested again.
#define LVIF_DI_SETITEM 0x1000

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
// The state word packs two small numbers above the flag bits: the overlay image in bits 8 to 11
// and the state image in bits 12 to 15. Each has to be masked and shifted before it is used as an
// index.
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
// Places a one-based state image index in bits 12 to 15: index 2 gives 0x2000. Index 0 means no
// state image, and an index above 15 would spill out of LVIS_STATEIMAGEMASK.
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// The low bits ask for a state and the bits from 0x0100 up give a direction, and both can be
// joined. LVNI_ALL is zero, which means the next item by index without any condition on its state.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
// These two are passed in place of a pixel width: the first fits the column to its item text, the
// second also takes the header text into account.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// The value 0x0008 serves both LVHT_ONITEMSTATEICON and LVHT_ABOVE, as on the platform. A point
// above the list therefore also gives a nonzero flags & LVHT_ONITEM, and iItem is what tells the
// two apart: it is -1 when no item was hit.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008
#define LVHT_BELOW 0x0010
#define LVHT_TORIGHT 0x0020
#define LVHT_TOLEFT 0x0040

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020

// Sent before a change, and on the platform a TRUE result refuses it; LVN_ITEMCHANGED reports the
// finished change. One click can produce several of these, since the old item losing its state and
// the new item gaining it are separate changes. Compare uNewState with uOldState to pick out the
// one wanted.
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_BEGINLABELEDITW (LVN_FIRST - 75)
#define LVN_ENDLABELEDITW (LVN_FIRST - 76)
#define LVN_GETDISPINFOW (LVN_FIRST - 77)
#define LVN_SETDISPINFOW (LVN_FIRST - 78)
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITW
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITW
#define LVN_GETDISPINFO LVN_GETDISPINFOW
#define LVN_SETDISPINFO LVN_SETDISPINFOW

// mask takes LVCF_ bits and decides which members count. cx is a width in pixels, iSubItem ties
// the column to a subitem of the rows, and iOrder is the position on screen, which can differ from
// the column index.
struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};
using LVCOLUMN = LVCOLUMNW;
using LPLVCOLUMNW = LVCOLUMNW*;
using LPLVCOLUMN = LVCOLUMNW*;
using LV_COLUMN = LVCOLUMNW;

// mask takes LVIF_ bits. iItem and iSubItem are outside the mask and choose the cell, with
// iSubItem 0 for the item itself. state is read together with stateMask, so that bits outside
// stateMask stay as they are. On the platform lParam belongs to the whole row, not to a subitem.
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LVITEM = LVITEMW;
using LPLVITEMW = LVITEMW*;
using LPLVITEM = LVITEMW*;
using LV_ITEM = LVITEMW;

// For LVN_ITEMCHANGING and LVN_ITEMCHANGED, uChanged holds LVIF_ bits, and the two state members
// mean something only when LVIF_STATE is among them. For LVN_COLUMNCLICK the column is in iSubItem
// and iItem is -1.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// NM_CLICK of a list view.
struct NMITEMACTIVATE {
    // The members down to lParam repeat NMLISTVIEW in the same order, with uKeyFlags added at the
    // end. Keep the two in step, since handlers commonly read one as the other.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// The caller sets pt in client coordinates; the rest is output. On the platform LVM_HITTEST does
// not report a column, so use LVM_SUBITEMHITTEST when iSubItem is needed.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

// flags chooses the key: LVFI_PARAM compares lParam, while LVFI_STRING and LVFI_PARTIAL compare
// psz, the latter accepting an item whose text begins with it. LVFI_WRAP lets the search continue
// from the top.
struct LVFINDINFOW {
    UINT flags;
    LPCWSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOW;

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// In LVN_GETDISPINFO the control names the wanted members in item.mask and the parent fills those
// in. For text, the parent either copies into item.pszText within cchTextMax or points it at
// storage that outlives the notification.
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
using NMLVDISPINFO = NMLVDISPINFOW;

// The comparison function is given the lParam values of two items, not their indexes, so each item
// needs a distinguishing lParam first. lParamSort travels in wParam through a static_cast, so a
// pointer has to be cast to an integer by the caller.
#define ListView_SortItems(hwnd, pfnCompare, lParamSort) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_SORTITEMS, static_cast<WPARAM>(lParamSort), reinterpret_cast<LPARAM>(pfnCompare))))
#define ListView_GetItemCount(hwnd) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_GETITEMCOUNT, 0, 0)))
#define ListView_GetItem(hwnd, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pitem))))
#define ListView_SetItem(hwnd, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pitem))))
#define ListView_InsertItem(hwnd, pitem) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pitem))))
#define ListView_DeleteItem(hwnd, i) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_DELETEITEM, static_cast<WPARAM>(i), 0)))
#define ListView_DeleteAllItems(hwnd) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_DELETEALLITEMS, 0, 0)))
// Starts after item i; -1 starts from the top, so the first selected item is found with -1 and
// LVNI_SELECTED and the rest by passing back each result until it is -1. MAKELPARAM keeps 16 bits
// of flags, which is enough for the LVNI_ values.
#define ListView_GetNextItem(hwnd, i, flags) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_GETNEXTITEM, static_cast<WPARAM>(i), MAKELPARAM((flags), 0))))
// The rectangle is input as well as output: the LVIR_ code must be in left before the message is
// sent, which the comma expression ensures. A null prc is sent on as 0 instead of being written
// to. prc appears several times in the expansion, so pass an expression without side effects, and
// a typed pointer rather than a bare nullptr.
#define ListView_GetItemRect(hwnd, i, prc, code) \
    NoonlitResult((prc) ? ((prc)->left = (code), static_cast<BOOL>(SendMessageW((hwnd), LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(prc)))) \
                        : static_cast<BOOL>(SendMessageW((hwnd), LVM_GETITEMRECT, static_cast<WPARAM>(i), 0)))
#define ListView_HitTest(hwnd, pinfo) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pinfo))))
#define ListView_EnsureVisible(hwnd, i, fPartialOK) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), MAKELPARAM((fPartialOK), 0))))
#define ListView_InsertColumn(hwnd, iCol, pcol) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_INSERTCOLUMNW, static_cast<WPARAM>(iCol), reinterpret_cast<LPARAM>(pcol))))
// MAKELPARAM keeps the low 16 bits of cx, so LVSCW_AUTOSIZE (-1) travels as 0xFFFF and
// LVSCW_AUTOSIZE_USEHEADER (-2) as 0xFFFE. The receiver has to read the low word as a signed
// 16-bit number to recognise them.
#define ListView_SetColumnWidth(hwnd, iCol, cx) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(iCol), MAKELPARAM((cx), 0))))
#define ListView_GetColumnWidth(hwnd, iCol) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(iCol), 0)))
#define ListView_GetTopIndex(hwnd) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_GETTOPINDEX, 0, 0)))
#define ListView_GetCountPerPage(hwnd) NoonlitResult(static_cast<int>(SendMessageW((hwnd), LVM_GETCOUNTPERPAGE, 0, 0)))
#define ListView_GetSelectedCount(hwnd) NoonlitResult(static_cast<UINT>(SendMessageW((hwnd), LVM_GETSELECTEDCOUNT, 0, 0)))
// Sends a mask of 0, which on the platform replaces the whole set of extended styles. With 0x21 in
// force, passing 0x04 leaves 0x04; the Ex form with mask 0x04 and value 0x04 leaves 0x25.
#define ListView_SetExtendedListViewStyle(hwnd, ex) NoonlitResult(static_cast<DWORD>(SendMessageW((hwnd), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ex))))
#define ListView_SetExtendedListViewStyleEx(hwnd, mask, ex) NoonlitResult(static_cast<DWORD>(SendMessageW((hwnd), LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(mask), static_cast<LPARAM>(ex))))
#define ListView_GetExtendedListViewStyle(hwnd) NoonlitResult(static_cast<DWORD>(SendMessageW((hwnd), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)))
#define ListView_SetImageList(hwnd, himl, iImageList) NoonlitResult(reinterpret_cast<HIMAGELIST>(SendMessageW((hwnd), LVM_SETIMAGELIST, static_cast<WPARAM>(iImageList), reinterpret_cast<LPARAM>(himl))))
#define ListView_GetItemState(hwnd, i, mask) NoonlitResult(static_cast<UINT>(SendMessageW((hwnd), LVM_GETITEMSTATE, static_cast<WPARAM>(i), static_cast<LPARAM>(mask))))
// Expands to a statement and gives no result. Only bits set in mask are meant to change: data 0
// with mask LVIS_SELECTED deselects, and data without a matching mask bit does nothing. The
// do/while wrapper keeps it a single statement in an unbraced if, and arguments must not refer to
// a caller's variable named lvi_, which the local would hide.
#define ListView_SetItemState(hwnd, i, data, mask)                                              \
    do {                                                                                        \
        LVITEMW lvi_ {};                                                                        \
        lvi_.stateMask = (mask);                                                                \
        lvi_.state = (data);                                                                    \
        SendMessageW((hwnd), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvi_)); \
    } while (0)
// Checked is state image 2 (0x2000) and unchecked is state image 1 (0x1000). The mask covers just
// the state image bits, so selection and focus are kept.
#define ListView_SetCheckState(hwnd, i, fCheck) \
    ListView_SetItemState(hwnd, i, INDEXTOSTATEIMAGEMASK((fCheck) ? 2 : 1), LVIS_STATEIMAGEMASK)
// Undoes the numbering of ListView_SetCheckState: 0x2000 >> 12 is 2, less 1 gives 1 for checked,
// and 0x1000 gives 0. An item without a state image gives 0 - 1, which becomes -1 as a BOOL; that
// is nonzero too, so compare with 1 when the list may have no check boxes.
#define ListView_GetCheckState(hwnd, i) \
    NoonlitResult(static_cast<BOOL>(((static_cast<UINT>(SendMessageW((hwnd), LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)) >> 12) - 1)))
// The row goes in wParam and the column in the record; no mask is needed for this message. text
// must have room for cchMax characters including the terminating null. The length returned by the
// message is dropped, so send LVM_GETITEMTEXTW directly when it is needed.
#define ListView_GetItemText(hwnd, i, iSub, text, cchMax)                                       \
    do {                                                                                        \
        LVITEMW lvi_ {};                                                                        \
        lvi_.iSubItem = (iSub);                                                                 \
        lvi_.cchTextMax = (cchMax);                                                             \
        lvi_.pszText = (text);                                                                  \
        SendMessageW((hwnd), LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvi_)); \
    } while (0)
// cchTextMax stays 0 here, so the end of the text is known only from its terminating null. pszText
// is a non-const pointer, which means a literal or other const text has to be cast by the caller.
#define ListView_SetItemText(hwnd, i, iSub, text)                                               \
    do {                                                                                        \
        LVITEMW lvi_ {};                                                                        \
        lvi_.iSubItem = (iSub);                                                                 \
        lvi_.pszText = (text);                                                                  \
        SendMessageW((hwnd), LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvi_)); \
    } while (0)

// ---- Tree view

#define WC_TREEVIEWW u"SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWW

// Left incomplete on purpose of type checking: HTREEITEM is a distinct pointer type that cannot be
// mixed with other handles or dereferenced by users of this header.
struct TreeItemHandle_;
using HTREEITEM = TreeItemHandle_*;

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_NOTOOLTIPS 0x0080
#define TVS_CHECKBOXES 0x0100
#define TVS_TRACKSELECT 0x0200
#define TVS_SINGLEEXPAND 0x0400
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000

#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
#define TVM_INSERTITEM TVM_INSERTITEMW
#define TVM_GETITEM TVM_GETITEMW
#define TVM_SETITEM TVM_SETITEMW

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
// The tree view counterpart of LVIF_DI_SETITEM, added by the parent to the mask in its answer to
// TVN_GETDISPINFO.
#define TVIF_DI_SETITEM 0x1000

#define TVIS_FOCUSED 0x0001
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_OVERLAYMASK 0x0F00
#define TVIS_STATEIMAGEMASK 0xF000
#define TVIS_USERMASK 0xF000

// Reserved handle values, not real items: as 32-bit numbers they are 0xFFFF0000 to 0xFFFF0003, and
// the signed cast extends them with ones on 64-bit builds. TVI_ROOT stands for a parent, the other
// three for a place among siblings, and code that follows handles must sort them out first.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD)))

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Toggle is collapse and expand together (1 | 2 = 3), so the action has to be compared after
// TVE_ACTIONMASK and not tested bit by bit. TVE_COLLAPSERESET lies outside the mask and is joined
// to TVE_COLLAPSE; on the platform it also removes the child items.
#define TVE_TOGGLE 0x0003
#define TVE_ACTIONMASK 0x0003
#define TVE_COLLAPSERESET 0x8000

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
// The caret item is the selected item. The same code therefore reads the selection with
// TVM_GETNEXTITEM and changes it with TVM_SELECTITEM.
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800

#define TVN_KEYDOWN (TVN_FIRST - 12)
// On the platform a TRUE result from this or from TVN_ITEMEXPANDING stops the change, while the
// later SELCHANGED and ITEMEXPANDED codes merely report it.
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_GETDISPINFOW (TVN_FIRST - 52)
#define TVN_SETDISPINFOW (TVN_FIRST - 53)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)
#define TVN_BEGINDRAGW (TVN_FIRST - 56)
#define TVN_DELETEITEMW (TVN_FIRST - 58)
#define TVN_SELCHANGING TVN_SELCHANGINGW
#define TVN_SELCHANGED TVN_SELCHANGEDW
#define TVN_GETDISPINFO TVN_GETDISPINFOW
#define TVN_SETDISPINFO TVN_SETDISPINFOW
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGW
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDW
#define TVN_BEGINDRAG TVN_BEGINDRAGW
#define TVN_DELETEITEM TVN_DELETEITEMW

// mask takes TVIF_ bits. The item is found by hItem, not by an index, so hItem has to be filled in
// both to get and to set. cChildren tells whether an expand button is due, and may be nonzero
// before any child has been inserted, which allows children to be added on TVN_ITEMEXPANDING.
struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEM = TVITEMW;
using LPTVITEMW = TVITEMW*;
using LPTVITEM = TVITEMW*;
using TV_ITEM = TVITEMW;

// A null hParent or TVI_ROOT makes a top-level item. hInsertAfter is either an existing sibling
// under that parent or one of TVI_FIRST, TVI_LAST and TVI_SORT.
struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTW;
using LPTVINSERTSTRUCTW = TVINSERTSTRUCTW*;
using LPTVINSERTSTRUCT = TVINSERTSTRUCTW*;
using TV_INSERTSTRUCT = TVINSERTSTRUCTW;

// The meaning of action follows hdr.code: a TVC_ cause for the selection codes, a TVE_ action for
// the expanding codes. A selection change fills both items, and itemOld.hItem can be null when
// nothing was selected before. For TVN_DELETEITEM the item is in itemOld, which is the place to
// release what its lParam refers to.
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWW;
using LPNMTREEVIEWW = NMTREEVIEWW*;
using LPNMTREEVIEW = NMTREEVIEWW*;
using NM_TREEVIEW = NMTREEVIEWW;

struct NMTVDISPINFOW {
    NMHDR hdr;
    TVITEMW item;
};
using NMTVDISPINFO = NMTVDISPINFOW;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

#define TreeView_InsertItem(hwnd, lpis) NoonlitResult(reinterpret_cast<HTREEITEM>(SendMessageW((hwnd), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpis))))
#define TreeView_DeleteItem(hwnd, hitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hitem))))
// Deleting TVI_ROOT stands for deleting the whole tree, so there is no separate message.
#define TreeView_DeleteAllItems(hwnd) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT))))
#define TreeView_Expand(hwnd, hitem, code) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_EXPAND, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(hitem))))
#define TreeView_GetIndent(hwnd) NoonlitResult(static_cast<UINT>(SendMessageW((hwnd), TVM_GETINDENT, 0, 0)))
#define TreeView_SetIndent(hwnd, indent) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_SETINDENT, static_cast<WPARAM>(indent), 0)))
#define TreeView_GetCount(hwnd) NoonlitResult(static_cast<UINT>(SendMessageW((hwnd), TVM_GETCOUNT, 0, 0)))
#define TreeView_SetImageList(hwnd, himl, iImage) NoonlitResult(reinterpret_cast<HIMAGELIST>(SendMessageW((hwnd), TVM_SETIMAGELIST, static_cast<WPARAM>(iImage), reinterpret_cast<LPARAM>(himl))))
#define TreeView_GetImageList(hwnd, iImage) NoonlitResult(reinterpret_cast<HIMAGELIST>(SendMessageW((hwnd), TVM_GETIMAGELIST, static_cast<WPARAM>(iImage), 0)))
// Base of the navigation macros below, which fix the TVGN_ code. Those that need no starting item
// pass nullptr, which reinterpret_cast accepts when converting to an integer type. A null result
// ends a walk: take TreeView_GetChild once, then TreeView_GetNextSibling until it gives null.
#define TreeView_GetNextItem(hwnd, hitem, code) NoonlitResult(reinterpret_cast<HTREEITEM>(SendMessageW((hwnd), TVM_GETNEXTITEM, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(hitem))))
#define TreeView_GetChild(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_CHILD)
#define TreeView_GetNextSibling(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_NEXT)
#define TreeView_GetPrevSibling(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_PREVIOUS)
#define TreeView_GetParent(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_PARENT)
#define TreeView_GetFirstVisible(hwnd) TreeView_GetNextItem(hwnd, nullptr, TVGN_FIRSTVISIBLE)
#define TreeView_GetNextVisible(hwnd, hitem) TreeView_GetNextItem(hwnd, hitem, TVGN_NEXTVISIBLE)
#define TreeView_GetSelection(hwnd) TreeView_GetNextItem(hwnd, nullptr, TVGN_CARET)
#define TreeView_GetRoot(hwnd) TreeView_GetNextItem(hwnd, nullptr, TVGN_ROOT)
#define TreeView_Select(hwnd, hitem, code) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_SELECTITEM, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(hitem))))
#define TreeView_SelectItem(hwnd, hitem) TreeView_Select(hwnd, hitem, TVGN_CARET)
#define TreeView_GetItem(hwnd, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pitem))))
#define TreeView_SetItem(hwnd, pitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pitem))))
#define TreeView_HitTest(hwnd, lpht) NoonlitResult(reinterpret_cast<HTREEITEM>(SendMessageW((hwnd), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(lpht))))
#define TreeView_EnsureVisible(hwnd, hitem) NoonlitResult(static_cast<BOOL>(SendMessageW((hwnd), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hitem))))
#define TreeView_GetVisibleCount(hwnd) NoonlitResult(static_cast<UINT>(SendMessageW((hwnd), TVM_GETVISIBLECOUNT, 0, 0)))
// The message reads the item handle from the start of the rectangle it will later fill, so the
// handle is copied there first; memcpy does that without treating the RECT as a handle object.
// hitem must be a variable of type HTREEITEM because its address is taken, and prc must not be
// null. A nonzero code asks for the text part alone, zero for the whole row.
#define TreeView_GetItemRect(hwnd, hitem, prc, code) \
    NoonlitResult((std::memcpy((prc), &(hitem), sizeof(HTREEITEM)), \
                   static_cast<BOOL>(SendMessageW((hwnd), TVM_GETITEMRECT, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(prc)))))

// ---- Combo box

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
// Matters for owner-drawn controls: without it the value given to CB_ADDSTRING is kept as item
// data and is not treated as text.
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CBS_UPPERCASE 0x2000L
#define CBS_LOWERCASE 0x4000L

#define CB_OKAY 0
// Errors are negative because 0 is a good index or count. CB_GETCURSEL also gives CB_ERR when
// nothing is selected, so test its result before passing it on as an index.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// The message carries no buffer size. Ask CB_GETLBTEXTLEN first and allocate one character more
// for the terminating null.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
// On the platform this ignores CBS_SORT and puts the string at the given index, or at the end for
// -1, whereas CB_ADDSTRING respects the sort order. Use the index that CB_ADDSTRING returns rather
// than assuming the last place.
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161

// The code arrives in an unsigned 16-bit high word, where -1 reads as 0xFFFF. Cast the word to a
// signed 16-bit type before comparing.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- List box

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
// On the platform such a list stores no items: its length is set with LB_SETCOUNT, and the owner
// draws each row from its own data by index.
#define LBS_NODATA 0x2000L
#define LBS_NOSEL 0x4000L
// Joins list box styles with two general window styles, so WS_VSCROLL and WS_BORDER have to be
// defined wherever this is used.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
// For multiple-selection lists, with the flag in wParam and the index in lParam, the reverse of
// what the other index messages suggest; index -1 addresses all items. LB_SETCURSEL and
// LB_GETCURSEL are the single-selection counterparts.
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
// On the platform the result packs two values: the nearest item in the low word and, in the high
// word, 1 when the point lies outside the client area.
#define LB_ITEMFROMPOINT 0x01A9

// Differs from CBN_ERRSPACE, which is -1. Other numbers differ in meaning too: 4 is LBN_SETFOCUS
// here but CBN_KILLFOCUS for a combo box, so a WM_COMMAND handler must identify the control before
// it reads the code.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
