// A month of the task view: plain tasks placed by start and due date under the display flags,
// recurring tasks on their occurrence days with their spans, the year-nth rule of tasks, and
// patterns that describe nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pim/views/task_month.h"
#include "pim/views/task_recurrence_days.h"

namespace {

struct Day { int year, month, day; };
// A year of 0 marks a missing date; the helpers test the year and nothing else.
constexpr Day kNone{0, 0, 0};

// Builds a plain task whose two date flags follow from the years alone. Month and day are not
// checked, so a test can pass 31 April or day 0 as a date that is present but impossible.
_stTskNode Task(uint32_t oid, Day start, Day due)
{
    _stTskNode t{};
    t.dwOid = oid;
    t.bHasStart = start.year != 0;
    t.nStartYear = start.year;
    t.nStartMonth = start.month;
    t.nStartDay = start.day;
    t.bHasDue = due.year != 0;
    t.nDueYear = due.year;
    t.nDueMonth = due.month;
    t.nDueDay = due.day;
    return t;
}

// The days of MONTH that hold TASK, a day once for each time it is there.
std::vector<int> DaysHolding(const TskMonth& month, const _stTskNode* task)
{
    // Arrays 0 to 31 are all searched, so a task put at index 0 or past the month's last day shows
    // up in the result. Nodes are matched by address, so the caller must pass the same pointer
    // that was placed, not an equal copy.
    std::vector<int> out;
    for (int day = 0; day < 32; ++day)
        for (int i = 0; i < month.days[day].GetSize(); ++i)
            if (month.days[day].GetAt(i) == task)
                out.push_back(day);
    return out;
}

// Both ends are included, and the result is empty when from is greater than to.
std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int day = from; day <= to; ++day)
        out.push_back(day);
    return out;
}

std::vector<int> Days(const MonthDays& days)
{
    std::vector<int> out;
    for (int day = 0; day < 32; ++day)
        if (days.test(day))
            out.push_back(day);
    return out;
}

// A unit with a pattern starting on START and never ending.
_stRecurrUnit Pattern(int type, Day start)
{
    // Interval, mask, instance and nByInterval stay 0 here; each test sets those its type needs.
    _stRecurrUnit u{};
    u.nType = type;
    u.nPatStartYear = start.year;
    u.nPatStartMonth = start.month;
    u.nPatStartDay = start.day;
    u.bNoEnd = 1;
    return u;
}

// Places one plain task in a fresh month and returns the days it landed on. Repeated days are
// kept, so a task entered twice on one day is noticed.
std::vector<int> Place(const _stTskNode& task, int year, int month, uint32_t flags)
{
    std::unique_ptr<TskMonth> m = NewTskMonth(year, month);
    EXPECT_TRUE(m);
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // this check keeps a null month from being dereferenced.
    if (!m)
        return {};
    // The month holds the address of this copy, so it has to live until DaysHolding has compared
    // the pointers.
    _stTskNode copy = task;
    CkPtrArray tasks;
    tasks.Add(&copy);
    PlaceTasks(*m, tasks, CkPtrList(10), flags);
    // The month counts as placed even if the flags or dates put the task on no day.
    EXPECT_EQ(1, m->bPlaced);
    return DaysHolding(*m, &copy);
}

