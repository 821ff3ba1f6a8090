// The Today shell hosting the test item in the test's own process.
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_settings.h"
#include "device/sys/device_clock.h"
#include "device/testing/device_folder_test.h"
#include "device/today/tests/shell_test_support.h"
#include "device/today/today_shell.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

namespace {

using namespace todaytest;
using StringList = std::vector<std::string>;

// The edges joined as "left,top,right,bottom", so that a failed comparison prints the whole
// rectangle. Right and bottom lie just outside it: "0,26,240,46" is 20 pixels high.
std::string Show(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

using ShellInProcessTest = InProcessShellTest;

TEST_F(ShellInProcessTest, LoadsCustomItemsInOrderOnTheThirdLevelAndStacksThem)
{
    // "Second" is stored before "First", so the order expected below can only come from the Order
    // values 2 and 1, not from the order in which the keys were made.
    AddItem(u"Second", kItemDll, 2, 30);
    AddItem(u"First", kItemDll, 1, 20);
    AddItem(u"Placeholder", u"Dummy", 0);
    AddItem(u"Missing", u"\\Windows\\nothere.dll", 3);
    AddItem(u"Hidden", kItemDll, 4);
    SetDword(u"Hidden", u"Enabled", 0);
    AddItem(u"BuiltIn", kItemDll, 5);
    // Replaces the Type 4 that AddItem() wrote. The item is enabled and its DLL exists, so Type
    // alone keeps it off the screen.
    SetDword(u"BuiltIn", u"Type", 1);

    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    EXPECT_EQ(desktop, FindWindowW(u"DesktopExplorerWindow", u"Desktop"));
    EXPECT_EQ((std::vector<std::u16string> {u"First", u"Second"}), ItemLevelTexts());

    std::vector<Today::ShownItem> items = Today::ShownItems();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(Today::HostWindow(), GetParent(items[0].hwnd));
    RECT first, second;
    GetWindowRect(items[0].hwnd, &first);
    GetWindowRect(items[1].hwnd, &second);
    EXPECT_EQ("0,26,240,46", Show(first));        // below the 26-pixel title bar
    // Stacked without a gap: the first item ends at 26 + 20 = 46, and the second, 30 high, ends at
    // 76.
    EXPECT_EQ("0,46,240,76", Show(second));
    EXPECT_EQ(20u, items[0].record->cyp);
    EXPECT_EQ(1u, items[0].record->dwOrder);
    EXPECT_EQ(std::u16string(kItemDll), items[0].record->szDLLPath);

    std::string log = ReadDeviceLog("today");
    EXPECT_NE(std::string::npos, log.find("Placeholder: library Dummy not loaded"));
    EXPECT_NE(std::string::npos, log.find("Missing: library"));
    EXPECT_EQ(std::string::npos, log.find("Hidden"));
    // The DLL logs "init" for an enabled item before it makes the window, so two lines also show
    // that ordinal 240 was not run for "BuiltIn".
    EXPECT_EQ((StringList {"init First", "init Second"}), ItemLogOf({"init "}));
    // The item asked for the line colour while it was being created.
    EXPECT_EQ((StringList {"color 10849403", "color 10849403"}), ItemLogOf({"color "}));
}

TEST_F(ShellInProcessTest, PollLaysOutAnewWhenAHeightChangesAndRepaintsOnTrue)
{
    AddItem(u"Top", kItemDll, 0, 20);
    AddItem(u"Below", kItemDll, 1, 10);
    ASSERT_NE(nullptr, Today::StartShell(nullptr));
    size_t queries = ItemLogOf({"query "}).size();
    EXPECT_EQ(2u, queries);                           // one right after loading

    // Only the registry changes here. At its next query the item finds 45 there against 20 in its
    // record, stores the new height in the record and answers TRUE.
    SetDword(u"Top", u"TestHeight", 45);
    // The fixture fixed the clock, so the timer falls due only through this step; Pump() then
    // delivers it.
    AdvanceClock(2000);                               // the poll timer
    Pump();
    StringList polled = ItemLogOf({"query "});
    ASSERT_EQ(4u, polled.size());
    EXPECT_EQ("query Top 1", polled[2]);
    EXPECT_EQ("query Below 0", polled[3]);
    RECT below;
    GetWindowRect(Today::ShownItems()[1].hwnd, &below);
    // "Top" now ends at 26 + 45 = 71, so "Below" moves down from 46 and keeps its height of 10.
    EXPECT_EQ("0,71,240,81", Show(below));

    // The item looks at TestRedraw only when its height is unchanged, and sets it back to 0 once
    // it has answered TRUE.
    SetDword(u"Below", u"TestRedraw", 1);
    Today::PollItems();
    HWND belowHwnd = Today::ShownItems()[1].hwnd;
    RECT update {};
    // Asked before the next Pump(), which would deliver the paint and leave nothing to update.
    // FALSE leaves the background unerased.
    EXPECT_TRUE(GetUpdateRect(belowHwnd, &update, FALSE));
    EXPECT_EQ("query Below 1", ItemLogOf({"query "}).back());

    AdvanceClock(1000);                               // half a period: no poll
    Pump();
    // Two queries after loading, two from the timer and two from the direct PollItems() make 6.
    EXPECT_EQ(6u, ItemLogOf({"query "}).size());
}

TEST_F(ShellInProcessTest, ReloadRequestClearsDestroysFreesThenLoadsTheKeyAnew)
{
    AddItem(u"Solo", kItemDll, 0);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    HWND before = Today::ShownItems().at(0).hwnd;

    // Sent from another thread the reload is done before the send returns.
    std::thread other([desktop] { SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0); });
    // The other thread's send is handled only while this thread fetches messages. Joining before
    // this loop would leave both threads waiting for each other.
    while (ItemLogOf({"init "}).size() < 2)
        Pump();
    other.join();
    // The window must be cleared and destroyed before "detach", because its window procedure lives
    // in the DLL.
    EXPECT_EQ((StringList {"attach", "init Solo", "clear Solo", "destroy Solo", "detach", "attach", "init Solo"}),
              ItemLogOf({"attach", "init ", "clear ", "destroy ", "detach"}));
    EXPECT_FALSE(IsWindow(before));
    ASSERT_EQ(1u, Today::ShownItems().size());

    // The installer's placeholder, stored without terminator: the reload leaves no item.
    SetDll(u"Solo", u"Dummy", true);
    SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0);  // from the shell's thread: waits for the loop
    EXPECT_EQ(1u, Today::ShownItems().size());
    Pump();
    EXPECT_TRUE(Today::ShownItems().empty());
    EXPECT_TRUE(ItemLevelTexts().empty());
    EXPECT_EQ("detach", ItemLogOf({"attach", "detach"}).back());

