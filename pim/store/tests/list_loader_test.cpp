// Tasks, contacts and categories from the store, with records of missing, mistyped and oversized
// properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pim/store/db_store.h"
#include "pim/store/tests/store_test_support.h"

namespace {

using namespace storetest;

// Node must be the type the array really holds, because the array stores untyped pointers and
// delete needs the right type. Emptying the array afterwards leaves no dangling pointers and lets
// a test load into it again.
template <typename Node>
void FreeAll(CkPtrArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i)
        delete static_cast<Node*>(array[i]);
    array.RemoveAll();
}

class ListLoaderTest : public OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        ASSERT_TRUE(m_store.Open(kKindTasks | kKindContacts, m_host));
    }
    void TearDown() override
    {
        FreeAll<_stTskNode>(m_tasks);
        FreeAll<_stCttNode>(m_contacts);
        FreeAll<_stCateNode>(m_categories);
        // The list holds units, not task nodes, so it needs its own loop; each unit is taken off
        // the list before it is deleted.
        while (!m_recurring.IsEmpty())
            delete static_cast<_stRecurrUnit*>(m_recurring.RemoveHead());
        m_store.Close();
        OutlookStoreTest::TearDown();
    }
    // The index is not checked here, so tests assert the size of the array first.
    const _stTskNode& Task(int i) const { return *static_cast<const _stTskNode*>(m_tasks[i]); }
    const _stCttNode& Contact(int i) const
    {
        return *static_cast<const _stCttNode*>(m_contacts[i]);
    }
    const _stCateNode& Category(int i) const
    {
        return *static_cast<const _stCateNode*>(m_categories[i]);
    }

    CkDbStore m_store;
    CkPtrArray m_tasks, m_contacts, m_categories;
    CkPtrList m_recurring;
};

TEST_F(ListLoaderTest, ReadsTaskDatesWithYear4501AsNoDate)
{
    // A date in year 4501 is how the database records that a task has no date.
    const int64_t noDate = KoreaTicks(4501, 1, 1);
    struct Case {
        const char* name;
        std::vector<CEPROPVAL> dates;
        int hasStart, startYear, startMonth, startDay, hasDue, dueYear, dueMonth, dueDay;
    };
    // Only the calendar day is kept: a due time of 23:30 on 4 March still gives day 4. The row
    // with 4501 at noon shows that the time of day does not matter for recognising "no date". In
    // the last row the tag ends in 0003, an integer type, so the value is not read as a date.
    // Without a date all three parts are 0.
    const Case cases[] = {
        {"start and due", {Time(kTaskStart, KoreaTicks(2005, 3, 1)),
                           Time(kDue, KoreaTicks(2005, 3, 4, 23, 30))},
         1, 2005, 3, 1, 1, 2005, 3, 4},
        {"due only, start 4501", {Time(kTaskStart, noDate), Time(kDue, KoreaTicks(2005, 4, 1))},
         0, 0, 0, 0, 1, 2005, 4, 1},
        {"no due (4501 at noon)", {Time(kTaskStart, KoreaTicks(2005, 3, 1)),
                                  Time(kDue, KoreaTicks(4501, 1, 1, 12))},
         1, 2005, 3, 1, 0, 0, 0, 0},
        {"dates missing", {}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a date under another type", {I4(0x41040003, 5)}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the case is const and the subject is added to it.
        std::vector<CEPROPVAL> props = c.dates;
        props.push_back(Text(kSubject, u"할 일"));
        const CEOID oid = Add(m_tskDb, props);
        ASSERT_TRUE(m_store.LoadTasks(m_tasks, m_recurring));
        ASSERT_EQ(1, m_tasks.GetSize());
        const _stTskNode& node = Task(0);
        EXPECT_EQ(oid, node.dwOid);
        EXPECT_EQ(c.hasStart, node.bHasStart);
        EXPECT_EQ(c.startYear, node.nStartYear);
        EXPECT_EQ(c.startMonth, node.nStartMonth);
        EXPECT_EQ(c.startDay, node.nStartDay);
        EXPECT_EQ(c.hasDue, node.bHasDue);
        EXPECT_EQ(c.dueYear, node.nDueYear);
        EXPECT_EQ(c.dueMonth, node.nDueMonth);
        EXPECT_EQ(c.dueDay, node.nDueDay);
        // Nodes and record are removed after each case, so that the next load again finds exactly
        // one task.
        FreeAll<_stTskNode>(m_tasks);
        ASSERT_TRUE(Remove(m_tskDb, oid));
    }
}

TEST_F(ListLoaderTest, MapsImportanceCompletionAndMarksOfTasks)
{
    struct Case { std::vector<CEPROPVAL> props; int importance, complete; uint32_t marks; };
    const std::vector<BYTE> note = {9};
    // Importance is turned around: 1 becomes 2, 2 stays 1 and 3 becomes 0. Values outside that
    // range, such as 0 and 9, and a missing property fall back to 1, the middle. Completion takes
    // a nonzero value such as -1 as done, but a reminder of 2 sets no mark. Reminder, private and
    // a note together give 0x7.
    const Case cases[] = {
        {{I4(kImportance, 1)}, 2, 0, 0},
        {{I4(kImportance, 2)}, 1, 0, 0},
        {{I4(kImportance, 3)}, 0, 0, 0},
        {{I4(kImportance, 0)}, 1, 0, 0},
        {{I4(kImportance, 9)}, 1, 0, 0},
        {{}, 1, 0, 0},
        {{I2(0x00260002, 3)}, 1, 0, 0},         // importance under another type: missing
        {{I2(kComplete, 1)}, 1, 1, 0},
        {{I2(kComplete, -1)}, 1, 1, 0},
        {{I2(kComplete, 0)}, 1, 0, 0},
        {{I2(kReminder, 1), I2(kPrivate, 1), Blob(kNote, note)}, 1, 0, 0x7},
        {{I2(kReminder, 2), I2(kPrivate, 0)}, 1, 0, 0},
    };
    // All cases are written first and loaded once, so row i of the table is compared with task i.
    // That pairing holds only while the load keeps the writing order.
    for (const Case& c : cases) {
        std::vector<CEPROPVAL> props = c.props;
        props.push_back(Text(kSubject, u"t"));
        Add(m_tskDb, props);
    }
    ASSERT_TRUE(m_store.LoadTasks(m_tasks, m_recurring));
    ASSERT_EQ(int(std::size(cases)), m_tasks.GetSize());
    // All tasks lack a due date, so they keep the order they were written in.
    for (int i = 0; i < m_tasks.GetSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].importance, Task(i).nImportance);
        EXPECT_EQ(cases[i].complete, Task(i).bComplete);
        EXPECT_EQ(cases[i].marks, Task(i).dwMarks);
        EXPECT_EQ(0, Task(i).nSensitivity);
        EXPECT_EQ(0, Task(i).nRecurring);
    }
}