// Bit 0 shows the start and due days and bit 1 adds the days between them; bit 1 has no effect
// without bit 0.
TEST(TaskMonth, PlacesPlainTasksByStartAndDueUnderTheDisplayFlags)
{
    struct Case { Day start, due; int year, month; uint32_t flags; std::vector<int> days; };
    // A span is cut to the month asked for. From 30 March to 2 May, April gets all of 1 to 30 with
    // flags 3 but nothing with flags 1, because neither end lies in it. From 5 March to 5 April,
    // flags 3 give 5 to 31 in March and 1 to 5 in April. A task with a single date is on that day
    // alone, whatever bit 1 says.
    const Case cases[] = {
        {{2004, 5, 10}, {2004, 5, 12}, 2004, 5, 3, {10, 11, 12}},
        {{2004, 5, 10}, {2004, 5, 12}, 2004, 5, 1, {10, 12}},
        {{2004, 5, 10}, {2004, 5, 12}, 2004, 5, 0, {}},
        {{2004, 5, 10}, {2004, 5, 12}, 2004, 5, 2, {}},     // bit 0 off: nothing at all
        {{2004, 3, 5}, {2004, 4, 5}, 2004, 3, 1, {5}},
        {{2004, 3, 5}, {2004, 4, 5}, 2004, 4, 1, {5}},
        {{2004, 3, 5}, {2004, 4, 5}, 2004, 3, 3, Range(5, 31)},
        {{2004, 3, 5}, {2004, 4, 5}, 2004, 4, 3, Range(1, 5)},
        {{2004, 3, 30}, {2004, 5, 2}, 2004, 4, 3, Range(1, 30)},
        {{2004, 3, 30}, {2004, 5, 2}, 2004, 4, 1, {}},
        {{2004, 3, 5}, {2004, 4, 5}, 2004, 5, 3, {}},
        {{2003, 12, 30}, {2004, 1, 2}, 2004, 1, 3, {1, 2}},  // across a year's end
        {kNone, {2004, 5, 20}, 2004, 5, 1, {20}},
        {kNone, {2004, 5, 20}, 2004, 5, 3, {20}},
        {{2004, 6, 1}, kNone, 2004, 6, 3, {1}},
        {{2004, 6, 1}, kNone, 2004, 5, 3, {}},
        {{2004, 5, 10}, {2004, 5, 10}, 2004, 5, 1, {10}},   // due on the start day: once
        {{2004, 5, 10}, {2004, 5, 10}, 2004, 5, 3, {10}},
        {kNone, kNone, 2004, 5, 3, {}},
        {{2005, 5, 10}, {2005, 5, 12}, 2004, 5, 3, {}},     // another year's May
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace is put together from their dates and flags.
        SCOPED_TRACE(testing::Message() << c.start.month << '/' << c.start.day << " - "
                                        << c.due.month << '/' << c.due.day << " in " << c.month
                                        << " flags " << c.flags);
        EXPECT_EQ(c.days, Place(Task(1, c.start, c.due), c.year, c.month, c.flags));
    }
}

TEST(TaskMonth, KeepsTheTaskArrayOrderWithinADayAndIsPlacedOnlyOnce)
{
    _stTskNode a = Task(1, {2004, 5, 10}, {2004, 5, 12});
    _stTskNode b = Task(2, kNone, {2004, 5, 11});
    CkPtrArray tasks;
    tasks.Add(&a);
    tasks.Add(&b);
    std::unique_ptr<TskMonth> may = NewTskMonth(2004, 5);
    PlaceTasks(*may, tasks, CkPtrList(10), 3);
    // Day 11 is a middle day of the first task, shown because of bit 1, and the due day of the
    // second. The size is asserted before the entries are read by index.
    ASSERT_EQ(2, may->days[11].GetSize());
    EXPECT_EQ(&a, may->days[11].GetAt(0));
    EXPECT_EQ(&b, may->days[11].GetAt(1));
    PlaceTasks(*may, tasks, CkPtrList(10), 3);      // placed already: unchanged
    EXPECT_EQ(2, may->days[11].GetSize());
    // Days are stored under their own number, so index 0 stays empty.
    EXPECT_EQ(0, may->days[0].GetSize());
}

