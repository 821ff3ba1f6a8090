// The dialog controls through a dialog hosted in the device: each control's messages with good
// and bad input (a table per control), its notifications from taps, and what it draws.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "device/gdi/gdi_api.h"
#include "device/ui/tests/controls_fixture.h"
#include "device/win/screen.h"

namespace ctltest {
namespace {

// The pointer is passed as a bare number, so the string must stay alive until the message has been
// answered. Literals do, and so does a temporary built inside the same call expression.
LPARAM Text(const char16_t* text)
{
    return reinterpret_cast<LPARAM>(text);
}

// One message and the answer it must get.
struct Case {
    // Printed when the row fails. Two rows may share a name, as the two "add" rows do, and are
    // then told apart by the values in the failure text.
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
};

// Rows are sent in table order to one control, and its state carries over from row to row, so a
// row's expected answer depends on the rows above it. EXPECT_EQ lets the table go on after a
// failure, which means that one wrong insert can make later rows fail as well; read the first
// failure first.
void RunCases(HWND control, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SendMessageW(control, c.msg, c.wParam, c.lParam)) << c.what;
}

// Turns a possibly negative index into the unsigned WPARAM. A bare -1 in a braced row would be a
// narrowing conversion, which C++ rejects, so the rows call this instead.
WPARAM Index(int i)
{
    return static_cast<WPARAM>(static_cast<intptr_t>(i));
}

// ---- combo box

TEST_F(ControlsTest, ComboBoxAnswersItsMessagesAndRefusesBadIndexes)
{
    // Filled by the "text" row and checked after the table, so it also shows that the refused
    // reads which follow wrote nothing into it.
    WCHAR buffer[16] = {};
    // The first four inserts leave 안 함, 매일, 매주, 매월 at 0 to 3: the two adds get 0 and 1, the insert
    // at 0 moves them up, and -1 appends. A search begins after the index in wParam and wraps: "매"
    // from 1 finds 2, and from 3 passes the end and row 0 to find 1. A bad index in CB_SETCURSEL
    // is answered with CB_ERR and still clears the choice. CB_DELETESTRING answers the count that
    // is left.
    RunCases(Item(kCombo), {
        {"add", CB_ADDSTRING, 0, Text(u"매일"), 0},
        {"add", CB_ADDSTRING, 0, Text(u"매주"), 1},
        {"insert first", CB_INSERTSTRING, 0, Text(u"안 함"), 0},
        {"insert at the end", CB_INSERTSTRING, Index(-1), Text(u"매월"), 3},
        {"insert beyond", CB_INSERTSTRING, 9, Text(u"x"), CB_ERR},
        {"add null", CB_ADDSTRING, 0, 0, CB_ERR},
        {"count", CB_GETCOUNT, 0, 0, 4},
        {"nothing chosen", CB_GETCURSEL, 0, 0, CB_ERR},
        {"choose", CB_SETCURSEL, 2, 0, 2},
        {"chosen", CB_GETCURSEL, 0, 0, 2},
        {"length", CB_GETLBTEXTLEN, 2, 0, 2},
        {"text", CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer), 2},
        {"text of nothing", CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buffer), CB_ERR},
        {"text into null", CB_GETLBTEXT, 0, 0, CB_ERR},
        {"length of nothing", CB_GETLBTEXTLEN, Index(-1), 0, CB_ERR},
        {"data", CB_SETITEMDATA, 1, 77, TRUE},
        {"data back", CB_GETITEMDATA, 1, 0, 77},
        {"data of nothing", CB_SETITEMDATA, 4, 1, CB_ERR},
        {"data of nothing back", CB_GETITEMDATA, Index(-2), 0, CB_ERR},
        {"prefix", CB_FINDSTRING, Index(-1), Text(u"매"), 1},
        {"prefix after 1", CB_FINDSTRING, 1, Text(u"매"), 2},
        {"prefix wraps", CB_FINDSTRING, 3, Text(u"매"), 1},
        {"exact", CB_FINDSTRINGEXACT, Index(-1), Text(u"매월"), 3},
        {"exact misses a prefix", CB_FINDSTRINGEXACT, Index(-1), Text(u"매"), CB_ERR},
        {"find null", CB_FINDSTRING, Index(-1), 0, CB_ERR},
        {"choose beyond clears", CB_SETCURSEL, 9, 0, CB_ERR},
        {"cleared", CB_GETCURSEL, 0, 0, CB_ERR},
        {"choose again", CB_SETCURSEL, 0, 0, 0},
        {"-1 clears", CB_SETCURSEL, Index(-1), 0, CB_ERR},
        {"cleared again", CB_GETCURSEL, 0, 0, CB_ERR},
        {"delete", CB_DELETESTRING, 0, 0, 3},
        {"delete beyond", CB_DELETESTRING, 3, 0, CB_ERR},
        {"not dropped", CB_GETDROPPEDSTATE, 0, 0, FALSE},
        {"reset", CB_RESETCONTENT, 0, 0, CB_OKAY},
        {"empty", CB_GETCOUNT, 0, 0, 0},
    });
    EXPECT_EQ(std::u16string(u"매주"), std::u16string(buffer));
    EXPECT_TRUE(m_seen.events.empty());          // messages tell the parent nothing
    RECT rc;
    GetWindowRect(Item(kCombo), &rc);
    EXPECT_EQ(20, rc.bottom - rc.top);           // the template's height was field and list
}

// While it is open the list is a window of its own, looked up by its class, and that window must
// be gone again once a row is taken. Positions come from the window rectangles and the row height,
// so the taps do not depend on the font.
TEST_F(ControlsTest, ComboBoxDropsItsListOnATapAndTakesTheTappedRow)
{
    for (const char16_t* text : {u"안 함", u"매일", u"매주", u"매월"})
        Send(kCombo, CB_ADDSTRING, 0, Text(text));
    // Row 0 is chosen beforehand so that the tap on row 2 is a real change and has a CBN_SELCHANGE
    // to send.
    Send(kCombo, CB_SETCURSEL, 0);
    Tap(Item(kCombo), 60, 10);
    EXPECT_EQ(TRUE, Send(kCombo, CB_GETDROPPEDSTATE));
    HWND list = FindWindowW(u"ComboLBox", nullptr);
    // Fatal, because the rectangle and the tap below need a real window.
    ASSERT_NE(nullptr, list);
    RECT field, drop;
    GetWindowRect(Item(kCombo), &field);
    GetWindowRect(list, &drop);
    EXPECT_EQ(field.bottom, drop.top);           // right below the field
    EXPECT_EQ(field.left, drop.left);
    // With rows of 16 pixels, for example, the tap below lands at y = 36, inside the third row's
    // 32 to 47, which is index 2.
    auto row = static_cast<int>(Send(kCombo, CB_GETITEMHEIGHT, 0));
    Tap(list, 20, 2 * row + 4);                  // the third row
    EXPECT_EQ(FALSE, Send(kCombo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(nullptr, FindWindowW(u"ComboLBox", nullptr));
    EXPECT_EQ(2, Send(kCombo, CB_GETCURSEL));
    // The whole sequence is compared, so an extra or misplaced notification fails too. Focus comes
    // before the drop, and the new choice is told before the list closes.
    EXPECT_EQ((std::vector<Event> {{kCombo, CBN_SETFOCUS}, {kCombo, CBN_DROPDOWN}, {kCombo, CBN_SELCHANGE},
                                   {kCombo, CBN_CLOSEUP}}),
              EventsOf(kCombo));
    // The field must show the text of the row just taken, not merely hold its index.
    WCHAR text[8] = {};
    GetWindowTextW(Item(kCombo), text, 8);
    EXPECT_EQ(std::u16string(u"매주"), std::u16string(text));

    // A tap beside the open list closes it and keeps the choice.
    m_seen.events.clear();
    // The combo box already has the focus from the first tap, so the sequence expected below
    // starts with CBN_DROPDOWN and has no CBN_SETFOCUS.
    Tap(Item(kCombo), 60, 10);
    // This point is on the dialog itself. The cancel is told before the close, and no
    // CBN_SELCHANGE appears because the choice stays at 2.
    Tap(m_dlg, 120, 250);
    EXPECT_EQ(2, Send(kCombo, CB_GETCURSEL));
    EXPECT_EQ((std::vector<Event> {{kCombo, CBN_DROPDOWN}, {kCombo, CBN_SELENDCANCEL}, {kCombo, CBN_CLOSEUP}}),
              EventsOf(kCombo));
}


// ---- list box

TEST_F(ControlsTest, ListBoxAnswersItsMessagesAndRefusesBadIndexes)
{
    // Holds the text of row 2 and is also handed to the refused rectangle request. Its 32 bytes
    // are enough for a RECT, and the check after the table would show it if a refused row had
    // written there.
    WCHAR buffer[16] = {};
    // The inserts give 가족, 친구, 회사 at 0 to 2, since inserting at 1 pushes 회사 up. LB_SETSEL belongs
    // to multiple selection and is refused here, leaving row 0 selected. LB_SETCURSEL with 3, one
    // past the end, answers LB_ERR and clears the selection, which the next row confirms.
    RunCases(Item(kListBox), {
        {"add", LB_ADDSTRING, 0, Text(u"가족"), 0},
        {"add", LB_ADDSTRING, 0, Text(u"회사"), 1},
        {"insert", LB_INSERTSTRING, 1, Text(u"친구"), 1},
        {"insert beyond", LB_INSERTSTRING, 5, Text(u"x"), LB_ERR},
        {"count", LB_GETCOUNT, 0, 0, 3},
        {"select", LB_SETCURSEL, 1, 0, 1},
        {"selected", LB_GETCURSEL, 0, 0, 1},
        {"is selected", LB_GETSEL, 1, 0, 1},
        {"is not selected", LB_GETSEL, 0, 0, 0},
        {"selection of nothing", LB_GETSEL, 3, 0, LB_ERR},
        {"text", LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buffer), 2},
        {"text into null", LB_GETTEXT, 2, 0, LB_ERR},
        {"text of nothing", LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer), LB_ERR},
        {"length", LB_GETTEXTLEN, 0, 0, 2},
        {"length of nothing", LB_GETTEXTLEN, 3, 0, LB_ERR},
        {"data", LB_SETITEMDATA, 0, 5, TRUE},
        {"data back", LB_GETITEMDATA, 0, 0, 5},
        {"data of nothing", LB_GETITEMDATA, 8, 0, LB_ERR},
        {"find", LB_FINDSTRING, Index(-1), Text(u"회"), 2},
        {"find exact", LB_FINDSTRINGEXACT, Index(-1), Text(u"친구"), 1},
        {"select string", LB_SELECTSTRING, Index(-1), Text(u"가"), 0},
        {"the string's row", LB_GETCURSEL, 0, 0, 0},
        {"rect of nothing", LB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(buffer), LB_ERR},
        {"rect into null", LB_GETITEMRECT, 0, 0, LB_ERR},
        {"one selection only", LB_SETSEL, TRUE, 1, LB_ERR},
        {"top of nothing", LB_SETTOPINDEX, 9, 0, LB_ERR},
        {"select beyond", LB_SETCURSEL, 3, 0, LB_ERR},
        {"nothing selected", LB_GETCURSEL, 0, 0, LB_ERR},
        {"delete", LB_DELETESTRING, 0, 0, 2},
        {"delete beyond", LB_DELETESTRING, 2, 0, LB_ERR},
        {"reset", LB_RESETCONTENT, 0, 0, 0},
        {"empty", LB_GETCOUNT, 0, 0, 0},
    });
    EXPECT_EQ(std::u16string(u"회사"), std::u16string(buffer));
}

