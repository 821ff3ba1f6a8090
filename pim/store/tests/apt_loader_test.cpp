// Appointments from the store: the month load with its end rule and day-list order, recurring
// appointments, pages of appointments at a place, and records with bad properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pim/store/db_store.h"
#include "pim/store/tests/store_test_support.h"

namespace {

using namespace storetest;

// Calls CkDbStore directly, without the view layer, on records the tests add to the appointment
// database themselves. A month load fills the caller's 32 day slots, with day numbers as indexes,
// and a recurring load or a place page fills a plain list. In all three the nodes belong to the
// caller: Month deletes its own on destruction, PlaceTest through Clear, and the recurring tests
// by hand. The store is opened after the base fixture is set up and closed before that is torn
// down.
struct Month {
    AptDaySlot slots[32];
    ~Month()
    {
        for (AptDaySlot& slot : slots)
            while (!slot.appointments.IsEmpty())
                delete static_cast<_stAptNode*>(slot.appointments.RemoveHead());
    }
    std::vector<int> Days() const
    {
        std::vector<int> days;
        // Starts at 1, because slots are indexed by day number and slot 0 stands for no day.
        for (int d = 1; d < 32; ++d)
            if (!slots[d].appointments.IsEmpty())
                days.push_back(d);
        return days;
    }
    // The node at the front of a day's list. The day must have one: the list is not checked for
    // being empty.
    const _stAptNode& First(int day) const
    {
        return *static_cast<const _stAptNode*>(slots[day].appointments.GetHead());
    }
    std::vector<std::u16string> Subjects(int day) const
    {
        std::vector<std::u16string> out;
        const CkPtrList& list = slots[day].appointments;
        for (void* pos = list.GetHeadPosition(); pos;)
            out.push_back(static_cast<const _stAptNode*>(list.GetNext(pos))->szSubject);
        return out;
    }
};

// Both ends are included, so Range(1, 6) has six days; a first day after the last gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> days;
    for (int d = first; d <= last; ++d)
        days.push_back(d);
    return days;
}

class AptLoaderTest : public OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        // Opened for appointments alone. The base set-up has to come first, as it prepares the
        // device and the host window used here.
        ASSERT_TRUE(m_store.Open(kKindAppointments, m_host));
    }
    void TearDown() override
    {
        // The store lets go of its handles before the base fixture takes down what they refer to.
        m_store.Close();
        OutlookStoreTest::TearDown();
    }
    CkDbStore m_store;
};

