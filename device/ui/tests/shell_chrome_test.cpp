// The shell's chrome around a full-screen dialog: the navigation bar with "ok", an empty menu
// bar carrying a command bar, and the input panel raised by an edit taking the focus; taps on
// each, and a snapshot of the screen.
#include "device/ui/shell_chrome.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "device/base/device_settings.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/dialog.h"
#include "device/win/input.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"

namespace {

// Puts one full-screen dialog on a 240 by 320 screen with the shell's bars around it, then checks
// where the windows sit, what taps send and when the input panel shows. The fixture creates the
// dialog, whose WM_INITDIALOG builds the navigation bar, the empty menu bar and the command bar in
// that order. Taps use screen coordinates and are pumped at once, and the dialog procedure stores
// OK and Cancel in the fixture's list through s_commands. That pointer must therefore be set while
// the dialog lives.
constexpr int kName = 1001, kOther = 1002, kCommandBar = 1841;

const DialogItemTemplate kItems[] = {
    {u"STATIC", u"이름:", -1, SS_LEFT, 0, 4, 8, 40, 16},
    {u"EDIT", u"", kName, ES_LEFT | WS_BORDER | WS_TABSTOP, 0, 48, 6, 180, 20},
    {u"BUTTON", u"다른 단추", kOther, BS_PUSHBUTTON | WS_TABSTOP, 0, 4, 40, 100, 24},
};
// The 200 by 150 size does not last: the full-screen flag given to SHInitDialog makes the dialog
// 240 by 268.
const DialogTemplate kTemplates[] = {
    {600, u"바로가기 설정", WS_POPUP, 0, 0, 0, 200, 150, NOONLIT_DIALOG_ITEMS(kItems)},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)

std::vector<std::pair<int, LPARAM>>* s_commands = nullptr;   // (id, lParam) the dialog got
HWND s_commandBar = nullptr;

BOOL OnInitDialog(HWND hdlg)
{
    // The mask has to say that the flags are valid; PanelCallsAndBadRecords shows that a record
    // with mask 0 is refused.
    SHINITDLGINFO shidi {SHIDIM_FLAGS, hdlg, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN};
    if (!SHInitDialog(&shidi))
        return FALSE;
    // SHCMBF_EMPTYBAR asks for a bar without buttons, so the menu bar id can be 0 and no template
    // is looked up.
    SHMENUBARINFO mbi {sizeof mbi, hdlg, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr, 0};
    if (!SHCreateMenuBar(&mbi))
        return FALSE;
    // The menu bar is the parent, so the command bar is destroyed with it, both when the dialog
    // goes and when another menu bar replaces this one.
    s_commandBar = CommandBar_Create(nullptr, mbi.hwndMB, kCommandBar);
    // The result is the index of the first image added, which is 0 on a new bar and is what the
    // button below refers to; -1 means failure.
    if (CommandBar_AddBitmap(s_commandBar, nullptr, 108, 1, 16, 16) != 0)
        return FALSE;
    // The two separators move the button to the right: in the tap test x = 3 still hits a
    // separator and x = 24 hits the button.
    const TBBUTTON buttons[] = {
        {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, -1},
        {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, -1},
        {0, IDOK, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1},
    };
    return CommandBar_AddButtons(s_commandBar, 3, buttons);
}

INT_PTR CALLBACK ChromeProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hdlg);
        // TRUE would give the focus to the first tab stop, the name box, and an edit with the
        // focus raises the input panel.
        return FALSE;                      // the focus stays where it is
    case WM_COMMAND:
        // Only these two ids are recorded, and the dialog is not closed, so one test can send
        // several. The lParam is kept to tell which window sent the command.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            s_commands->push_back({LOWORD(wParam), lParam});
        return TRUE;
    }
    return FALSE;
}

RECT ScreenRect(HWND hwnd)
{
    RECT rc {};
    GetWindowRect(hwnd, &rc);
    return rc;
}

