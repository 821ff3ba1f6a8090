// The category view over a device store: lookups, insert (new bit indices above every one in
// use, the same name in any letter case, reviving a retired one), delete, extension writes and
// the 0x5F9 notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/db/local_memory.h"
#include "pim/store/db_store.h"
#include "pim/views/tests/view_test_support.h"

namespace {

using namespace storetest;
using pimtest::Date;

// The 0x5F9 notices waiting for HWND, taken from the queue.
int CateNotices(HWND hwnd)
{
    // The range begins and ends with the one message, so others in the queue stay for whoever
    // waits for them.
    return int(TakeWaiting(hwnd, 0x5F9, 0x5F9).size());
}

// Reaches under the library into the category database, to seed records before Start and to read
// back what a call really wrote, apart from what the view holds in memory.
class CateViewTest : public viewtest::AptViewTest {
protected:
    CEOID AddCategory(const char16_t* name, int bitIndex, int active = 1)
    {
        return Add(m_cateDb, {Text(kCateName, name), I2(kCateBit, SHORT(bitIndex)),
                              I2(kCateActive, SHORT(active))});
    }
    // The store's record of category ID: its active mark, -1 when the record is gone.
    int StoredActive(CEOID id)
    {
        HANDLE h = Handle(m_cateDb);
        // A seek by id answers the id it found, so any other value means that the record is gone.
        if (CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, id, 1, nullptr) != id)
            return -1;
        CEPROPID tag = kCateActive;
        WORD count = 1;
        // With a null buffer and the realloc flag the database allocates the block itself. It is
        // on the local heap and is the caller's to free, after the value has been read out of it.
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, &tag, &buffer, &size, nullptr))
            return -1;
        const int active = reinterpret_cast<CEPROPVAL*>(buffer)->val.iVal;
        LocalFree(buffer);
        return active;
    }
    DWORD StoredCount()
    {
        DWORD count = 0;
        return DatabaseRecordCount(m_cateDb, count) ? count : 0;
    }
};

