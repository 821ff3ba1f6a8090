// The power and memory popup: its bars for the batteries, program memory, the object store and the
// storage cards from the device's settings, and the taps that open the control panel or the file
// explorer.
#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/fs/file_api.h"
#include "device/fs/storage_cards.h"
#include "device/sys/program_image.h"
#include "device/ui/dialog.h"
#include "device/ui/shell_chrome.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/power_popup.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

constexpr int d = 28;                   // the line below the title

size_t Count(const DisplayList& drawn, std::u16string_view text)
{
    size_t n = 0;
    for (const DrawnText& t : drawn.Texts())
        n += t.text == text;
    return n;
}

class PowerPopupTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        itemtest::LinkStandIns();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\Note_prj.dll", NOTE_PRJ_LIBRARY));
        for (auto [name, value] : {std::pair {"battery.percent", "50"}, {"memory.total_phys", "33554432"},
                                   {"memory.avail_phys", "18874368"}, {"object_store.total", "33554432"},
                                   {"object_store.free", "20971520"}, {"storage_card.total", "134217728"},
                                   {"storage_card.free", "33554432"}})
            ASSERT_TRUE(WriteDeviceSetting(name, value));
    }

    void TearDown() override
    {
        if (m_popup)
            DestroyWindow(m_popup);
        ItemTest::TearDown();
    }

    // The popup, open without its own loop, and what its first paint drew.
    std::shared_ptr<DisplayList> Open()
    {
        if (m_popup)
            DestroyWindow(m_popup);
        m_popup = CreateDialogParamW(Item().instance, MAKEINTRESOURCE(IDD_POWER_MEMORY), m_host, PowerPopupProc, 0);
        EXPECT_NE(nullptr, m_popup);
        auto drawn = RecordWindow(m_popup);
        ShowWindow(m_popup, SW_SHOW);
        InvalidateRect(m_popup, nullptr, TRUE);
        UpdateWindow(m_popup);
        return drawn;
    }

    void Tap(int x, int y) { SendMessageW(m_popup, WM_LBUTTONDOWN, 1, MAKELPARAM(x, y)); }

    // The fill blit drawn at (X, Y) of a bar, or nullptr.
    static const DrawnBlit* Fill(const std::vector<DrawnBlit>& blits, int x, int y)
    {
        for (const DrawnBlit& blit : blits)
            if (blit.dest.left == x && blit.dest.top == y)
                return &blit;
        return nullptr;
    }

    HWND m_popup = nullptr;
};

TEST_F(PowerPopupTest, BarsShowBatteriesMemoryStoreAndOneCard)
{
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(u"\\Storage Card"));   // a new device's card
    const auto drawn = Open();
    const DrawnText* title = drawn->FindText(u"전원 및 메모리 정보");
    ASSERT_NE(nullptr, title) << drawn->Describe();
    EXPECT_EQ(RGB(0, 0, 0xFF), title->color);
    struct Row { const char16_t* text; int x, y; };
    const Row rows[] = {
        {u"전원", -1, d + 38}, {u"50 %", 62, -1}, {u"메인", 178, d + 13}, {u"100 %", 62, -1}, {u"백업", 178, d + 32},
        {u"메모리", -1, d + 88}, {u"프로그램: 14.00 MB", 62, -1}, {u"32.00 MB", 178, d + 66},
        {u"저 장 소: 12.00 MB", 62, -1}, {u"Storage Card", 60, d + 125}, {u"96.00 MB", 62, -1},
        {u"128.00 MB", 178, d + 140},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.text));
        const DrawnText* text = drawn->FindText(r.text);
        ASSERT_NE(nullptr, text) << drawn->Describe();
        EXPECT_EQ(RGB(0, 0, 0), text->color);
        if (r.x >= 0) {
            EXPECT_EQ(r.x, text->pos.x);
        }
        if (r.y >= 0) {
            EXPECT_EQ(r.y, text->pos.y);
        }
    }
    EXPECT_EQ(2u, Count(*drawn, u"없음"));               // the second and third card
    EXPECT_EQ(2u, Count(*drawn, u"0.00 MB"));
    const std::vector<DrawnBlit> blits = drawn->Blits();
    struct Bar { int y, width, style; };
    const Bar bars[] = {
        {d + 12, 55, 0},                                // 50 % of 110
        {d + 31, 110, 0},
        {d + 65, 47, 1},                                // 14 of 32 MB: 43 %
        {d + 84, 40, 1},                                // 12 of 32 MB: 37 %
        {d + 124 + 15, 82, 2},                          // 96 of 128 MB: 75 %
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.y);
        const DrawnBlit* fill = Fill(blits, 62, b.y + 2);
        ASSERT_NE(nullptr, fill);
        EXPECT_EQ("IDB_BITMAP_SYSINFO_BAR", fill->source);
        EXPECT_EQ(b.width, fill->dest.right - fill->dest.left);
        EXPECT_EQ(14 * b.style, fill->src.y);
    }
    EXPECT_EQ(nullptr, Fill(blits, 62, d + 160 + 17));   // the missing cards' bars stay empty
    itemtest::SaveSnapshot("power-popup.png");
}

TEST_F(PowerPopupTest, ExternalPowerAndAnUnknownLevel)
{
    struct Case { const char* ac; const char* percent; const char16_t* text; int width; };
    const Case cases[] = {{"1", "20", u"충전중", 110}, {"0", "255", u"확인 중...", 0}};
    ASSERT_TRUE(SetStorageCardNames({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ASSERT_TRUE(WriteDeviceSetting("battery.ac_line", c.ac));
        ASSERT_TRUE(WriteDeviceSetting("battery.percent", c.percent));
        const auto drawn = Open();
        EXPECT_NE(nullptr, drawn->FindText(c.text)) << drawn->Describe();
        const std::vector<DrawnBlit> blits = drawn->Blits();
        const DrawnBlit* fill = Fill(blits, 62, d + 14);
        EXPECT_EQ(c.width, fill ? fill->dest.right - fill->dest.left : 0);
        EXPECT_EQ(3u, Count(*drawn, u"없음"));           // no card at all
        EXPECT_EQ(3u, Count(*drawn, u"0.00 MB"));
    }
}

TEST_F(PowerPopupTest, RowTapsOpenTheControlPanelAndTheExplorer)
{
    Open();
    Tap(20, d + 20);
    EXPECT_TRUE(itemtest::WaitForLog("ctlpnl", "] start: cplmain.cpl,3\n")) << ReadDeviceLog("ctlpnl");
    Tap(20, d + 70);
    EXPECT_TRUE(itemtest::WaitForLog("ctlpnl", "] start: cplmain.cpl,4,0\n")) << ReadDeviceLog("ctlpnl");
    Tap(20, d + 130);
    EXPECT_TRUE(itemtest::WaitForLog("fexplore", "] start: \\Storage Card\n")) << ReadDeviceLog("fexplore");
    Tap(20, d + 170);                                   // no second card
    EXPECT_TRUE(itemtest::StaysOutOfLog("fexplore", "start: \n"));
    HANDLE own = CreateFileW(u"\\Windows\\MyCPL.cpl", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(own);
    Tap(20, d + 20);
    EXPECT_TRUE(itemtest::WaitForLog("ctlpnl", "] start: MyCPL.cpl,2\n")) << ReadDeviceLog("ctlpnl");
    EXPECT_TRUE(IsWindow(m_popup));                     // the popup stays open
    PressDialogButton(m_popup, IDOK);
}

} // namespace