// The distance from the task's own start to its due date is carried over to each occurrence. If a
// date is missing or the due date comes before the start, only the occurrence day itself is used.
TEST(TaskMonth, PlacesRecurringTasksOnTheirOccurrencesWithTheirSpans)
{
    struct Case {
        const char* what;
        Day start, due;     // of the task itself
        uint32_t flags;
        int year, month;
        std::vector<int> days;
    };
    // Mondays of May 2004: 3, 10, 17, 24, 31; of June 2004: 7, 14, 21, 28.
    const Case cases[] = {
        {"one day apart, bit 1 off", {2004, 5, 3}, {2004, 5, 4}, 1, 2004, 5,
         {3, 4, 10, 11, 17, 18, 24, 25, 31}},
        {"one day apart in June", {2004, 5, 3}, {2004, 5, 4}, 1, 2004, 6,
         {7, 8, 14, 15, 21, 22, 28, 29}},
        {"two days apart, bit 1 off", {2004, 5, 3}, {2004, 5, 5}, 1, 2004, 5,
         {3, 5, 10, 12, 17, 19, 24, 26, 31}},
        {"two days apart, whole span", {2004, 5, 3}, {2004, 5, 5}, 3, 2004, 5,
         {3, 4, 5, 10, 11, 12, 17, 18, 19, 24, 25, 26, 31}},
        {"due on its start day", {2004, 5, 3}, {2004, 5, 3}, 3, 2004, 5, {3, 10, 17, 24, 31}},
        {"due only", kNone, {2004, 5, 4}, 3, 2004, 5, {3, 10, 17, 24, 31}},
        {"no dates", kNone, kNone, 1, 2004, 5, {3, 10, 17, 24, 31}},
        {"due before its start", {2004, 5, 4}, {2004, 5, 3}, 3, 2004, 5, {3, 10, 17, 24, 31}},
        {"bit 0 off", {2004, 5, 3}, {2004, 5, 4}, 2, 2004, 5, {}},
        {"before the pattern start", {2004, 5, 3}, {2004, 5, 4}, 1, 2004, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern starts on Monday 3 May in every row, whatever dates the task itself has.
        _stRecurrUnit unit = Pattern(1, {2004, 5, 3});
        unit.nInterval = 1;
        unit.nDayOfWeekMask = 0x2;      // Monday
        _stTskNode image = Task(7, c.start, c.due);
        // A recurring unit keeps its task in the bytes of stNode, which is declared as an
        // appointment node. The task node must not be larger, or the copy below would write past
        // that member.
        static_assert(sizeof(_stTskNode) <= sizeof(_stAptNode));
        std::memcpy(static_cast<void*>(&unit.stNode), &image, sizeof(image));
        CkPtrList recurring(10);
        recurring.AddTail(&unit);
        std::unique_ptr<TskMonth> m = NewTskMonth(c.year, c.month);
        PlaceTasks(*m, CkPtrArray(), recurring, c.flags);
        // The month refers to the node inside the unit, not to the local image, so the comparison
        // needs the address from TaskNodeOf. The unit must therefore outlive the month's use.
        EXPECT_EQ(c.days, DaysHolding(*m, TaskNodeOf(&unit)));
        EXPECT_EQ(7u, TaskNodeOf(&unit)->dwOid);
    }
}

// The unknown type goes into the list first, so a loop that stopped there instead of passing over
// it would lose the daily task too.
TEST(TaskMonth, PassesOverARecurringTaskOfAnUnknownTypeAndPlacesTheOthers)
{
    _stRecurrUnit unknown = Pattern(4, {2004, 5, 1});
    _stRecurrUnit daily = Pattern(0, {2004, 4, 30});
    daily.nByInterval = 1;
    daily.nInterval = 2;
    CkPtrList recurring(10);
    recurring.AddTail(&unknown);
    recurring.AddTail(&daily);
    std::unique_ptr<TskMonth> may = NewTskMonth(2004, 5);
    PlaceTasks(*may, CkPtrArray(), recurring, 1);
    EXPECT_EQ(std::vector<int>{}, DaysHolding(*may, TaskNodeOf(&unknown)));
    // The parentheses keep the commas of the braced list from being read as separators of the
    // macro's arguments.
    EXPECT_EQ((std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}),
              DaysHolding(*may, TaskNodeOf(&daily)));
}

// A month outside 1 to 12 or a year of 0 gives a null pointer, so callers have to test the result
// before use.
TEST(TaskMonth, MakesNoMonthOfAnImpossibleDate)
{
    EXPECT_FALSE(NewTskMonth(2004, 0));
    EXPECT_FALSE(NewTskMonth(2004, 13));
    EXPECT_FALSE(NewTskMonth(0, 5));
    std::unique_ptr<TskMonth> feb = NewTskMonth(2004, 2);
    ASSERT_TRUE(feb);
    EXPECT_EQ(29, feb->nDays);
    EXPECT_EQ(0, feb->nFirstWeekday);     // 1 February 2004 is a Sunday
}

// An impossible start or due day puts the task nowhere. A span with a good start is still filled
// up to the month's end: 28 April to "40 April" gives 28, 29 and 30.
TEST(TaskMonth, IgnoresTaskDaysThatAreNoDayOfTheMonth)
{
    EXPECT_EQ(std::vector<int>{}, Place(Task(1, {2004, 4, 31}, kNone), 2004, 4, 3));
    EXPECT_EQ(std::vector<int>{}, Place(Task(1, kNone, {2004, 5, 0}), 2004, 5, 3));
    EXPECT_EQ(Range(28, 30), Place(Task(1, {2004, 4, 28}, {2004, 4, 40}), 2004, 4, 3));
}

