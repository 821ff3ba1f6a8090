// What the pages show for stored values and store on OK, the section list's rows and moves, and
// the command-line switch.
#include <gtest/gtest.h>

#include "settings/tunewell/command_line.h"
#include "settings/tunewell/item_order.h"
#include "settings/tunewell/schedule_choices.h"
#include "settings/tunewell/weather_choices.h"

namespace {

// Checks the conversions between stored settings and what a page selects, without opening a page.
// A schedule goes through ScheduleSelectionOf, is edited as a user would edit it, and comes back
// through ScheduleOf, which also takes the stored section so that values outside the selection can
// survive. The section list makes a similar trip through ItemRowsOf and ItemListOf. Stored builds
// the schedule input with its second field fixed at 1, and no test depends on another.
EnvSchedule Stored(int32_t flags, int32_t tap, int32_t font, int32_t apt, int32_t anni)
{
    return {flags, 1, tap, font, apt, anni};
}

TEST(ScheduleChoices, HeaderFlagsKeepTheChosenLineAndSetTheLunarBit)
{
    struct Case { int32_t stored; HeaderChoice shown; bool lunarShown; HeaderChoice chosen; bool lunar; int32_t saved; };
    // The table reads 1 as the logo line, 2 as the date line and 4 as the lunar bit. Logo wins
    // when both line bits are set, and an unchanged logo choice keeps 3 as it is. In the last row
    // 0x12 loses the date bit and gains logo and lunar, while 0x10 stays: 0x15.
    const Case cases[] = {
        {0, HeaderChoice::Date, false, HeaderChoice::Date, false, 2},   // date bit set on OK
        {3, HeaderChoice::Logo, false, HeaderChoice::Logo, false, 3},   // logo bit already set
        {6, HeaderChoice::Date, true, HeaderChoice::Logo, true, 5},     // date line to logo line
        {5, HeaderChoice::Logo, true, HeaderChoice::Date, false, 2},    // logo to date, unticked
        {0x12, HeaderChoice::Date, false, HeaderChoice::Logo, true, 0x15},   // other bits kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const EnvSchedule stored = Stored(c.stored, 0, 1, 2, 2);
        const ScheduleSelection shown = ScheduleSelectionOf(stored);
        EXPECT_EQ(c.shown, shown.header);
        EXPECT_EQ(c.lunarShown, shown.bLunar);
        // Starting from the shown selection leaves the other lists at valid entries, so only the
        // header choice differs.
        ScheduleSelection chosen = shown;
        chosen.header = c.chosen;
        chosen.bLunar = c.lunar;
        EXPECT_EQ(c.saved, ScheduleOf(stored, chosen).dwHeaderFlags);
    }
}

TEST(ScheduleChoices, ListsSelectOfferedValuesAndAFixedEntryForOthers)
{
    struct Case { int32_t tap, font, apt, anni; int tapIndex, fontIndex, aptIndex, anniIndex; };
    // An offered value is its own index, such as tap 6 at index 6. Anything else, -1 included,
    // lands on the fixed entries 4, 1, 1 and 2 and must not be used as an index directly.
    const Case cases[] = {
        {9, 5, 7, 9, 4, 1, 1, 2},       // nothing offered: the fixed entries
        {4, 1, 1, 2, 4, 1, 1, 2},       // the fixed entries' own values
        {0, 0, 0, 0, 0, 0, 0, 0},
        {6, 2, 4, 3, 6, 2, 4, 3},
        {-1, -1, -1, -1, 4, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tap << ' ' << c.font << ' ' << c.apt << ' ' << c.anni);
        const ScheduleSelection s = ScheduleSelectionOf(Stored(2, c.tap, c.font, c.apt, c.anni));
        EXPECT_EQ(c.tapIndex, s.nTapTarget);
        EXPECT_EQ(c.fontIndex, s.nFontSize);
        EXPECT_EQ(c.aptIndex, s.nAptRange);
        EXPECT_EQ(c.anniIndex, s.nAnniRange);
    }
}

TEST(ScheduleChoices, OkStoresTheSelectedIndexesOrTheDefaultsWithoutASelection)
{
    const EnvSchedule stored = Stored(2, 9, 1, 2, 2);
    ScheduleSelection chosen = ScheduleSelectionOf(stored);   // tap target 9 shows "일정[월]"
    chosen.bShowTasks = false;
    EnvSchedule saved = ScheduleOf(stored, chosen);
    // The tap target became entry 4 when the selection was made, so OK replaces the stored 9
    // although nobody touched that list.
    EXPECT_EQ((EnvSchedule{2, 0, 4, 1, 2, 2}), saved);

    // -1 means that nothing is selected. The tap target then stores 0, which is not the entry 4
    // shown for an unoffered value.
    chosen.nTapTarget = chosen.nFontSize = chosen.nAptRange = chosen.nAnniRange = -1;
    chosen.bShowTasks = true;
    saved = ScheduleOf(stored, chosen);
    EXPECT_EQ((EnvSchedule{2, 1, 0, 1, 2, 2}), saved);

    chosen.nTapTarget = 6;
    chosen.nFontSize = 2;
    chosen.nAptRange = 0;
    chosen.nAnniRange = 3;
    EXPECT_EQ((EnvSchedule{2, 1, 6, 2, 0, 3}), ScheduleOf(stored, chosen));
}

TEST(WeatherChoices, RegionsAndPeriodsSelectTheirEntries)
{
    EXPECT_EQ(0, RegionIndexOf(1));
    EXPECT_EQ(0, RegionIndexOf(20));    // not offered: "서울", which stores 1
    EXPECT_EQ(u"서울", kEnvRegions[size_t(RegionIndexOf(20))].name);
    // Region codes are not list positions, so the code has to be looked up: 2 is at index 4 and 7
    // at index 11.
    EXPECT_EQ(4, RegionIndexOf(2));     // "대구"
    EXPECT_EQ(11, RegionIndexOf(7));    // "제주"
    EXPECT_EQ(3, PeriodIndexOf(3));
    // Unlike regions, an unknown period has no fallback entry and gives -1.
    EXPECT_EQ(-1, PeriodIndexOf(4));
    EXPECT_EQ(-1, PeriodIndexOf(-1));
}

TEST(ItemOrder, RowsSkipUnknownKindsAndOkFillsTheRestWithKindZero)
{
    EnvItemList list = DefaultItemList();
    list.entries[1] = {7, 0, 1};        // kind 7: no row
    list.entries[3].bShown = 0;
    const std::vector<ItemRow> rows = ItemRowsOf(list);
    // A fatal check, because the lines below index four rows.
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(3, rows[0].nKind);
    EXPECT_EQ(4, rows[1].nKind);
    EXPECT_EQ(5, rows[2].nKind);
    EXPECT_FALSE(rows[2].bShown);
    EXPECT_EQ(1, rows[3].nKind);

    const EnvItemList saved = ItemListOf(rows);
    // Four rows leave one of the five entries free; it is filled with kind 0 and shown 1, and the
    // dropped kind 7 does not return.
    const EnvItemList expected {{{{3, 0, 1}, {4, 0, 1}, {5, 0, 0}, {1, 0, 1}, {0, 0, 1}}}};
    EXPECT_EQ(expected, saved);
    EXPECT_EQ(u"개인정보", ItemKindName(3));
    EXPECT_EQ(u"", ItemKindName(7));
}

TEST(ItemOrder, UntickedRowsStoreShownZero)
{
    // Five rows fill the whole list. With fewer, a filler entry would be stored as shown and the
    // loop would fail.
    const std::vector<ItemRow> rows = {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}};
    for (const EnvItemEntry& entry : ItemListOf(rows).entries)
        EXPECT_EQ(0, entry.bShown);
}