    // The valid DLL is stored after this message and before Pump(), so even a reload put off to
    // the loop would bring "Solo" back and fail the test.
    SendMessageW(desktop, WM_WININICHANGE, 0x1234, 0); // any other setting change is no reload
    SetDll(u"Solo", kItemDll);
    Pump();
    EXPECT_TRUE(Today::ShownItems().empty());
}

TEST_F(ShellInProcessTest, HostAnswersThemeColoursAndDrawsTheWatermark)
{
    AddItem(u"Solo", kItemDll, 0);
    ASSERT_NE(nullptr, Today::StartShell(nullptr));
    HWND host = Today::HostWindow();
    EXPECT_EQ(0x000000, SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
    // The same value as the decimal 10849403 that the test item logs when it is created.
    EXPECT_EQ(0xA58C7B, SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_LINE, 0));
    EXPECT_EQ(0xFFFFFF, SendMessageW(host, TODAYM_GETCOLOR, TODAYCOLOR_HIGHLIGHTEDTEXT, 0));
    EXPECT_EQ(0x000000, SendMessageW(host, TODAYM_GETCOLOR, 0x12345, 0));
    // Without a TODAYDRAWWATERMARKINFO in lParam the answer is FALSE. This send leaves no
    // "watermark" line, as the item logs only its own requests.
    EXPECT_EQ(FALSE, SendMessageW(host, TODAYM_DRAWWATERMARK, 0, 0));

    UpdateWindow(FindWindowW(u"DesktopExplorerWindow", nullptr));
    Pump();
    StringList watermarks = ItemLogOf({"watermark "});
    ASSERT_FALSE(watermarks.empty());
    EXPECT_EQ("watermark 1", watermarks.back());
}

// Presses ID on the first modal dialog that opens, from another thread, as a test at the screen.
class Presser {
public:
    explicit Presser(int id, std::function<void()> whileOpen = nullptr)
        : m_thread([this, id, whileOpen] {
              // Without a dialog the thread gives up after 1000 tries of 2 ms, about 2 s, so the
              // join in the destructor cannot hang on a dialog that never opens.
              for (int i = 0; i < 1000 && !m_done; ++i) {
                  std::vector<HWND> open = OpenModalDialogs();
                  if (open.empty()) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                      continue;
                  }
                  // Runs to its end before the press, so the dialog is still open meanwhile. If
                  // the press fails, the next try runs it again.
                  if (whileOpen)
                      whileOpen();
                  m_done = PressDialogButton(open.back(), id);
              }
          })
    {
    }
    ~Presser() { m_thread.join(); }

