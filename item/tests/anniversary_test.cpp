// The anniversary block: countdowns of special anniversaries (solar and lunar), the since/until
// line of a base year, the other anniversaries of the range, the order of equal countdowns, and
// the block as painted with its mark, hot spots, separator and share of the panel height.
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "device/gdi/display_list.h"
#include "item/anniversary_lines.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"
#include "pimvale/nodes.h"

namespace {

// Builds an anniversary without a base year: bHasYear stays 0 from the zeroed node until WithYear
// sets it. By default it is special and solar.
_stAnniversaryNode Anni(DWORD oid, const char16_t* title, int month, int day, int special = 1,
                        int solar = 1)
{
    _stAnniversaryNode node {};
    node.dwOid = oid;
    node.bSpecial = special;
    // The length leaves out the terminator, which comes from the zeroed node, so a title must be
    // shorter than szTitle.
    std::memcpy(node.szTitle, title, std::char_traits<char16_t>::length(title) * sizeof(char16_t));
    node.nMonth = month;
    node.nDay = day;
    node.bSolar = solar;
    return node;
}

// Takes the node by value and returns the changed copy, so a call can wrap Anni directly inside
// AddToList.
_stAnniversaryNode WithYear(_stAnniversaryNode node, int year, int everyYear)
{
    node.bHasYear = 1;
    node.nYear = year;
    node.bEveryYear = everyYear;
    return node;
}

// Pimvale's anniversaries as the test makes them: the full list and the lists of single days.
class AnniPim : public itemtest::FakePim {
public:
    // Each node is allocated on its own, so its address survives growth of the vector. The lists
    // hold raw pointers to it, and the painting test compares the returned reference with the
    // pointer in a hot spot.
    const _stAnniversaryNode& AddToList(const _stAnniversaryNode& node)
    {
        m_nodes.push_back(std::make_unique<_stAnniversaryNode>(node));
        m_all.AddTail(m_nodes.back().get());
        return *m_nodes.back();
    }
    // Fills only the list of that day. An anniversary meant to be in the full list as well has to
    // be added there separately, as the range test does with its birthday.
    const _stAnniversaryNode& AddToDay(int y, int m, int d, const _stAnniversaryNode& node)
    {
        m_nodes.push_back(std::make_unique<_stAnniversaryNode>(node));
        auto& day = m_days[{y, m, d}];
        if (!day)
            day = std::make_unique<CkPtrList>();
        day->AddTail(m_nodes.back().get());
        return *m_nodes.back();
    }
    const CkPtrList* AnniList() override { return &m_all; }
    const CkPtrList* AnniDay(int y, int m, int d) override
    {
        // Looks up with find and not with [], so asking about a day creates no entry. A day
        // without anniversaries answers nullptr, not an empty list.
        const auto it = m_days.find({y, m, d});
        return it == m_days.end() ? nullptr : it->second.get();
    }

private:
    // Declared before the lists so that it is destroyed after them; they point into it.
    std::vector<std::unique_ptr<_stAnniversaryNode>> m_nodes;
    CkPtrList m_all;
    std::map<std::tuple<int, int, int>, std::unique_ptr<CkPtrList>> m_days;
};

class AnniversaryTest : public itemtest::ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // Set after the base class has finished its own setup, so that the panel started by the
        // painting test reads these anniversaries.
        SetPimLink(&m_anni);
    }

    // Today at noon on the device clock and in the moment handed to the list.
    std::vector<AnniversaryEntry> Build(int y, int m, int d, int range = 2)
    {
        SetNow(y, m, d, 12, 0);
        CurrentMoment now;
        now.nYear = y;
        now.nMonth = m;
        now.nDay = d;
        now.nHour = 12;
        return BuildAnniversaries(m_anni, range, now);
    }

    // Flattens the entries to the lines a user would read, with a base-date line right after its
    // entry. Comparing whole vectors thus checks order, wording and missing or extra lines
    // together.
    std::vector<std::u16string> Texts(const std::vector<AnniversaryEntry>& entries)
    {
        std::vector<std::u16string> out;
        for (const AnniversaryEntry& entry : entries) {
            out.push_back(AnniversaryText(entry));
            if (entry.bSecondLine)
                out.push_back(AnniversaryBaseText(entry));
        }
        return out;
    }

    AnniPim m_anni;
};