// Twenty rows are more than the box can show, so the same list serves for the tap on a row and for
// the bar. The scroll steps build on one another: the top row goes from 0 to 1, then a page
// further, then to the last page.
TEST_F(ControlsTest, ListBoxSelectsTheTappedRowAndScrollsByItsBar)
{
    // Adds "항목 A" to "항목 T". The joined string is a temporary that lives until the end of the
    // whole call, so the pointer from c_str() is still good while the message is handled.
    for (int i = 0; i < 20; ++i)
        Send(kListBox, LB_ADDSTRING, 0, Text((u"항목 " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str()));
    auto row = static_cast<int>(Send(kListBox, LB_GETITEMHEIGHT));
    // Three pixels into the second row, so index 1 is selected while the top row is still 0.
    Tap(Item(kListBox), 20, row + 3);
    EXPECT_EQ(1, Send(kListBox, LB_GETCURSEL));
    EXPECT_EQ((std::vector<Event> {{kListBox, LBN_SELCHANGE}}), EventsOf(kListBox));

    // GetScrollInfo needs the record's size filled in beforehand, and SIF_ALL asks for the range,
    // page and position together.
    SCROLLINFO si {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(Item(kListBox), SB_VERT, &si));
    RECT client;
    GetClientRect(Item(kListBox), &client);
    // The range counts rows from 0, so twenty rows end at 19. The page is the number of rows that
    // fit in full: a client height of 70 with rows of 16 would give 4.
    EXPECT_EQ(19, si.nMax);
    EXPECT_EQ(static_cast<UINT>(client.bottom / row), si.nPage);
    EXPECT_EQ(94 - GetSystemMetrics(SM_CXVSCROLL), client.right);   // the bar takes its width

    // A tap on the bar's down arrow, below its track (the bar is right of the client area).
    int x = client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    // Three pixels above the bottom edge is inside the arrow, which moves the top row by one, from
    // 0 to 1.
    Tap(Item(kListBox), x, client.bottom - 3);
    EXPECT_EQ(1, Send(kListBox, LB_GETTOPINDEX));
    // The arrow is taken to be as high as the bar is wide, so going up by that width and two
    // pixels more lands on the track just above it, below the thumb.
    Tap(Item(kListBox), x, client.bottom - GetSystemMetrics(SM_CXVSCROLL) - 2);   // the track: a page
    EXPECT_EQ(1 + static_cast<int>(si.nPage), Send(kListBox, LB_GETTOPINDEX));
    SendMessageW(Item(kListBox), WM_VSCROLL, SB_BOTTOM, 0);
    // The bottom position keeps the last page full: with a page of 4 the top row is 16 and rows 16
    // to 19 show. The control's top index and the bar's position must agree.
    EXPECT_EQ(20 - static_cast<int>(si.nPage), Send(kListBox, LB_GETTOPINDEX));
    EXPECT_EQ(20 - static_cast<int>(si.nPage), GetScrollPos(Item(kListBox), SB_VERT));
    EXPECT_EQ(1, Send(kListBox, LB_GETCURSEL));  // scrolling selects nothing
}

// ---- tab control

TEST_F(ControlsTest, TabControlKeepsItsItemsAndRefusesBadIndexes)
{
    HWND tabs = Item(kTabs);
    TCITEMW item {};
    // The image field is named in the mask too, and -1 in it means that the tab has no image.
    item.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
    item.iImage = -1;
    const char16_t* names[] = {u"일반", u"표시", u"알림"};
    for (int i = 0; i < 3; ++i) {
        item.pszText = const_cast<LPWSTR>(names[i]);
        // A different value for every tab, so that reading tab 1 back must give 101 and a mix-up
        // of indexes would show.
        item.lParam = 100 + i;
        EXPECT_EQ(i, TabCtrl_InsertItem(tabs, 99, &item));   // beyond the end: appended
    }
    WCHAR small[2] = {};
    TCITEMW got {};
    got.mask = TCIF_TEXT | TCIF_PARAM;
    got.pszText = small;
    // The count includes the closing null, so 2 leaves room for one character of "표시".
    got.cchTextMax = 2;
    EXPECT_TRUE(TabCtrl_GetItem(tabs, 1, &got));
    EXPECT_EQ(std::u16string(u"표"), std::u16string(small));   // cut to the buffer
    EXPECT_EQ(101, got.lParam);
    // The first tab inserted became current by itself. TCM_SETCURSEL answers the tab that was
    // current before, hence 0 when 2 is chosen. An index of 3 is refused with -1 and leaves tab 2
    // current, unlike the combo box and the list box, where a bad index clears the choice.
    RunCases(tabs, {
        {"count", TCM_GETITEMCOUNT, 0, 0, 3},
        {"first is current", TCM_GETCURSEL, 0, 0, 0},
        {"select answers the old", TCM_SETCURSEL, 2, 0, 0},
        {"current", TCM_GETCURSEL, 0, 0, 2},
        {"select beyond", TCM_SETCURSEL, 3, 0, -1},
        {"still current", TCM_GETCURSEL, 0, 0, 2},
        {"get beyond", TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&got), FALSE},
        {"get into null", TCM_GETITEMW, 0, 0, FALSE},
        {"set beyond", TCM_SETITEMW, 5, reinterpret_cast<LPARAM>(&item), FALSE},
        {"insert null", TCM_INSERTITEMW, 0, 0, -1},
        {"rect of nothing", TCM_GETITEMRECT, 7, reinterpret_cast<LPARAM>(small), FALSE},
        {"delete beyond", TCM_DELETEITEM, 3, 0, FALSE},
    });
    EXPECT_TRUE(m_seen.events.empty());          // TCM_SETCURSEL tells nothing

    // TCS_BOTTOM: the tabs lie along the bottom; TCM_ADJUSTRECT takes their row off the page.
    RECT client, tab;
    GetClientRect(tabs, &client);
    ASSERT_TRUE(TabCtrl_GetItemRect(tabs, 0, &tab));
    EXPECT_EQ(client.bottom, tab.bottom);
    EXPECT_EQ(0, tab.left);
    // TabCtrl_AdjustRect changes the rectangle in place, so it works on a copy and client stays
    // available for comparison.
    RECT page = client;
    // FALSE goes from the control's rectangle to the page inside it: the page must end where the
    // tabs begin. TRUE below goes the other way and must bring the bottom edge back to where it
    // was.
    TabCtrl_AdjustRect(tabs, FALSE, &page);
    EXPECT_EQ(tab.top, page.bottom);
    TabCtrl_AdjustRect(tabs, TRUE, &page);
    EXPECT_EQ(client.bottom, page.bottom);
    // The table left tab 2 current, so this removes the current tab; no neighbour takes its place.
    EXPECT_TRUE(TabCtrl_DeleteItem(tabs, 2));
    EXPECT_EQ(-1, TabCtrl_GetCurSel(tabs));      // the current tab went
}

