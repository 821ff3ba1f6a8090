// The contact view over a device store: the contact search by name (Hangul initials), category
// and fields, the shortcut-number lookups and list, the store-change services with their 0x5F7
// notices, the reset, and the contact environment value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/base/codepage.h"
#include "pim/views/ctt_view.h"
#include "pim/views/tests/view_test_support.h"

namespace {

using namespace storetest;

// In a property tag the low word gives the type, 0x001F being a wide string, and the high word the
// property.
constexpr CEPROPID kPager = 0x4009001F;
constexpr CEPROPID kCarPhone = 0x3A1E001F;
constexpr CEPROPID kBusinessFax = 0x3A24001F;

using Names = std::vector<std::u16string>;

int CttNotices(HWND hwnd)
{
    return int(TakeWaiting(hwnd, 0x5F7, 0x5F7).size());
}

Names NamesOf(const CkPtrList& list)
{
    Names out;
    for (void* pos = list.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<const _stCttNode*>(list.GetNext(pos))->szDisplayName);
    return out;
}

Names ViewNames()
{
    Names out;
    for (int i = 0; i < PVL_CTT_GetSize(); ++i)
        out.emplace_back(PVL_CTT_GetAt(i)->szDisplayName);
    return out;
}

// Answers the first match, or null; the tests write through the result unchecked, so the contact
// must have been added before Start.
_stCttNode* ByName(const char16_t* name)
{
    for (int i = 0; i < PVL_CTT_GetSize(); ++i)
        if (std::u16string(PVL_CTT_GetAt(i)->szDisplayName) == name)
            return PVL_CTT_GetAt(i);
    return nullptr;
}

class CttViewTest : public viewtest::AptViewTest {
protected:
    // A contact written straight into "Contacts Database" under the given last name.
    CEOID AddContact(const char16_t* name, std::vector<CEPROPVAL> more = {})
    {
        // The name goes in as both last name and file-as name, behind the extra properties, so a
        // display name made from either gives the same text.
        more.push_back(Text(kLastName, name));
        more.push_back(Text(kFileAs, name));
        return Add(m_cttDb, more);
    }

    // Categories "Friends" (bit 40) and "Work" (bit 2).
    void AddCategory()
    {
        Add(m_cateDb, {Text(kCateName, u"Friends"), I2(kCateBit, 40), I2(kCateActive, 1)});
        Add(m_cateDb, {Text(kCateName, u"Work"), I2(kCateBit, 2), I2(kCateActive, 1)});
    }