// The cases step over a date. On 6/10 the solar entry is due today; on 6/11 its next occurrence is
// 10 June 2005, 364 days off, so it drops behind the lunar one at 243. From 22 January the count
// of 140 includes 29 February 2004.
TEST_F(AnniversaryTest, SpecialAnniversariesCountDownToTheirNextOccurrence)
{
    m_anni.AddToList(Anni(1, u"결혼기념일", 6, 10));
    m_anni.AddToList(Anni(2, u"설날", 1, 1, 1, 0));       // lunar 1/1: 22 Jan 2004, 9 Feb 2005
    const struct { int month, day; std::vector<std::u16string> texts; } cases[] = {
        {6, 4, {u"결혼기념일 - 6일 남았습니다", u"설날 - 250일 남았습니다"}},
        {6, 10, {u"결혼기념일 - 오늘입니다", u"설날 - 244일 남았습니다"}},
        {6, 11, {u"설날 - 243일 남았습니다", u"결혼기념일 - 364일 남았습니다"}},
        {1, 22, {u"설날 - 오늘입니다", u"결혼기념일 - 140일 남았습니다"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.texts, Texts(Build(2004, c.month, c.day))) << c.month << "/" << c.day;
}

// Day counts: 10 June 2000 to 10 June 2004 is 1461 days, less 6 gives 1455; 10 June 2005 is 6 +
// 365 = 371 days ahead. The two entries without a countdown are expected before those with one.
TEST_F(AnniversaryTest, BaseYearAddsTheDaysSinceOrUntilTheBaseDate)
{
    m_anni.AddToList(WithYear(Anni(1, u"입사", 6, 10), 2000, 1));
    m_anni.AddToList(WithYear(Anni(2, u"전역", 6, 10), 2005, 1));
    m_anni.AddToList(WithYear(Anni(3, u"돌", 6, 10), 1582, 1));       // too early for the line
    m_anni.AddToList(WithYear(Anni(4, u"첫 만남", 5, 1, 1, 0), 2003, 0));  // lunar, no countdown
    m_anni.AddToList(Anni(5, u"잘못된 날", 13, 40));                   // title only
    const std::vector<AnniversaryEntry> entries = Build(2004, 6, 4);
    // Lunar 2003-5-1 is 31 May 2003, 370 days before 4 June 2004.
    const std::vector<std::u16string> expected = {
        u"첫 만남", u" 2003-5-1[음]부터 370일",
        u"잘못된 날",
        u"입사 - 6일 남았습니다", u" 2000-6-10[양]부터 1455일",
        u"전역 - 6일 남았습니다", u" 2005-6-10[양]까지 371일",
        u"돌 - 6일 남았습니다"};
    EXPECT_EQ(expected, Texts(entries));
}

// Lunar dates the conversion table cannot place (it covers 1845 to 2040) give no countdown and no
// base line, instead of counting to 0/0/0.
TEST_F(AnniversaryTest, LunarDatesOutsideTheTableShowTheTitleOnly)
{
    m_anni.AddToList(Anni(1, u"설날", 1, 1, 1, 0));
    m_anni.AddToList(WithYear(Anni(2, u"제사", 3, 3, 1, 0), 1700, 1));
    // Lunar 1/1 and 3/3 of 2040 are 12 February and 13 April 2040; lunar 1700 has no base line.
    const std::vector<std::u16string> early = {u"설날 - 42일 남았습니다", u"제사 - 103일 남았습니다"};
    EXPECT_EQ(early, Texts(Build(2040, 1, 1)));
    const std::vector<std::u16string> late = {u"설날", u"제사"};
    EXPECT_EQ(late, Texts(Build(2041, 6, 4)));
}

// The special birthday 20 days away shows in every range, while the others depend on it: range 0
// shows only today's, range 2 takes in day 13 but not day 20, and range 3 takes in both. At an
// equal 20 days the special one comes first.
TEST_F(AnniversaryTest, OtherAnniversariesAppearWithinTheRangeAfterSpecialOnesOfTheSameDay)
{
    m_anni.AddToList(Anni(1, u"생일", 6, 24));
    m_anni.AddToDay(2004, 6, 4, Anni(2, u"개교기념일", 6, 4, 0));
    m_anni.AddToDay(2004, 6, 17, Anni(3, u"보름", 6, 17, 0));
    m_anni.AddToDay(2004, 6, 24, Anni(4, u"동창회", 6, 24, 0));
    // A special one in a day list is listed once, from the full list.
    m_anni.AddToDay(2004, 6, 24, Anni(5, u"생일", 6, 24, 1));
    const struct { int range; std::vector<std::u16string> texts; } cases[] = {
        {0, {u"개교기념일 - 오늘입니다", u"생일 - 20일 남았습니다"}},
        {2, {u"개교기념일 - 오늘입니다", u"보름 - 13일 남았습니다", u"생일 - 20일 남았습니다"}},
        {3, {u"개교기념일 - 오늘입니다", u"보름 - 13일 남았습니다", u"생일 - 20일 남았습니다",
             u"동창회 - 20일 남았습니다"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.texts, Texts(Build(2004, 6, 4, c.range))) << "range " << c.range;
    // The day count behind a range is also checked directly, including 9, a value the cases above
    // do not use.
    EXPECT_EQ(7, AnniversaryRangeDays(1));
    EXPECT_EQ(14, AnniversaryRangeDays(9));
}

TEST_F(AnniversaryTest, BlockIsPaintedAboveTheAppointmentsAndCountsInTheHeight)
{
    ScheduleOnly(0, 0, 1, 1);
    SetNow(2004, 6, 4, 12, 0);
    // Both references point to the nodes inside the fake library, so the hot-spot checks at the
    // end can compare addresses and not just titles.
    const _stAnniversaryNode& since =
        m_anni.AddToList(WithYear(Anni(1, u"입사", 6, 10), 2000, 1));
    const _stAnniversaryNode& other = m_anni.AddToDay(2004, 6, 5, Anni(2, u"보름", 6, 5, 0));
    ASSERT_NE(nullptr, Start());
    // Header 19, two entries with three lines and the 6-pixel separator, the empty appointment
    // line: 19 + 4 x 16 + 6 + 1 = 90.
    EXPECT_EQ(91, m_record.cyp);                           // the panel and its one extra pixel
    const auto drawn = Paint();

    // The nearer day-list entry first, then the special one with its base-date line.
    const DrawnText* first = drawn->FindText(u"보름 - 1일 남았습니다");
    ASSERT_NE(nullptr, first) << drawn->Describe();
    // The text starts 30 pixels right of the panel's x0 of 3. The lines then follow 16 pixels
    // apart, at 21, 37 and 53, which ends the block at 69.
    EXPECT_EQ(33, first->pos.x);
    EXPECT_EQ(21, first->layout.top);
    const DrawnText* special = drawn->FindText(u"입사 - 6일 남았습니다");
    ASSERT_NE(nullptr, special) << drawn->Describe();
    EXPECT_EQ(37, special->layout.top);
    const DrawnText* base = drawn->FindText(u" 2000-6-10[양]부터 1455일");
    ASSERT_NE(nullptr, base) << drawn->Describe();
    EXPECT_EQ(33, base->pos.x);
    EXPECT_EQ(53, base->layout.top);
    const DrawnText* none = drawn->FindText(u"예정된 약속 없음");
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(75, none->layout.top);                       // 69 plus the separator's 6

    // Pairs of image index and top, in paint order. Of the tops, 21 is the first line of the
    // block, 39 is two pixels below the special entry's top of 37, and 75 is the appointment line.
    std::vector<std::pair<int, int>> images;
    for (const DrawnBlit& blit : drawn->Blits())
        if (blit.source == "IDB_EXP_SLIDEBAR_IM" || blit.source == "IDB_BITMAP_KINDICON")
            images.push_back({blit.imageIndex, blit.dest.top});
    const std::vector<std::pair<int, int>> expected = {{14, 21}, {3, 39}, {1, 75}};
    EXPECT_EQ(expected, images);
    // Counts only a bullet at exactly this place: x = 3 + 22 and y = 21 + 6, beside the day-list
    // entry.
    int bullets = 0;
    for (const DrawnBlit& blit : drawn->Blits())
        bullets += blit.source == "IDB_HEADITEM" && blit.src.x == 8 && blit.dest.left == 25 &&
                   blit.dest.top == 27;
    EXPECT_EQ(1, bullets);
    // The line is expected at y = 72, the middle of the 6-pixel gap between 69 and 75.
    bool separator = false;
    for (const DrawnLine& line : drawn->Lines())
        separator = separator ||
                    (line.points.size() == 2 && line.points[0].x == 33 && line.points[0].y == 72);
    EXPECT_TRUE(separator);

    const HotSpotTable& spots = Settings().schedule.HotSpots();
    // x = 5 lies left of the entries' hot spots, which begin at 20, so this hits the block's own
    // mark. Its null anni tells it apart from a tap on an entry.
    const HotSpot* header = spots.Find(POINT {5, 25});
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(HotSpotKind::Anniversary, header->kind);
    EXPECT_EQ(nullptr, header->anni);
    const HotSpot* otherSpot = spots.Find(POINT {100, 25});
    ASSERT_NE(nullptr, otherSpot);
    EXPECT_EQ(&other, otherSpot->anni);
    const HotSpot* sinceSpot = spots.Find(POINT {100, 60});   // the base-date line
    ASSERT_NE(nullptr, sinceSpot);
    EXPECT_EQ(&since, sinceSpot->anni);
    // One hot spot covers both lines of the entry: 37 + 2 x 16 = 69, less the 2-pixel gap, gives
    // the bottom of 67. The edges are compared as vectors so that a failure prints all four.
    const RECT& rc = sinceSpot->rc;
    EXPECT_EQ((std::vector<LONG> {20, 37, 222, 67}),
              (std::vector<LONG> {rc.left, rc.top, rc.right, rc.bottom}));
}

} // namespace
