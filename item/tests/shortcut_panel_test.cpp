// The shortcut panel: its rows of small or large icons, the line shown without shortcuts, and
// taps that start a shortcut's target with its arguments, or open a document in its program.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/sys/file_association.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/shortcut_panel.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

// Fixture that writes a settings file showing panel 4 alone, starts the item on it, and then reads
// back what the item drew or logged. StartShortcuts() comes first because it creates the window
// that Tap() sends to. The tests paint once before their first tap, and then check the recorded
// lines for the feedback and the device logs for the started program.
class ShortcutPanelTest : public ItemTest {
protected:
    // The list must fit the slots array, since the loop copies without a bound. A failed ASSERT
    // here returns from this helper, not from the calling test.
    void StartShortcuts(int small, int twoRows, const std::vector<EnvShortcut>& shortcuts)
    {
        WriteSettings([&](EnvSettings& s) {
            itemtest::ShowOnly(s, {4});
            s.shortcuts.bSmallIcons = small;
            s.shortcuts.bTwoRows = twoRows;
            s.shortcuts.nCount = static_cast<int32_t>(shortcuts.size());
            for (size_t i = 0; i < shortcuts.size(); ++i)
                s.shortcuts.slots[i] = shortcuts[i];
        });
        ASSERT_NE(nullptr, Start());
    }

    static EnvShortcut To(const char16_t* path, const char16_t* args = u"")
    {
        EnvShortcut shortcut {};
        CopyFieldText(shortcut.szPath, path);
        CopyFieldText(shortcut.szArgs, args);
        return shortcut;
    }

    // Clearing the recorder first leaves just this tap's feedback in Lines(). SendMessageW returns
    // after the item has handled the tap, so the lines can be read at once.
    void Tap(int x, int y)
    {
        m_drawn->Clear();
        SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
    }
};