TEST(ItemOrder, MovesStopAtTheEndsAndNeedASelection)
{
    struct Case { int selected, count, step; std::optional<int> target; };
    // The row with selection 3 of 4 shows that the end comes from the count passed in, not from a
    // fixed five; the last row covers an empty list.
    const Case cases[] = {
        {0, 5, -1, std::nullopt}, {4, 5, +1, std::nullopt}, {-1, 5, +1, std::nullopt},
        {2, 5, -1, 1}, {2, 5, +1, 3}, {3, 4, +1, std::nullopt}, {0, 0, +1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << ' ' << c.count << ' ' << c.step);
        EXPECT_EQ(c.target, MovedRowIndex(c.selected, c.count, c.step));
    }
}

TEST(CommandLine, OnlyTheWholeSwitchInAnyCaseTurnsTheRefreshOff)
{
    EXPECT_TRUE(IsNoRefreshCommandLine(u"-NOREFRESH"));
    EXPECT_TRUE(IsNoRefreshCommandLine(u"-norefresh"));
    EXPECT_TRUE(IsNoRefreshCommandLine(u"-NoRefresh"));
    // Blanks are not trimmed and a repeated switch does not count, since the line is compared as a
    // whole.
    for (const char16_t* line : {u"", u" -NOREFRESH", u"-NOREFRESH ", u"-NOREFRESHX", u"NOREFRESH",
                                 u"-NOREFRESH -NOREFRESH"})
        EXPECT_FALSE(IsNoRefreshCommandLine(line));
}

} // namespace
