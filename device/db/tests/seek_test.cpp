// Seeks of every type over ascending, descending and string sort orders.
#include <map>

#include <gtest/gtest.h>

#include "device/db/object_store_choices.h"
#include "device/db/tests/db_test_support.h"
#include "device/testing/device_folder_test.h"

namespace {

using namespace dbtest;

// Checks which record a seek lands on and which index it reports, on a small database that SetUp
// fills anew for each test. Most tests are tables of SeekCase rows given to RunCases, which opens
// a handle per row, places it, seeks, and compares the letter of the record found. m_oid and
// m_name translate between letters and oids so that the tables can speak of a to e. The last two
// tests keep one handle over several calls, because they are about the position it holds.
constexpr CEPROPID kRank = 0x00050003;   // I4, sorted descending with unknown first

// Five records a..e, written in this order:
//   name  kNumber  kRank  kName
//   a     10       10     "beta"
//   b     20       20     "Alpha"
//   c     20       20     "alpha"
//   d     30       30     "Gamma"
//   e     -        -      -
// Ascending by kNumber:             a b c d e   (no value last; equal keys by oid)
// Descending, unknown first, kRank: e d c b a
// Case-insensitive ascending kName: b c a d e
class SeekTest : public DeviceFolderTest {
protected:
    // The records are written in letter order because equal keys are ordered by oid: b coming
    // before c under key 20 depends on it.
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // One set of records carries three sort orders; a test picks one by the property id it
        // opens the handle with.
        m_db = CreateDb(u"Seek", {{kNumber, 0},
                                  {kRank, CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST},
                                  {kName, CEDB_SORT_CASEINSENSITIVE}});
        ASSERT_NE(0u, m_db);
        HANDLE h = OpenDb(m_db);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        struct Row { char name; LONG number; const char16_t* text; };
        const Row rows[] = {{'a', 10, u"beta"}, {'b', 20, u"Alpha"}, {'c', 20, u"alpha"}, {'d', 30, u"Gamma"}};
        for (const Row& r : rows) {
            CEOID oid = Write(h, 0, {I4(kNumber, r.number), I4(kRank, r.number), Text(kName, r.text)});
            ASSERT_NE(0u, oid);
            m_oid[r.name] = oid;
            m_name[oid] = r.name;
        }
        // A write without properties is refused, so e gets a blob, which leaves all three sort
        // keys without a value.
        std::vector<BYTE> none{1};
        CEOID e = Write(h, 0, {Blob(kData, none)});
        ASSERT_NE(0u, e);
        m_oid['e'] = e;
        m_name[e] = 'e';
        CloseHandle(h);
    }
    void TearDown() override
    {
        // The rule is set without naming a handle or database, so the strict setting of one test
        // would carry over to the next. TearDown runs even after a failed assertion.
        SetValueGreaterRule(ValueGreaterRule::OrEqual);
        DeviceFolderTest::TearDown();
    }

    // An oid that is not in the map yields a zero character, which matches neither a letter nor
    // '-'.
    char NameOf(CEOID oid) { return oid ? m_name[oid] : '-'; }

    CEOID m_db = 0;
    std::map<char, CEOID> m_oid;
    std::map<CEOID, char> m_name;
};

// text, when set, is used in place of number. In rows that land on '-' the index is not checked,
// so its 0 there is filler.
struct SeekCase {
    CEPROPID sort;
    char from;        // record to stand on first ('-': a fresh handle)
    DWORD type;
    LONG number;      // the count, or the I4 value of a value seek
    const char16_t* text;   // the value of a string seek (nullptr: number)
    char lands;       // '-': no record
    DWORD index;      // expected index when it lands
};

