// The dialog driver inside the dialog's process: controls found on the visible page when pages
// share an id, the tree with its pages, what each action tells the dialog, and bad requests.
#include "device/ui/dialog_driver.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "device/testing/device_folder_test.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

namespace {

// Drives live dialogs with JSON requests through DriveDialog and checks the outcome code and
// reply, the state of the real controls, and the JSON tree from DescribeDialog. The fixture builds
// a main dialog with two child pages cut from one item table, so the same ids exist on a hidden
// and a visible page. The dialog procedures report notifications through file-level pointers,
// which a test sets before creating its windows and clears once they are destroyed. The tree view
// test uses a dialog of its own, whose folders are filled as they open.
constexpr int kBox = 1010, kName = 1011, kPageA = 900, kPageB = 901;

const DialogItemTemplate kPageItems[] = {
    {u"BUTTON", u"표시", kBox, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 4, 100, 20},
    {u"EDIT", u"", kName, ES_LEFT | WS_BORDER, 0, 4, 28, 120, 20},
};
// The order counts: the tests read these as children 0 and 1 of the described tree. Button 1020
// starts disabled so that pressing it must be refused.
const DialogItemTemplate kMainItems[] = {
    {u"BUTTON", u"확인", IDOK, BS_PUSHBUTTON, 0, 4, 200, 60, 20},
    {u"BUTTON", u"사용 안 함", 1020, BS_PUSHBUTTON | WS_DISABLED, 0, 70, 200, 80, 20},
};
constexpr int kTree = 1030;
const DialogItemTemplate kTreeItems[] = {
    {WC_TREEVIEWW, u"", kTree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 2, 2, 236, 200},
};
// Pages 900 and 901 differ only in WS_VISIBLE, so visibility alone can decide which page's control
// a request means.
const DialogTemplate kTemplates[] = {
    {810, u"폴더", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kTreeItems)},
    {800, u"주 대화상자", WS_POPUP, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kMainItems)},
    {kPageA, u"", WS_CHILD, 0, 0, 0, 240, 180, NOONLIT_DIALOG_ITEMS(kPageItems)},
    {kPageB, u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 240, 180, NOONLIT_DIALOG_ITEMS(kPageItems)},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)

std::vector<std::pair<int, int>>* s_pageCommands = nullptr;   // (id, code) page B got

INT_PTR CALLBACK PageProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM)
{
    // Commands from a hidden page are dropped, so an entry in the list proves that the visible
    // page was acted on. IsWindowVisible also needs visible parents, so nothing is recorded before
    // the main dialog is shown.
    if (msg == WM_COMMAND && IsWindowVisible(hdlg) && s_pageCommands)
        s_pageCommands->push_back({LOWORD(wParam), HIWORD(wParam)});
    return FALSE;
}

INT_PTR CALLBACK MainProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

class DialogDriverTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        s_pageCommands = &m_commands;
        m_dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCE(800), nullptr, MainProc, 0);
        ASSERT_NE(nullptr, m_dialog);
        // The hidden page is created first, so a search that simply took the first match in
        // creation order would find the wrong control.
        m_hidden = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kPageA), m_dialog, PageProc, 0);
        m_shown = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kPageB), m_dialog, PageProc, 0);
        ASSERT_TRUE(m_hidden && m_shown);
        // Template 800 lacks WS_VISIBLE; without this call page B would not count as visible
        // either.
        ShowWindow(m_dialog, SW_SHOW);
    }
    void TearDown() override
    {
        // Destroying the main dialog takes its child pages with it, while the command list they
        // report to is still set.
        DestroyWindow(m_dialog);
        s_pageCommands = nullptr;
        DeviceFolderTest::TearDown();
    }
    DriverOutcome Drive(const nlohmann::json& request) { return DriveDialog(m_dialog, request.dump()); }

    HWND m_dialog = nullptr, m_hidden = nullptr, m_shown = nullptr;
    std::vector<std::pair<int, int>> m_commands;
};

TEST_F(DialogDriverTest, ActsOnTheVisiblePageWhenPagesShareAnId)
{
    DriverOutcome on = Drive({{"op", "check"}, {"id", kBox}, {"on", true}});
    EXPECT_EQ(DriverCode::Done, on.code) << on.reply;
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(m_shown, kBox));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(m_hidden, kBox));
    EXPECT_EQ(DriverCode::Done, Drive({{"op", "type"}, {"id", kName}, {"text", "김철수"}}).code);
    WCHAR name[16] = {};
    GetDlgItemTextW(m_shown, kName, name, 16);
    EXPECT_EQ(std::u16string(u"김철수"), name);
    EXPECT_EQ(GetDlgItem(m_shown, kName), GetFocus());
    // Only presence is checked, because typing and focus changes may add other notifications
    // around these two.
    EXPECT_NE(m_commands.end(), std::find(m_commands.begin(), m_commands.end(), std::make_pair(kBox, BN_CLICKED)));
    EXPECT_NE(m_commands.end(), std::find(m_commands.begin(), m_commands.end(), std::make_pair(kName, EN_CHANGE)));
    EXPECT_EQ(DriverCode::Done, Drive({{"op", "check"}, {"id", kBox}, {"on", true}}).code);   // already on

    nlohmann::json tree = nlohmann::json::parse(DescribeDialog(m_dialog));
    EXPECT_EQ("주 대화상자", tree["text"]);
    ASSERT_EQ(4u, tree["children"].size());                  // two buttons, two pages
    // Children 0 and 1 are the buttons and 2 is the hidden page, so 3 is page B.
    const nlohmann::json& page = tree["children"][3];
    EXPECT_EQ(true, page["visible"]);
    EXPECT_EQ(true, page["children"][0]["checked"]);
    EXPECT_EQ("김철수", page["children"][1]["text"]);
    EXPECT_EQ(false, tree["children"][1]["enabled"]);
}