TEST_F(AptLoaderTest, EntersAnAppointmentOnEveryDayItCoversOfTheAskedMonth)
{
    // One appointment seen through the load of one month. The end fields are those of the whole
    // appointment, even where it ends in a later month. In flags, 0x1 marks all-day and 0x2 an
    // appointment on more than one day. Cases with no days leave the end at 0, since there is no
    // node to compare it with.
    struct Case {
        const char* name;
        int64_t start;
        LONG minutes;
        bool allDay;
        int year, month;
        std::vector<int> days;
        uint32_t flags;
        int endYear, endMonth, endDay, endHour, endMinute;
    };
    // Ends worked out: 10:00 plus 840 minutes is 24:00 of the same day, so no span flag. 27
    // February plus 2880 minutes is 1 March 00:00, which reads 28 February 24:00, with flags 0x1
    // and 0x2 together. 64800 minutes are 45 days: 20 January plus 12 is 1 February, plus 28 is 1
    // March, plus 5 is 6 March, always at 10:00.
    const Case cases[] = {
        {"past midnight, March load", KoreaTicks(2005, 3, 30, 22), 240, false, 2005, 3, {30, 31},
         0x2, 2005, 3, 31, 2, 0},
        {"past midnight, April load", KoreaTicks(2005, 3, 30, 22), 240, false, 2005, 4, {}, 0,
         0, 0, 0, 0, 0},
        {"ends exactly at midnight", KoreaTicks(2005, 3, 9, 10), 840, false, 2005, 3, {9}, 0x0,
         2005, 3, 9, 24, 0},
        // An end at exactly 00:00 belongs to the day before.
        {"one all-day day", KoreaTicks(2005, 3, 9), 1440, true, 2005, 3, {9}, 0x1, 2005, 3, 9, 24,
         0},
        {"all-day on new year's eve, January load", KoreaTicks(2004, 12, 31), 1440, true, 2005, 1,
         {}, 0, 0, 0, 0, 0, 0},
        {"two all-day days to the month's end", KoreaTicks(2005, 2, 27), 2880, true, 2005, 2,
         {27, 28}, 0x3, 2005, 2, 28, 24, 0},
        {"timed to midnight of the 1st, next month's load", KoreaTicks(2005, 3, 31, 22), 120,
         false, 2005, 4, {}, 0, 0, 0, 0, 0, 0},
        {"45 days, January load", KoreaTicks(2005, 1, 20, 10), 64800, false, 2005, 1,
         Range(20, 31), 0x2, 2005, 3, 6, 10, 0},
        {"45 days, February load", KoreaTicks(2005, 1, 20, 10), 64800, false, 2005, 2,
         Range(1, 28), 0x2, 2005, 3, 6, 10, 0},
        {"45 days, March load", KoreaTicks(2005, 1, 20, 10), 64800, false, 2005, 3, Range(1, 6),
         0x2, 2005, 3, 6, 10, 0},
        // Starts early on the 1st (before 09:00, so before that date's midnight in UTC).
        {"1 May 05:00 to 3 June, June load", KoreaTicks(2004, 5, 1, 5), 33 * 1440 + 300, false,
         2004, 6, {1, 2, 3}, 0x2, 2004, 6, 3, 10, 0},
        {"1 July 00:00 to 2 August, August load", KoreaTicks(2004, 7, 1), 32 * 1440 + 600, false,
         2004, 8, {1, 2}, 0x2, 2004, 8, 2, 10, 0},
        {"20 December to 5 February, February load", KoreaTicks(2004, 12, 20, 9), 47 * 1440,
         false, 2005, 2, Range(1, 5), 0x2, 2005, 2, 5, 9, 0},
        {"new year's eve, December load", KoreaTicks(2004, 12, 31, 23), 120, false, 2004, 12,
         {31}, 0x2, 2005, 1, 1, 1, 0},
        {"new year's eve, January load", KoreaTicks(2004, 12, 31, 23), 120, false, 2005, 1, {1},
         0x2, 2005, 1, 1, 1, 0},
        {"leap day into March", KoreaTicks(2004, 2, 29, 20), 300, false, 2004, 3, {1}, 0x2, 2004,
         3, 1, 1, 0},
        {"no duration", KoreaTicks(2005, 3, 9, 10, 15), 0, false, 2005, 3, {9}, 0x0, 2005, 3, 9,
         10, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CEPROPVAL> more;
        if (c.allDay)
            more.push_back(I4(kAllDay, 1));
        const CEOID oid = AddAppointment(u"일정", c.start, c.minutes, more);
        m_store.NoteAptChange(oid);   // as its change report would; this test pumps no messages
        // A fresh set of slots for each case; its nodes are deleted when the case ends.
        Month month;
        ASSERT_TRUE(m_store.LoadMonthApt(c.year, c.month, month.slots));
        EXPECT_EQ(c.days, month.Days());
        // Each covered day has a node of its own, so the fields are compared on all of them and
        // not just on the first.
        for (int day : month.Days()) {
            const _stAptNode& node = month.First(day);
            EXPECT_EQ(oid, node.dwOid);
            EXPECT_EQ(c.flags, node.dwFlags);
            EXPECT_EQ(c.endYear, node.nEndYear);
            EXPECT_EQ(c.endMonth, node.nEndMonth);
            EXPECT_EQ(c.endDay, node.nEndDay);
            EXPECT_EQ(c.endHour, node.nEndHour);
            EXPECT_EQ(c.endMinute, node.nEndMinute);
            EXPECT_EQ(0, node.nRecurring);
        }
        // Removed so that First in the next case finds that case's appointment and not this one.
        ASSERT_TRUE(Remove(m_aptDb, oid));
    }
}

// 07:45 on 1 March in Korea is 22:45 on 28 February in UTC. Both the choice of month and the split
// into fields must therefore use local time; in UTC the appointment would fall out of March.
TEST_F(AptLoaderTest, SplitsTheStartIntoLocalFields)
{
    AddAppointment(u"아침", KoreaTicks(2005, 3, 1, 7, 45), 30);
    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    const _stAptNode& node = month.First(1);
    EXPECT_EQ(2005, node.nStartYear);
    EXPECT_EQ(3, node.nStartMonth);
    EXPECT_EQ(1, node.nStartDay);
    EXPECT_EQ(7, node.nStartHour);
    EXPECT_EQ(45, node.nStartMinute);
    EXPECT_EQ(std::u16string(u"아침"), node.szSubject);
}

// Within a day come the all-day ones in the order read, then those spanning days, then the timed
// ones. Timed ones with the same start hour are sorted by the minute of their end, so 10:30-11:00
// (minute 0) stands before 10:00-10:45 (minute 45).
TEST_F(AptLoaderTest, OrdersADayAllDayThenSpanningThenTimedByStartHourAndEndMinute)
{
    // 22:00 plus 240 minutes ends at 02:00 on the 15th, which puts it on both days.
    AddAppointment(u"span", KoreaTicks(2005, 3, 14, 22), 240);
    AddAppointment(u"allday1", KoreaTicks(2005, 3, 15), 1440, {I4(kAllDay, 1)});
    AddAppointment(u"allday2", KoreaTicks(2005, 3, 15), 1440, {I4(kAllDay, 1)});
    AddAppointment(u"9-10", KoreaTicks(2005, 3, 15, 9), 60);
    AddAppointment(u"10:00-10:45", KoreaTicks(2005, 3, 15, 10), 45);
    AddAppointment(u"10:30-11:00", KoreaTicks(2005, 3, 15, 10, 30), 30);
    AddAppointment(u"8-8:30", KoreaTicks(2005, 3, 15, 8), 30);

    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    // 8-8:30 is read after span (its start is later in UTC than 14 March 22:00) but before 9-10.
    const std::vector<std::u16string> expected = {u"allday1", u"allday2", u"span", u"8-8:30",
                                                  u"9-10", u"10:30-11:00", u"10:00-10:45"};
    EXPECT_EQ(expected, month.Subjects(15));
    EXPECT_EQ((std::vector<std::u16string>{u"span"}), month.Subjects(14));
    EXPECT_TRUE(month.Subjects(16).empty());     // the all-day ones end at 00:00 of the 16th
}

// 20:00 plus 600 minutes reaches 06:00 on the 10th. The two days must not share a node, because
// whoever empties the slots deletes what is in each of them and would free a shared one twice.
TEST_F(AptLoaderTest, GivesEachDayItsOwnCopy)
{
    AddAppointment(u"two days", KoreaTicks(2005, 3, 9, 20), 600);
    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    EXPECT_NE(&month.First(9), &month.First(10));
    EXPECT_EQ(month.First(9).dwOid, month.First(10).dwOid);
}

TEST_F(AptLoaderTest, LeavesRecurringAppointmentsToTheRecurringLoad)
{
    const CEOID weekly = AddAppointment(u"weekly", KoreaTicks(2005, 3, 7, 9), 90,
                                        {I2(kAptRecurring, 1)});
    // Carries the recurring property with the value 0, which counts as a single appointment; the
    // property's presence alone does not decide.
    AddAppointment(u"once", KoreaTicks(2005, 3, 8, 9), 60, {I2(kAptRecurring, 0)});
    const CEOID yearly = AddAppointment(u"yearly", KoreaTicks(2004, 12, 31, 23), 120,
                                        {I2(kAptRecurring, 1), I4(kAllDay, 1)});

    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    EXPECT_EQ((std::vector<int>{8}), month.Days());

    CkPtrList recurring;
    ASSERT_TRUE(m_store.LoadRecurApt(recurring));
    ASSERT_EQ(2, recurring.GetCount());
    auto* first = static_cast<_stRecurrUnit*>(recurring.GetHead());
    auto* second = static_cast<_stRecurrUnit*>(recurring.GetTail());
    // The yearly one comes first although it was added last.
    EXPECT_EQ(yearly, first->stNode.dwOid);     // database order: by start
    EXPECT_EQ(0x3u, first->stNode.dwFlags);     // all day, ends on 1 January
    EXPECT_EQ(1, first->stNode.nEndDay);
    EXPECT_EQ(2005, first->stNode.nEndYear);
    EXPECT_EQ(weekly, second->stNode.dwOid);
    // 09:00 plus 90 minutes is 10:30, so the end is worked out here as in the month load.
    EXPECT_EQ(10, second->stNode.nEndHour);
    EXPECT_EQ(30, second->stNode.nEndMinute);
    // This load fills in the appointment only: the recurrence type stays 0, no exceptions are
    // attached and the node is not marked as an occurrence.
    EXPECT_EQ(0, second->stNode.nRecurring);
    EXPECT_EQ(0, second->nType);
    EXPECT_EQ(nullptr, second->pExceptions);
    // The units belong to the caller, as the list holds bare pointers.
    while (!recurring.IsEmpty())
        delete static_cast<_stRecurrUnit*>(recurring.RemoveHead());
}

// One undated record is single and the other recurring, so each load meets exactly one of them and
// shows one message with its own text.
TEST_F(AptLoaderTest, ShowsTheMissingStartMessageOfEachLoad)
{
    AddAppointment(u"dated", KoreaTicks(2005, 3, 8, 9), 60);
    Add(m_aptDb, {Text(kSubject, u"undated")});
    Add(m_aptDb, {Text(kSubject, u"undated weekly"), I2(kAptRecurring, 1)});

    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    // The undated single appointment is on no day, and the load still succeeds.
    EXPECT_EQ((std::vector<int>{8}), month.Days());
    ASSERT_EQ(1u, ShownBoxes().size());
    EXPECT_EQ(u"일정 시작일이 없습니다", ShownBoxes()[0].text);
    EXPECT_EQ(u"일정", ShownBoxes()[0].caption);
    EXPECT_EQ(MB_OK, ShownBoxes()[0].type);

    // Emptied so that the next count covers the recurring load alone.
    ShownBoxes().clear();
    CkPtrList recurring;
    ASSERT_TRUE(m_store.LoadRecurApt(recurring));
    // Unlike the month load, this one keeps the undated record in its result after showing the
    // message.
    ASSERT_EQ(1, recurring.GetCount());
    ASSERT_EQ(1u, ShownBoxes().size());
    EXPECT_EQ(u"시작일이 없습니다", ShownBoxes()[0].text);
    EXPECT_EQ(u"일정", ShownBoxes()[0].caption);
    delete static_cast<_stRecurrUnit*>(recurring.RemoveHead());
}

TEST_F(AptLoaderTest, FillsMarksAndCategoriesAndCutsOversizedOrMistypedProperties)
{
    const std::u16string longSubject(100, u'가');
    const std::vector<BYTE> note = {1, 2, 3};
    const std::vector<BYTE> none;
    // Category numbers are bit positions counted through 32-bit words, low byte first. The 5 sets
    // bits 0 and 2, and the 1 in the second word sets bit 32 + 0, which gives the 0, 2 and 32
    // expected below.
    const std::vector<BYTE> categories = {0x05, 0, 0, 0, 0x01, 0, 0, 0};   // words 5 and 1
    AddAppointment(longSubject.c_str(), KoreaTicks(2005, 3, 2, 9), 60,
                   {I2(kReminder, 1), I2(kPrivate, 1), Blob(kNote, note), Blob(kRecipients, none),
                    Blob(kCategories, categories), Text(kLocation, u"회의실")});
    // Subject and location stored under other value types; duration as a 16-bit value.
    Add(m_aptDb, {I4(0x00370003, 5), I4(0x42080003, 7), Time(kStart, KoreaTicks(2005, 3, 3, 9)),
                  I2(0x42130002, 600)});

    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    const _stAptNode& full = month.First(2);
    // The 100 characters are cut to 63, which leaves room for the terminator.
    EXPECT_EQ(longSubject.substr(0, 63), full.szSubject);
    EXPECT_EQ(std::u16string(u"회의실"), full.szLocation);
    EXPECT_EQ(0x7u, full.dwMarks);      // reminder, private, note; no recipients
    ASSERT_EQ(3, full.nCateCount);
    EXPECT_EQ(0, full.nCategories[0]);
    EXPECT_EQ(2, full.nCategories[1]);
    EXPECT_EQ(32, full.nCategories[2]);

    // A property id includes its value type, so values stored under other types are not found: the
    // texts stay empty, and the 600 minutes are not added to the start at 09:00.
    const _stAptNode& bare = month.First(3);
    EXPECT_EQ(u'\0', bare.szSubject[0]);
    EXPECT_EQ(u'\0', bare.szLocation[0]);
    EXPECT_EQ(9, bare.nEndHour);        // no duration
    EXPECT_EQ(0u, bare.dwMarks);
    EXPECT_EQ(0, bare.nCateCount);
    // Neither the cut nor the mistyped properties bring up a message.
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(AptLoaderTest, KeepsTheFirst32CategoriesOfALargerSetAndSaysSoOnce)
{
    const std::vector<BYTE> forty = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};   // bits 0..39
    // The first word is empty and the second full, so positions 0 to 31 of the result hold the
    // categories 32 to 63.
    const std::vector<BYTE> exactly32 = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};   // bits 32..63
    AddAppointment(u"forty", KoreaTicks(2005, 3, 2, 9), 60, {Blob(kCategories, forty)});
    AddAppointment(u"thirty-two", KoreaTicks(2005, 3, 3, 9), 60, {Blob(kCategories, exactly32)});
    Month month;
    ASSERT_TRUE(m_store.LoadMonthApt(2005, 3, month.slots));
    const _stAptNode& node = month.First(2);
    ASSERT_EQ(32, node.nCateCount);
    // Bits 32 to 39 are dropped; the lowest 32 stay, in rising order.
    EXPECT_EQ(31, node.nCategories[31]);
    EXPECT_EQ(32, month.First(3).nCateCount);
    EXPECT_EQ(32, month.First(3).nCategories[0]);
    EXPECT_EQ(63, month.First(3).nCategories[31]);
    // One message for each of the two records: a set of exactly 32 loses nothing but brings up the
    // message as well.
    ASSERT_EQ(2u, ShownBoxes().size());
    EXPECT_EQ(u"최대 그릅 선택을 넘었습니다", ShownBoxes()[0].text);
    EXPECT_EQ(u"그릅", ShownBoxes()[0].caption);
    EXPECT_EQ(MB_OK, ShownBoxes()[0].type);
}