// Takes the maps as arguments because they are protected members of the fixture, out of reach for
// a free function.
void RunCases(SeekTest& test, CEOID db, std::map<char, CEOID>& oids, const std::vector<SeekCase>& cases,
              std::map<CEOID, char>& names)
{
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "sort " << std::hex << c.sort << " from " << c.from << " type 0x"
                                        << c.type << std::dec << " value " << c.number);
        // A handle for each row, so that no row starts from the position the row before left
        // behind.
        HANDLE h = OpenDb(db, c.sort);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        if (c.from != '-') {
            // Seeks by CEDB_SEEK_CURRENT and CEDB_SEEK_VALUENEXTEQUAL depend on where the handle
            // stands, so it is first placed by oid.
            ASSERT_EQ(oids[c.from], CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[c.from], 1, nullptr));
        }
        CEPROPVAL value = c.text ? Text(c.sort, c.text) : I4(c.sort, c.number);
        // Relies on the numeric order of the seek constants: from CEDB_SEEK_VALUESMALLER upwards
        // the argument is a pointer to a CEPROPVAL, below that a number. A count of -2 is passed
        // as 0xFFFFFFFE, which the seek has to read as a signed 32-bit value.
        DWORD_PTR arg = (c.type >= CEDB_SEEK_VALUESMALLER) ? reinterpret_cast<DWORD_PTR>(&value)
                                                         : static_cast<DWORD>(c.number);
        // No row expects this value, so an index that the seek did not write cannot pass.
        DWORD index = 0xDEAD;
        SetLastError(0);
        CEOID oid = CeSeekDatabaseEx(h, c.type, arg, 1, &index);
        EXPECT_EQ(c.lands, oid ? names[oid] : '-');
        if (oid) {
            EXPECT_EQ(c.index, index);
        } else {
            EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
        }
        CloseHandle(h);
    }
    (void)test;
}

// The keys run 10, 20, 20, 30, none. A smaller seek picks the largest key that qualifies and lands
// on its first record, so 25 gives b and not c. Counts that run off either end find nothing, and
// value seeks pass over e.
TEST_F(SeekTest, EverySeekTypeLandsOnItsRecordInAnAscendingOrder)
{
    const std::vector<SeekCase> cases = {
        {kNumber, '-', CEDB_SEEK_BEGINNING, 0, nullptr, 'a', 0},
        {kNumber, '-', CEDB_SEEK_BEGINNING, 2, nullptr, 'c', 2},
        {kNumber, '-', CEDB_SEEK_BEGINNING, 5, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_END, 0, nullptr, 'e', 4},
        {kNumber, '-', CEDB_SEEK_END, 1, nullptr, 'd', 3},
        {kNumber, '-', CEDB_SEEK_END, 5, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_CURRENT, 1, nullptr, 'b', 1},   // a fresh handle stands on a
        {kNumber, 'b', CEDB_SEEK_CURRENT, 0, nullptr, 'b', 1},
        {kNumber, 'b', CEDB_SEEK_CURRENT, 2, nullptr, 'd', 3},
        {kNumber, 'b', CEDB_SEEK_CURRENT, -1, nullptr, 'a', 0},
        {kNumber, 'b', CEDB_SEEK_CURRENT, -2, nullptr, '-', 0},
        {kNumber, 'd', CEDB_SEEK_CURRENT, 2, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_VALUESMALLER, 20, nullptr, 'a', 0},
        {kNumber, '-', CEDB_SEEK_VALUESMALLER, 25, nullptr, 'b', 1},
        {kNumber, '-', CEDB_SEEK_VALUESMALLER, 10, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_VALUESMALLEROREQUAL, 20, nullptr, 'b', 1},
        {kNumber, '-', CEDB_SEEK_VALUESMALLEROREQUAL, 9, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_VALUEFIRSTEQUAL, 20, nullptr, 'b', 1},
        {kNumber, '-', CEDB_SEEK_VALUEFIRSTEQUAL, 15, nullptr, '-', 0},
        {kNumber, 'b', CEDB_SEEK_VALUENEXTEQUAL, 20, nullptr, 'c', 2},
        {kNumber, 'c', CEDB_SEEK_VALUENEXTEQUAL, 20, nullptr, '-', 0},
        {kNumber, '-', CEDB_SEEK_VALUEGREATER, 20, nullptr, 'b', 1},   // "or equal" by default
        {kNumber, '-', CEDB_SEEK_VALUEGREATER, 11, nullptr, 'b', 1},
        {kNumber, '-', CEDB_SEEK_VALUEGREATER, 31, nullptr, '-', 0},   // e has no value
        {kNumber, '-', CEDB_SEEK_VALUEGREATEROREQUAL, 30, nullptr, 'd', 3},
        {kNumber, '-', CEDB_SEEK_CEOID, 0, nullptr, '-', 0},
    };
    RunCases(*this, m_db, m_oid, cases, m_name);
}

// With the strict rule, 20 skips both b and c and lands on d, and 30 finds nothing because e has
// no value. The explicit "or equal" seek is unaffected.
TEST_F(SeekTest, StrictGreaterRuleSkipsEqualValues)
{
    SetValueGreaterRule(ValueGreaterRule::Strict);
    RunCases(*this, m_db, m_oid,
             {{kNumber, '-', CEDB_SEEK_VALUEGREATER, 20, nullptr, 'd', 3},
              {kNumber, '-', CEDB_SEEK_VALUEGREATER, 30, nullptr, '-', 0},
              {kNumber, '-', CEDB_SEEK_VALUEGREATEROREQUAL, 20, nullptr, 'b', 1}},
             m_name);
}