    // Six contacts for the search; category bit 40 lies in the set's second word.
    void AddSearchContacts()
    {
        // Bit 40 is bit 0 of byte 5, as 40 = 5 * 8. Read as little-endian 32-bit words, it is bit
        // 8 of the second one.
        const std::vector<BYTE> friends = {0, 0, 0, 0, 0x00, 0x01, 0, 0};    // bit 40
        const std::vector<BYTE> work = {0x04, 0, 0, 0};                        // bit 2
        AddContact(u"김철수", {Text(kCompany, u"Varnow"), Text(kMobilePhone, u"+82 (10) 1234-5678"),
                             Blob(kCategories, friends)});
        AddContact(u"꽃님", {Text(kBusinessPhone, u"02-555-0101"), Text(kEmail, u"k@x.kr"),
                           Blob(kCategories, work)});
        AddContact(u"나영", {Text(kHomePhone, u"031-777-1212"), Text(kPager, u"pager 42"),
                           Text(kCompany, u"Varnow Korea")});
        AddContact(u"홍길동", {Text(kCarPhone, u"011-999"), Text(kBusinessFax, u"02-555-9999")});
        // The last syllable of the Hangul block, so the range for ㅎ has to include its upper end.
        AddContact(u"힣", {});
        AddContact(u"Apple", {Text(kCompany, u"apple"), Text(kBusinessPhone, u"555")});
    }
};

TEST_F(CttViewTest, SearchMatchesNamesInitialsCategoriesAndFields)
{
    AddCategory();
    AddSearchContacts();
    Start(2004, 5, 15, 0x04);
    ASSERT_EQ(6, PVL_CTT_GetSize());
    // Shortcut numbers are set on the loaded nodes, and the search reads them there. Slots 0, 1
    // and 2 belong to mobile, home and business, and 12 is given twice so that combined flags can
    // find two contacts.
    ByName(u"김철수")->nShortcuts[0] = 12;      // mobile
    ByName(u"나영")->nShortcuts[1] = 12;        // home
    ByName(u"홍길동")->nShortcuts[2] = 7;       // business

    struct Case {
        DWORD flags;
        const char16_t* text;
        Names expected;     // sorted
    };
    // Phone fields are matched as substrings of the stored text, so "1234" finds "+82 (10)
    // 1234-5678". Under 0x400 the number is reduced to its digits, 821012345678, and has to match
    // whole. Shortcut flags take a number from 1 to 999: "0", "1000" and "12a" find nothing. "555"
    // under 0x8 leaves out 홍길동, whose 555 is in the fax number.
    const Case cases[] = {
        {0x1, u"ㄱ", {u"김철수", u"꽃님"}},      // ㄲ falls under ㄱ, 나 does not
        {0x1, u"ㅎ", {u"홍길동", u"힣"}},
        {0x1, u"ㄴ", {u"나영"}},
        {0x1, u"ㄲ", {}},                        // not an initial of the table
        {0x1, u"ㄱㄴ", {}},                      // two characters: substring test only
        {0x1, u"길동", {u"홍길동"}},
        {0x1, u"App", {u"Apple"}},
        {0x1, u"app", {}},                       // case-sensitive
        {0x2, u"Friends", {u"김철수"}},          // bit 40
        {0x2, u"Work", {u"꽃님"}},
        {0x2, u"friends", {}},                   // exact category name
        {0x2, u"None", {}},
        {0x4, u"Varnow", {u"김철수", u"나영"}},
        {0x8, u"555", {u"Apple", u"꽃님"}},
        {0x10, u"777", {u"나영"}},
        {0x20, u"1234", {u"김철수"}},
        {0x40, u"42", {u"나영"}},
        {0x80, u"999", {u"홍길동"}},
        {0x100, u"9999", {u"홍길동"}},
        {0x200, u"@x", {u"꽃님"}},
        {0x400, u"821012345678", {u"김철수"}},
        {0x400, u"8210", {}},                    // digits compare whole
        {0x400, u"0317771212", {u"나영"}},
        {0x1000, u"12", {u"김철수"}},
        {0x2000, u"12", {u"나영"}},
        {0x3000, u"12", {u"김철수", u"나영"}},
        {0x4000, u"7", {u"홍길동"}},
        {0x7000, u"0", {}},
        {0x7000, u"1000", {}},
        {0x7000, u"12a", {}},
        {0x4 | 0x8, u"pp", {u"Apple"}},          // name flag off: company "apple" matches
        {0x1 | 0x4 | 0x8, u"555", {u"Apple", u"꽃님"}},
        {0x1 | 0x4, u"Apple", {u"Apple"}},       // name and company: added once
        {0x1 | 0x2, u"Work", {u"꽃님"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " "
                                        << std::string(WideToUtf8(c.text)));
        CkPtrList found;
        EXPECT_EQ(1, PVL_GetCttSearch(c.flags, c.text, found));
        Names names = NamesOf(found);
        // The table lists names in sorted order; the order in which the search delivers them is
        // not tested.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(c.expected, names);
    }

    CkPtrList list;
    // A search with no field chosen is valid, finds nothing and answers 1; empty or null text is
    // refused with 0.
    EXPECT_EQ(1, PVL_GetCttSearch(0, u"김", list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, PVL_GetCttSearch(0x1, u"", list));
    EXPECT_EQ(0, PVL_GetCttSearch(0x1, nullptr, list));
    // The result list must come in empty: with an entry in it the search answers 0 and adds
    // nothing.
    list.AddTail(ByName(u"힣"));
    EXPECT_EQ(0, PVL_GetCttSearch(0x1, u"김", list));
    EXPECT_EQ(1, list.GetCount());
}

TEST_F(CttViewTest, ShortcutLookupsScanContactsThenMobileHomeBusiness)
{
    AddContact(u"A", {Text(kMobilePhone, u"010-1"), Text(kHomePhone, u"02-1")});
    AddContact(u"B", {Text(kHomePhone, u"02-2"), Text(kBusinessPhone, u"02-3")});
    Start(2004, 5, 15, 0x04);
    ASSERT_EQ(2, PVL_CTT_GetSize());
    // The first argument picks used or free numbers, the second the lowest or the highest. 0 means
    // that none is in use; 1 to 999 are then all free, so the free bounds are 1 and 999.
    EXPECT_EQ(0, PVL_SHORTCUT_GetBndShortcutNum(1, 1));      // none in use
    EXPECT_EQ(0, PVL_SHORTCUT_GetBndShortcutNum(1, 0));
    EXPECT_EQ(1, PVL_SHORTCUT_GetBndShortcutNum(0, 1));
    EXPECT_EQ(999, PVL_SHORTCUT_GetBndShortcutNum(0, 0));

    _stCttNode* a = ByName(u"A");
    _stCttNode* b = ByName(u"B");
    a->nShortcuts[0] = 3;       // mobile
    b->nShortcuts[1] = 5;       // home
    b->nShortcuts[2] = 3;       // business: the same number again

    struct Bound { int used, lowest, expected; };
    // With 3 and 5 in use, these two are the used bounds, while 1 and 999 are still free.
    const Bound bounds[] = {{1, 1, 3}, {1, 0, 5}, {0, 1, 1}, {0, 0, 999}};
    for (const Bound& c : bounds)
        EXPECT_EQ(c.expected, PVL_SHORTCUT_GetBndShortcutNum(c.used, c.lowest))
            << c.used << c.lowest;

    EXPECT_EQ(std::u16string(u"010-1"), PVL_SHORTCUT_GetEntireNum(3));     // A comes first
    EXPECT_EQ(std::u16string(u"02-2"), PVL_SHORTCUT_GetEntireNum(5));
    // Unassigned slots hold 0, so a lookup of 0 must not match them; 1000 and -3 lie outside the
    // range, and 4 is assigned to nobody.
    for (int n : {0, 1000, -3, 4}) {
        EXPECT_EQ(nullptr, PVL_SHORTCUT_GetEntireNum(n)) << n;
        EXPECT_EQ(0, PVL_SHORTCUT_IsShortCutExist(n)) << n;
    }
    EXPECT_EQ(1, PVL_SHORTCUT_IsShortCutExist(3));
    EXPECT_EQ(1, PVL_SHORTCUT_IsShortCutExist(5));

    CkPtrList list;
    ASSERT_EQ(1, PVL_SHORTCUT_MakeShortcutList(list));
    struct Want { int number; const char16_t* phone; _stCttNode* contact; };
    // The list goes by number, not by contact: B's home 5 is met before its business 3 but ends up
    // last. Equal numbers keep the order of the contacts.
    const Want want[] = {{3, u"010-1", a}, {3, u"02-3", b}, {5, u"02-2", b}};
    ASSERT_EQ(3, list.GetCount());
    void* pos = list.GetHeadPosition();
    for (const Want& w : want) {
        const auto* entry = static_cast<const ShortcutEntry*>(list.GetNext(pos));
        EXPECT_EQ(w.number, entry->nNumber);
        EXPECT_EQ(std::u16string(w.phone), entry->pszPhone);
        EXPECT_EQ(w.contact, entry->pContact);
    }
    // A list that still has entries is refused and left as it is, so it has to be cleaned before
    // it is made again.
    EXPECT_EQ(0, PVL_SHORTCUT_MakeShortcutList(list));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(1, PVL_SHORTCUT_CleanShortcutList(list));
    EXPECT_TRUE(list.IsEmpty());

    // The edges of the range used.
    a->nShortcuts[1] = 1;
    // B has no mobile phone, yet the number in that slot counts as taken. With 1, 3, 5 and 999 in
    // use, the free bounds are 2 and 998.
    b->nShortcuts[0] = 999;
    EXPECT_EQ(2, PVL_SHORTCUT_GetBndShortcutNum(0, 1));
    EXPECT_EQ(998, PVL_SHORTCUT_GetBndShortcutNum(0, 0));
    EXPECT_EQ(1, PVL_SHORTCUT_GetBndShortcutNum(1, 1));
    EXPECT_EQ(999, PVL_SHORTCUT_GetBndShortcutNum(1, 0));
}

TEST_F(CttViewTest, StoreChangeServicesKeepNameOrderAndNotify)
{
    AddContact(u"가");
    AddContact(u"다");
    Start(2004, 5, 15, 0x04);
    ASSERT_EQ((Names{u"가", u"다"}), ViewNames());
    CttNotices(m_host);

    struct Insert { const char16_t* name; uint32_t oid; };
    for (const Insert& in : {Insert{u"나", 9001}, Insert{u"라", 9002}, Insert{u"", 9003},
                             Insert{u"나", 9004}}) {
        // Allocated because the view takes the node over; the insert answers the same pointer.
        auto* node = new _stCttNode{};
        node->dwOid = in.oid;
        std::u16string(in.name).copy(node->szDisplayName, 63);
        EXPECT_EQ(node, InsertIntoCttView(node));
    }
    EXPECT_EQ((Names{u"", u"가", u"나", u"나", u"다", u"라"}), ViewNames());
    EXPECT_EQ(9001u, PVL_CTT_GetAt(2)->dwOid);      // equal names: the earlier insert first
    EXPECT_EQ(9004u, PVL_CTT_GetAt(3)->dwOid);
    // Inserts post no notice, while each removal below that finds its node posts one.
    EXPECT_EQ(0, CttNotices(m_host));

    EXPECT_EQ(PVL_CTT_GetAt(5), FindInCttView(9002));
    EXPECT_EQ(nullptr, FindInCttView(1));
    EXPECT_TRUE(RemoveFromCttView(FindInCttView(9002)));
    EXPECT_EQ(1, CttNotices(m_host));
    _stCttNode stranger{};
    EXPECT_FALSE(RemoveFromCttView(&stranger));
    // Removal by id takes out 9001 alone; the other 나, 9004, stays.
    EXPECT_TRUE(DeleteFromCttView(9001));
    EXPECT_EQ(1, CttNotices(m_host));
    EXPECT_TRUE(DeleteFromCttView(1));              // nothing matched: still 1
    EXPECT_EQ(0, CttNotices(m_host));
    EXPECT_EQ((Names{u"", u"가", u"나", u"다"}), ViewNames());

    // A reset reads the store again: the inserted nodes go, a contact added meanwhile comes.
    AddContact(u"마");
    PVL_CTT_ResetData();
    EXPECT_EQ(1, CttNotices(m_host));
    EXPECT_EQ((Names{u"가", u"다", u"마"}), ViewNames());
    EXPECT_EQ(1, PVL_CTT_OnIdle());
}

TEST_F(CttViewTest, WithoutTheContactsKindThereIsNoViewAndNothingIsFound)
{
    AddContact(u"김철수", {Text(kMobilePhone, u"010")});
    Start(2004, 5, 15, 0x01);
    EXPECT_EQ(0, PVL_CTT_GetSize());
    EXPECT_EQ(nullptr, PVL_CTT_GetAt(0));
    EXPECT_EQ(0, PVL_CTT_OnIdle());
    CkPtrList list;
    // Without a view the search and the shortcut list still answer 1, with nothing in the list;
    // the bound query answers 0, where a view without shortcuts would give 1.
    EXPECT_EQ(1, PVL_GetCttSearch(0x1, u"김", list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(1, PVL_SHORTCUT_MakeShortcutList(list));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(0, PVL_SHORTCUT_GetBndShortcutNum(0, 1));
    auto* node = new _stCttNode{};      // freed by the insert that cannot take it
    EXPECT_EQ(nullptr, InsertIntoCttView(node));
    // False here comes from the missing view; with a view, even an unmatched id gives true.
    EXPECT_FALSE(DeleteFromCttView(1));
}

TEST_F(CttViewTest, IdleLoadsGiveWayToAWaitingTap)
{
    AddContact(u"김철수");
    Start(2004, 5, 15, 0x04);
    EXPECT_EQ(1, PVL_CTT_OnIdle());
    EXPECT_EQ(1, PVL_CATE_GetInfo(1));
    PostMessageW(m_host, WM_LBUTTONDOWN, 0, 0);
    // Loading is already done, yet the idle forms answer 0 while a tap waits; 0 means giving way,
    // not missing data.
    EXPECT_EQ(0, PVL_CTT_OnIdle());
    EXPECT_EQ(0, PVL_CATE_GetInfo(1));
    EXPECT_EQ(1, PVL_CATE_GetInfo(0));      // a full load does not wait
    EXPECT_EQ(1, PVL_CTT_GetSize());        // loaded before: the data stay
    MSG msg;
    // The tap stays queued until it is taken out here; then the idle call goes through again.
    ASSERT_TRUE(PeekMessageW(&msg, m_host, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(1, PVL_CTT_OnIdle());
}

TEST_F(CttViewTest, TheContactEnvironmentValueHasOneKey)
{
    Start(2004, 5, 15, 0x04);
    EXPECT_EQ(1u, PVL_GetCttEnv(1));
    EXPECT_EQ(0u, PVL_GetCttEnv(2));
    EXPECT_EQ(1u, PVL_SetCttEnv(1, 6));
    EXPECT_EQ(6u, PVL_GetCttEnv(1));
    // Key 0 is refused: the answer is 0 and key 1 keeps its 6.
    EXPECT_EQ(0u, PVL_SetCttEnv(0, 9));
    EXPECT_EQ(6u, PVL_GetCttEnv(1));
}

} // namespace