TEST_F(ShortcutPanelTest, RowsHoldSixLargeOrTenSmallIconsAndASecondRowOfSmallOnes)
{
    itemtest::LinkStandIns();
    const std::vector<EnvShortcut> twelve(12, To(u"\\Windows\\Daylark.exe"));
    // The height is the panel's own; first and last are the top left corners of the first and last
    // icon shown. Large icons end at 4 + 5 * 40 = 204 and small ones at 4 + 9 * 24 = 220. With two
    // rows the twelfth icon is the second of row two, at 4 + 24 = 28 and 3 + 18 = 21.
    struct Case { int small, twoRows, height; size_t shown; POINT first, last; };
    const Case cases[] = {
        {0, 0, 37, 6, {4, 3}, {204, 3}},            // cells of 240 / 6 = 40
        {0, 1, 37, 6, {4, 3}, {204, 3}},            // two rows only with small icons
        {1, 0, 21, 10, {4, 3}, {220, 3}},           // cells of 240 / 10 = 24
        {1, 1, 39, 12, {4, 3}, {28, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.small << c.twoRows);
        StartShortcuts(c.small, c.twoRows, twelve);
        // The item asks for one pixel more than the panel's height, for example 38 for a panel of
        // 37.
        EXPECT_EQ(static_cast<DWORD>(c.height + 1), m_record.cyp);
        const std::vector<RECT> cells = Settings().shortcuts.IconCells(240);
        // Fatal, because front() and back() below are undefined on an empty list.
        ASSERT_EQ(c.shown, cells.size());
        EXPECT_EQ(c.first.x, cells.front().left);
        EXPECT_EQ(c.first.y, cells.front().top);
        EXPECT_EQ(c.last.x, cells.back().left);
        EXPECT_EQ(c.last.y, cells.back().top);
        const auto drawn = Paint();
        const std::vector<DrawnBlit> icons = drawn->Blits();
        ASSERT_EQ(c.shown, icons.size()) << drawn->Describe();
        const int size = c.small ? 16 : 32;
        EXPECT_EQ(size, icons[0].dest.right - icons[0].dest.left);
        EXPECT_EQ(c.last.x, icons.back().dest.left);
        // Each case writes new settings and starts a new item, so the old window goes first and
        // its handle is cleared.
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(ShortcutPanelTest, WithoutShortcutsOneLineSaysSoAndTapsDoNothing)
{
    StartShortcuts(1, 0, {});
    const auto drawn = Paint();
    const DrawnText* line = drawn->FindText(u"설정된 '바로가기'가 없습니다");
    ASSERT_NE(nullptr, line) << drawn->Describe();
    EXPECT_EQ(5, line->pos.x);
    EXPECT_EQ(4, line->pos.y);
    // This point would lie in the first small icon, which spans 4 to 20 across and 3 to 19 down,
    // if there were a shortcut.
    Tap(8, 8);
    EXPECT_TRUE(m_drawn->Lines().empty());
}

TEST_F(ShortcutPanelTest, TapStartsTheTargetWithItsArgumentsAndAMissingTargetDrawsNoIcon)
{
    itemtest::LinkStandIns();
    StartShortcuts(1, 0, {To(u"\\Windows\\ctlpnl.exe", u"-a"), To(u"\\Windows\\fexplore.exe"),
                          To(u"\\Windows\\Missing.exe", u"-b")});
    const auto drawn = Paint();
    const std::vector<DrawnBlit> icons = drawn->Blits();
    ASSERT_EQ(2u, icons.size()) << drawn->Describe();   // none for the missing program
    EXPECT_EQ(4, icons[0].dest.left);
    EXPECT_EQ(28, icons[1].dest.left);

    Tap(4 + 16, 3 + 16);                                // the icon's far corner still counts
    // The closing bracket and the newline in the pattern pin the whole argument text, so extra
    // arguments would not match.
    EXPECT_TRUE(itemtest::WaitForLog("ctlpnl", "] start: -a\n")) << ReadDeviceLog("ctlpnl");
    const std::vector<DrawnLine> feedback = m_drawn->Lines();
    ASSERT_EQ(2u, feedback.size());
    EXPECT_EQ(2, feedback[0].points[0].x);              // grown by 2 to the left and top
    EXPECT_EQ(1, feedback[0].points[0].y);
    EXPECT_EQ(21, feedback[0].points[2].x);             // and by 1 to the right and bottom
    Tap(30, 10);
    EXPECT_TRUE(itemtest::WaitForLog("fexplore", "] start: \n")) << ReadDeviceLog("fexplore");
    Tap(54, 10);                                        // the missing program: feedback, no start
    EXPECT_EQ(2u, m_drawn->Lines().size());
    // The third icon covers 52 to 68, so 70 is in the gap before the next cell at 76 and gives no
    // feedback.
    Tap(70, 10);                                        // past the last shortcut
    EXPECT_TRUE(m_drawn->Lines().empty());
}

// A shortcut to a document or to a shell shortcut file starts what the shell starts for it.
TEST_F(ShortcutPanelTest, TapOpensADocumentInItsAssociatedProgram)
{
    itemtest::LinkStandIns();
    ASSERT_TRUE(WriteDefaultFileAssociations());
    std::filesystem::create_directories(DeviceRootFolder() / "My Documents");
    std::ofstream(DeviceRootFolder() / "My Documents" / "여행 계획.txt") << "text";
    // The number before # counts the characters after it: 19 for the path and 3 for " -s".
    std::ofstream(DeviceRootFolder() / "My Documents" / "Settings.lnk") << "22#\\Windows\\ctlpnl.exe -s";
    StartShortcuts(1, 0, {To(u"\\My Documents\\여행 계획.txt"), To(u"\\My Documents\\Settings.lnk", u"-t"),
                          To(u"\\My Documents\\gone.txt")});
    Paint();
    Tap(10, 10);
    EXPECT_TRUE(itemtest::WaitForLog("fexplore", "] start: \"\\My Documents\\여행 계획.txt\"\n"))
        << ReadDeviceLog("fexplore");
    Tap(34, 10);
    // The link file's own arguments come before those of the shortcut.
    EXPECT_TRUE(itemtest::WaitForLog("ctlpnl", "] start: -s -t\n")) << ReadDeviceLog("ctlpnl");
    Tap(58, 10);                                        // a missing document: feedback, no start
    EXPECT_EQ(2u, m_drawn->Lines().size());
}

} // namespace