// The same tap is made twice, once with the parent refusing and once with it agreeing. Tab 0 is
// current at the start because it was inserted first.
TEST_F(ControlsTest, TabTapAsksTheParentAndSelects)
{
    HWND tabs = Item(kTabs);
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    for (const char16_t* name : {u"일반", u"표시"}) {
        item.pszText = const_cast<LPWSTR>(name);
        TabCtrl_InsertItem(tabs, 9, &item);
    }
    RECT second;
    TabCtrl_GetItemRect(tabs, 1, &second);
    // The answer is stored under the notification's code, and TRUE to TCN_SELCHANGING forbids the
    // change.
    m_seen.answers[TCN_SELCHANGING] = TRUE;      // the page refuses to go
    Tap(tabs, second.left + 5, second.top + 5);
    EXPECT_EQ(0, TabCtrl_GetCurSel(tabs));
    m_seen.answers.clear();
    Tap(tabs, second.left + 5, second.top + 5);
    EXPECT_EQ(1, TabCtrl_GetCurSel(tabs));
    // The first two events belong to the refused tap and the last three to the accepted one. A
    // refusal leaves out TCN_SELCHANGE, but NM_CLICK is sent in both cases and comes last.
    EXPECT_EQ((std::vector<Event> {{kTabs, TCN_SELCHANGING}, {kTabs, NM_CLICK}, {kTabs, TCN_SELCHANGING},
                                   {kTabs, TCN_SELCHANGE}, {kTabs, NM_CLICK}}),
              EventsOf(kTabs));
    // The flags start at 0 and are filled in by the hit test, which must report the label as well
    // as the tab's index.
    TCHITTESTINFO hit {{second.left + 2, second.top + 2}, 0};
    EXPECT_EQ(1, TabCtrl_HitTest(tabs, &hit));
    EXPECT_EQ(static_cast<UINT>(TCHT_ONITEMLABEL), hit.flags);
}

// A row wider than the control: arrows at its right end shift the tabs by one, a tab cut by the
// arrows is not tapped through them, and selecting a tab brings it into view.
TEST_F(ControlsTest, TabRowWiderThanTheControlScrollsByItsArrows)
{
    HWND tabs = Item(kTabs);
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    const char16_t* names[] = {u"일반 설정", u"표시 방식", u"날씨 정보", u"개인정보", u"바로가기", u"알람", u"정보"};
    for (const char16_t* name : names) {
        item.pszText = const_cast<LPWSTR>(name);
        TabCtrl_InsertItem(tabs, 99, &item);
    }
    RECT client, first, last;
    GetClientRect(tabs, &client);
    // A tab has a rectangle even when it lies beyond the right edge. That is how the test sees
    // that the row is too wide, and later how far it has been shifted.
    TabCtrl_GetItemRect(tabs, 0, &first);
    TabCtrl_GetItemRect(tabs, 6, &last);
    ASSERT_GT(last.right, client.right);                   // the row does not fit
    EXPECT_EQ(0, first.left);
    // The two arrows are 16 pixels wide and lie side by side at the right end, so their middles
    // are 8 and 24 pixels from the edge. In a control 200 wide they are at 192 and 176, and the
    // tabs may use the row up to 168, which is the 32 subtracted in the checks below.
    const int rightArrow = client.right - 8, leftArrow = client.right - 24, y = first.top + 10;
    TCHITTESTINFO onArrow {{rightArrow, y}, 0};
    EXPECT_EQ(-1, TabCtrl_HitTest(tabs, &onArrow));         // the arrows are no tab

    // One tap drops exactly one tab from the left of the row: tab 0 goes out and tab 1 starts at
    // 0.
    Tap(tabs, rightArrow, y);
    RECT shifted;
    TabCtrl_GetItemRect(tabs, 1, &shifted);
    EXPECT_EQ(0, shifted.left);                              // the second tab now starts the row
    EXPECT_EQ(0, TabCtrl_GetCurSel(tabs));                   // scrolling selects nothing
    // Ten taps are more than seven tabs can ever need, so the surplus ones show that the row does
    // not run on past its last tab.
    for (int i = 0; i < 10; ++i)
        Tap(tabs, rightArrow, y);                            // stops with the last tab in full
    // The earlier rectangle is out of date after the scrolling, so it is read again before the tap
    // that aims by it.
    TabCtrl_GetItemRect(tabs, 6, &last);
    EXPECT_LE(last.right, client.right - 32);
    Tap(tabs, last.left + 4, y);
    EXPECT_EQ(6, TabCtrl_GetCurSel(tabs));                   // "정보" can be tapped
    // More taps than needed again, this time to show that the row stops at its first tab.
    for (int i = 0; i < 10; ++i)
        Tap(tabs, leftArrow, y);
    TabCtrl_GetItemRect(tabs, 0, &first);
    EXPECT_EQ(0, first.left);

    // From the start of the row, tab 5 has to be scrolled until it lies wholly between the left
    // edge and the arrows. Selecting tab 0 afterwards must scroll all the way back.
    TabCtrl_SetCurSel(tabs, 5);                              // brought into view
    RECT shown;
    TabCtrl_GetItemRect(tabs, 5, &shown);
    EXPECT_GE(shown.left, 0);
    EXPECT_LE(shown.right, client.right - 32);
    TabCtrl_SetCurSel(tabs, 0);
    TabCtrl_GetItemRect(tabs, 0, &first);
    EXPECT_EQ(0, first.left);
}

// ---- list view