// Greater and smaller go by value, not by position: the nearest key above 15 and the nearest below
// 30 are both 20. Either lands on c, since equal keys run from the later record to the earlier one
// in this order.
TEST_F(SeekTest, DescendingOrderWithUnknownFirstWalksFromTheRecordWithoutValue)
{
    RunCases(*this, m_db, m_oid,
             {{kRank, '-', CEDB_SEEK_BEGINNING, 0, nullptr, 'e', 0},
              {kRank, '-', CEDB_SEEK_BEGINNING, 1, nullptr, 'd', 1},
              {kRank, '-', CEDB_SEEK_END, 0, nullptr, 'a', 4},
              {kRank, 'd', CEDB_SEEK_CURRENT, 1, nullptr, 'c', 2},
              {kRank, 'b', CEDB_SEEK_CURRENT, -3, nullptr, 'e', 0},
              {kRank, '-', CEDB_SEEK_VALUEGREATER, 15, nullptr, 'c', 2},
              {kRank, '-', CEDB_SEEK_VALUESMALLER, 30, nullptr, 'c', 2},
              {kRank, '-', CEDB_SEEK_VALUEFIRSTEQUAL, 10, nullptr, 'a', 4},
              {kRank, 'c', CEDB_SEEK_VALUENEXTEQUAL, 20, nullptr, 'b', 3}},
             m_name);
}

// "Alpha" and "alpha" are equal keys here, so "ALPHA" finds b and the next equal one is c. "h"
// sorts after "Gamma", and e has no name to offer, so nothing is found.
TEST_F(SeekTest, CaseInsensitiveStringOrderComparesWithoutCase)
{
    RunCases(*this, m_db, m_oid,
             {{kName, '-', CEDB_SEEK_BEGINNING, 0, nullptr, 'b', 0},
              {kName, '-', CEDB_SEEK_BEGINNING, 2, nullptr, 'a', 2},
              {kName, '-', CEDB_SEEK_VALUEFIRSTEQUAL, 0, u"ALPHA", 'b', 0},
              {kName, 'b', CEDB_SEEK_VALUENEXTEQUAL, 0, u"alpha", 'c', 1},
              {kName, '-', CEDB_SEEK_VALUEGREATER, 0, u"B", 'a', 2},
              {kName, '-', CEDB_SEEK_VALUESMALLER, 0, u"beta", 'b', 0},
              {kName, '-', CEDB_SEEK_VALUEGREATER, 0, u"h", '-', 0}},
             m_name);
}

TEST_F(SeekTest, AutoIncrementReadsWalkTheOrderAndAFailedSeekLeavesThePointerPastTheEnd)
{
    HANDLE h = OpenDb(m_db, kNumber, CEDB_AUTOINCREMENT);
    std::string walked;
    // One read more than there are records, to see the walk end in an error and not start over.
    for (int i = 0; i < 6; ++i) {
        ReadBack r;
        Read(h, {kNumber}, r);
        walked += r.oid ? NameOf(r.oid) : '-';
        if (!r.oid) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), r.error);
        }
    }
    EXPECT_EQ("abcde-", walked);

    // No record has the key 99. The read after the failed seek must find nothing either, with the
    // same error as running off the end.
    CEPROPVAL value = I4(kNumber, 99);
    EXPECT_EQ(0u, CeSeekDatabaseEx(h, CEDB_SEEK_VALUEFIRSTEQUAL, reinterpret_cast<DWORD_PTR>(&value), 1, nullptr));
    ReadBack r;
    Read(h, {kNumber}, r);
    EXPECT_EQ(0u, r.oid);
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), r.error);
    CloseHandle(h);
}

// The handle stays on the record it changes. Moving a from 10 to 25 turns the order a b c d into b
// c a d, so the next record is d and not b.
TEST_F(SeekTest, ChangedKeyMovesTheRecordAndTheWalkFollowsIt)
{
    HANDLE h = OpenDb(m_db, kNumber);
    ASSERT_EQ(m_oid['a'], CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr));
    ASSERT_EQ(m_oid['a'], Write(h, m_oid['a'], {I4(kNumber, 25)}));   // a now sorts between c and d
    EXPECT_EQ('d', NameOf(CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)));
    // With a moved back, b is the new first record.
    EXPECT_EQ('b', NameOf(CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr)));
    CloseHandle(h);
}

} // namespace