// Compares side by side so that a failure names the edge that is off.
void ExpectRect(const RECT& expected, const RECT& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

class ShellChrome : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        s_commands = &m_commands;
        // A modeless dialog: the call returns at once, and messages are handled only when the test
        // pumps them.
        m_dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCE(600), nullptr, ChromeProc, 0);
        ASSERT_NE(nullptr, m_dialog);
        ShowWindow(m_dialog, SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // Some tests destroy the dialog themselves, so the handle may be dead by now.
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        // Cleared only after the dialog is gone, as its procedure writes through this pointer.
        s_commands = nullptr;
        DeviceFolderTest::TearDown();
    }
    // Handles what is waiting and returns when the queue is empty, so it does not block as a
    // GetMessage loop would.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    // Pumps after both events, so the effects of the tap can be checked as soon as this returns.
    static void Tap(int x, int y)
    {
        InjectStylus(StylusAction::Down, POINT {x, y});
        InjectStylus(StylusAction::Up, POINT {x, y});
        Pump();
    }

    HWND m_dialog = nullptr;
    std::vector<std::pair<int, LPARAM>> m_commands;
};

TEST_F(ShellChrome, FullScreenDialogSitsBetweenTheNavigationBarAndTheMenuBar)
{
    // The two bars take 26 rows each: 320 - 26 - 26 leaves 268 for the dialog, from 26 to 294.
    ExpectRect(RECT {0, 26, 240, 294}, ScreenRect(m_dialog));
    RECT client {};
    GetClientRect(m_dialog, &client);
    EXPECT_EQ(268, client.bottom);
    HWND nav = NavigationBarOf(m_dialog);
    ASSERT_NE(nullptr, nav);
    ExpectRect(RECT {0, 0, 240, 26}, ScreenRect(nav));
    HWND menu = MenuBarOf(m_dialog);
    ASSERT_NE(nullptr, menu);
    ExpectRect(RECT {0, 294, 240, 320}, ScreenRect(menu));
    EXPECT_TRUE(IsWindowVisible(nav) && IsWindowVisible(menu));
    EXPECT_EQ(3, SendMessageW(s_commandBar, TB_BUTTONCOUNT, 0, 0));
    EXPECT_EQ(menu, GetParent(s_commandBar));
    EXPECT_EQ(26, CommandBar_Height(s_commandBar));
    // The question is asked about a child control, and the answer still covers the dialog around
    // it.
    EXPECT_TRUE(IsShellDialog(GetDlgItem(m_dialog, kName)));
    Pump();
    // Recording starts after a pump, so paints left from the set-up are not in it, and before the
    // caption changes.
    auto painted = RecordWindow(nav);
    SetWindowTextW(m_dialog, u"새 제목");
    Pump();
    EXPECT_NE(nullptr, painted->FindText(u"새 제목"));   // the bar repaints with the new caption
    StopRecordingWindow(nav);

    DestroyWindow(m_dialog);                       // the bars go with the dialog
    EXPECT_FALSE(IsWindow(nav));
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_FALSE(IsWindow(s_commandBar));
}

TEST_F(ShellChrome, ARestartedDeviceInTheSameProcessStillMakesFullScreenDialogs)
{
    DestroyWindow(m_dialog);
    // Two rounds, so that a device started by this loop is stopped and started again as well as
    // the one from SetUp.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        StopDevice();                                    // the device's window classes go with it
        ASSERT_TRUE(StartDevice(m_folder));
        m_dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCE(600), nullptr, ChromeProc, 0);
        ASSERT_NE(nullptr, m_dialog);
        ExpectRect(RECT {0, 26, 240, 294}, ScreenRect(m_dialog));
        HWND nav = NavigationBarOf(m_dialog);
        ASSERT_NE(nullptr, nav);
        ExpectRect(RECT {0, 0, 240, 26}, ScreenRect(nav));
        // Destroyed before the next stop. After the last round the handle is dead, and TearDown
        // skips it.
        DestroyWindow(m_dialog);
    }
}