// Month 13 makes the call return false and leaves the slots empty.
TEST_F(AptLoaderTest, RefusesAMonthOutsideTheYear)
{
    Month month;
    EXPECT_FALSE(m_store.LoadMonthApt(2005, 13, month.slots));
    EXPECT_TRUE(month.Days().empty());
}

// Adds a fixed set of appointments and a list that Page refills. The subjects p1 to p5 carry the
// day number, so the expected order can be read off directly.
class PlaceTest : public AptLoaderTest {
protected:
    void SetUp() override
    {
        AptLoaderTest::SetUp();
        // Five appointments at the place on 1..5 March, others between them.
        for (int day = 1; day <= 5; ++day) {
            const std::u16string subject = u"p" + std::u16string(1, char16_t(u'0' + day));
            // 23:00 plus 90 minutes ends at 00:30 on the next day, which the test of the computed
            // end relies on.
            m_place.push_back(AddAppointment(subject.c_str(), KoreaTicks(2005, 3, day, 23), 90,
                                             {Text(kLocation, u"회의실")}));
            // This place begins with the name searched for, so a comparison by prefix would
            // wrongly find it.
            AddAppointment(u"elsewhere", KoreaTicks(2005, 3, day, 12), 30,
                           {Text(kLocation, u"회의실 2")});
        }
        // Has no location property at all, which must not count as a match either.
        AddAppointment(u"no place", KoreaTicks(2005, 3, 9, 12), 30);
    }
    void TearDown() override
    {
        // The nodes are freed here, since the list holds bare pointers and would not delete them
        // itself.
        Clear();
        AptLoaderTest::TearDown();
    }
    void Clear()
    {
        while (!m_list.IsEmpty())
            delete static_cast<_stAptNode*>(m_list.RemoveHead());
    }
    std::vector<std::u16string> Subjects() const
    {
        std::vector<std::u16string> out;
        for (void* pos = m_list.GetHeadPosition(); pos;)
            out.push_back(static_cast<const _stAptNode*>(m_list.GetNext(pos))->szSubject);
        return out;
    }
    // Empties the list first, so that a test sees one page and not the sum of several. Both
    // direction flags start at -7, a value the tests expect to find again in the flag the call
    // does not write.
    int Page(int backward, DWORD startOid, int count)
    {
        Clear();
        m_forward = m_backward = -7;
        WCHAR place[] = u"회의실";
        return m_store.ReadPlaceApt(backward, startOid, m_forward, m_backward, m_list, place,
                                    count);
    }