// For tasks, type 6 uses the instance to choose seven days of the month and takes every masked
// weekday among them, not just the nth match.
TEST(TaskRecurrenceDays, YearNthTakesTheWeekdaysOfTheInstancesWeek)
{
    // 1 May 2004 is a Saturday; 1 May 2005 a Sunday; 1 February 2004 a Sunday.
    struct Case {
        const char* what;
        int instance, mask, monthOfYear;
        Day start, end;     // end kNone: no end
        int year, month;
        std::vector<int> days;
    };
    // Instance 1 covers days 1 to 7, instance 2 days 8 to 14, and so on. With mask 0x3E, instance
    // 2 in May 2004 therefore gives 10 to 14, the weekdays between Saturday the 8th and Friday the
    // 14th. Instances 5 and 0 take the last seven days: 23 to 29 in February 2004, 25 to 31 in
    // May. The pattern's start and end then trim that week, so a start on 4 May leaves 4 to 7.
    const Case cases[] = {
        {"first Monday", 1, 0x02, 5, {2003, 1, 1}, kNone, 2004, 5, {3}},
        {"second week's weekdays", 2, 0x3E, 5, {2003, 1, 1}, kNone, 2004, 5, {10, 11, 12, 13, 14}},
        {"fourth Sunday", 4, 0x01, 5, {2003, 1, 1}, kNone, 2004, 5, {23}},
        {"last Friday", 5, 0x20, 5, {2003, 1, 1}, kNone, 2004, 5, {28}},
        {"instance 0 as the last", 0, 0x20, 5, {2003, 1, 1}, kNone, 2004, 5, {28}},
        {"last Sunday of a leap February", 5, 0x01, 2, {2003, 1, 1}, kNone, 2004, 2, {29}},
        {"last week, every weekday", 5, 0x7F, 2, {2003, 1, 1}, kNone, 2004, 2, Range(23, 29)},
        {"not before the pattern start", 1, 0x7F, 5, {2004, 5, 4}, kNone, 2004, 5, {4, 5, 6, 7}},
        {"within the end", 1, 0x7F, 5, {2003, 1, 1}, {2004, 5, 5}, 2004, 5, Range(1, 5)},
        {"past the end's month", 1, 0x7F, 5, {2003, 1, 1}, {2004, 4, 30}, 2004, 5, {}},
        {"start year, month before the start", 1, 0x02, 5, {2004, 6, 1}, kNone, 2004, 5, {}},
        {"the year after", 1, 0x02, 5, {2004, 6, 1}, kNone, 2005, 5, {2}},
        {"another month", 1, 0x02, 6, {2003, 1, 1}, kNone, 2004, 5, {}},
        {"empty mask", 1, 0, 5, {2003, 1, 1}, kNone, 2004, 5, {}},
        {"month of year 13", 1, 0x7F, 13, {2003, 1, 1}, kNone, 2004, 5, {}},
        {"no pattern start", 1, 0x7F, 5, kNone, kNone, 2004, 5, {}},
        {"an end that is no date", 1, 0x7F, 5, {2003, 1, 1}, {2004, 2, 30}, 2004, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _stRecurrUnit u = Pattern(6, c.start);
        u.nInstance = c.instance;
        u.nDayOfWeekMask = c.mask;
        u.nMonthOfYear = c.monthOfYear;
        // Pattern() has already marked the unit as endless, so only a row with an end year changes
        // that. 30 February passes this test and reaches the code under test as an end that is no
        // date.
        if (c.end.year) {
            u.bNoEnd = 0;
            u.nPatEndYear = c.end.year;
            u.nPatEndMonth = c.end.month;
            u.nPatEndDay = c.end.day;
        }
        std::optional<MonthDays> days = TaskOccurrenceDays(u, c.year, c.month);
        ASSERT_TRUE(days);
        EXPECT_EQ(c.days, Days(*days));
    }
}

// Outside type 6 an instance picks a single day: the second weekday of May 2004 is the 4th alone,
// although the same mask and instance give a whole week of days under type 6.
TEST(TaskRecurrenceDays, OtherTypesFollowTheAppointmentRulesAndPatternsOfNothingGiveNothing)
{
    struct Case { const char* what; _stRecurrUnit unit; std::vector<int> days; };
    // The month of year is fixed at 5, the month asked for below, so that the yearly row can have
    // a day at all.
    auto make = [](int type, int interval, int mask, int dayOfMonth, int instance) {
        _stRecurrUnit u = Pattern(type, {2004, 1, 1});
        u.nByInterval = 1;
        u.nInterval = interval;
        u.nDayOfWeekMask = mask;
        u.nDayOfMonth = dayOfMonth;
        u.nInstance = instance;
        u.nMonthOfYear = 5;
        return u;
    };
    const Case cases[] = {
        {"month-nth second weekday", make(3, 1, 0x3E, 0, 2), {4}},
        {"yearly 31 May", make(5, 0, 0, 31, 0), {31}},
        {"monthly day 15", make(2, 1, 0, 15, 0), {15}},
        {"daily interval 0", make(0, 0, 0, 0, 0), {}},
        {"weekly empty mask", make(1, 1, 0, 0, 0), {}},
        {"monthly day 0", make(2, 1, 0, 0, 0), {}},
        {"monthly interval -3", make(2, -3, 0, 15, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<MonthDays> days = TaskOccurrenceDays(c.unit, 2004, 5);
        ASSERT_TRUE(days);
        EXPECT_EQ(c.days, Days(*days));
    }
    // As with appointments, type 4 has no value, while the useless patterns above have one without
    // days.
    EXPECT_FALSE(TaskOccurrenceDays(make(4, 1, 0x7F, 1, 1), 2004, 5));
}

} // namespace