class ListViewTest : public ControlsTest {
protected:
    // Gives every list view test the same six rows in two columns, with check boxes on. The base
    // SetUp has to come first, since Item is used right after it. A failed ASSERT in here keeps
    // the test body from running on a half-filled list.
    void SetUp() override
    {
        ControlsTest::SetUp();
        HWND list = Item(kList);
        // The tests rely on both styles: check boxes put the check in the item's state, and full
        // row select lets a tap outside the first column select.
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        LVCOLUMNW column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(u"이름");
        // The columns cover 0 to 129 and 130 to 219, so a tap at x = 150 is in the second.
        column.cx = 130;
        ASSERT_EQ(0, ListView_InsertColumn(list, 0, &column));
        column.pszText = const_cast<LPWSTR>(u"날짜");
        column.cx = 90;
        ASSERT_EQ(1, ListView_InsertColumn(list, 1, &column));
        const char16_t* names[] = {u"생일", u"기념일", u"회의", u"여행", u"검진", u"이사"};
        for (int i = 0; i < 6; ++i) {
            LVITEMW item {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(names[i]);
            // Rows carry 500 to 505, which lets a notification be matched to its row apart from
            // the index.
            item.lParam = 500 + i;
            ASSERT_EQ(i, ListView_InsertItem(list, &item));
            ListView_SetItemText(list, i, 1, const_cast<LPWSTR>(u"1월 2일"));
        }
        // Filling the list may itself have told the parent things; clearing both records lets the
        // tests count from nothing.
        m_seen.events.clear();
        m_seen.listChanges.clear();
    }
};

TEST_F(ListViewTest, ItemsTextsAndStatesAnswerAndBadInputIsRefused)
{
    HWND list = Item(kList);
    WCHAR text[4] = {};
    LVITEMW item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 1;
    item.pszText = text;
    // Room for two characters and the closing null, so 기념일 comes back as 기념 although the array
    // could hold one more.
    item.cchTextMax = 3;
    EXPECT_TRUE(ListView_GetItem(list, &item));
    EXPECT_EQ(std::u16string(u"기념"), std::u16string(text));   // cut to the buffer
    EXPECT_EQ(501, item.lParam);
    LVITEMW sub {};
    sub.iSubItem = 1;
    sub.pszText = text;
    sub.cchTextMax = 4;
    // The row travels in wParam and the column in the record. The answer is the number of
    // characters copied without the null: "1월 2일" cut to a buffer of 4 gives 3.
    EXPECT_EQ(3, SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(std::u16string(u"1월 "), std::u16string(text));
    // One past the last row, with everything else in the record valid, so the index alone is the
    // reason for the refusal.
    LVITEMW bad = item;
    bad.iItem = 6;
    LVITEMW noBuffer = item;
    // The mask still asks for the text, so the null pointer cannot simply be skipped and the whole
    // request fails.
    noBuffer.pszText = nullptr;
    // These rows leave the list as it was and must not report a state change either, because the
    // number of recorded changes is checked exactly further down.
    RunCases(list, {
        {"count", LVM_GETITEMCOUNT, 0, 0, 6},
        {"get beyond", LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&bad), FALSE},
        {"get into null", LVM_GETITEMW, 0, 0, FALSE},
        {"text into no buffer", LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&noBuffer), FALSE},
        {"set beyond", LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&bad), FALSE},
        {"text of nothing", LVM_GETITEMTEXTW, 9, reinterpret_cast<LPARAM>(&sub), 0},
        {"insert null", LVM_INSERTITEMW, 0, 0, -1},
        {"delete beyond", LVM_DELETEITEM, 6, 0, FALSE},
        {"state of nothing", LVM_GETITEMSTATE, 6, LVIS_SELECTED, 0},
        {"set state of nothing", LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&item), FALSE},
        {"nothing selected", LVM_GETNEXTITEM, Index(-1), LVNI_SELECTED, -1},
        {"next from beyond", LVM_GETNEXTITEM, 9, LVNI_ALL, -1},
        {"ensure beyond", LVM_ENSUREVISIBLE, 9, 0, FALSE},
        {"column beyond", LVM_SETCOLUMNWIDTH, 5, 40, FALSE},
        {"width", LVM_GETCOLUMNWIDTH, 1, 0, 90},
    });
    // Checks start unchecked (state image 1); selection and focus through LVM_SETITEMSTATE.
    EXPECT_FALSE(ListView_GetCheckState(list, 0));
    // The check is kept as a state image number in the item's state: 1 is unchecked, 2 is checked.
    // Setting it is therefore a state change and becomes the first record in listChanges.
    ListView_SetCheckState(list, 0, TRUE);
    EXPECT_TRUE(ListView_GetCheckState(list, 0));
    // Selection and focus are set in one call and arrive as one change, the second record.
    ListView_SetItemState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(3, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    ListView_SetItemState(list, 4, LVIS_SELECTED, LVIS_SELECTED);   // single selection: 3 goes
    EXPECT_EQ(4, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    // The search begins after the given row, so row 4 does not find itself.
    EXPECT_EQ(-1, ListView_GetNextItem(list, 4, LVNI_SELECTED));
    EXPECT_EQ(1u, ListView_GetSelectedCount(list));
    // The previous call named only the selection in its mask, so the focus stayed on row 3 when
    // the selection moved to 4.
    EXPECT_EQ(3, ListView_GetNextItem(list, -1, LVNI_FOCUSED));
    // One record for the check, one for selecting 3, and two for moving the selection to 4. Fatal,
    // because the lines below index into the vector.
    ASSERT_EQ(4u, m_seen.listChanges.size());
    // A reference into the vector, so it has to be read before another change is recorded and the
    // vector grows.
    const NMLISTVIEW& check = m_seen.listChanges[0];
    EXPECT_EQ(0, check.iItem);
    // The macro shifts the image number into bits 12 and up, so the check goes from 0x1000 to
    // 0x2000. The mask leaves the other state bits out of the comparison.
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(2), check.uNewState & LVIS_STATEIMAGEMASK);
    EXPECT_EQ(INDEXTOSTATEIMAGEMASK(1), check.uOldState & LVIS_STATEIMAGEMASK);
    EXPECT_EQ(static_cast<UINT>(LVIF_STATE), check.uChanged);
    EXPECT_EQ(500, check.lParam);
    EXPECT_EQ(3, m_seen.listChanges[2].iItem);   // the old selection leaves first
    EXPECT_EQ(0u, m_seen.listChanges[2].uNewState & LVIS_SELECTED);
    EXPECT_EQ(4, m_seen.listChanges[3].iItem);

    // A refused change stays undone.
    m_seen.answers[LVN_ITEMCHANGING] = TRUE;
    // The parent is asked before anything is changed, so after its refusal row 5 must still read
    // as unselected.
    ListView_SetItemState(list, 5, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(0u, ListView_GetItemState(list, 5, LVIS_SELECTED));
    m_seen.answers.clear();
    EXPECT_TRUE(ListView_DeleteItem(list, 0));
    // Row 4 moved to index 3 when row 0 was deleted and took its selection along. This also shows
    // that the refused change to row 5 did not clear the old selection.
    EXPECT_EQ(3, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    EXPECT_TRUE(ListView_DeleteAllItems(list));
    EXPECT_EQ(0, ListView_GetItemCount(list));
}

TEST_F(ListViewTest, TapsCheckSelectAndClickAndRowsScroll)
{
    HWND list = Item(kList);
    RECT row;
    // The left field goes in as the choice of which part of the item is wanted and comes back as a
    // coordinate.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(ListView_GetItemRect(list, 1, &row, LVIR_BOUNDS));
    int y = (row.top + row.bottom) / 2;
    // A tap on the box changes the check and leaves the selection alone, so there is still no
    // selected row afterwards.
    Tap(list, 7, y);                             // on the check box
    EXPECT_TRUE(ListView_GetCheckState(list, 1));
    EXPECT_EQ(-1, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    Tap(list, 150, y);                           // on the date column: the full row answers
    EXPECT_EQ(1, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    // The first tap gives the focus, the state change and the click; the second gives a state
    // change and the click, with no NM_SETFOCUS as the list already has the focus. Checking and
    // selecting send the same pair of notifications.
    EXPECT_EQ((std::vector<Event> {{kList, NM_SETFOCUS}, {kList, LVN_ITEMCHANGING}, {kList, LVN_ITEMCHANGED},
                                   {kList, NM_CLICK}, {kList, LVN_ITEMCHANGING}, {kList, LVN_ITEMCHANGED},
                                   {kList, NM_CLICK}}),
              EventsOf(kList));
    ASSERT_EQ(2u, m_seen.clicks.size());
    EXPECT_EQ(1, m_seen.clicks[1].iItem);
    EXPECT_EQ(1, m_seen.clicks[1].iSubItem);
    // Record 0 is the check from the first tap, so record 1 is the selection. A tap sets the focus
    // together with it.
    EXPECT_EQ(LVIS_SELECTED | LVIS_FOCUSED, m_seen.listChanges[1].uNewState & (LVIS_SELECTED | LVIS_FOCUSED));

    // Six rows do not fit in 70 pixels: the bar shows, and ensuring the last row scrolls.
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
    // Counts rows that fit in full. If it is 3, showing row 5 puts the top at 3, one line up makes
    // it 2, and the second row on the screen is then row 3, which is what 1 + 5 - page gives.
    int page = ListView_GetCountPerPage(list);
    EXPECT_LT(page, 6);
    EXPECT_TRUE(ListView_EnsureVisible(list, 5, FALSE));
    EXPECT_EQ(6 - page, ListView_GetTopIndex(list));
    SendMessageW(list, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(5 - page, ListView_GetTopIndex(list));
    LVHITTESTINFO hit {{150, y}, 0, 0, 0};
    // The same y as the first tap, which hit row 1 before scrolling. The hit test must add the top
    // index to find the row there now.
    EXPECT_EQ(1 + 5 - page, ListView_HitTest(list, &hit));
}

// ---- tree view

class TreeViewTest : public ControlsTest {
protected:
    // Inserts one item under parent and returns its handle, or null if the tree refuses it.
    // TVI_LAST appends, while TVI_SORT and TVI_FIRST let a test choose the place.
    HTREEITEM Add(HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST, LPARAM param = 0)
    {
        TVINSERTSTRUCTW in {};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.lParam = param;
        return TreeView_InsertItem(Item(kTree), &in);
    }
    // Builds 폴더 with the children 가정 and 업무, 사진 below 가정, and 카드 as a second root. Parents come
    // first because an insert needs the parent's handle. Nothing is expanded, so two rows show at
    // first.
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_folders = Add(TVI_ROOT, u"폴더", TVI_LAST, 1);
        m_cards = Add(TVI_ROOT, u"카드", TVI_LAST, 2);
        m_work = Add(m_folders, u"업무", TVI_SORT, 10);
        m_home = Add(m_folders, u"가정", TVI_SORT, 11);   // sorts before 업무
        m_more = Add(m_home, u"사진", TVI_LAST, 12);
        m_seen.events.clear();
    }
    HTREEITEM m_folders = nullptr, m_cards = nullptr, m_work = nullptr, m_home = nullptr, m_more = nullptr;
};

TEST_F(TreeViewTest, ItemsAreWalkedAndBadHandlesAreRefused)
{
    HWND tree = Item(kTree);
    ASSERT_NE(nullptr, m_more);
    EXPECT_EQ(5u, TreeView_GetCount(tree));
    EXPECT_EQ(m_folders, TreeView_GetRoot(tree));
    EXPECT_EQ(m_cards, TreeView_GetNextSibling(tree, m_folders));
    // 가정 was inserted second but is the first child, because both children were inserted with
    // TVI_SORT.
    EXPECT_EQ(m_home, TreeView_GetChild(tree, m_folders));
    EXPECT_EQ(m_work, TreeView_GetNextSibling(tree, m_home));
    EXPECT_EQ(m_folders, TreeView_GetParent(tree, m_work));
    EXPECT_EQ(nullptr, TreeView_GetParent(tree, m_folders));
    EXPECT_EQ(nullptr, TreeView_GetSelection(tree));
    EXPECT_EQ(m_cards, TreeView_GetNextVisible(tree, m_folders));   // collapsed
    WCHAR text[2] = {};
    TVITEMW item {};
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    item.hItem = m_home;
    item.pszText = text;
    // Room for one character and the null, so 가정 is cut to 가.
    item.cchTextMax = 2;
    EXPECT_TRUE(TreeView_GetItem(tree, &item));
    EXPECT_EQ(std::u16string(u"가"), std::u16string(text));
    EXPECT_EQ(11, item.lParam);
    EXPECT_EQ(1, item.cChildren);

    TVITEMW stale = item;
    // A value that is not a handle of this tree. The control has to look it up among its own items
    // and refuse it rather than follow it as a pointer.
    stale.hItem = reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(0xBEEF));
    // Every other part of the record is acceptable, so the unknown parent is what the insert fails
    // on.
    TVINSERTSTRUCTW orphan {};
    orphan.hParent = stale.hItem;
    orphan.hInsertAfter = TVI_LAST;
    // Handles come back as numbers in these answers, so a 0 from an insert or a walk is a null
    // HTREEITEM.
    RunCases(tree, {
        {"get unknown", TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&stale), FALSE},
        {"get into null", TVM_GETITEMW, 0, 0, FALSE},
        {"set unknown", TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&stale), FALSE},
        {"insert under unknown", TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&orphan), 0},
        {"insert null", TVM_INSERTITEMW, 0, 0, 0},
        {"expand unknown", TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(stale.hItem), FALSE},
        {"select unknown", TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(stale.hItem), FALSE},
        {"next of unknown", TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(stale.hItem), 0},
        {"delete unknown", TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(stale.hItem), FALSE},
    });
    EXPECT_TRUE(TreeView_DeleteItem(tree, m_home));   // with its child
    // Five items less 가정 and its child 사진.
    EXPECT_EQ(3u, TreeView_GetCount(tree));
    item.hItem = m_more;
    EXPECT_FALSE(TreeView_GetItem(tree, &item));      // a deleted handle is no item
    // One notification for each of the two removed items. It is checked before
    // TreeView_DeleteAllItems, whose own notifications would otherwise be in the list.
    EXPECT_EQ((std::vector<Event> {{kTree, TVN_DELETEITEMW}, {kTree, TVN_DELETEITEMW}}), EventsOf(kTree));
    EXPECT_TRUE(TreeView_DeleteAllItems(tree));
    EXPECT_EQ(0u, TreeView_GetCount(tree));
}