    std::vector<CEOID> m_place;
    CkPtrList m_list;
    int m_forward = -7, m_backward = -7;
};

// A start oid of 0 means from the last record. Three of the five fit on the page, and m_backward
// is 1 because earlier ones remain.
TEST_F(PlaceTest, PagesBackwardFromTheLastRecordLatestFirst)
{
    ASSERT_EQ(1, Page(1, 0, 3));
    EXPECT_EQ((std::vector<std::u16string>{u"p5", u"p4", u"p3"}), Subjects());
    EXPECT_EQ(1, m_backward);
    EXPECT_EQ(-7, m_forward);     // the other direction is not written

    // Pages list the latest first, so the tail is the earliest; its oid starts the next page back.
    // The record named is not returned again: after p3 come p2 and p1, and m_backward falls to 0.
    const DWORD earliest = static_cast<const _stAptNode*>(m_list.GetTail())->dwOid;
    ASSERT_EQ(1, Page(1, earliest, 3));
    EXPECT_EQ((std::vector<std::u16string>{u"p2", u"p1"}), Subjects());
    EXPECT_EQ(0, m_backward);
}

// From p1, a page of two takes the nearest later ones, p2 and p3, leaves out p1 itself, and still
// lists the latest first. From p3 there are just two left for a count of five, so m_forward is 0.
TEST_F(PlaceTest, PagesForwardFromARecordLatestFirst)
{
    ASSERT_EQ(1, Page(0, m_place[0], 2));
    EXPECT_EQ((std::vector<std::u16string>{u"p3", u"p2"}), Subjects());
    EXPECT_EQ(1, m_forward);
    EXPECT_EQ(-7, m_backward);

    ASSERT_EQ(1, Page(0, m_place[2], 5));
    EXPECT_EQ((std::vector<std::u16string>{u"p5", u"p4"}), Subjects());
    EXPECT_EQ(0, m_forward);
}