private:
    // Declared before m_thread: members are initialised in this order, and the thread reads the
    // flag as soon as it starts.
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

TEST_F(ShellInProcessTest, OptionsRunOrdinal241AsADialogWithTheItemRecordAndCloseHeadlessly)
{
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "5000"));
    AddItem(u"Solo", kItemDll, 0);
    SetDword(u"Solo", u"Options", 1);
    AddItem(u"Hidden", kItemDll, 1);
    SetDword(u"Hidden", u"Options", 1);
    SetDword(u"Hidden", u"Enabled", 0);
    AddItem(u"Bare", kItemDll, 2);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);

    // Queued beforehand, because ShowItemOptions() returns only when the dialog has ended and this
    // thread could not press anything in between.
    ASSERT_TRUE(QueueDialogPress(IDOK));
    // The lower-case name finds "Solo": item names are matched without regard to case.
    EXPECT_EQ(IDOK, Today::ShowItemOptions(u"solo"));
    ASSERT_TRUE(QueueDialogPress(IDCANCEL));
    EXPECT_EQ(IDCANCEL, Today::ShowItemOptions(u"Hidden"));   // not loaded: a record of its own
    // OK on an empty edit box logs no "options text" line, so each dialog leaves just its init and
    // its end.
    EXPECT_EQ((StringList {"options init Solo shown", "options end 1", "options init Hidden not shown", "options end 2"}),
              ItemLogOf({"options "}));
    std::string dialogs = ReadDeviceLog("dialog");
    EXPECT_NE(std::string::npos, dialogs.find("open 500 ")) << dialogs;
    EXPECT_NE(std::string::npos, dialogs.find("owner=" + [desktop] {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(desktop)));
        return std::string(text);
    }()));
    EXPECT_NE(std::string::npos, dialogs.find("end 500 result=1"));
    EXPECT_EQ(nullptr, FindWindowW(u"Dialog", nullptr));
    // A modal dialog disables its owner while it is open; left disabled, the desktop would take no
    // more input.
    EXPECT_TRUE(IsWindowEnabled(desktop));

    EXPECT_EQ(-1, Today::ShowItemOptions(u"Bare"));          // Options is not 1
    EXPECT_EQ(-1, Today::ShowItemOptions(u"Nobody"));
    std::string log = ReadDeviceLog("today");
    EXPECT_NE(std::string::npos, log.find("Bare: options: the item has none"));
    EXPECT_NE(std::string::npos, log.find("Solo: options ended with 1"));
    // "Solo" and "Bare". Showing the options of "Hidden" did not add it to the screen.
    EXPECT_EQ(2u, Today::ShownItems().size());
}

TEST_F(ShellInProcessTest, OptionsWithoutTemplateGetAnEmptyDialogAndAReloadWaitsForTheirEnd)
{
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "5000"));
    AddItem(u"Plain", kPlainItemDll, 0);
    SetDword(u"Plain", u"Options", 1);
    HWND desktop = Today::StartShell(nullptr);
    ASSERT_NE(nullptr, desktop);
    HWND before = Today::ShownItems().at(0).hwnd;
    {
        // While the dialog is open another thread asks for a reload; it may not free the DLL
        // under the open dialog.
        Presser presser(IDCANCEL, [desktop] { SendMessageW(desktop, WM_WININICHANGE, 0xF2, 0); });
        // The press follows only once the presser's send has returned, so the shell has to answer
        // the reload request while the dialog is still running.
        EXPECT_EQ(IDCANCEL, Today::ShowItemOptions(u"Plain"));
    }
    EXPECT_NE(std::string::npos,
              ReadDeviceLog("today").find("Plain: options (the library has no template 500: an empty dialog)"));
    StringList order = ItemLogOf({"options ", "clear "});
    ASSERT_EQ(3u, order.size());
    EXPECT_EQ("options end 2", order[1]);
    EXPECT_EQ("clear Plain", order[2]);                    // the reload came after the dialog
    // No Pump() comes before this, so the reload put off by the dialog must already be complete
    // here, with a new window in place of the old one.
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(1u, Today::ShownItems().size());
}

} // namespace