// A sorted insert goes after the last child whose text is not greater, case ignored: among
// children in order, among children put out of order by TVI_FIRST or a new text, and again in
// order after TVM_SORTCHILDREN.
TEST_F(TreeViewTest, SortedInsertsGoAfterTheLastChildNotGreater)
{
    HWND tree = Item(kTree);
    // Joins the texts of 카드's children in sibling order, with a space between them, so that a
    // whole order can be compared as one string. It reads the tree anew at every call.
    auto texts = [&] {
        std::u16string all;
        for (HTREEITEM i = TreeView_GetChild(tree, m_cards); i; i = TreeView_GetNextSibling(tree, i)) {
            WCHAR text[16] = {};
            TVITEMW item {};
            item.mask = TVIF_TEXT;
            item.hItem = i;
            item.pszText = text;
            item.cchTextMax = 16;
            TreeView_GetItem(tree, &item);
            all += (all.empty() ? u"" : u" ") + std::u16string(text);
        }
        return all;
    };
    // Step by step: d; B d; B d f; B b d f; a B b d f; a B b d e f. The "b" lands after "B"
    // because the two are equal when case is ignored, and equals keep their order of insertion.
    for (const char16_t* t : {u"d", u"B", u"f", u"b", u"a", u"e"})
        Add(m_cards, t, TVI_SORT);
    EXPECT_EQ(u"a B b d e f", texts());
    Add(m_cards, u"z", TVI_FIRST);                    // out of order now
    // The search ends at the first child, since z is greater, so the new "e" goes to the front
    // although smaller texts follow further on.
    Add(m_cards, u"e", TVI_SORT);                     // before the first greater child: z
    EXPECT_EQ(u"e z a B b d e f", texts());
    // Sorting gives a B b d e e f z, so the insert that follows meets children in order again and
    // C goes between b and d.
    SendMessageW(tree, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(m_cards));
    Add(m_cards, u"C", TVI_SORT);
    EXPECT_EQ(u"a B b C d e e f z", texts());
    TVITEMW rename {};
    rename.mask = TVIF_TEXT;
    rename.hItem = TreeView_GetChild(tree, m_cards);
    rename.pszText = const_cast<LPWSTR>(u"y");        // "y" first: out of order again
    // A new text does not move the item: the first child stays first and now reads "y". Since y is
    // greater than x, the next sorted insert goes in front of it.
    TreeView_SetItem(tree, &rename);
    Add(m_cards, u"x", TVI_SORT);
    EXPECT_EQ(u"x y B b C d e e f z", texts());
}

TEST_F(TreeViewTest, ExpandAndSelectTellTheParentByMessageAndByTap)
{
    HWND tree = Item(kTree);
    EXPECT_TRUE(TreeView_Expand(tree, m_folders, TVE_EXPAND));
    EXPECT_TRUE(TreeView_Expand(tree, m_folders, TVE_COLLAPSE));
    EXPECT_TRUE(TreeView_Expand(tree, m_folders, TVE_EXPAND));   // once expanded: no more telling
    // Three calls but one pair of notifications: neither the collapse nor the second expansion by
    // message adds anything.
    EXPECT_EQ((std::vector<Event> {{kTree, TVN_ITEMEXPANDINGW}, {kTree, TVN_ITEMEXPANDEDW}}), EventsOf(kTree));
    EXPECT_EQ(m_home, TreeView_GetNextVisible(tree, m_folders));
    EXPECT_TRUE(TreeView_SelectItem(tree, m_work));
    ASSERT_FALSE(m_seen.treeChanges.empty());
    // The record says where the change came from. A selection by message has no known source,
    // while the tap at the end of this test must say TVC_BYMOUSE.
    EXPECT_EQ(static_cast<UINT>(TVC_UNKNOWN), m_seen.treeChanges.back().action);
    EXPECT_EQ(m_work, m_seen.treeChanges.back().itemNew.hItem);
    EXPECT_EQ(10, m_seen.treeChanges.back().itemNew.lParam);
    EXPECT_EQ(m_work, TreeView_GetSelection(tree));

    // Taps: the box of 가정 (second row) expands it; a tap on 카드's label selects it.
    m_seen.events.clear();
    m_seen.treeChanges.clear();
    RECT home;
    // TRUE asks for the label alone, not the whole row, so its left edge can be used to find the
    // box beside it.
    ASSERT_TRUE(TreeView_GetItemRect(tree, m_home, &home, TRUE));
    auto indent = static_cast<int>(TreeView_GetIndent(tree));
    // The box takes the indent just left of the label, so half an indent back is its middle: 8
    // pixels with an indent of 16.
    Tap(tree, home.left - indent / 2, (home.top + home.bottom) / 2);
    EXPECT_EQ(m_more, TreeView_GetNextVisible(tree, m_home));
    // One record from before the expansion and one from after it. Fatal, because both are indexed
    // below.
    ASSERT_EQ(2u, m_seen.treeChanges.size());
    EXPECT_EQ(static_cast<UINT>(TVE_EXPAND), m_seen.treeChanges[0].action);
    EXPECT_EQ(m_home, m_seen.treeChanges[1].itemNew.hItem);
    // In the record sent afterwards the item's state already has the expanded bit.
    EXPECT_TRUE(m_seen.treeChanges[1].itemNew.state & TVIS_EXPANDED);
    EXPECT_EQ(m_work, TreeView_GetSelection(tree));   // the box selects nothing

    m_seen.answers[TVN_SELCHANGINGW] = TRUE;
    RECT cards;
    EXPECT_FALSE(TreeView_GetItemRect(tree, m_cards, &cards, TRUE));   // below the last row shown
    // With both branches open 카드 is the fifth row and has no rectangle until it is scrolled into
    // view. The scroll moves the rows, so the rectangle is read after it.
    EXPECT_TRUE(TreeView_EnsureVisible(tree, m_cards));
    ASSERT_TRUE(TreeView_GetItemRect(tree, m_cards, &cards, TRUE));
    Tap(tree, cards.left + 4, (cards.top + cards.bottom) / 2);
    EXPECT_EQ(m_work, TreeView_GetSelection(tree));   // refused
    m_seen.answers.clear();
    Tap(tree, cards.left + 4, (cards.top + cards.bottom) / 2);
    EXPECT_EQ(m_cards, TreeView_GetSelection(tree));
    EXPECT_EQ(static_cast<UINT>(TVC_BYMOUSE), m_seen.treeChanges.back().action);
    // The old item is still 업무, which shows that the refused tap before did not move the
    // selection.
    EXPECT_EQ(m_work, m_seen.treeChanges.back().itemOld.hItem);
}

