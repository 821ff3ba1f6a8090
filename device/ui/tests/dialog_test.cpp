// The dialog manager: templates, WM_INITDIALOG, modal ends by scripted presses and by tests,
// dialog items and the basic controls.
#include "device/ui/dialog.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/base/last_error.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/commctrl.h"
#include "device/win/input.h"
#include "device/win/window_api.h"

namespace {

// Runs dialogs from two local templates, modally through DialogBoxParamW and modeless through
// CreateDialogParamW. FormProc notes what it receives in the fixture's Seen, reached through
// s_seen, and the tests compare those notes with return values, control state and the "dialog"
// log. A modal call blocks its thread, so its answer has to be queued beforehand, come from a
// second thread, or be left to the patience setting. With a modeless dialog the test itself runs
// Pump before it looks at the effects of a press.
constexpr int kName = 1001, kAgree = 1002, kLeft = 1003, kRight = 1004, kCount = 1005;

// WS_GROUP on the left radio button opens a group and on the number box starts the next, so the
// two radio buttons exclude each other and nothing else. The name box is the first item with
// WS_TABSTOP, hence the one to get the initial focus.
const DialogItemTemplate kFormItems[] = {
    {u"STATIC", u"이름:", -1, SS_LEFT, 0, 4, 4, 40, 16},
    {u"EDIT", u"", kName, ES_LEFT | WS_TABSTOP, 0, 48, 4, 120, 18},
    {u"BUTTON", u"동의", kAgree, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 26, 100, 16},
    {u"BUTTON", u"좌측", kLeft, BS_AUTORADIOBUTTON | WS_GROUP, 0, 4, 46, 60, 16},
    {u"BUTTON", u"우측", kRight, BS_AUTORADIOBUTTON, 0, 70, 46, 60, 16},
    {u"EDIT", u"7", kCount, ES_NUMBER | WS_GROUP, 0, 4, 66, 40, 18, true},
    {u"BUTTON", u"확인", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 4, 90, 60, 20},
    {u"BUTTON", u"취소", IDCANCEL, BS_PUSHBUTTON, 0, 70, 90, 60, 20},
};
// Template 100 has no WS_VISIBLE and 101 has it; 101 can also be found by its name.
const DialogTemplate kTemplates[] = {
    {100, u"양식", WS_POPUP | WS_CAPTION, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kFormItems)},
    {101, u"빈 상자", WS_POPUP | WS_VISIBLE, 0, 20, 40, 200, 100, nullptr, 0, u"Empty"},
};
NOONLIT_DIALOG_TEMPLATES(kTemplates)

// What the dialog procedure below saw.
struct Seen {
    LPARAM initParam = 0;
    HWND initFocus = nullptr;
    std::vector<std::pair<int, int>> commands;     // (id, code)
    // Set by a test before the dialog opens, unlike the other fields, which FormProc fills in.
    bool endInInit = false;
};
// FormProc uses this without a null check, so a dialog must be gone before TearDown clears it.
Seen* s_seen = nullptr;

INT_PTR CALLBACK FormProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        s_seen->initParam = lParam;
        s_seen->initFocus = reinterpret_cast<HWND>(wParam);
        if (s_seen->endInInit)
            EndDialog(hdlg, 9);
        return TRUE;
    case WM_COMMAND:
        // Focus and update notifications come as side effects; leaving them out lets the tests
        // compare the whole command list exactly. EN_CHANGE is kept.
        if (HIWORD(wParam) != EN_SETFOCUS && HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_UPDATE)
            s_seen->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // OK ends with 77 rather than its id, 1, so a test can tell that the value given to
            // EndDialog is what the modal call returns.
            EndDialog(hdlg, LOWORD(wParam) == IDOK ? 77 : IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_USER + 5:
        // A dialog procedure's own return value only says whether the message was handled; the
        // answer for the sender goes into DWLP_MSGRESULT.
        SetWindowLongPtrW(hdlg, DWLP_MSGRESULT, 42);
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        s_seen = &m_seen;
        ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "5000"));  // no test waits forever
    }
    void TearDown() override
    {
        s_seen = nullptr;
        DeviceFolderTest::TearDown();
    }
    // Dispatches what is queued and returns when the queue is empty, where a GetMessage loop would
    // block.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    static bool Logged(const std::string& text) { return ReadDeviceLog("dialog").find(text) != std::string::npos; }

    Seen m_seen;
};