TEST_F(DialogDriverTest, RefusesBadRequestsWithTheirReason)
{
    // The field said is a part of the expected reply, not the whole of it.
    struct Case { std::string request; DriverCode code; const char* said; };
    // BadInput marks a request that is malformed or does not fit the dialog; Failed marks a proper
    // request that the control's state prevents, here the disabled button. A field of the wrong
    // type, such as the id "x", is reported like a missing one.
    const Case cases[] = {
        {"not json", DriverCode::BadInput, "not a JSON object"},
        {R"({"op":"dance"})", DriverCode::BadInput, "unknown operation \"dance\""},
        {R"({"op":"press"})", DriverCode::BadInput, "lacks a field"},
        {R"({"op":"press","id":"x"})", DriverCode::BadInput, "lacks a field"},
        {R"({"op":"press","id":77})", DriverCode::BadInput, "no control 77 in the dialog"},
        {R"({"op":"press","id":1020})", DriverCode::Failed, "control 1020 is disabled"},
        {R"({"op":"select","id":1010,"index":0})", DriverCode::BadInput, "is not a combo box"},
        {R"({"op":"tap","x":-1,"y":5})", DriverCode::BadInput, "off the 240 x 320 screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        DriverOutcome outcome = DriveDialog(m_dialog, c.request);
        EXPECT_EQ(c.code, outcome.code);
        EXPECT_NE(std::string::npos, outcome.reply.find(c.said)) << outcome.reply;
    }
    // With page B gone, the hidden page holds the only control with this id, and the driver must
    // fall back to it.
    DestroyWindow(m_shown);
    EXPECT_EQ(DriverCode::Done, Drive({{"op", "check"}, {"id", kBox}, {"on", true}}).code);  // the other page
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(m_hidden, kBox));
    EXPECT_EQ(DriverCode::Failed, DriveDialog(reinterpret_cast<HWND>(0x7777770), R"({"op":"tree"})").code);
}

// A folder tree filled as folders open, as the settings program's pickers fill theirs: the
// driver opens the folders of a path once per opening, and the tree tells the selection.

struct TreeSeen {
    int expanding = 0;
    int selections = 0;
};
TreeSeen* s_tree = nullptr;

HTREEITEM InsertFolder(HWND tree, HTREEITEM parent, const char16_t* text)
{
    TVINSERTSTRUCTW insert {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_SORT;
    // Announcing children before there are any makes the tree treat the item as expandable, which
    // is what brings the expanding notification that TreeProc fills folders on.
    insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.cChildren = 1;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

INT_PTR CALLBACK TreeProc(HWND hdlg, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        InsertFolder(GetDlgItem(hdlg, kTree), TVI_ROOT, u"\\");
        return FALSE;
    }
    if (msg != WM_NOTIFY || !s_tree)
        return FALSE;
    auto* nm = reinterpret_cast<NMTREEVIEWW*>(lParam);
    // Children are inserted at each expand notification with no look at what is already there, so
    // a folder opened twice would show up as duplicates in the tree.
    if (nm->hdr.code == TVN_ITEMEXPANDINGW && nm->action == TVE_EXPAND) {
        ++s_tree->expanding;
        for (const char16_t* child : {u"My Documents", u"Windows"})
            InsertFolder(nm->hdr.hwndFrom, nm->itemNew.hItem, child);
    }
    if (nm->hdr.code == TVN_SELCHANGEDW)
        ++s_tree->selections;
    return FALSE;
}

TEST_F(DialogDriverTest, TreePathsOpenEachFolderOnceAndSelectTheLast)
{
    TreeSeen seen;
    s_tree = &seen;
    // The tree view class must be registered before the dialog is created, since template 810
    // names it for its item.
    INITCOMMONCONTROLSEX icc {sizeof icc, ICC_TREEVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HWND hdlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(810), nullptr, TreeProc, 0);
    ASSERT_NE(nullptr, hdlg);
    // The JSON escape leaves a single backslash, the root's text, so the path has three parts:
    // "\", "Windows" and "My Documents".
    DriverOutcome outcome = DriveDialog(hdlg, R"({"op":"select","id":1030,"text":"\\/Windows/My Documents"})");
    EXPECT_EQ(DriverCode::Done, outcome.code) << outcome.reply;
    // The last part is selected but not opened, which is why three parts give two expansions.
    EXPECT_EQ(2, seen.expanding);                 // "\" and "Windows", each once
    EXPECT_EQ(1, seen.selections);
    nlohmann::json tree = nlohmann::json::parse(DescribeDialog(hdlg));
    EXPECT_EQ("\\/Windows/My Documents", tree["children"][0]["selection"]);
    EXPECT_EQ(2u, tree["children"][0]["items"][0]["items"].size());   // no child inserted twice

    HWND control = GetDlgItem(hdlg, kTree);
    auto root = reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // TVE_COLLAPSERESET also removes the children, so the next path can only be found if the
    // driver opens the root again and TreeProc refills it.
    SendMessageW(control, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(root));
    outcome = DriveDialog(hdlg, R"({"op":"select","id":1030,"text":"\\/My Documents"})");
    EXPECT_EQ(DriverCode::Done, outcome.code) << outcome.reply;
    outcome = DriveDialog(hdlg, R"({"op":"select","id":1030,"text":"\\/Nowhere"})");
    EXPECT_EQ(DriverCode::BadInput, outcome.code);
    EXPECT_NE(std::string::npos, outcome.reply.find("no item \\/Nowhere")) << outcome.reply;
    DestroyWindow(hdlg);
    // The counters are a local of this test, so the pointer must not outlive it.
    s_tree = nullptr;
}

} // namespace