TEST_F(TreeViewTest, RowsScrollWhenTheyExceedTheHeight)
{
    HWND tree = Item(kTree);
    // Eight children with the same text are accepted as separate items. Together with the two
    // roots they make ten rows, as 폴더 stays collapsed.
    for (int i = 0; i < 8; ++i)
        Add(m_cards, u"카드 항목");
    TreeView_Expand(tree, m_cards, TVE_EXPAND);
    EXPECT_TRUE(GetWindowLongPtrW(tree, GWL_STYLE) & WS_VSCROLL);
    // TVGN_LASTVISIBLE means the last row reachable through expanded parents, whether or not it is
    // on the screen, so here it is the eighth child.
    HTREEITEM last = TreeView_GetNextItem(tree, nullptr, TVGN_LASTVISIBLE);
    EXPECT_TRUE(TreeView_EnsureVisible(tree, last));
    EXPECT_NE(m_folders, TreeView_GetFirstVisible(tree));
    SendMessageW(tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(m_folders, TreeView_GetFirstVisible(tree));
    EXPECT_EQ(0, GetScrollPos(tree, SB_VERT));
}

// ---- scroll bars

TEST_F(ControlsTest, ScrollInfoIsKeptWithinItsRangeAndBadRecordsAreRefused)
{
    HWND memo = Item(kMemo);
    // Positions 0 to 49 with a page of 10 allow at most 49 - 10 + 1 = 40, so the 45 asked for is
    // brought down to 40, and the call answers the position it really set.
    SCROLLINFO si {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 49, 10, 45, 0};
    EXPECT_EQ(40, SetScrollInfo(m_dlg, SB_VERT, &si, TRUE));   // the last page starts at 40
    EXPECT_TRUE(GetWindowLongPtrW(m_dlg, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO back {sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(m_dlg, SB_VERT, &back));
    EXPECT_EQ(0, back.nMin);
    EXPECT_EQ(49, back.nMax);
    EXPECT_EQ(10u, back.nPage);
    EXPECT_EQ(40, back.nPos);
    // A record whose size field is off by 4 is refused for reading and for setting. The old
    // position survives, as the SetScrollPos call below answers 40.
    SCROLLINFO wrong {sizeof wrong + 4, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(m_dlg, SB_VERT, &wrong));
    EXPECT_EQ(0, SetScrollInfo(m_dlg, SB_VERT, &wrong, TRUE));
    EXPECT_FALSE(GetScrollInfo(m_dlg, SB_VERT, nullptr));
    EXPECT_FALSE(GetScrollInfo(m_dlg, 7, &back));
    EXPECT_FALSE(GetScrollInfo(m_dlg, SB_CTL, &back));         // the dialog is no SCROLLBAR
    EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &back));
    // The answer is the position before the call. The new one, -5, is brought up to the start of
    // the range.
    EXPECT_EQ(40, SetScrollPos(m_dlg, SB_VERT, -5, TRUE));
    EXPECT_EQ(0, GetScrollPos(m_dlg, SB_VERT));
    int low = 1, high = 1;
    EXPECT_TRUE(GetScrollRange(m_dlg, SB_VERT, &low, &high));
    EXPECT_FALSE(GetScrollRange(m_dlg, SB_VERT, nullptr, &high));
    // A range within one page hides a window's bar.
    SCROLLINFO fits {sizeof fits, SIF_RANGE | SIF_PAGE, 0, 3, 10, 0, 0};
    // The range 0 to 3 holds four units and the page is ten, so there is nothing to scroll and the
    // style bit goes.
    SetScrollInfo(memo, SB_VERT, &fits, TRUE);
    EXPECT_FALSE(GetWindowLongPtrW(memo, GWL_STYLE) & WS_VSCROLL);
    // Showing the bar on request works even though the range still fits within one page.
    EXPECT_TRUE(ShowScrollBar(memo, SB_VERT, TRUE));
    EXPECT_TRUE(GetWindowLongPtrW(memo, GWL_STYLE) & WS_VSCROLL);
}

// The control reports what the user does and leaves its own position alone until the parent sets
// it. The recorded pairs hold the scroll code and the position that came with it.
TEST_F(ControlsTest, ScrollBarControlTellsItsParentAndFollowsTheThumb)
{
    HWND bar = Item(kBar);
    // The greatest position is 9 - 2 + 1 = 8, which the drag below must reach.
    SCROLLINFO si {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 2, 0, 0};
    SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    EXPECT_EQ(0, SendMessageW(bar, SBM_GETPOS, 0, 0));
    RECT rc;
    GetClientRect(bar, &rc);
    Tap(bar, 6, rc.bottom - 2);                  // the down arrow
    ASSERT_EQ(2u, m_seen.scrolls.size());
    // The position is 0 here because it is meaningful for the thumb codes alone.
    EXPECT_EQ((std::pair<int, int> {SB_LINEDOWN, 0}), m_seen.scrolls[0]);
    EXPECT_EQ((std::pair<int, int> {SB_ENDSCROLL, 0}), m_seen.scrolls[1]);
    EXPECT_EQ(0, SendMessageW(bar, SBM_GETPOS, 0, 0));   // the parent moves it, not the bar
    m_seen.scrolls.clear();
    // At position 0 the thumb lies directly below the up arrow, and y = 16 is on it. Dragging past
    // the end of the track stops at the greatest position: one track message, the final position
    // 8, then the end of scrolling.
    Drag(bar, POINT {6, 16}, POINT {6, rc.bottom});      // the thumb, to the end of the track
    ASSERT_EQ(3u, m_seen.scrolls.size());
    EXPECT_EQ(SB_THUMBTRACK, m_seen.scrolls[0].first);
    EXPECT_EQ((std::pair<int, int> {SB_THUMBPOSITION, 8}), m_seen.scrolls[1]);
    EXPECT_EQ(SB_ENDSCROLL, m_seen.scrolls[2].first);
    EXPECT_EQ(0, SendMessageW(bar, SBM_GETSCROLLINFO, 0, 0));   // no record: FALSE
    int low = 0, high = 0;
    // The two ends of the range are written through pointers, one in each parameter.
    EXPECT_TRUE(SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high)));
    EXPECT_EQ(9, high);
}

// ---- edit

