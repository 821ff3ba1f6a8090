// Category writes of the store: new categories with and without an extension, extension writes
// under their change flags, retiring, and the extension joined again at the next load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/db/local_memory.h"
#include "device/sys/device_clock.h"
#include "pim/store/db_store.h"
#include "pim/store/tests/store_test_support.h"

namespace {

using namespace storetest;

// The low word of a property id is its value type and the high word the property's number:
// 0x6012001F ends in 001F, a string, and 0x60110003 in 0003, a 32-bit integer. The type decides
// which member of the value union may be read.
constexpr CEPROPID kExtId = 0x60110003;
constexpr CEPROPID kExtName = 0x6012001F;
constexpr CEPROPID kExtNumber = 0x60340003;
constexpr CEPROPID kExtText = 0x6035001F;
constexpr CEPROPID kVersion = 0x10910012;
constexpr CEPROPID kWritten = 0x10920040;

// One record as the test reads it back: every property by tag.
struct Record {
    // The string values in props point into texts. Moving a Record keeps those pointers good,
    // because the vector's storage moves along; a copy would still point into the texts of its
    // source, so records are moved or referenced, not copied.
    CEOID oid = 0;
    std::vector<CEPROPVAL> props;
    std::vector<std::u16string> texts;      // kept alive for the text values

    const CEPROPVAL* Find(CEPROPID tag) const
    {
        // Compares the whole tag, type included, so a property stored under another type counts as
        // missing.
        for (const CEPROPVAL& p : props)
            if (p.propid == tag)
                return &p;
        return nullptr;
    }
    // The odd default is a value no test expects, so a missing property fails a comparison, even
    // one with 0.
    int Int(CEPROPID tag) const { return Find(tag) ? Find(tag)->val.lVal : -12345; }
    int Short(CEPROPID tag) const { return Find(tag) ? Find(tag)->val.iVal : -12345; }
    std::u16string Str(CEPROPID tag) const
    {
        // Keeps a missing text apart from an empty one, which is a valid value.
        return Find(tag) ? std::u16string(Find(tag)->val.lpwstr) : u"<missing>";
    }
    int64_t Ticks(CEPROPID tag) const
    {
        const CEPROPVAL* p = Find(tag);
        // Joins the two halves of the file time into one count of 100-nanosecond units; -1 stands
        // for a missing property.
        return p ? int64_t(uint64_t(p->val.filetime.dwHighDateTime) << 32 |
                           p->val.filetime.dwLowDateTime) : -1;
    }
};

// Every record of the database open as H, in its order.
std::vector<Record> ReadAll(HANDLE h)
{
    std::vector<Record> out;
    // A seek returns 0 once it passes the last record, which ends the loop; an empty database ends
    // it at once and gives an empty vector. The step of 1 from the current record relies on a read
    // not moving the position.
    for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        WORD count = 0;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        Record record;
        // With no property list the call returns all properties, and with a null buffer and
        // CEDB_ALLOWREALLOC it allocates the memory itself. That block comes from the local heap,
        // hence the LocalFree below.
        record.oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size,
                                         nullptr);
        const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
        // Must come before the loop: if texts grew while being filled, its strings would move, and
        // the pointers already taken to short strings, which live inside the string object, would
        // dangle. There can be at most count texts.
        record.texts.reserve(count);
        for (WORD i = 0; i < count; ++i) {
            CEPROPVAL p = props[i];
            // Only strings are repointed here. The buffer they lie in is freed after the loop, so
            // each is copied to texts and the value is aimed at the copy.
            if ((p.propid & 0xFFFF) == CEVT_LPWSTR) {
                record.texts.emplace_back(p.val.lpwstr);
                p.val.lpwstr = record.texts.back().data();
            }
            record.props.push_back(p);
        }
        LocalFree(buffer);
        out.push_back(std::move(record));
    }
    return out;
}

_stCateNode Category(const char16_t* name, int bitIndex, int number = 0,
                     const char16_t* text = u"")
{
    // Zeroing the node matters: copy() writes no terminator, so the zeros behind the copied
    // characters end both strings. It also leaves dwId and dwChange at 0 until an insert or a test
    // sets them.
    _stCateNode node{};
    node.bActive = 1;
    std::u16string(name).copy(node.szName, 63);
    node.nBitIndex = bitIndex;
    node.nExtNumber = number;
    std::u16string(text).copy(node.szExtText, 255);
    return node;
}

class CateExtTest : public OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        // A fixed clock lets the tests compare write stamps exactly.
        SetClockFixed(KoreaTicks(2004, 5, 15, 12));
        ASSERT_TRUE(m_store.Open(kKindTasks, m_host));
    }
    void TearDown() override
    {
        // The loaded nodes belong to the test. The array holds untyped pointers, so each is cast
        // back to its real type before delete.
        for (int i = 0; i < m_loaded.GetSize(); ++i)
            delete static_cast<_stCateNode*>(m_loaded[i]);
        m_loaded.RemoveAll();
        m_store.Close();
        OutlookStoreTest::TearDown();
    }
    std::vector<Record> Extensions() { return ReadAll(m_store.CateExtDb()); }
    // Categories are read through the fixture's own database handle, while the extensions above
    // are read through the store's.
    std::vector<Record> Categories() { return ReadAll(Handle(m_cateDb)); }
    const _stCateNode& Loaded(int i) const
    {
        return *static_cast<const _stCateNode*>(m_loaded[i]);
    }

    CkDbStore m_store;
    CkPtrArray m_loaded;
};

