// The controls test dialog filled as a settings page would be, under a taskbar and over a menu
// bar, composed as the screen shows it: written to the build folder as controls.png.
#include <filesystem>

#include <gtest/gtest.h>

#include "device/gdi/gdi_api.h"
#include "device/ui/tests/controls_fixture.h"
#include "device/win/screen.h"

namespace ctltest {
namespace {

// A bar of the shell: the blue taskbar with the title, or the grey menu bar with a button text.
LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool top = GetWindowLongPtrW(hwnd, GWL_USERDATA) == 1;
    FillRect(hdc, &rc, GetSysColorBrush(top ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(top ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT));
    WCHAR text[32] = {};
    GetWindowTextW(hwnd, text, 32);
    RECT inside {rc.left + 6, rc.top, rc.right - 6, rc.bottom};
    DrawTextW(hdc, text, -1, &inside, DT_VCENTER | DT_SINGLELINE | (top ? DT_LEFT : DT_CENTER));
    if (top) {
        RECT line {0, rc.bottom - 1, rc.right, rc.bottom};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    EndPaint(hwnd, &ps);
    return 0;
}

void Fill(HWND dlg)
{
    HWND name = GetDlgItem(dlg, kName);
    SetWindowTextW(name, u"오늘의 일정");
    for (const char16_t* text : {u"매일", u"매주", u"매월"})
        SendDlgItemMessageW(dlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dlg, kCombo, CB_SETCURSEL, 1, 0);
    CheckDlgButton(dlg, kCheck, BST_CHECKED);
    SetDlgItemTextW(dlg, kPlain, u"(기본)");

    HIMAGELIST images = ImageList_LoadImage(nullptr, u"CTL_STRIP", 16, 1, RGB(255, 0, 255), IMAGE_BITMAP, 0);
    HWND list = GetDlgItem(dlg, kList);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(u"이름");
    column.cx = 120;
    ListView_InsertColumn(list, 0, &column);
    column.pszText = const_cast<LPWSTR>(u"날짜");
    column.cx = 95;
    ListView_InsertColumn(list, 1, &column);
    const char16_t* rows[][2] = {{u"어머니 생신", u"3월 4일"}, {u"결혼기념일", u"5월 20일"}, {u"정기 검진", u"6월 1일"},
                                 {u"여름 휴가", u"7월 28일"}, {u"이사", u"9월 9일"}};
    for (int i = 0; i < 5; ++i) {
        LVITEMW item {};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(rows[i][0]);
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, i, 1, const_cast<LPWSTR>(rows[i][1]));
    }
    ListView_SetCheckState(list, 0, TRUE);
    ListView_SetCheckState(list, 2, TRUE);
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    HWND tree = GetDlgItem(dlg, kTree);
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    auto add = [tree](HTREEITEM parent, const char16_t* text, int image) {
        TVINSERTSTRUCTW in {};
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.iImage = in.item.iSelectedImage = image;
        return TreeView_InsertItem(tree, &in);
    };
    HTREEITEM folders = add(TVI_ROOT, u"내 폴더", 0);
    add(folders, u"메모", 1);
    HTREEITEM saved = add(folders, u"즐겨찾기", 2);
    add(TVI_ROOT, u"카드", 0);
    TreeView_Expand(tree, folders, TVE_EXPAND);
    TreeView_SelectItem(tree, saved);

    for (const char16_t* text : {u"가족", u"친구", u"회사", u"동호회", u"학교", u"이웃"})
        SendDlgItemMessageW(dlg, kListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageW(dlg, kListBox, LB_SETCURSEL, 2, 0);

    SetDlgItemTextW(dlg, kMemo, u"메모: 우산 챙기기\r\n장보기");
    SCROLLINFO si {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 3, 2, 0};
    SetScrollInfo(GetDlgItem(dlg, kBar), SB_CTL, &si, TRUE);

    HWND tabs = GetDlgItem(dlg, kTabs);
    TabCtrl_SetImageList(tabs, images);
    TCITEMW tab {};
    tab.mask = TCIF_TEXT;
    for (const char16_t* text : {u"일반", u"표시", u"알림"}) {
        tab.pszText = const_cast<LPWSTR>(text);
        TabCtrl_InsertItem(tabs, 9, &tab);
    }
    SetFocus(list);
}

TEST_F(ControlsTest, SnapshotOfEveryControlLooksLikeAPocketPcScreen)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = BarProc;
    wc.lpszClassName = u"TestShellBar";
    ASSERT_NE(0, RegisterClassW(&wc));
    HWND taskbar = CreateWindowExW(0, u"TestShellBar", u"컨트롤", WS_POPUP | WS_VISIBLE, 0, 0, 240, 26, nullptr,
                                   nullptr, nullptr, nullptr);
    HWND menubar = CreateWindowExW(0, u"TestShellBar", u"확인", WS_POPUP | WS_VISIBLE, 0, 294, 240, 26, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, menubar);
    SetWindowLongPtrW(taskbar, GWL_USERDATA, 1);
    Fill(m_dlg);
    auto drawn = RecordWindow(GetDlgItem(m_dlg, kList));
    InvalidateRect(m_dlg, nullptr, TRUE);
    InvalidateRect(taskbar, nullptr, TRUE);
    Pump();
    UpdateWindow(m_dlg);

    // What the list view drew: its titles, its rows, its marks.
    for (const char16_t* text : {u"이름", u"날짜", u"어머니 생신", u"5월 20일"})
        EXPECT_NE(nullptr, drawn->FindText(text)) << drawn->Describe();
    const DrawnText* selected = drawn->FindText(u"결혼기념일");
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), selected->color);

    std::filesystem::path out = std::filesystem::path(NOONLIT_BUILD_DIR) / "controls.png";
    ASSERT_TRUE(SaveScreenPng(out));
    EXPECT_TRUE(std::filesystem::file_size(out) > 1000);
    Surface screen = ComposeScreen();
    RECT tab;
    TabCtrl_GetItemRect(GetDlgItem(m_dlg, kTabs), 1, &tab);
    POINT unselected {tab.left + 3, tab.top + 3};
    ClientToScreen(GetDlgItem(m_dlg, kTabs), &unselected);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), screen.Get(unselected.x, unselected.y) & 0xFFFFFF);
    POINT header {200, 2};
    ClientToScreen(GetDlgItem(m_dlg, kList), &header);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), screen.Get(header.x, header.y) & 0xFFFFFF);
    DestroyWindow(taskbar);
    DestroyWindow(menubar);
}

} // namespace
} // namespace ctltest