TEST_F(ControlsTest, EditKeepsItsSelectionAndReplacesIt)
{
    HWND name = Item(kName);
    SetWindowTextW(name, u"홍길동 선생");
    // Both start at 9 so that the zeros written by the control can be told from untouched
    // variables.
    DWORD from = 9, to = 9;
    // The answer packs the start into the low word and the end into the high word, and the same
    // two values are written through the pointers.
    EXPECT_EQ(MAKELRESULT(0, 0), SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to)));
    EXPECT_EQ(0u, from);
    // The text has six characters, so 4 to -1 selects 선생, positions 4 to 6. Replacing it with one
    // character leaves five and puts the caret at 5.
    SendMessageW(name, EM_SETSEL, 4, -1);        // to the end
    EXPECT_EQ(MAKELRESULT(4, 6), SendMessageW(name, EM_GETSEL, 0, 0));   // null pointers are fine
    SendMessageW(name, EM_REPLACESEL, FALSE, Text(u"님"));
    WCHAR text[16] = {};
    GetWindowTextW(name, text, 16);
    EXPECT_EQ(std::u16string(u"홍길동 님"), std::u16string(text));
    EXPECT_EQ(MAKELRESULT(5, 5), SendMessageW(name, EM_GETSEL, 0, 0));   // the caret after it
    // Typing replaces the selected 홍길동 and leaves "김 님". The caret asked for at 99 is put at 3, so
    // the backspace removes 님.
    SendMessageW(name, EM_SETSEL, 0, 3);
    SendMessageW(name, WM_CHAR, u'김', 0);
    SendMessageW(name, EM_SETSEL, 99, 99);       // beyond the end: at the end
    SendMessageW(name, WM_CHAR, u'\b', 0);
    GetWindowTextW(name, text, 16);
    EXPECT_EQ(std::u16string(u"김 "), std::u16string(text));
    SendMessageW(name, EM_REPLACESEL, FALSE, 0);  // null text: the selection goes
    EXPECT_TRUE(SendMessageW(name, EM_GETMODIFY, 0, 0));

    // The text "김 " already takes two of the four places, so two characters of "abc" fit and the
    // third is cut off.
    SendMessageW(name, EM_LIMITTEXT, 4, 0);
    m_seen.events.clear();
    SendMessageW(name, EM_SETSEL, 2, 2);
    SendMessageW(name, EM_REPLACESEL, FALSE, Text(u"abc"));   // room for two
    GetWindowTextW(name, text, 16);
    EXPECT_EQ(std::u16string(u"김 ab"), std::u16string(text));
    // The parent first hears that text was cut and then of the change that was still made.
    // EN_UPDATE comes before EN_CHANGE.
    EXPECT_EQ((std::vector<Event> {{kName, EN_MAXTEXT}, {kName, EN_UPDATE}, {kName, EN_CHANGE}}), EventsOf(kName));
    SendMessageW(name, WM_CHAR, u'x', 0);        // full
    EXPECT_EQ(4, GetWindowTextLengthW(name));
    EXPECT_EQ(4, SendMessageW(name, EM_GETLIMITTEXT, 0, 0));
}

TEST_F(ControlsTest, MultiLineEditBreaksLinesScrollsAndPlacesTheCaretByStylus)
{
    HWND memo = Item(kMemo);
    // Every typed \r is stored as \r\n, so the three of them make four lines, and 첫째 줄 takes 4 + 2
    // = 6 characters up to the start of the next.
    for (char16_t c : std::u16string(u"첫째 줄\r둘째 줄\r셋째 줄\r넷째"))
        SendMessageW(memo, WM_CHAR, c, 0);
    EXPECT_EQ(4, SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(6, SendMessageW(memo, EM_LINEINDEX, 1, 0));   // after "첫째 줄\r\n"
    // The 6 is a character position, not a line number: it lies in the second line, whose length
    // is counted without its line break.
    EXPECT_EQ(4, SendMessageW(memo, EM_LINELENGTH, 6, 0));
    EXPECT_EQ(-1, SendMessageW(memo, EM_LINEINDEX, 9, 0));
    EXPECT_EQ(3, SendMessageW(memo, EM_LINEFROMCHAR, Index(-1), 0));   // the caret's line
    // EM_GETLINE reads the buffer's capacity from its first word, so that has to be written before
    // the call. With 2 there, two characters are copied and no closing null is added.
    WCHAR line[8] = {};
    *reinterpret_cast<WORD*>(line) = 2;
    EXPECT_EQ(2, SendMessageW(memo, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)));
    EXPECT_EQ(0, SendMessageW(memo, EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)));
    EXPECT_EQ(0, SendMessageW(memo, EM_GETLINE, 0, 0));
    // 26 pixels show one line: the caret's last line is in view and the bar is set.
    int top = static_cast<int>(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(top, 0);
    EXPECT_EQ(top, GetScrollPos(memo, SB_VERT));
    // Scrolls back so that the first line is the one under the stylus in the taps below.
    SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(0, SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0));

    // A tap at the start of the first line puts the caret there; a drag selects.
    Tap(memo, 2, 4);
    EXPECT_EQ(MAKELRESULT(0, 0), SendMessageW(memo, EM_GETSEL, 0, 0));
    // The answer packs x into the low word and y into the high word. Dragging from the start of
    // the line to that x must select exactly the characters before index 2.
    LRESULT end = SendMessageW(memo, EM_POSFROMCHAR, 2, 0);
    Drag(memo, POINT {2, 4}, POINT {LOWORD(end), 4});
    EXPECT_EQ(MAKELRESULT(0, 2), SendMessageW(memo, EM_GETSEL, 0, 0));
    EXPECT_EQ(GetFocus(), memo);
    EXPECT_EQ(-1, SendMessageW(memo, EM_POSFROMCHAR, 999, 0));

    // Without ES_WANTRETURN Enter in a dialog is no text.
    SetWindowLongPtrW(memo, GWL_STYLE, GetWindowLongPtrW(memo, GWL_STYLE) & ~static_cast<LONG_PTR>(ES_WANTRETURN));
    int length = GetWindowTextLengthW(memo);
    SendMessageW(memo, WM_CHAR, u'\r', 0);
    // An Enter taken as text would have added two characters, \r and \n.
    EXPECT_EQ(length, GetWindowTextLengthW(memo));
}

// ---- statics, owner-drawn buttons, colours and fonts

TEST_F(ControlsTest, StaticIconAndImageMessagesAnswerTheirType)
{
    HWND icon = Item(kIcon);
    auto loaded = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    ASSERT_NE(nullptr, loaded);                  // the template named the module's icon
    HICON other = LoadIconW(nullptr, u"CTL_FOLDER");
    // The answer is the icon that was shown until now. Asking for the image next must give the new
    // one, and asking for a bitmap gives 0 because the static holds an icon.
    EXPECT_EQ(reinterpret_cast<LRESULT>(loaded), SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(other), 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(other), SendMessageW(icon, STM_GETIMAGE, IMAGE_ICON, 0));
    EXPECT_EQ(0, SendMessageW(icon, STM_GETIMAGE, IMAGE_BITMAP, 0));
    HBITMAP strip = LoadBitmapW(nullptr, u"CTL_STRIP");
    EXPECT_EQ(0, SendMessageW(icon, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(strip)));   // an icon static
    EXPECT_EQ(0, SendMessageW(Item(kLabel), STM_SETICON, reinterpret_cast<WPARAM>(other), 0));       // a text static
    RECT rc;
    GetClientRect(icon, &rc);
    EXPECT_EQ(16, rc.right);
    // Recording has to start before the window is painted. Invalidating and updating then force
    // the paint at once, so the recording is complete when it is read.
    auto drawn = RecordWindow(icon);
    InvalidateRect(icon, nullptr, TRUE);
    UpdateWindow(icon);
    ASSERT_EQ(1u, drawn->Blits().size());
    EXPECT_EQ("CTL_FOLDER", drawn->Blits()[0].source);

    // A bitmap static made at run time takes the bitmap's size.
    HWND picture = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 4, 4, 8, 8, m_dlg, nullptr,
                                   nullptr, nullptr);
    // The answer 0 means that no bitmap was set before. The window was made 8 wide and grows to
    // the bitmap's 48.
    EXPECT_EQ(0, SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(strip)));
    GetClientRect(picture, &rc);
    EXPECT_EQ(48, rc.right);
    EXPECT_EQ(reinterpret_cast<LRESULT>(strip), SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // The static goes before the bitmap it shows, so no window is left holding a deleted bitmap.
    DestroyWindow(picture);
    DeleteObject(strip);
}

TEST_F(ControlsTest, OwnerDrawnButtonIsDrawnByItsParentWithItsState)
{
    HWND owner = Item(kOwner);
    // Draws asked for while the dialog was being shown would spoil the count of one below.
    m_seen.draws.clear();
    auto drawn = RecordWindow(owner);
    InvalidateRect(owner, nullptr, TRUE);
    UpdateWindow(owner);
    ASSERT_EQ(1u, m_seen.draws.size());
    // Refers into the vector, which grows with the next draw, so it is read only before the
    // button's state is changed.
    const DRAWITEMSTRUCT& dis = m_seen.draws[0];
    EXPECT_EQ(static_cast<UINT>(ODT_BUTTON), dis.CtlType);
    EXPECT_EQ(static_cast<UINT>(kOwner), dis.CtlID);
    EXPECT_EQ(owner, dis.hwndItem);
    EXPECT_EQ(static_cast<UINT>(ODA_DRAWENTIRE), dis.itemAction);
    EXPECT_EQ(0u, dis.itemState & ODS_SELECTED);
    EXPECT_EQ(60, dis.rcItem.right);
    bool swatch = false;
    // It is enough that one of the fills has this colour, as the parent may fill other parts of
    // the button too.
    for (const DrawnFill& f : drawn->Fills())
        swatch = swatch || f.color == RGB(0, 128, 255);
    EXPECT_TRUE(swatch);                          // the parent's drawing is the button's
    // There is no InvalidateRect here: the state change must itself mark the button for drawing,
    // or the update below would have nothing to draw.
    SendMessageW(owner, BM_SETSTATE, TRUE, 0);
    UpdateWindow(owner);
    EXPECT_TRUE(m_seen.draws.back().itemState & ODS_SELECTED);
    m_seen.events.clear();
    Tap(owner, 10, 10);
    EXPECT_EQ((std::vector<Event> {{kOwner, BN_CLICKED}}), EventsOf(kOwner));
}