TEST_F(CateViewTest, NewCategoriesTakeTheBitAboveTheLargestInUse)
{
    struct Case {
        const char* name;
        std::vector<int> bits;      // bit indices in the store before
        int active;                 // their active mark
        int expected;
    };
    const Case cases[] = {
        {"empty store", {}, 1, 2},
        {"largest 7", {3, 7, 5}, 1, 8},
        {"only bit 0 and 1", {0, 1}, 1, 2},
        {"beyond one word of the set", {40, 3}, 1, 41},
        {"a retired category counts", {9}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CEOID> added;
        // The letter keeps the names of a case apart: bit 3 gives "cD", bit 40 gives "ci". None
        // equals the name inserted below, so that insert has to make a new record.
        for (int bit : c.bits)
            added.push_back(AddCategory((u"c" + std::u16string(1, char16_t(u'A' + bit))).c_str(),
                                        bit, c.active));
        Start(2004, 5, 15, 0x04);
        CateNotices(m_host);
        _stCateNode* node = PVL_CATE_Insert(u"새 그룹");
        ASSERT_NE(nullptr, node);
        // The lowest index given is 2: an empty store and one holding only 0 and 1 both lead to
        // it. Otherwise it is the largest plus one, gaps left unfilled: 3, 7 and 5 give 8.
        EXPECT_EQ(c.expected, node->nBitIndex);
        EXPECT_EQ(1, node->bActive);
        EXPECT_EQ(1, CateNotices(m_host));
        // The retired category of the last case is loaded and counted like the others.
        EXPECT_EQ(int(c.bits.size()) + 1, PVL_CATE_GetSize());
        EXPECT_EQ(node, PVL_CATE_GetAt(PVL_CATE_GetSize() - 1));
        EXPECT_EQ(1, StoredActive(node->dwId));
        // The id is taken while the node still exists; terminating ends the view that owns it.
        added.push_back(node->dwId);
        ASSERT_EQ(1, PVL_Terminate());
        // Empties the store again, as the next case expects to find only its own bits.
        for (CEOID id : added)
            Remove(m_cateDb, id);
    }
}

TEST_F(CateViewTest, LooksCategoriesUpByExactNameAndBitIndex)
{
    AddCategory(u"Work", 2);
    AddCategory(u"친구", 40);
    AddCategory(u"Work", 5);        // a second record of the name: the first one answers
    Start(2004, 5, 15, 0x01);       // no kind needed for categories
    EXPECT_EQ(1, PVL_CATE_GetInfo(0));
    ASSERT_EQ(3, PVL_CATE_GetSize());
    EXPECT_EQ(nullptr, PVL_CATE_GetAt(3));
    EXPECT_EQ(nullptr, PVL_CATE_GetAt(-1));

    struct Case { const char16_t* name; int id; };
    // Lookup is exact to the letter case, "work" finds nothing, while insert and delete match a
    // name in any case.
    const Case ids[] = {{u"Work", 2}, {u"친구", 40}, {u"work", -1}, {u"없음", -1}, {u"", -1}};
    for (const Case& c : ids) {
        EXPECT_EQ(c.id, PVL_CATE_GetCateID(c.name));
        EXPECT_EQ(c.id == -1, PVL_CATE_GetCate(c.name) == nullptr);
    }
    EXPECT_EQ(std::u16string(u"친구"), PVL_CATE_GetName(40));
    // The second Work is out of reach by name but still answers to its bit index.
    EXPECT_EQ(std::u16string(u"Work"), PVL_CATE_GetName(5));
    EXPECT_EQ(nullptr, PVL_CATE_GetName(3));
}

TEST_F(CateViewTest, InsertOfAKnownNameAnswersItsRecordAndRevivesARetiredOne)
{
    const CEOID work = AddCategory(u"Work", 2);
    const CEOID old = AddCategory(u"Old", 3, 0);
    Start(2004, 5, 15, 0x04);
    _stCateNode* workNode = PVL_CATE_GetCate(u"Work");
    // A lookup by name finds a retired category too; bActive is what tells it apart.
    _stCateNode* oldNode = PVL_CATE_GetCate(u"Old");
    ASSERT_TRUE(workNode && oldNode);
    EXPECT_EQ(0, oldNode->bActive);
    CateNotices(m_host);

    // An active category of that name is answered as it is: no notice, no new record, and the
    // spelling passed in is not taken over.
    EXPECT_EQ(workNode, PVL_CATE_Insert(u"wORK"));
    EXPECT_EQ(0, CateNotices(m_host));
    EXPECT_EQ(2u, StoredCount());

    EXPECT_EQ(oldNode, PVL_CATE_Insert(u"old"));
    EXPECT_EQ(1, oldNode->bActive);
    EXPECT_EQ(1, CateNotices(m_host));
    EXPECT_EQ(1, StoredActive(old));    // the store keeps it active for the next load
    // Reviving rewrites the old record rather than adding one, so the category keeps its id.
    EXPECT_EQ(2u, StoredCount());
    EXPECT_EQ(2, PVL_CATE_GetSize());

    // Names are held to 63 characters: a longer name finds the record made from it.
    const std::u16string longName(70, u'가');
    _stCateNode* made = PVL_CATE_Insert(longName.c_str());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(std::u16string(63, u'가'), made->szName);
    EXPECT_EQ(made, PVL_CATE_Insert(longName.c_str()));
    EXPECT_EQ(nullptr, PVL_CATE_Insert(u""));
    EXPECT_EQ(nullptr, PVL_CATE_Insert(nullptr));
    EXPECT_EQ(1, StoredActive(work));
}

TEST_F(CateViewTest, DeleteRetiresInTheStoreAndFreesTheRecord)
{
    const CEOID work = AddCategory(u"Work", 2);
    const CEOID home = AddCategory(u"Home", 3);
    Start(2004, 5, 15, 0x04);
    ASSERT_EQ(2, PVL_CATE_GetSize());
    CateNotices(m_host);

    EXPECT_EQ(0, PVL_CATE_Delete(u"Nothing"));
    // A node that is not in the view is refused, whatever it contains.
    _stCateNode stranger{};
    EXPECT_EQ(0, PVL_CATE_Delete(&stranger));
    EXPECT_EQ(0, CateNotices(m_host));

    EXPECT_EQ(1, PVL_CATE_Delete(u"WORK"));
    EXPECT_EQ(1, CateNotices(m_host));
    EXPECT_EQ(0, StoredActive(work));
    EXPECT_EQ(1, PVL_CATE_GetSize());
    EXPECT_EQ(-1, PVL_CATE_GetCateID(u"Work"));

    // Deletes by pointer this time. The node is freed by the call, so the pointer must not be used
    // again.
    EXPECT_EQ(1, PVL_CATE_Delete(PVL_CATE_GetCate(u"Home")));
    EXPECT_EQ(1, CateNotices(m_host));
    EXPECT_EQ(0, StoredActive(home));
    EXPECT_EQ(0, PVL_CATE_GetSize());

    // A category whose record went away underneath cannot be retired and stays.
    const CEOID gone = AddCategory(u"Gone", 4);
    ASSERT_EQ(1, PVL_Terminate());
    Start(2004, 5, 15, 0x04);
    // Work and Home were only retired, so the restart loads them again beside Gone.
    ASSERT_EQ(3, PVL_CATE_GetSize());
    Remove(m_cateDb, gone);
    EXPECT_EQ(0, PVL_CATE_Delete(u"Gone"));
    EXPECT_EQ(3, PVL_CATE_GetSize());
}

TEST_F(CateViewTest, ARetiredCategoryKeepsItsBitSoItsItemsStayApart)
{
    Start(2004, 5, 15, 0x06);
    ASSERT_EQ(2, PVL_CATE_Insert(u"Work")->nBitIndex);
    ASSERT_EQ(3, PVL_CATE_Insert(u"Family")->nBitIndex);
    ASSERT_EQ(1, PVL_CATE_Delete(u"Family"));
    _stCateNode* friends = PVL_CATE_Insert(u"Friends");
    ASSERT_NE(nullptr, friends);
    // Family has left the view, whose largest bit is now 2. An answer of 4 means that the retired
    // record in the store was counted; bit 3 would mix the items of Friends with those of Family.
    EXPECT_EQ(4, friends->nBitIndex);

    // An appointment of Friends, written through the object model, keeps its own bit after a
    // restart, and the retired bit still names Family.
    const LONG oid = SaveAppointment(u"모임", Date(2004, 5, 20, 18), 60);
    pimtest::Ref<IAppointment> apt;
    {
        pimtest::Ref<IDispatch> item;
        // The object model answers a general item, which is then asked for its appointment
        // interface; the general reference goes at the end of the block.
        ASSERT_TRUE(SUCCEEDED(LibraryOutlook()->App()->GetItemFromOid(oid, item.Out())));
        item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(apt.Out()));
    }
    BSTR names = SysAllocString(u"Friends");
    ASSERT_TRUE(SUCCEEDED(apt->put_Categories(names)));
    SysFreeString(names);
    ASSERT_TRUE(SUCCEEDED(apt->Save()));
    ASSERT_EQ(1, PVL_Terminate());
    Start(2004, 5, 15, 0x06);
    EXPECT_EQ(std::u16string(u"Family"), PVL_CATE_GetName(3));
    EXPECT_EQ(std::u16string(u"Friends"), PVL_CATE_GetName(4));
    const CkPtrList& day = PVL_APT_GetDaysListDay(2004, 5, 20);
    ASSERT_EQ(1, day.GetCount());
    const auto* node = static_cast<const _stAptNode*>(day.GetHead());
    // The name written was turned into a bit index on loading, and it has to be the one given to
    // Friends before the restart.
    ASSERT_EQ(1, node->nCateCount);
    EXPECT_EQ(4, node->nCategories[0]);
}

TEST_F(CateViewTest, ModifyWritesTheExtensionTheNextLoadReads)
{
    AddCategory(u"Work", 2);
    Start(2004, 5, 15, 0x04);
    _stCateNode* node = PVL_CATE_GetCate(u"Work");
    ASSERT_NE(nullptr, node);
    node->nExtNumber = 17;
    // copy adds no terminator; the text ends properly because the field was empty before.
    std::u16string(u"분기 보고").copy(node->szExtText, 255);
    node->dwChange = 0x3;
    EXPECT_EQ(1, PVL_CATE_Modify(node));
    EXPECT_EQ(0, PVL_CATE_Modify(nullptr));

    // The restart drops the node that was changed, so the values below can come only from the
    // store.
    ASSERT_EQ(1, PVL_Terminate());
    Start(2004, 5, 15, 0x04);
    node = PVL_CATE_GetCate(u"Work");
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(17, node->nExtNumber);
    EXPECT_EQ(std::u16string(u"분기 보고"), node->szExtText);
}

} // namespace