TEST_F(PlaceTest, TakesOneForACountOfZeroAndComputesTheEndExactly)
{
    ASSERT_EQ(1, Page(1, 0, 0));
    ASSERT_EQ(1, m_list.GetCount());
    const _stAptNode& node = *static_cast<const _stAptNode*>(m_list.GetHead());
    EXPECT_EQ(std::u16string(u"p5"), node.szSubject);
    EXPECT_EQ(std::u16string(u"회의실"), node.szLocation);
    EXPECT_EQ(23, node.nStartHour);
    EXPECT_EQ(6, node.nEndDay);         // 23:00 + 90 minutes
    EXPECT_EQ(0, node.nEndHour);
    EXPECT_EQ(30, node.nEndMinute);
    // The appointment does run past midnight; the month load would set 0x2 for it, and its end is
    // filled in all the same.
    EXPECT_EQ(0u, node.dwFlags);        // the span flag is not set here
    EXPECT_EQ(1, m_backward);
}

TEST_F(PlaceTest, FindsNothingAtAnUnknownPlaceOrPastTheEnds)
{
    Clear();
    // The beginning of the real place name, so a partial match would be seen. Finding nothing
    // still returns 1, with an empty list and the flag at 0.
    WCHAR nowhere[] = u"회의";
    m_backward = -7;
    EXPECT_EQ(1, m_store.ReadPlaceApt(1, 0, m_forward, m_backward, m_list, nowhere, 3));
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(0, m_backward);

    // The first record in the database has none before it, so paging backward from its oid gives
    // an empty page.
    const CEOID first = CeSeekDatabaseEx(Handle(m_aptDb), CEDB_SEEK_BEGINNING, 0, 1, nullptr);
    ASSERT_EQ(1, Page(1, first, 3));
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(0, m_backward);
}

} // namespace
