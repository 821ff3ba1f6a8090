// Opening the store: the databases each kinds mask needs, the notification windows, the extension
// databases made on first use, and the merge of extension records at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/base/last_error.h"
#include "device/db/local_memory.h"
#include "pim/store/db_store.h"
#include "pim/store/tests/store_test_support.h"

namespace {

using namespace storetest;

// The low word of each tag is its value type, so a tag ending in 0x0003 must be paired with I4 and
// one ending in 0x001F with Text.
constexpr CEPROPID kCateExtId = 0x60110003;
constexpr CEPROPID kCateExtName = 0x6012001F;
constexpr CEPROPID kCateExtNumber = 0x60340003;
constexpr CEPROPID kCateExtText = 0x6035001F;
// kCttExtOid ties an extension record to its contact. The name and company tags are what the load
// falls back on when no contact has that oid.
constexpr CEPROPID kCttExtOid = 0x50110003;
constexpr CEPROPID kCttExtLastName = 0x5012001F;
constexpr CEPROPID kCttExtFirstName = 0x5013001F;
constexpr CEPROPID kCttExtCompany = 0x5014001F;

// Starting with oid 0, the open finds the database by name and writes its oid back. The result is
// 0 when it cannot be opened, which lets a test tell a missing database from an existing one. The
// handle is closed at once, so only the number is kept.
CEOID DatabaseOid(const char16_t* name)
{
    CEOID oid = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(name), 0, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return oid;
}

// Collects the class names of the direct children of the parent; grandchildren are not visited. It
// also checks that each child is hidden, with EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::vector<std::u16string> ChildClasses(HWND parent)
{
    std::vector<std::u16string> out;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[64] = {};
        GetClassNameW(child, name, 64);
        out.push_back(name);
        EXPECT_FALSE(IsWindowVisible(child));
    }
    return out;
}

using StoreOpenTest = OutlookStoreTest;

