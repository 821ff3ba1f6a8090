// The task block: the count line over every task, the text of a task line with its dates, and
// the block as painted: marks, strike-out, private mask, hot spots, "작업 없음", panel height.
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "device/gdi/display_list.h"
#include "item/entry/today_settings.h"
#include "item/task_lines.h"
#include "item/tests/item_host.h"
#include "pimvale/containers.h"
#include "pimvale/nodes.h"

namespace {

// Tests the task block from the bare counts up to the painted panel. The builders take a node by
// value and return the changed copy, so they nest: Complete(Due(Task(...), y, m, d)). TaskPim owns
// the nodes; the fixture links it as the item's source of tasks, while the count test also passes
// one straight to CountTasks. The painting tests set options, clock and tasks, call Start for the
// panel height, then read texts, marks and lines from the list that Paint returns.
_stTskNode Task(DWORD oid, const char16_t* subject, int importance = 1)
{
    _stTskNode node {};
    node.dwOid = oid;
    const size_t length = std::char_traits<char16_t>::length(subject);
    // Copies no terminator: the zeroed node supplies it, so a subject must be shorter than
    // szSubject.
    std::memcpy(node.szSubject, subject, length * sizeof(char16_t));
    node.nImportance = importance;
    return node;
}

_stTskNode Due(_stTskNode node, int y, int m, int d)
{
    node.bHasDue = 1;
    node.nDueYear = y;
    node.nDueMonth = m;
    node.nDueDay = d;
    return node;
}

_stTskNode Starts(_stTskNode node, int y, int m, int d)
{
    node.bHasStart = 1;
    node.nStartYear = y;
    node.nStartMonth = m;
    node.nStartDay = d;
    return node;
}

_stTskNode Complete(_stTskNode node)
{
    node.bComplete = 1;
    return node;
}

// Pimvale's tasks as the test makes them: every task, and the arrays of single days.
class TaskPim : public itemtest::FakePim {
public:
    // Keeps a copy in its own heap block, so the returned reference stays valid while m_tasks
    // grows. The hot spot checks compare addresses and depend on this.
    const _stTskNode& Add(const _stTskNode& node)
    {
        m_tasks.push_back(std::make_unique<_stTskNode>(node));
        return *m_tasks.back();
    }
    // Puts one node in both places: the full list, which owns it, and the array of the given day.
    // The day comes from the caller and is not checked against the node's due date.
    const _stTskNode& AddToDay(int y, int m, int d, const _stTskNode& node)
    {
        const _stTskNode& added = Add(node);
        auto& day = m_days[{y, m, d}];
        // Looking up a new day leaves a null entry in the map, filled here before its first use.
        if (!day)
            day = std::make_unique<CkPtrArray>();
        // The cast drops only the const of the reference; the node itself was created non-const.
        day->Add(const_cast<_stTskNode*>(&added));
        return added;
    }
    int TaskCount() override { return static_cast<int>(m_tasks.size()); }
    const _stTskNode* TaskAt(int index) override
    {
        return index >= 0 && index < TaskCount() ? m_tasks[index].get() : nullptr;
    }
    const CkPtrArray* TaskDay(int y, int m, int d) override
    {
        const auto it = m_days.find({y, m, d});
        // A day without tasks gives the shared empty array, not null.
        return it == m_days.end() ? &m_empty : it->second.get();
    }

private:
    std::vector<std::unique_ptr<_stTskNode>> m_tasks;
    std::map<std::tuple<int, int, int>, std::unique_ptr<CkPtrArray>> m_days;
    CkPtrArray m_empty;
};

class TaskTest : public itemtest::ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        SetPimLink(&m_tasks);
    }

    // GoogleTest builds a new fixture for each test, so every test begins without tasks.
    TaskPim m_tasks;
};

CurrentMoment Day(int y, int m, int d)
{
    CurrentMoment now;
    now.nYear = y;
    now.nMonth = m;
    now.nDay = d;
    return now;
}

// Gives image index and left edge in drawing order. The comparison with the expected vector
// therefore checks the order of the marks as well as their places.
std::vector<std::pair<int, int>> KindMarks(const DisplayList& drawn)
{
    std::vector<std::pair<int, int>> out;
    for (const DrawnBlit& blit : drawn.Blits())
        if (blit.source == "IDB_BITMAP_KINDICON")
            out.push_back({blit.imageIndex, blit.dest.left});
    return out;
}