TEST_F(DialogTest, ModalDialogGetsItsParameterAndEndsWithTheScriptedPress)
{
    // Queued first, because the next call does not return until the dialog has ended.
    ASSERT_TRUE(QueueDialogPress(IDOK));
    EXPECT_EQ(77, DialogBoxParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0x1234));
    EXPECT_EQ(0x1234, m_seen.initParam);
    EXPECT_NE(nullptr, m_seen.initFocus);            // the name box, the first tab stop
    EXPECT_EQ((std::vector<std::pair<int, int>> {{IDOK, BN_CLICKED}}), m_seen.commands);
    EXPECT_TRUE(OpenModalDialogs().empty());
    EXPECT_EQ(nullptr, FindWindowW(u"Dialog", u"양식"));   // destroyed when it ended
    EXPECT_TRUE(Logged("open 100 "));
    EXPECT_TRUE(Logged("press 1 on 100"));
    EXPECT_TRUE(Logged("end 100 result=77"));
}

TEST_F(DialogTest, ATestPressesAButtonOnTheOpenDialogFromAnotherThread)
{
    std::atomic<bool> pressed {false};
    std::thread tester([&pressed] {
        // At most 500 tries with 2 ms waits, about one second, so the thread finishes even if no
        // dialog opens, and well within the 5000 ms patience. A failed press leaves the flag false
        // and is tried again.
        for (int i = 0; i < 500 && !pressed; ++i) {
            std::vector<HWND> open = OpenModalDialogs();
            if (!open.empty())
                pressed = PressDialogButton(open.back(), IDCANCEL);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    INT_PTR result = DialogBoxParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0);
    // The thread holds a reference to the local flag, so it must finish before the flag is checked
    // and goes out of scope.
    tester.join();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(IDCANCEL, result);
    // An abandoned dialog returns IDCANCEL too, so only the log shows that the press ended this
    // one.
    EXPECT_FALSE(Logged("abandoned"));
}

TEST_F(DialogTest, EndsAtOnceWhenInitDialogEndsIt)
{
    m_seen.endInInit = true;
    ASSERT_TRUE(QueueDialogPress(IDOK));             // stays queued: the dialog never waited
    EXPECT_EQ(9, DialogBoxParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0));
    EXPECT_TRUE(m_seen.commands.empty());
    m_seen.endInInit = false;
    // The press queued above answers this second dialog, which shows that the first one left it in
    // the queue.
    EXPECT_EQ(77, DialogBoxParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0));
}

TEST_F(DialogTest, UnansweredDialogIsAbandonedAfterThePatienceSetting)
{
    // Replaces the 5000 ms from SetUp, so the wait is short.
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "30"));
    EXPECT_EQ(IDCANCEL, DialogBoxParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0));
    EXPECT_TRUE(Logged("abandoned 100 after 30 ms without input"));
}

TEST_F(DialogTest, MissingTemplateGivesMinusOneAndNoWindow)
{
    // Cleared so that the error code read below must come from the failed call.
    SetLastError(0);
    EXPECT_EQ(-1, DialogBoxParamW(nullptr, MAKEINTRESOURCE(555), nullptr, FormProc, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, CreateDialogParamW(nullptr, u"Nothing", nullptr, FormProc, 0));
    HMODULE other = reinterpret_cast<HMODULE>(0x10000);   // no module: no templates
    // Template 100 does exist, but a lookup is bound to the module it is given.
    EXPECT_EQ(nullptr, FindDialogTemplate(other, MAKEINTRESOURCE(100)));
    EXPECT_TRUE(Logged("no template 555"));
}

TEST_F(DialogTest, ItemsAnswerByIdAndButtonsKeepTheirChecks)
{
    HWND hdlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0);
    ASSERT_NE(nullptr, hdlg);
    EXPECT_FALSE(IsWindowVisible(hdlg));             // no WS_VISIBLE in its template
    HWND first = GetWindow(hdlg, GW_CHILD);
    EXPECT_EQ(-1, GetDlgCtrlID(first));              // items in template order
    EXPECT_EQ(GetDlgItem(hdlg, kName), GetWindow(first, GW_HWNDNEXT));
    EXPECT_EQ(nullptr, GetDlgItem(hdlg, 4242));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hdlg, kCount)));

    ASSERT_TRUE(SetDlgItemTextW(hdlg, kName, u"김철수"));
    WCHAR text[8] = {};
    // The count leaves out the terminator: three characters fit in 8, while a buffer of 3 holds
    // two and the terminator, giving 2.
    EXPECT_EQ(3u, GetDlgItemTextW(hdlg, kName, text, 8));
    EXPECT_EQ(std::u16string(u"김철수"), text);
    EXPECT_EQ(2u, GetDlgItemTextW(hdlg, kName, text, 3));  // cut and terminated
    EXPECT_EQ(std::u16string(u"김철"), text);

    BOOL ok = FALSE;
    EXPECT_EQ(7u, GetDlgItemInt(hdlg, kCount, &ok, FALSE));
    EXPECT_TRUE(ok);
    // The number box takes -12 although it has ES_NUMBER, since that style limits typed characters
    // and not text set by a call. Signed on both sides, the value comes back with the same bits.
    ASSERT_TRUE(SetDlgItemInt(hdlg, kCount, static_cast<UINT>(-12), TRUE));
    EXPECT_EQ(static_cast<UINT>(-12), GetDlgItemInt(hdlg, kCount, &ok, TRUE));
    // The name is no number. The flag was TRUE from the call before, so FALSE here was really
    // written.
    GetDlgItemInt(hdlg, kName, &ok, FALSE);
    EXPECT_FALSE(ok);

    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(hdlg, kAgree));
    ASSERT_TRUE(CheckDlgButton(hdlg, kAgree, BST_CHECKED));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(hdlg, kAgree));
    EXPECT_TRUE(PressDialogButton(hdlg, kAgree));    // an automatic check box flips when pressed
    Pump();
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(hdlg, kAgree));

    EXPECT_TRUE(CheckRadioButton(hdlg, kLeft, kRight, kLeft));
    PressDialogButton(hdlg, kRight);                 // the group's other button loses its check
    Pump();
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(hdlg, kLeft));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(hdlg, kRight));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), IsDlgButtonChecked(hdlg, IDOK));   // no check on push buttons
    // The two text changes come first, then the two presses. CheckDlgButton and CheckRadioButton
    // set the checks without sending a command, so they leave no entries.
    EXPECT_EQ((std::vector<std::pair<int, int>> {
                  {kName, EN_CHANGE}, {kCount, EN_CHANGE}, {kAgree, BN_CLICKED}, {kRight, BN_CLICKED}}),
              m_seen.commands);
    DestroyWindow(hdlg);
}