TEST_F(StoreOpenTest, MakesOneNotificationWindowPerOutlookKindOfTheMask)
{
    struct Case { uint32_t mask; size_t windows; bool apt, tsk, ctt; };
    // Appointments bring the tasks window with them, so that single bit gives two windows, while
    // all three bits give three and not four.
    const Case cases[] = {
        {kKindAppointments, 2, true, true, false},
        {kKindTasks, 1, false, true, false},
        {kKindContacts, 1, false, false, true},
        {kKindTasks | kKindAppointments | kKindContacts, 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CkDbStore store;
        ASSERT_TRUE(store.Open(c.mask, m_host));
        const std::vector<std::u16string> classes = ChildClasses(m_host);
        // Comparing with a list of c.windows equal names checks the number of children and their
        // class in one step.
        EXPECT_EQ(std::vector<std::u16string>(c.windows, u"NOTIWND"), classes);
        EXPECT_EQ(c.apt, store.AptWindow() != nullptr);
        EXPECT_EQ(c.tsk, store.TskWindow() != nullptr);
        EXPECT_EQ(c.ctt, store.CttWindow() != nullptr);
        // The contact extension database belongs to the contacts bit alone, while the category
        // extension database is expected for every mask.
        EXPECT_EQ(c.ctt, store.CttExtDb() != nullptr);
        EXPECT_NE(nullptr, store.CateExtDb());
        EXPECT_TRUE(store.Close());
        // Closing the store leaves its windows alive under m_host, so they are destroyed by hand.
        // Otherwise the second case would count the two windows of the first plus its own, 3
        // instead of 1.
        for (HWND w : {store.AptWindow(), store.TskWindow(), store.CttWindow()})
            if (w)
                DestroyWindow(w);
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(StoreOpenTest, CreatesTheExtensionDatabasesOnceAndReopensThem)
{
    {
        // The block ends this store's life before the databases are looked at, so what is found
        // below was left behind by it and is not held by an open store.
        CkDbStore store;
        ASSERT_TRUE(store.Open(kKindContacts, m_host));
    }
    const CEOID cateExt = DatabaseOid(u"DaylarkCateExtDB");
    const CEOID cttExt = DatabaseOid(u"DaylarkCttExtDB");
    ASSERT_NE(0u, cateExt);
    ASSERT_NE(0u, cttExt);
    CEOIDINFO info{};
    ASSERT_TRUE(CeOidGetInfoEx(nullptr, cttExt, &info));
    EXPECT_EQ(5097u, info.infDatabase.dwDbaseType);
    EXPECT_EQ(1, info.infDatabase.wNumSortOrder);
    // The single sort order must be on the oid tag, because the store opens the database on that
    // key.
    EXPECT_EQ(kCttExtOid, info.infDatabase.rgSortSpecs[0].propid);
    ASSERT_TRUE(CeOidGetInfoEx(nullptr, cateExt, &info));
    EXPECT_EQ(6663u, info.infDatabase.dwDbaseType);
    EXPECT_EQ(kCateExtId, info.infDatabase.rgSortSpecs[0].propid);

    CkDbStore again;
    ASSERT_TRUE(again.Open(kKindContacts, m_host));
    // An unchanged oid shows that the second Open took the existing database instead of making a
    // new one.
    EXPECT_EQ(cateExt, DatabaseOid(u"DaylarkCateExtDB"));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(StoreOpenTest, FailsWithoutAMessageWhenAnOutlookDatabaseIsMissing)
{
    // The fixture only creates the databases and opens them on first use, so no handle of its own
    // is on the tasks database here.
    ASSERT_TRUE(CeDeleteDatabaseEx(nullptr, m_tskDb));
    CkDbStore store;
    EXPECT_FALSE(store.Open(kKindAppointments, m_host));   // appointments need the tasks too
    // A second store with the contacts bit shows that only masks needing the tasks are affected by
    // the missing database.
    CkDbStore contacts;
    EXPECT_TRUE(contacts.Open(kKindContacts, m_host));
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(StoreOpenTest, ShowsNumberedMessageThreeWhenAnExtensionDatabaseCannotBeOpened)
{
    // An extension database with another sort order cannot be opened on its key.
    CreateDb(u"DaylarkCttExtDB", 0x5012001F);
    CkDbStore store;
    EXPECT_FALSE(store.Open(kKindContacts, m_host));
    // ASSERT rather than EXPECT, because the lines below index the first box and an empty list
    // must end the test here.
    ASSERT_EQ(1u, ShownBoxes().size());
    EXPECT_EQ(u"연락처 확장 정보를 가져올 수 없습니다[3]", ShownBoxes()[0].text);
    EXPECT_EQ(u"연락처", ShownBoxes()[0].caption);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, ShownBoxes()[0].type);
}

// Opening the store in SetUp creates both extension databases, so a test can fill them with Add
// and then run the load that merges them into m_nodes.
class ExtMergeTest : public OutlookStoreTest {
protected:
    void SetUp() override
    {
        OutlookStoreTest::SetUp();
        ASSERT_TRUE(m_store.Open(kKindContacts, m_host));
        // These lookups must come after Open, since the databases do not exist before it and the
        // oids would be 0.
        m_cateExt = DatabaseOid(u"DaylarkCateExtDB");
        m_cttExt = DatabaseOid(u"DaylarkCttExtDB");
    }
    void TearDown() override
    {
        // The array holds untyped pointers to nodes the test owns after a load, so they are given
        // back as raw memory and no destructor runs.
        for (int i = 0; i < m_nodes.GetSize(); ++i)
            ::operator delete(m_nodes[i]);
        m_store.Close();
        OutlookStoreTest::TearDown();
    }
    // Returns the key of every record that can be read, in the database's order. A record without
    // the key property still gives an entry, with the value 0, which the category test counts on.
    std::vector<DWORD> Keys(CEOID db, CEPROPID key)
    {
        std::vector<DWORD> keys;
        HANDLE h = Handle(db);
        // Add writes through this same cached handle, so the walk begins with an explicit seek to
        // the start. Each seek returns the oid of the record it lands on and 0 past the end, which
        // stops the loop.
        for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
             at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            CEPROPID id = key;
            // The count and the buffer are both input and output of the read, so they are set
            // afresh for each record.
            WORD n = 1;
            LPBYTE buffer = nullptr;
            DWORD size = 0;
            if (CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, &id, &buffer, &size, nullptr))
                keys.push_back(DWORD(reinterpret_cast<CEPROPVAL*>(buffer)->val.lVal));
            // With CEDB_ALLOWREALLOC and a null buffer the read allocates the memory itself, so it
            // is freed in every round; after a failed read the pointer may still be null, which
            // LocalFree accepts.
            LocalFree(reinterpret_cast<HLOCAL>(buffer));
        }
        return keys;
    }

    CkDbStore m_store;
    CEOID m_cateExt = 0, m_cttExt = 0;
    CkPtrArray m_nodes;
};

TEST_F(ExtMergeTest, JoinsCategoryExtensionsByIdThenByNameAndDropsTheRest)
{
    const CEOID work = Add(m_cateDb, {Text(kCateName, u"업무"), I2(kCateBit, 0),
                                      I2(kCateActive, 1)});
    const CEOID home = Add(m_cateDb, {Text(kCateName, u"가정"), I2(kCateBit, 1),
                                      I2(kCateActive, 1)});
    // Matches by id, and the number and text must both arrive in the node.
    Add(m_cateExt, {I4(kCateExtId, LONG(work)), Text(kCateExtName, u"업무"),
                    I4(kCateExtNumber, 7), Text(kCateExtText, u"메모")});
    // Made for a "가정" that was deleted and made again under a new id.
    Add(m_cateExt, {I4(kCateExtId, 999999), Text(kCateExtName, u"가정"), I4(kCateExtNumber, 3)});
    // Neither the id nor the name belongs to a category, so the load is expected to delete this
    // record.
    Add(m_cateExt, {I4(kCateExtId, 888888), Text(kCateExtName, u"없는 것")});
    Add(m_cateExt, {Text(kCateExtName, u"업무")});   // no id: not read

    ASSERT_TRUE(m_store.LoadCategories(m_nodes));
    ASSERT_EQ(2, m_nodes.GetSize());
    const auto* first = static_cast<const _stCateNode*>(m_nodes[0]);
    const auto* second = static_cast<const _stCateNode*>(m_nodes[1]);
    // The order of the loaded nodes is not assumed; each one is picked by its id.
    const _stCateNode* workNode = first->dwId == work ? first : second;
    const _stCateNode* homeNode = first->dwId == home ? first : second;
    EXPECT_EQ(7, workNode->nExtNumber);
    EXPECT_EQ(std::u16string(u"메모"), workNode->szExtText);
    EXPECT_EQ(3, homeNode->nExtNumber);
    // The record matched by name carries no text, so the node's text must be empty.
    EXPECT_EQ(std::u16string(u""), homeNode->szExtText);

    std::vector<DWORD> keys = Keys(m_cateExt, kCateExtId);
    std::sort(keys.begin(), keys.end());
    std::vector<DWORD> expected = {DWORD(work), DWORD(home)};
    std::sort(expected.begin(), expected.end());
    // Four records went in and only 888888 is dropped, leaving the work id, the home id and one 0.
    EXPECT_EQ(3u, keys.size());            // the record without an id stays untouched
    // With the 0 removed, the rest must be exactly the two live ids, which proves that 999999 was
    // rewritten to the new id of the home category in the database as well.
    keys.erase(std::remove(keys.begin(), keys.end(), DWORD(0)), keys.end());
    EXPECT_EQ(expected, keys);
}

TEST_F(ExtMergeTest, MovesAContactExtensionToTheSameNameAndCompanyOrDeletesIt)
{
    const CEOID kept = Add(m_cttDb, {Text(kLastName, u"김"), Text(kFirstName, u"철수"),
                                     Text(kCompany, u"바람")});
    const CEOID remade = Add(m_cttDb, {Text(kLastName, u"박"), Text(kFirstName, u"영희"),
                                       Text(kCompany, u"구름")});
    Add(m_cttExt, {I4(kCttExtOid, LONG(kept)), Text(kCttExtLastName, u"김"),
                   Text(kCttExtFirstName, u"철수"), Text(kCttExtCompany, u"바람")});
    // No contact has oid 777777, but name and company fit the remade contact, so this record
    // should take over that contact's oid.
    Add(m_cttExt, {I4(kCttExtOid, 777777), Text(kCttExtLastName, u"박"),
                   Text(kCttExtFirstName, u"영희"), Text(kCttExtCompany, u"구름")});
    // Same name as a contact that has its own record already: no second record for it.
    Add(m_cttExt, {I4(kCttExtOid, 666666), Text(kCttExtLastName, u"김"),
                   Text(kCttExtFirstName, u"철수"), Text(kCttExtCompany, u"바람")});
    // Same name, other company.
    Add(m_cttExt, {I4(kCttExtOid, 555555), Text(kCttExtLastName, u"박"),
                   Text(kCttExtFirstName, u"영희"), Text(kCttExtCompany, u"해")});

    ASSERT_TRUE(m_store.LoadContacts(m_nodes));
    ASSERT_EQ(2, m_nodes.GetSize());
    std::vector<DWORD> keys = Keys(m_cttExt, kCttExtOid);
    std::sort(keys.begin(), keys.end());
    std::vector<DWORD> expected = {DWORD(kept), DWORD(remade)};
    std::sort(expected.begin(), expected.end());
    // The keys kept, 777777, 666666 and 555555 must have become kept and remade. Comparing whole
    // sorted lists also catches a second record for the kept contact.
    EXPECT_EQ(expected, keys);
}

} // namespace