TEST_F(TaskTest, CountLineCountsOpenTasksDueTodayImportantAndOverdue)
{
    m_tasks.Add(Due(Task(1, u"제출", 2), 2004, 6, 4));
    m_tasks.Add(Due(Task(2, u"반납"), 2004, 6, 3));
    m_tasks.Add(Task(3, u"정리"));
    // Completed twins of the due and overdue cases: if completion were ignored, this one would
    // raise today and important to 2, and the next would raise overdue to 2.
    m_tasks.Add(Complete(Due(Task(4, u"끝남", 2), 2004, 6, 4)));
    m_tasks.Add(Complete(Due(Task(5, u"지난 일"), 2004, 5, 1)));
    EXPECT_EQ(u"진행(3) 오늘(1) 중요(1) 지남(1)", TaskCountText(CountTasks(m_tasks, Day(2004, 6, 4))));

    // Overdue compares year, then month, then day.
    TaskPim yearEnd;
    // 31 December 2003 is overdue on 1 January 2004 although its month and day are the larger
    // ones. 1 February 2004 shares the day but has a later month, so it is only open.
    yearEnd.Add(Due(Task(1, u"연말"), 2003, 12, 31));
    yearEnd.Add(Due(Task(2, u"내달"), 2004, 2, 1));
    const TaskCounts counts = CountTasks(yearEnd, Day(2004, 1, 1));
    EXPECT_EQ(2, counts.nOpen);
    EXPECT_EQ(1, counts.nOverdue);
    EXPECT_EQ(0, counts.nDueToday);
}

