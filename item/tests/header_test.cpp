// The schedule panel's header line and battery gauge, and FitText.
#include <gtest/gtest.h>

#include "device/base/device_settings.h"
#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/fit_text.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

// Paints the schedule panel through the item window and compares the recorded texts, blits and
// lines with exact pixel positions; a second fixture measures FitText on a memory device context.
// The header tests write the settings, start the item, then read the display list that Paint
// returns. Settings go in before Start, because its first query already works from them. BlitsOf
// picks out the blits of one bitmap resource in drawing order, and an empty result is how a test
// shows that a picture is absent.
std::vector<DrawnBlit> BlitsOf(const DisplayList& list, const std::string& source)
{
    std::vector<DrawnBlit> out;
    for (const DrawnBlit& blit : list.Blits())
        if (blit.source == source)
            out.push_back(blit);
    return out;
}

TEST_F(ItemTest, HeaderOfTheFourthOfJune2004ByFlags)
{
    // Flag 4 alone decides both the two-digit year and the lunar date; adding 2 changes nothing
    // that is checked, so 0 pairs with 2 and 4 with 6.
    struct Case { int flags; const char16_t* date; bool lunar; };
    const Case cases[] = {
        {0, u"2004년 6월 4일[금]", false},
        {2, u"2004년 6월 4일[금]", false},
        {4, u"04년 6월 4일[금]", true},
        {6, u"04년 6월 4일[금]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ScheduleOnly(c.flags, 0, 1, 1);
        ASSERT_NE(nullptr, Start());
        const auto drawn = Paint();
        const DrawnText* date = drawn->FindText(c.date);
        ASSERT_NE(nullptr, date) << drawn->Describe();
        EXPECT_EQ(3, date->pos.x);
        EXPECT_EQ(700, date->weight);
        EXPECT_EQ(-12, date->height);
        // 4 June 2004 is the 17th day of the fourth lunar month.
        const DrawnText* lunar = drawn->FindText(u" 4/17");
        EXPECT_EQ(c.lunar, lunar != nullptr);
        if (lunar) {
            // The lunar text starts exactly where the date ends, so its leading blank is the only
            // gap between the two.
            EXPECT_EQ(date->bounds.right, lunar->pos.x);
            EXPECT_EQ(400, lunar->weight);
        }
        const HotSpot& header = Settings().schedule.HotSpots().At(0);
        EXPECT_EQ(HotSpotKind::HeaderLine, header.kind);
        EXPECT_EQ(1, header.rc.left);
        // The hot spot reaches 2 pixels beyond the text on both sides: its left edge is 3 - 2 = 1,
        // its right edge is that of the last text drawn plus 2.
        EXPECT_EQ((lunar ? lunar->bounds.right : date->bounds.right) + 2, header.rc.right);
        EXPECT_TRUE(BlitsOf(*drawn, "IDB_BITMAP_MAINICON").empty());
        DestroyWindow(m_item);
        // Clearing the handle keeps TearDown from destroying the same window again if a later
        // round stops before Start sets a new one.
        m_item = nullptr;
    }
}

TEST_F(ItemTest, ProductMarkHeaderShowsTheMarkAndTitleWithoutADate)
{
    ScheduleOnly(1, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    const auto drawn = Paint();
    const std::vector<DrawnBlit> mark = BlitsOf(*drawn, "IDB_BITMAP_MAINICON");
    ASSERT_EQ(1u, mark.size());
    EXPECT_EQ(0, mark[0].imageIndex);
    EXPECT_EQ(3, mark[0].dest.left);
    EXPECT_EQ(1, mark[0].dest.top);
    const DrawnText* title = drawn->FindText(u"oonlit");
    ASSERT_NE(nullptr, title) << drawn->Describe();
    // The title begins 16 pixels right of the mark's left edge, 3 + 16 = 19.
    EXPECT_EQ(19, title->pos.x);
    EXPECT_EQ(-13, title->height);
    // No text with the year sign may be left, since with flag 1 the mark and title take the place
    // of the date.
    EXPECT_TRUE(drawn->TextsContaining(u"년").empty());
    const HotSpot& header = Settings().schedule.HotSpots().At(0);
    EXPECT_EQ(135, header.rc.right);
}

// The rounds build on each other: each compares with the level left by the one before. The
// repeated 100 therefore invalidates nothing, while 0 and 255 both lead to the unknown label and
// no bar.
TEST_F(ItemTest, BatteryGaugeShowsTheLevelAfterTheBatteryCheck)
{
    ScheduleOnly(4, 0, 1, 1);
    ASSERT_NE(nullptr, Start());
    EXPECT_NE(nullptr, Paint()->FindText(u"--%"));     // nothing is read before the first check
    struct Case { const char* percent; const char16_t* label; int bar; bool invalidates; };
    // The bar is 32 pixels wide at full charge and scales with the level, so 50 percent gives 32 *
    // 50 / 100 = 16.
    const Case cases[] = {
        {"100", u"100%", 32, true}, {"100", u"100%", 32, false}, {"0", u"--%", 0, true},
        {"50", u"50%", 16, true}, {"255", u"--%", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ASSERT_TRUE(WriteDeviceSetting("battery.percent", c.percent));
        // Drops any pending update, so that the next TakeUpdate reports only what the query itself
        // invalidated.
        TakeUpdate();
        // A new level does not ask the host for a redraw. The item invalidates the gauge's own
        // area and answers 0.
        EXPECT_EQ(0, Query());
        RECT update {};
        EXPECT_EQ(c.invalidates, TakeUpdate(&update));
        if (c.invalidates) {
            // The area starts 5 pixels left of the outline at 160 and spans rows 3 to 16, which
            // covers the outline's rows 6 to 14.
            EXPECT_EQ(155, update.left);
            EXPECT_EQ(3, update.top);
            EXPECT_EQ(16, update.bottom);
        }
        const auto drawn = Paint();
        const DrawnText* label = drawn->FindText(c.label);
        ASSERT_NE(nullptr, label) << drawn->Describe();
        EXPECT_EQ(199, label->pos.x);
        const std::vector<DrawnBlit> bar = BlitsOf(*drawn, "IDB_BITMAP_TODAY_BATT");
        if (c.bar == 0) {
            EXPECT_TRUE(bar.empty());
        } else {
            ASSERT_EQ(1u, bar.size());
            EXPECT_EQ(162, bar[0].dest.left);
            EXPECT_EQ(8, bar[0].dest.top);
            EXPECT_EQ(162 + c.bar, bar[0].dest.right);
            EXPECT_EQ(13, bar[0].dest.bottom);
        }
        const std::vector<DrawnLine> lines = drawn->Lines();
        ASSERT_FALSE(lines.empty());
        // The outline is the first line drawn. Points 0 and 2 are opposite corners, and a full bar
        // from 162 to 194 stays inside them.
        const std::vector<POINT>& outline = lines[0].points;
        ASSERT_EQ(5u, outline.size());
        EXPECT_EQ(160, outline[0].x);
        EXPECT_EQ(6, outline[0].y);
        EXPECT_EQ(195, outline[2].x);
        EXPECT_EQ(14, outline[2].y);
    }
}

class FitTextTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        m_dc = CreateCompatibleDC(nullptr);
        LOGFONTW lf {};
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
        m_font = CreateFontIndirectW(&lf);
        // The font stays selected until the context is deleted, so Width and FitText measure with
        // the same font.
        SelectObject(m_dc, m_font);
    }
    void TearDown() override
    {
        // The context goes first, because GDI does not delete a font that is still selected into
        // one.
        DeleteDC(m_dc);
        DeleteObject(m_font);
        ItemTest::TearDown();
    }
    int Width(const char16_t* text)
    {
        SIZE size {};
        GetTextExtentPoint32W(m_dc, text, static_cast<int>(std::u16string_view(text).size()), &size);
        return size.cx;
    }
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
};

TEST_F(FitTextTest, KeepsATextThatFitsAndShortensOneThatDoesNot)
{
    const char16_t* text = u"가나다라마바사";
    int width = -1;
    // A room equal to the text's own width still counts as fitting, so nothing is cut.
    EXPECT_EQ(text, FitText(m_dc, text, Width(text), &width));
    EXPECT_EQ(Width(text), width);

    // Exactly enough for three syllables and the dots. One pixel less drops a whole syllable,
    // never part of one.
    const int room = Width(u"가나다") + Width(u"...");
    EXPECT_EQ(std::u16string(u"가나다..."), FitText(m_dc, text, room, &width));
    // The reported width is that of the kept characters without the dots.
    EXPECT_EQ(Width(u"가나다"), width);
    EXPECT_EQ(std::u16string(u"가나..."), FitText(m_dc, text, room - 1, &width));
    EXPECT_EQ(Width(u"가나"), width);

    // The marker value shows whether FitText writes the width at all. It stays -1 when no
    // character is kept, both for the bare dots and for the empty text.
    width = -1;
    EXPECT_EQ(std::u16string(u"..."), FitText(m_dc, text, 2, &width));
    EXPECT_EQ(-1, width);
    EXPECT_EQ(std::u16string(u""), FitText(m_dc, u"", 2, &width));
    EXPECT_EQ(-1, width);
}

} // namespace