// Two statics are compared: one for which the parent supplies a brush and a text colour, and one
// for which it does not.
TEST_F(ControlsTest, ControlsAskTheParentForTheirColours)
{
    m_seen.labelBrush = CreateSolidBrush(RGB(255, 255, 200));
    auto label = RecordWindow(Item(kLabel));
    auto plain = RecordWindow(Item(kPlain));
    for (int id : {kLabel, kPlain}) {
        InvalidateRect(Item(id), nullptr, TRUE);
        UpdateWindow(Item(id));
    }
    ASSERT_FALSE(label->Fills().empty());
    // The first fill is the background, so it must come from the brush the parent answered with.
    EXPECT_EQ(RGB(255, 255, 200), label->Fills()[0].color);
    ASSERT_NE(nullptr, label->FindText(u"이름"));
    EXPECT_EQ(RGB(0, 0, 160), label->FindText(u"이름")->color);
    ASSERT_FALSE(plain->Fills().empty());
    EXPECT_EQ(GetSysColor(COLOR_STATIC), plain->Fills()[0].color);   // no answer: the system's
}

TEST_F(ControlsTest, TemplateFontReachesEveryControlAndSetFontIsAnswered)
{
    auto font = reinterpret_cast<HFONT>(SendMessageW(m_dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, font);
    LOGFONTW lf {};
    ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
    // Points become pixels as 9 * 96 / 72 = 12. The minus sign says that the height is that of the
    // characters, not of the whole line.
    EXPECT_EQ(-12, lf.lfHeight);                 // 9 points at 96 pixels to the inch
    EXPECT_EQ(std::u16string(u"Tahoma"), std::u16string(lf.lfFaceName));
    // Walks the dialog's direct children, so a control added to the template is checked without
    // naming it here. The first three letters of its class are printed on failure.
    for (HWND w = GetWindow(m_dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        WCHAR cls[32] = {};
        GetClassNameW(w, cls, 32);
        EXPECT_EQ(reinterpret_cast<LRESULT>(font), SendMessageW(w, WM_GETFONT, 0, 0)) << std::string(cls, cls + 3);
    }
    LOGFONTW big = lf;
    big.lfHeight = -16;
    HFONT large = CreateFontIndirectW(&big);
    // TRUE asks for a redraw, which is why the update below paints the label without a separate
    // InvalidateRect.
    SendMessageW(Item(kLabel), WM_SETFONT, reinterpret_cast<WPARAM>(large), TRUE);
    EXPECT_EQ(reinterpret_cast<LRESULT>(large), SendMessageW(Item(kLabel), WM_GETFONT, 0, 0));
    auto drawn = RecordWindow(Item(kLabel));
    UpdateWindow(Item(kLabel));
    ASSERT_NE(nullptr, drawn->FindText(u"이름"));
    EXPECT_EQ(-16, drawn->FindText(u"이름")->height);
    StopRecordingWindow(Item(kLabel));
    // The label gives up the font before it is deleted, so it is not left with a dead handle.
    SendMessageW(Item(kLabel), WM_SETFONT, 0, FALSE);
    DeleteObject(large);
    // The size field is one too large, and such a record is refused just like a null pointer.
    INITCOMMONCONTROLSEX wrong {sizeof wrong + 1, ICC_WIN95_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

} // namespace
} // namespace ctltest

namespace ctltest {
namespace {

// Compares an edit made without WS_BORDER with the template's bordered one, first in the composed
// screen and then in the dialog's own surface.
TEST_F(ControlsTest, AnEditWithoutWsBorderHasNoFrame)
{
    HWND frameless = CreateWindowExW(0, u"EDIT", u"메모", WS_CHILD | WS_VISIBLE, 130, 50, 80, 18, m_dlg, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(nullptr, frameless);
    InvalidateRect(m_dlg, nullptr, TRUE);
    UpdateWindow(m_dlg);
    Surface screen = ComposeScreen();
    POINT bare {0, 0}, framed {0, 0};
    // The start of the client area is the first pixel inside a frame. Without a frame that is the
    // window's own corner; with one, the line lies a pixel further up and left.
    ClientToScreen(frameless, &bare);
    ClientToScreen(Item(kName), &framed);
    EXPECT_EQ(0xFFFFFFu, screen.Get(bare.x, bare.y));         // the edit's own white, no line
    EXPECT_EQ(0u, screen.Get(framed.x - 1, framed.y - 1));    // WS_BORDER: the window's black line
    RECT client;
    GetClientRect(frameless, &client);
    // No frame takes anything off the 80 pixels the window was made with.
    EXPECT_EQ(80, client.right);
    // The line is in the dialog's own surface too (what other processes and the browser see).
    POINT corner = framed;
    // The device context counts from the dialog's client area, not from the screen.
    ScreenToClient(m_dlg, &corner);
    HDC dc = GetDC(m_dlg);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, corner.x - 1, corner.y - 1));
    // A second point 40 pixels along the top edge shows a line there and not just a dark corner.
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, corner.x + 40, corner.y - 1));
    ReleaseDC(m_dlg, dc);
    DestroyWindow(frameless);
}

} // namespace
} // namespace ctltest

namespace ctltest {

// A group box passes the stylus through to what it frames and to the window beneath, and paints
// only its frame, whether it comes before the framed control in the z-order or after it.
TEST_F(ControlsTest, GroupBoxLetsTheStylusThroughAndLeavesItsInsideToTheFramedControl)
{
    // The order in which the two buttons are created is all that differs between the passes, and
    // it decides which of them lies on top.
    for (bool frameOnTop : {true, false}) {
        SCOPED_TRACE(frameOnTop ? "frame first" : "frame last");
        // A separate topmost window, so that nothing from the dialog lies over the points tested.
        HWND host = CreateWindowExW(WS_EX_TOPMOST, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 60, 240, 120,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
        auto make = [&](DWORD style, LPCWSTR text, int x, int y, int w, int h) {
            return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host, nullptr,
                                   nullptr, nullptr);
        };
        HWND frame = nullptr, check = nullptr;
        if (frameOnTop)
            frame = make(BS_GROUPBOX, u"묶음", 4, 4, 220, 80);
        check = make(BS_AUTOCHECKBOX, u"안쪽", 12, 30, 100, 16);
        if (!frameOnTop)
            frame = make(BS_GROUPBOX, u"묶음", 4, 4, 220, 80);
        ASSERT_NE(nullptr, frame);
        ASSERT_NE(nullptr, check);
        InvalidateRect(host, nullptr, TRUE);
        UpdateWindow(host);

        // In the host's coordinates these are 16,38 and 154,44. Both lie inside the frame, but the
        // second is right of the check box, which ends at 112, so only the host is left to receive
        // it.
        POINT onCheck {4, 8}, insideFrame {150, 40};
        ClientToScreen(check, &onCheck);
        ClientToScreen(frame, &insideFrame);
        EXPECT_EQ(check, WindowFromPoint(onCheck));
        EXPECT_EQ(host, WindowFromPoint(insideFrame));
        // The tap goes through the same hit testing as a real one, so it fails to check the box if
        // the frame takes it.
        Tap(check, 4, 8);
        EXPECT_EQ(BST_CHECKED, SendMessageW(check, BM_GETCHECK, 0, 0));

        // The check box's box (black outline at its left edge) shows through the frame.
        Surface screen = ComposeScreen();
        RECT box {};
        GetWindowRect(check, &box);
        EXPECT_EQ(0u, screen.Get(box.left, (box.top + box.bottom) / 2));
        // Half way down the left edge, well away from the caption in the top line.
        POINT frameLeft {0, 40};
        ClientToScreen(frame, &frameLeft);
        EXPECT_EQ(0u, screen.Get(frameLeft.x, frameLeft.y));      // the frame's own line
        // Takes both buttons along, so the next pass starts without this topmost window over its
        // own.
        DestroyWindow(host);
    }
}

} // namespace ctltest