TEST_F(DialogTest, MessageResultIsTheAnswerOfAHandledMessage)
{
    HWND hdlg = CreateDialogParamW(nullptr, u"empty", nullptr, FormProc, 0);   // by name, any case
    ASSERT_NE(nullptr, hdlg);
    EXPECT_TRUE(IsWindowVisible(hdlg));
    EXPECT_EQ(42, SendMessageW(hdlg, WM_USER + 5, 0, 0));
    EXPECT_EQ(42, GetWindowLongPtrW(hdlg, DWLP_MSGRESULT));
    // The 42 stored by the previous message must not leak into the answer to one that FormProc
    // does not handle.
    EXPECT_EQ(0, SendMessageW(hdlg, WM_USER + 6, 0, 0));
    // EndDialog does not destroy a modeless dialog, so DestroyWindow is still needed; after that
    // the handle is stale and EndDialog fails.
    EXPECT_TRUE(EndDialog(hdlg, 1));                 // a modeless dialog is hidden
    EXPECT_FALSE(IsWindowVisible(hdlg));
    DestroyWindow(hdlg);
    EXPECT_FALSE(EndDialog(hdlg, 1));
}

TEST_F(DialogTest, EditTakesCharactersAndAButtonTapCommandsTheDialog)
{
    HWND hdlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(100), nullptr, FormProc, 0);
    ASSERT_NE(nullptr, hdlg);
    ShowWindow(hdlg, SW_SHOW);
    HWND name = GetDlgItem(hdlg, kName);
    // The text grows to "ab", the backspace leaves "a", "c" makes it "ac", and Enter adds nothing.
    for (char16_t c : std::u16string(u"ab\bc\r"))
        SendMessageW(name, WM_CHAR, c, 0);           // Enter is not text in a one-line edit
    WCHAR text[8] = {};
    GetDlgItemTextW(hdlg, kName, text, 8);
    EXPECT_EQ(std::u16string(u"ac"), text);
    SendDlgItemMessageW(hdlg, kCount, WM_CHAR, u'x', 0);   // a number box takes digits only
    GetDlgItemTextW(hdlg, kCount, text, 8);
    EXPECT_EQ(std::u16string(u"7"), text);

    // The OK button is at (4, 90) in the dialog, whose client area starts at the screen's (1, 27)
    // (inside the one-pixel frame of a captioned dialog).
    POINT onOk {10, 27 + 95};
    // OK covers x from 5 to 65 and y from 117 to 137 on the screen, so the point (10, 122) lies
    // inside it.
    EXPECT_EQ(GetDlgItem(hdlg, IDOK), InjectStylus(StylusAction::Down, onOk));
    InjectStylus(StylusAction::Up, onOk);
    Pump();
    ASSERT_FALSE(m_seen.commands.empty());
    // Only the last command is compared, because typing into the name box has already added change
    // notifications.
    EXPECT_EQ((std::pair<int, int> {IDOK, BN_CLICKED}), m_seen.commands.back());
    DestroyWindow(hdlg);
}

} // namespace