TEST_F(ShellChrome, DoneButtonAndCommandBarButtonSendOk)
{
    // The navigation bar covers y 0 to 26 and the menu bar 294 to 320, so y = 307 below is the
    // middle of the lower bar.
    Tap(60, 10);                                   // the caption: nothing
    EXPECT_TRUE(m_commands.empty());
    Tap(224, 12);                                  // "ok"
    ASSERT_EQ(1u, m_commands.size());
    EXPECT_EQ(IDOK, m_commands[0].first);
    Tap(3, 307);                                   // a separator: nothing
    EXPECT_EQ(1u, m_commands.size());
    Tap(24, 307);                                  // the button after the two separators
    ASSERT_EQ(2u, m_commands.size());
    EXPECT_EQ(IDOK, m_commands[1].first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(s_commandBar), m_commands[1].second);
    // The button is named by its command id, not by its position, which is 2.
    SendMessageW(s_commandBar, TB_ENABLEBUTTON, IDOK, FALSE);
    Tap(24, 307);                                  // disabled now
    EXPECT_EQ(2u, m_commands.size());
}

TEST_F(ShellChrome, EditFocusRaisesTheInputPanelWhoseKeysType)
{
    SIPINFO sip {};
    // The size must be filled in before the call; a record that claims 4 bytes is refused.
    sip.cbSize = sizeof sip;
    ASSERT_TRUE(SipGetInfo(&sip));
    EXPECT_FALSE(sip.fdwFlags & SIPF_ON);
    EXPECT_EQ(294, sip.rcVisibleDesktop.bottom);
    EXPECT_EQ(nullptr, InputPanelWindow());

    // The dialog starts at 26, so this is 12 down inside it, within the box that starts at 6 and
    // is 20 high.
    Tap(100, 26 + 12);                             // into the name box
    HWND panel = InputPanelWindow();
    ASSERT_NE(nullptr, panel);
    ExpectRect(RECT {0, 214, 240, 294}, ScreenRect(panel));
    ASSERT_TRUE(SipGetInfo(&sip));
    EXPECT_TRUE(sip.fdwFlags & SIPF_ON);
    // The panel is 80 high and stands on the menu bar, so the visible area ends at 294 - 80 = 214.
    EXPECT_EQ(214, sip.rcVisibleDesktop.bottom);
    ExpectRect(RECT {0, 214, 240, 294}, sip.rcSipRect);
    ExpectRect(RECT {0, 26, 240, 294}, ScreenRect(m_dialog));   // full screen: not resized

    // Key taps are offsets from the panel's top at 214: 24 down is y = 238, and the space bar's
    // row is at 286.
    Tap(10, 214 + 24);                             // "q", second row
    Tap(30, 214 + 24);                             // "w"
    Tap(110, 214 + 72);                            // the space bar
    WCHAR text[16] = {};
    GetDlgItemTextW(m_dialog, kName, text, 16);
    EXPECT_EQ(std::u16string(u"qw "), text);

    // create_directories returns false when the folder exists already, so the second check accepts
    // that case.
    ASSERT_TRUE(std::filesystem::create_directories(SNAPSHOT_DIR) || std::filesystem::is_directory(SNAPSHOT_DIR));
    EXPECT_TRUE(SaveScreenPng(std::filesystem::path(SNAPSHOT_DIR) / "shell_chrome.png"));

    SetFocus(GetDlgItem(m_dialog, kOther));        // away from the edit: the panel goes
    EXPECT_EQ(nullptr, InputPanelWindow());
}