TEST_F(ListLoaderTest, PutsRecurringTasksIntoTheirOwnListAsTaskImages)
{
    const std::u16string longSubject(80, u'x');
    Add(m_tskDb, {Text(kSubject, u"once"), Time(kDue, KoreaTicks(2005, 3, 1))});
    // Only a recurrence value of exactly 1 moves a task to the recurring list; the task with 2
    // further down stays in the plain one.
    const CEOID weekly = Add(m_tskDb, {Text(kSubject, longSubject.c_str()), I2(kTaskRecurring, 1),
                                       Time(kDue, KoreaTicks(2005, 3, 2)), I4(kImportance, 1)});
    Add(m_tskDb, {Text(kSubject, u"not 1"), I2(kTaskRecurring, 2),
                  Time(kDue, KoreaTicks(2005, 3, 3))});
    ASSERT_TRUE(m_store.LoadTasks(m_tasks, m_recurring));
    ASSERT_EQ(2, m_tasks.GetSize());
    EXPECT_EQ(std::u16string(u"once"), Task(0).szSubject);
    EXPECT_EQ(std::u16string(u"not 1"), Task(1).szSubject);
    ASSERT_EQ(1, m_recurring.GetCount());
    const auto* unit = static_cast<const _stRecurrUnit*>(m_recurring.GetHead());
    // The unit's node field is used as raw storage for a task node here, so it must be read
    // through a cast to that type, not through its declared one.
    const auto* image = reinterpret_cast<const _stTskNode*>(&unit->stNode);
    EXPECT_EQ(weekly, image->dwOid);
    EXPECT_EQ(1, image->nRecurring);
    EXPECT_EQ(2, image->nImportance);
    // 80 characters are cut to 63, which leaves room for the terminator.
    EXPECT_EQ(longSubject.substr(0, 63), image->szSubject);
    EXPECT_EQ(2, image->nDueDay);
    EXPECT_EQ(0, unit->nType);
}

TEST_F(ListLoaderTest, BuildsContactDisplayNamesAndDigits)
{
    const std::u16string longPart(40, u'김');
    struct Case {
        const char* name;
        std::vector<CEPROPVAL> props;
        std::u16string display;
        std::u16string mobileDigits;
    };
    // The name is joined as surname, middle name, given name and suffix, without spaces. When all
    // parts are missing or empty, a fixed placeholder takes its place. Two parts of 40 characters
    // make 80, cut to 63. The digits drop everything else: "+82 (10) 1234-5678" becomes
    // 821012345678, and a number without digits gives an empty string.
    const Case cases[] = {
        {"all parts", {Text(kLastName, u"홍"), Text(kMiddleName, u"길"), Text(kFirstName, u"동"),
                       Text(kSuffix, u"님"), Text(kMobilePhone, u"+82 (10) 1234-5678")},
         u"홍길동님", u"821012345678"},
        {"no name parts", {Text(kMobilePhone, u"없음")}, u"[이름없음]", u""},
        {"empty parts", {Text(kLastName, u""), Text(kFirstName, u"")}, u"[이름없음]", u""},
        {"given name only", {Text(kFirstName, u"Ann")}, u"Ann", u""},
        {"long parts cut to 63", {Text(kLastName, longPart.c_str()),
                                  Text(kFirstName, longPart.c_str())},
         std::u16string(63, u'김'), u""},
        {"surname under another type", {I4(0x3A110003, 1), Text(kFirstName, u"B")}, u"B", u""},
    };
    for (const Case& c : cases)
        Add(m_cttDb, c.props);
    ASSERT_TRUE(m_store.LoadContacts(m_contacts));
    ASSERT_EQ(int(std::size(cases)), m_contacts.GetSize());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const _stCttNode* found = nullptr;
        // Contacts are looked up by display name, because their order is not the order of the
        // table. Two rows share the placeholder name; the last match wins for both, which does no
        // harm as both expect empty digits.
        for (int i = 0; i < m_contacts.GetSize(); ++i)
            if (Contact(i).szDisplayName == c.display)
                found = &Contact(i);
        // Ends the test before the null pointer would be used below.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.mobileDigits, found->szMobileDigits);
        // No case writes extension data, yet the flag is 1; the extension's own fields are at
        // their zero values.
        EXPECT_EQ(1, found->bExtension);
        EXPECT_EQ(0, found->nShortcuts[0]);
        EXPECT_EQ(u'\0', found->szExtension[0]);
    }
}