// 12:00 on 15 May 2004 as a file time taken as it is: the device's local clock, no zone shift.
const int64_t kStampNoon = (DaysFrom1601(2004, 5, 15) * 1440 + 12 * 60) * 600000000LL;

TEST_F(CateExtTest, InsertWritesTheCategoryAndAnExtensionOnlyWhenItHasText)
{
    _stCateNode plain = Category(u"업무", 4);
    ASSERT_TRUE(m_store.InsertCategory(&plain));
    _stCateNode withText = Category(u"Family", 40, 7, u"가족 모임");
    ASSERT_TRUE(m_store.InsertCategory(&withText));
    EXPECT_NE(0u, plain.dwId);
    EXPECT_NE(0u, withText.dwId);

    const std::vector<Record> categories = Categories();
    ASSERT_EQ(2u, categories.size());
    for (const Record& r : categories) {
        // Records are matched by id, so the test does not depend on the order in which the
        // database returns them.
        const bool isPlain = r.oid == plain.dwId;
        EXPECT_TRUE(isPlain || r.oid == withText.dwId);
        EXPECT_EQ(isPlain ? u"업무" : u"Family", r.Str(kCateName));
        EXPECT_EQ(isPlain ? 4 : 40, r.Short(kCateBit));
        EXPECT_EQ(1, r.Short(kCateActive));
    }

    const std::vector<Record> ext = Extensions();
    // The category without text left no extension record.
    ASSERT_EQ(1u, ext.size());
    EXPECT_EQ(int(withText.dwId), ext[0].Int(kExtId));
    EXPECT_EQ(u"Family", ext[0].Str(kExtName));
    EXPECT_EQ(7, ext[0].Int(kExtNumber));
    EXPECT_EQ(u"가족 모임", ext[0].Str(kExtText));
    // The version is an unsigned 16-bit value; 0 stands for a missing one and fails the check.
    EXPECT_EQ(3, ext[0].Find(kVersion) ? ext[0].Find(kVersion)->val.uiVal : 0);
    EXPECT_EQ(kStampNoon, ext[0].Ticks(kWritten));

    // The node's name field without a terminator is cut to 63 characters.
    _stCateNode full = Category(u"", 5);
    // Fills the array to its last element, overwriting the zeros that Category() left as
    // terminator.
    std::fill(std::begin(full.szName), std::end(full.szName), u'가');
    ASSERT_TRUE(m_store.InsertCategory(&full));
    // Without this flag the loop would pass unnoticed if the new record were not found at all.
    bool seen = false;
    for (const Record& r : Categories()) {
        if (r.oid != full.dwId)
            continue;
        seen = true;
        EXPECT_EQ(std::u16string(63, u'가'), r.Str(kCateName));
    }
    EXPECT_TRUE(seen);
}

TEST_F(CateExtTest, ExtensionWritesCarryTheFieldsTheirChangeFlagsName)
{
    struct Case {
        const char* name;
        bool existing;          // an extension record (number 1, text "old") before the write
        uint32_t change;
        int records;            // extension records after the write
        int number;
        const char16_t* text;
    };
    // Bit 1 of the flags carries the number and bit 2 the text, so 3 carries both. In the last row
    // no record exists to update, so flag 1 alone still writes the new text along with the new
    // number.
    const Case cases[] = {
        {"flags 0 writes nothing", true, 0, 1, 1, u"old"},
        {"flags 0 makes no record", false, 0, 0, 0, u""},
        {"number only", true, 1, 1, 9, u"old"},
        {"text only", true, 2, 1, 1, u"new"},
        {"both", true, 3, 1, 9, u"new"},
        {"no record yet: a whole one", false, 1, 1, 9, u"new"},
    };
    int64_t minute = 0;     // minutes since noon at the insert
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text makes the insert skip the extension, although the number is 1; this is how
        // the rows without an existing record are set up.
        _stCateNode node = Category(u"개인", 3, 1, c.existing ? u"old" : u"");
        ASSERT_TRUE(m_store.InsertCategory(&node));
        // 60000 milliseconds, one minute, so that a stamp from the write differs from one left by
        // the insert.
        AdvanceClock(60000);
        node.dwChange = c.change;
        node.nExtNumber = 9;
        std::u16string(u"new").copy(node.szExtText, 255);
        // copy() adds no terminator, so it is set by hand after the three letters.
        node.szExtText[3] = 0;
        // True is expected for flags 0 as well: having nothing to write counts as success.
        EXPECT_TRUE(m_store.WriteCateExt(&node));

        const std::vector<Record> ext = Extensions();
        ASSERT_EQ(size_t(c.records), ext.size());
        if (c.records) {
            EXPECT_EQ(int(node.dwId), ext[0].Int(kExtId));
            EXPECT_EQ(u"개인", ext[0].Str(kExtName));
            EXPECT_EQ(c.number, ext[0].Int(kExtNumber));
            EXPECT_EQ(c.text, ext[0].Str(kExtText));
            // Stamped at the write, a minute after the insert, unless nothing was written.
            EXPECT_EQ(kStampNoon + (c.change ? minute + 1 : minute) * 600000000LL,
                      ext[0].Ticks(kWritten));
        }
        minute += 1;
        // Both databases are emptied again, since the next case counts the extension records from
        // zero.
        for (const Record& r : ext)
            CeDeleteRecord(m_store.CateExtDb(), r.oid);
        Remove(m_cateDb, node.dwId);
    }
}