TEST_F(TaskTest, TaskTextShowsTheStartAndDueDatesOrTheirAbsence)
{
    _stTskNode secret = Due(Task(6, u"비밀"), 2004, 6, 9);
    // Bit 0x2 makes the task private: mode 2 replaces subject and dates together, while mode 1
    // still shows both.
    secret.dwMarks = 0x2;
    const struct { _stTskNode node; int mode; std::u16string text; } cases[] = {
        {Task(1, u"청소"), 0, u"청소"},
        {Task(2, u""), 0, u"[제목없음]"},
        {Starts(Task(3, u"기획"), 2004, 6, 1), 0, u"기획 (6/1 - 미지정)"},
        {Due(Task(4, u"보고"), 2004, 6, 9), 0, u"보고 (미지정 - 6/9)"},
        {Due(Starts(Task(5, u"출장"), 2004, 6, 1), 2004, 7, 2), 0, u"출장 (6/1 - 7/2)"},
        {secret, 2, u"[비공개 작업]"},
        {secret, 1, u"비밀 (미지정 - 6/9)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, TaskText(c.node, c.mode)) << c.node.dwOid << " mode " << c.mode;
}

TEST_F(TaskTest, BlockDrawsTodaysTasksWithMarksStrikeOutAndHotSpots)
{
    ScheduleOnly(0, 1, 1, 1);
    SetNow(2004, 6, 4, 12, 0);
    _stTskNode report = Complete(Due(Starts(Task(1, u"보고서", 2), 2004, 6, 1), 2004, 6, 4));
    report.nRecurring = 1;
    report.dwMarks = 0x1 | 0x4;                          // reminder, note
    const _stTskNode& done = m_tasks.AddToDay(2004, 6, 4, report);
    _stTskNode secret = Task(2, u"비밀", 0);
    secret.dwMarks = 0x2;
    const _stTskNode& hidden = m_tasks.AddToDay(2004, 6, 4, secret);
    // Added to the full list but to no day: it raises the open count to 2, together with the
    // private task, yet gets no line and adds nothing to the height.
    m_tasks.Add(Due(Task(3, u"다음 주"), 2004, 6, 11));
    ASSERT_NE(nullptr, Start());
    // Header 19; the empty appointment line, the count line and two tasks at 16 each; the task
    // separator 6; 1: 90, and the item's extra pixel.
    EXPECT_EQ(91, m_record.cyp);

    // Set after Start and expected in the very next Paint, without a restart.
    Settings().schedule.Planner().nPrivateMode = 2;
    auto drawn = Paint();
    // "예정된 약속 없음" at 21 is followed directly by the separator at 38; the block starts at 41.
    const DrawnText* count = drawn->FindText(u"진행(2) 오늘(0) 중요(0) 지남(0)");
    ASSERT_NE(nullptr, count) << drawn->Describe();
    EXPECT_EQ(33, count->pos.x);
    EXPECT_EQ(41, count->layout.top);
    const DrawnText* first = drawn->FindText(u"보고서 (6/1 - 6/4)");
    ASSERT_NE(nullptr, first) << drawn->Describe();
    EXPECT_EQ(33 + 15 + 12, first->pos.x);               // after the recurring and high marks
    EXPECT_EQ(57, first->layout.top);
    // Taken from the drawn text, so the expected mark positions hold whatever the font's metrics
    // are.
    const int width = first->bounds.right - first->bounds.left;
    const DrawnText* second = drawn->FindText(u"[비공개 작업]");
    ASSERT_NE(nullptr, second) << drawn->Describe();
    EXPECT_EQ(33 + 12, second->pos.x);                   // after the low mark
    EXPECT_EQ(73, second->layout.top);
    const int width2 = second->bounds.right - second->bounds.left;
    // First task: recurring at 33, high at 33 + 15 = 48, text at 48 + 12 = 60, then reminder 3
    // past the text and note 15 further on. Second task: low at 33, text at 45, private mark 3
    // past it.
    const std::vector<std::pair<int, int>> marks = {
        {7, 33}, {3, 48}, {8, 60 + width + 3}, {10, 60 + width + 18},
        {4, 33}, {9, 45 + width2 + 3}};
    EXPECT_EQ(marks, KindMarks(*drawn));

    // Finds the strike-out by its start: x 60 is where the first task's text begins, and y 64 is 7
    // below its top at 57. Returns the right end, or -1 when there is no such line.
    const auto struck = [&](const DisplayList& list) {
        for (const DrawnLine& line : list.Lines())
            if (line.points.size() == 2 && line.points[0].x == 60 && line.points[0].y == 64)
                return line.points[1].x;
        return -1;
    };
    EXPECT_EQ(60 + width + 5, struck(*drawn));

    const HotSpotTable& spots = Settings().schedule.HotSpots();
    // The lines are 16 high from 41, 57 and 73, so y 45, 60 and 80 hit the count line, the first
    // task and the second. The count line belongs to the block but carries no task.
    const HotSpot* mark = spots.Find(POINT {5, 45});
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(HotSpotKind::Task, mark->kind);
    EXPECT_EQ(nullptr, mark->task);
    ASSERT_NE(nullptr, spots.Find(POINT {100, 60}));
    EXPECT_EQ(&done, spots.Find(POINT {100, 60})->task);
    ASSERT_NE(nullptr, spots.Find(POINT {100, 80}));
    EXPECT_EQ(&hidden, spots.Find(POINT {100, 80})->task);
    EXPECT_EQ(nullptr, spots.Find(POINT {225, 60}));     // right of R - 15

    Settings().schedule.Planner().bStrikeOut = 0;
    EXPECT_EQ(-1, struck(*Paint()));
}

TEST_F(TaskTest, NoTasksShowZeroCountsAndTheNoTaskLine)
{
    ScheduleOnly(0, 1, 1, 1);
    SetNow(2004, 6, 4, 12, 0);
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(75, m_record.cyp);                         // 19 + 3 x 16 + 6 + 1, plus 1
    const auto drawn = Paint();
    ASSERT_NE(nullptr, drawn->FindText(u"진행(0) 오늘(0) 중요(0) 지남(0)")) << drawn->Describe();
    const DrawnText* none = drawn->FindText(u"작업 없음");
    ASSERT_NE(nullptr, none);
    // One 16-high line below the count line at 41.
    EXPECT_EQ(57, none->layout.top);
}

TEST_F(TaskTest, HiddenTaskContentsDrawNoBlock)
{
    ScheduleOnly(0, 0, 1, 1);
    SetNow(2004, 6, 4, 12, 0);
    // The day does have a task, so its absence below comes from the option and not from an empty
    // list.
    m_tasks.AddToDay(2004, 6, 4, Task(1, u"청소"));
    ASSERT_NE(nullptr, Start());
    // Header, the appointment line and the two single pixels: neither the separator of 6 nor the
    // count line takes up room.
    EXPECT_EQ(19 + 16 + 1 + 1, m_record.cyp);
    const auto drawn = Paint();
    EXPECT_TRUE(drawn->TextsContaining(u"진행(").empty());
    EXPECT_TRUE(drawn->TextsContaining(u"청소").empty());
    for (int i = 0; i < Settings().schedule.HotSpots().Count(); ++i)
        EXPECT_NE(HotSpotKind::Task, Settings().schedule.HotSpots().At(i).kind);
}

} // namespace