TEST_F(ListLoaderTest, CopiesContactFieldsCutAndTakesAtMost32DigitsFromTheFirst64Characters)
{
    const std::u16string longCompany(70, u'c');
    // 70 digits: only the first 64 characters are looked at, and only 32 digits are kept.
    const std::u16string longNumber(70, u'7');
    // Digits after the 64th character are not reached.
    const std::u16string lateDigits = std::u16string(64, u'-') + u"123";
    // The blob is a bit set: 0x02 has only bit 1 set, so the contact has one category, with index
    // 1.
    const std::vector<BYTE> categories = {0x02};
    Add(m_cttDb, {Text(kLastName, u"이"), Text(kCompany, longCompany.c_str()),
                  Text(kJobTitle, u"과장"), Text(kBusinessPhone, longNumber.c_str()),
                  Text(kHomePhone, lateDigits.c_str()), Text(kEmail, u"lee@example.com"),
                  Blob(kCategories, categories)});
    ASSERT_TRUE(m_store.LoadContacts(m_contacts));
    ASSERT_EQ(1, m_contacts.GetSize());
    const _stCttNode& node = Contact(0);
    EXPECT_EQ(longCompany.substr(0, 63), node.szCompany);
    EXPECT_EQ(std::u16string(u"과장"), node.szJobTitle);
    // The number as text and its digits have separate limits: of the 70 characters, the text field
    // keeps 63 and the digit field 32.
    EXPECT_EQ(longNumber.substr(0, 63), node.szBusinessPhone);
    EXPECT_EQ(std::u16string(32, u'7'), node.szBusinessDigits);
    // The 64 dashes use up all the characters looked at, so the 123 behind them is not found.
    EXPECT_EQ(std::u16string(u""), node.szHomeDigits);
    EXPECT_EQ(std::u16string(u"lee@example.com"), node.szEmail);
    ASSERT_EQ(1, node.nCateCount);
    EXPECT_EQ(1, node.nCategories[0]);
}

TEST_F(ListLoaderTest, LoadsCategoriesThatHaveAllThreeProperties)
{
    const CEOID work = Add(m_cateDb, {Text(kCateName, u"업무"), I2(kCateBit, 0),
                                      I2(kCateActive, 1)});
    Add(m_cateDb, {Text(kCateName, u"개인"), I2(kCateBit, 1)});            // no active mark
    // An active mark of 0 is still a present property, so this category is loaded as inactive,
    // unlike the one before it, which has no mark and is skipped.
    Add(m_cateDb, {Text(kCateName, u"옛날"), I2(kCateBit, 2), I2(kCateActive, 0)});
    Add(m_cateDb, {I2(kCateBit, 3), I2(kCateActive, 1)});                  // no name
    ASSERT_TRUE(m_store.LoadCategories(m_categories));
    ASSERT_EQ(2, m_categories.GetSize());
    EXPECT_EQ(std::u16string(u"업무"), Category(0).szName);
    EXPECT_EQ(work, Category(0).dwId);
    EXPECT_EQ(0, Category(0).nBitIndex);
    EXPECT_EQ(1, Category(0).bActive);
    EXPECT_EQ(std::u16string(u"옛날"), Category(1).szName);
    EXPECT_EQ(0, Category(1).bActive);
    // No extension record exists for this category, so the number stays 0.
    EXPECT_EQ(0, Category(1).nExtNumber);
}

TEST_F(ListLoaderTest, LoadsEmptyDatabasesAsEmptyLists)
{
    // An empty database is a success with nothing in it; false would mean that the load failed.
    EXPECT_TRUE(m_store.LoadTasks(m_tasks, m_recurring));
    EXPECT_TRUE(m_store.LoadContacts(m_contacts));
    EXPECT_TRUE(m_store.LoadCategories(m_categories));
    EXPECT_EQ(0, m_tasks.GetSize());
    EXPECT_EQ(0, m_contacts.GetSize());
    EXPECT_EQ(0, m_categories.GetSize());
}

} // namespace