TEST_F(CateExtTest, RetireKeepsTheRecordInactiveAndDropsOnlyItsExtension)
{
    _stCateNode gone = Category(u"휴가", 2, 5, u"여름");
    _stCateNode kept = Category(u"회의", 3, 6, u"주간");
    ASSERT_TRUE(m_store.InsertCategory(&gone));
    ASSERT_TRUE(m_store.InsertCategory(&kept));

    // Retiring only clears the active mark of the category, so the count below stays 2, but it
    // deletes the extension record.
    EXPECT_TRUE(m_store.RetireCategory(gone.dwId));
    const std::vector<Record> categories = Categories();
    ASSERT_EQ(2u, categories.size());
    for (const Record& r : categories)
        EXPECT_EQ(r.oid == gone.dwId ? 0 : 1, r.Short(kCateActive));
    const std::vector<Record> ext = Extensions();
    ASSERT_EQ(1u, ext.size());
    EXPECT_EQ(int(kept.dwId), ext[0].Int(kExtId));

    // Loaded again, the retired category is there, inactive and without its extension.
    ASSERT_TRUE(m_store.LoadCategories(m_loaded));
    ASSERT_EQ(2, m_loaded.GetSize());
    for (int i = 0; i < 2; ++i) {
        const _stCateNode& node = Loaded(i);
        // The load order is not assumed; the id tells which of the two nodes this is.
        const bool isGone = node.dwId == gone.dwId;
        EXPECT_EQ(isGone ? 0 : 1, node.bActive);
        EXPECT_EQ(isGone ? 0 : 6, node.nExtNumber);
        EXPECT_EQ(isGone ? u"" : u"주간", std::u16string(node.szExtText));
    }

    EXPECT_FALSE(m_store.RetireCategory(0));
    // The sum is larger than either id, so it matches neither category.
    EXPECT_FALSE(m_store.RetireCategory(gone.dwId + kept.dwId + 1000));
    // Reviving is checked for the active mark only; the extension deleted by the retirement is not
    // expected back.
    EXPECT_TRUE(m_store.ReviveCategory(gone.dwId));
    for (const Record& r : Categories())
        EXPECT_EQ(1, r.Short(kCateActive));
}

TEST_F(CateExtTest, NextLoadMovesAnExtensionToACategoryMadeAgainAndDropsOrphans)
{
    _stCateNode family = Category(u"Family", 2, 11, u"가족");
    _stCateNode orphan = Category(u"Old", 3, 12, u"옛것");
    ASSERT_TRUE(m_store.InsertCategory(&family));
    ASSERT_TRUE(m_store.InsertCategory(&orphan));
    // Pocket Outlook deletes both; "Family" is made again under a new id, "family" in another
    // letter case does not count as the same name.
    Remove(m_cateDb, family.dwId);
    Remove(m_cateDb, orphan.dwId);
    // Added straight to the database, not through InsertCategory, so the extension record still
    // holds the old id and only the name can link the two.
    const CEOID again = Add(m_cateDb, {Text(kCateName, u"Family"), I2(kCateBit, 2),
                                       I2(kCateActive, 1)});
    // The bit index equals that of the deleted "Old", so a match by bit would wrongly keep the
    // extension; the names differ only in letter case, and that is enough to part them.
    Add(m_cateDb, {Text(kCateName, u"old"), I2(kCateBit, 3), I2(kCateActive, 1)});

    ASSERT_TRUE(m_store.LoadCategories(m_loaded));
    ASSERT_EQ(2, m_loaded.GetSize());
    for (int i = 0; i < 2; ++i) {
        const _stCateNode& node = Loaded(i);
        const bool isFamily = node.dwId == again;
        EXPECT_EQ(isFamily ? 11 : 0, node.nExtNumber);
        EXPECT_EQ(isFamily ? u"가족" : u"", std::u16string(node.szExtText));
    }
    // The load itself changed the database: the "Family" extension now carries the new id, and the
    // one for "Old" is gone.
    const std::vector<Record> ext = Extensions();
    ASSERT_EQ(1u, ext.size());
    EXPECT_EQ(int(again), ext[0].Int(kExtId));
}

} // namespace