TEST_F(ShellChrome, PanelCallsAndBadRecords)
{
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    EXPECT_NE(nullptr, InputPanelWindow());
    ASSERT_TRUE(SHSipPreference(m_dialog, SIP_FORCEDOWN));
    EXPECT_EQ(nullptr, InputPanelWindow());
    SetFocus(GetDlgItem(m_dialog, kOther));
    // The button has the focus here, not an edit: SIP_UP raises the panel for a control of the
    // dialog that takes no text.
    ASSERT_TRUE(SHSipPreference(m_dialog, SIP_UP));   // the focus is in the dialog
    EXPECT_NE(nullptr, InputPanelWindow());
    ASSERT_TRUE(SHSipPreference(m_dialog, SIP_DOWN));
    EXPECT_EQ(nullptr, InputPanelWindow());

    EXPECT_FALSE(SHInitDialog(nullptr));
    SHINITDLGINFO noMask {0, m_dialog, SHIDIF_DONEBUTTON};
    EXPECT_FALSE(SHInitDialog(&noMask));
    SHMENUBARINFO small {};
    small.cbSize = 4;
    small.hwndParent = m_dialog;
    EXPECT_FALSE(SHCreateMenuBar(&small));
    SHMENUBARINFO missing {sizeof missing, m_dialog, 0, 4242, nullptr, 0, 0, nullptr, 0};
    EXPECT_FALSE(SHCreateMenuBar(&missing));       // no such menu bar template
    SIPINFO tooSmall {};
    tooSmall.cbSize = 4;
    EXPECT_FALSE(SipGetInfo(&tooSmall));
    EXPECT_FALSE(SipGetInfo(nullptr));
    EXPECT_EQ(-1, CommandBar_AddBitmap(m_dialog, nullptr, 108, 1, 16, 16));   // not a bar
    EXPECT_EQ(-1, CommandBar_AddBitmap(s_commandBar, nullptr, 999, 1, 16, 16));
    EXPECT_FALSE(CommandBar_AddButtons(m_dialog, 0, nullptr));
    // The bar has three buttons, numbered 0 to 2, so 7 is past the end.
    EXPECT_FALSE(SendMessageW(s_commandBar, TB_GETBUTTON, 7, 0));
}

} // namespace

namespace {

// A menu bar made from a template: text buttons, a separator, a disabled button.
TEST_F(ShellChrome, MenuBarFromATemplateSendsItsButtonsCommands)
{
    static const TBBUTTON kButtons[] = {
        {0, 1500, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(u"새로 만들기")},
        {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, -1},
        {0, IDCANCEL, 0, TBSTYLE_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(u"닫기")},
    };
    static const MenuBarTemplate kBars[] = {{77, kButtons, 3}};
    // The first argument is the key that the unregister call at the end uses to remove the
    // templates again.
    RegisterMenuBarTemplates(kBars, kBars, 1);
    SHMENUBARINFO mbi {sizeof mbi, m_dialog, 0, 77, nullptr, 0, 0, nullptr, 0};
    ASSERT_TRUE(SHCreateMenuBar(&mbi));
    EXPECT_EQ(mbi.hwndMB, MenuBarOf(m_dialog));
    EXPECT_FALSE(IsWindow(s_commandBar));          // the old bar went with its menu bar
    EXPECT_EQ(3, SendMessageW(mbi.hwndMB, TB_BUTTONCOUNT, 0, 0));
    TBBUTTON got {};
    ASSERT_TRUE(SendMessageW(mbi.hwndMB, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(1500, got.idCommand);
    EXPECT_EQ(std::u16string(u"새로 만들기"), reinterpret_cast<const char16_t*>(got.iString));

    std::vector<std::pair<int, LPARAM>> before = m_commands;
    Tap(10, 307);                                  // the first text button
    // The panel this raises covers 214 to 294, above the bar, so the taps at 307 below still reach
    // the buttons.
    Tap(236, 307);                                 // the input panel button
    EXPECT_NE(nullptr, InputPanelWindow());
    ASSERT_EQ(before.size(), m_commands.size());   // 1500 is not IDOK or IDCANCEL: not recorded
    // The button was made with state 0, that is disabled, so the walk along the bar would find
    // nothing without this.
    SendMessageW(mbi.hwndMB, TB_ENABLEBUTTON, IDCANCEL, TRUE);
    EXPECT_TRUE(SendMessageW(mbi.hwndMB, TB_ISBUTTONENABLED, IDCANCEL, 0));
    // Where the button starts depends on the width of the text before it, so the test steps along
    // and stops at the first command, which keeps the count at exactly one more.
    for (int x = 100; x < 200; x += 4) {           // along the bar to the "닫기" button
        Tap(x, 307);
        if (m_commands.size() > before.size())
            break;
    }
    ASSERT_EQ(before.size() + 1, m_commands.size());
    EXPECT_EQ(IDCANCEL, m_commands.back().first);
    UnregisterMenuBarTemplates(kBars);
}

} // namespace
