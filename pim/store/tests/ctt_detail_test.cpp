// Contact detail records through the library on a device with the object model: every field round
// trip, the name text, each change-flag group writing only its fields, the extension record's life
// with its contact (insert, rename, delete, merge after another program changed the store), and
// bad input with the store's fault hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/base/last_error.h"
#include "device/base/store.h"
#include "device/db/local_memory.h"
#include "pim/store/db_store.h"
#include "pim/store/own_changes.h"
#include "pim/store/record_props.h"
#include "pim/views/ctt_view.h"
#include "pim/views/tests/view_test_support.h"
#include "pimvale/ctt_detail.h"

namespace {

using namespace storetest;

// The low word of each tag is its CE value type: 0x0003 an integer, 0x001F text, 0x0041 a blob and
// 0x0040 a file time. A tag must carry the type the record was written with, or the property is
// not found.
constexpr CEPROPID kExtOid = 0x50110003;
constexpr CEPROPID kExtLast = 0x5012001F;
constexpr CEPROPID kExtFirst = 0x5013001F;
constexpr CEPROPID kExtCompany = 0x5014001F;
constexpr CEPROPID kExtPicture = 0x50300041;
constexpr CEPROPID kExtWritten = 0x10920040;

void SetText(WCHAR (&field)[64], const std::u16string& text)
{
    // copy returns the number of units it took, at most 63, so the terminator lands right after
    // the text and inside the array. A text of 100 units fills 0 to 62 and the zero goes to index
    // 63.
    field[text.copy(field, 63)] = 0;
}

// Replaces the blob's bytes with a LocalAlloc copy that the record then owns. Calling it again on
// the same field frees the earlier block first, so FillAll can be followed by another SetBlob.
void SetBlob(CEBLOB& blob, const std::vector<BYTE>& bytes)
{
    if (blob.lpb)
        LocalFree(blob.lpb);
    // Cleared before the empty check, so an empty input leaves a null pointer and a zero count,
    // not a pointer to the freed block.
    blob = CEBLOB{};
    if (bytes.empty())
        return;
    blob.lpb = static_cast<LPBYTE>(LocalAlloc(0, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), blob.lpb);
    blob.dwCount = DWORD(bytes.size());
}

using devtest::Local;

// A record on the heap, released when it goes.
struct Contact {
    _stCttNodeDetail d{};
    Contact() { PVL_CleanCttDetail(&d); }
    // A copy would share the blob pointers, and both destructors would then release the same
    // memory.
    Contact(const Contact&) = delete;
    ~Contact() { PVL_ReleaseCttDetail(&d); }
    _stCttNodeDetail* operator->() { return &d; }
    _stCttNodeDetail* get() { return &d; }
};

// The record's texts that the object model keeps, with their change flags.
struct Field {
    // A pointer to member, so one table serves several records: d.*f.text is the array itself with
    // its length of 64, which SetText needs to bind its parameter.
    WCHAR (_stCttNodeDetail::*text)[64];
    uint32_t flag;
};

#define FIELD(Name, flag) {&_stCttNodeDetail::sz##Name, flag}
// Fields with the same flag form one group that a change writes together, such as the five home
// address texts under 0x40. The tests work out what should have changed from this table, so a new
// field needs the flag that the library really writes it under.
const Field kFields[] = {
    FIELD(FirstName, 0x1), FIELD(MiddleName, 0x1), FIELD(LastName, 0x1),
    FIELD(BusinessTelephoneNumber, 0x400), FIELD(HomeTelephoneNumber, 0x2),
    FIELD(MobileTelephoneNumber, 0x200), FIELD(PagerNumber, 0x400000),
    FIELD(CarTelephoneNumber, 0x4000), FIELD(BusinessFaxNumber, 0x8000),
    FIELD(Email1Address, 0x8), FIELD(Business2TelephoneNumber, 0x800),
    FIELD(Home2TelephoneNumber, 0x4), FIELD(Email2Address, 0x10), FIELD(Email3Address, 0x20),
    FIELD(CompanyName, 0x80000), FIELD(Department, 0x100000), FIELD(OfficeLocation, 0x200000),
    FIELD(JobTitle, 0x800000), FIELD(Spouse, 0x10000000), FIELD(HomeFaxNumber, 0x10000),
    FIELD(AssistantName, 0x1000000), FIELD(AssistantTelephoneNumber, 0x1000),
    FIELD(Children, 0x8000000), FIELD(WebPage, 0x4000000),
    FIELD(HomeAddressStreet, 0x40), FIELD(HomeAddressCity, 0x40), FIELD(HomeAddressState, 0x40),
    FIELD(HomeAddressPostalCode, 0x40), FIELD(HomeAddressCountry, 0x40),
    FIELD(OtherAddressStreet, 0x80), FIELD(OtherAddressCity, 0x80),
    FIELD(OtherAddressState, 0x80), FIELD(OtherAddressPostalCode, 0x80),
    FIELD(OtherAddressCountry, 0x80),
    FIELD(BusinessAddressStreet, 0x100), FIELD(BusinessAddressCity, 0x100),
    FIELD(BusinessAddressState, 0x100), FIELD(BusinessAddressPostalCode, 0x100),
    FIELD(BusinessAddressCountry, 0x100),
    FIELD(RadioTelephoneNumber, 0x2000), FIELD(Categories, 0x2000000),
};
#undef FIELD

// Each field its own text (TAG and its index); the names a Korean one, the categories known.
void FillAll(_stCttNodeDetail& d, const std::u16string& tag)
{
    // The suffix letter comes from the position in kFields: with tag "x" the first entry gets
    // "x-A" and the company name, at index 14, gets "x-O". Past 'Z' it runs on through the
    // following characters, up to 'i' for the last entry, so two fields read or written in each
    // other's place show up.
    int i = 0;
    for (const Field& f : kFields)
        SetText(d.*f.text, tag + u"-" + std::u16string(1, char16_t(u'A' + i++)));
    // These four assignments must come after the loop, which has already put a generated text in
    // the same fields. The middle name keeps its generated one.
    SetText(d.szLastName, u"홍" + tag);
    SetText(d.szFirstName, u"길동");
    // SetUp inserts this category, so the tests can look up its id.
    SetText(d.szCategories, u"친구");
    SetText(d.szMobileTelephoneNumber, u"+82 (10) 1234-5678");
    d.bHasBirthday = 1;
    d.stBirthday = Local(1970, 5, 5);
    d.bHasAnniversary = 1;
    d.stAnniversary = Local(1999, 12, 31);
    SetBlob(d.stNote, {4, 5});
    // The zero at the end is part of the picture: code that took the bytes as a terminated string
    // would lose it, and the count of 5 would not match.
    SetBlob(d.stPicture, {0x89, 'P', 'N', 'G', 0});
}

// Fixture for the tests below. Its helpers read the stored records directly and not through the
// PVL detail calls, so that a fault in those calls cannot hide itself.
class CttDetail : public viewtest::AptViewTest {
protected:
    void SetUp() override
    {
        AptViewTest::SetUp();
        Start(2004, 5, 15, 0x04);
        ASSERT_NE(nullptr, PVL_CATE_Insert(u"친구"));
    }
    void TearDown() override
    {
        DropOwnChanges(KIND_CTT);
        AptViewTest::TearDown();
    }
    // The extension record of contact OID: its texts and picture; false when there is none.
    struct Ext { std::u16string last, first, company; std::vector<BYTE> picture; int64_t written; };
    // Seeks by the contact's oid, which leaves the found record current for the Read that follows.
    // A property the record lacks comes out as an empty text, an empty picture or a zero time.
    // When no record is found, ext keeps what it held before, so its fields mean something only
    // after a true result.
    bool ReadExt(uint32_t oid, Ext& ext)
    {
        HANDLE db = LibraryStore()->CttExtDb();
        CEPROPVAL key{};
        key.propid = kExtOid;
        key.val.lVal = LONG(oid);
        const CEOID record = CeSeekDatabaseEx(db, CEDB_SEEK_VALUEFIRSTEQUAL,
                                              reinterpret_cast<DWORD_PTR>(&key), 1, nullptr);
        if (!record)
            return false;
        RecordProps props;
        props.Read(db, {kExtOid, kExtLast, kExtFirst, kExtCompany, kExtPicture, kExtWritten});
        ext.last = props.Text(kExtLast) ? props.Text(kExtLast) : u"";
        ext.first = props.Text(kExtFirst) ? props.Text(kExtFirst) : u"";
        ext.company = props.Text(kExtCompany) ? props.Text(kExtCompany) : u"";
        ext.picture.clear();
        // Copied into the vector so that the bytes outlive props, which ends with this call.
        if (const CEBLOB* blob = props.Blob(kExtPicture))
            ext.picture.assign(blob->lpb, blob->lpb + blob->dwCount);
        ext.written = 0;
        props.Ticks(kExtWritten, ext.written);
        return true;
    }
    // Walks the database one record at a time until a seek returns 0, so records whose contact is
    // gone are counted as well.
    DWORD ExtCount()
    {
        HANDLE db = LibraryStore()->CttExtDb();
        DWORD count = 0;
        for (CEOID at = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
             at = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 1, nullptr))
            ++count;
        return count;
    }
    // Asks the object model and not the library's loaded list, so a test can compare it with
    // PVL_CTT_GetSize.
    int StoredContacts()
    {
        int count = 0;
        LibraryOutlook()->ContactItems()->get_Count(&count);
        return count;
    }
    std::u16string StoredText(uint32_t oid, CEPROPID tag)
    {
        HANDLE h = Handle(m_cttDb);
        if (CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oid, 1, nullptr) != oid)
            return u"<none>";
        RecordProps props;
        props.Read(h, {tag});
        return props.Text(tag) ? props.Text(tag) : u"";
    }
};

TEST_F(CttDetail, EveryFieldRoundTripsWithTheNameTextAndThePicture)
{
    Contact c;
    FillAll(c.d, u"x");
    _stCttNode* node = PVL_InsertCttDetail(c.get());
    ASSERT_NE(nullptr, node);
    ASSERT_NE(0u, c->dwOid);
    EXPECT_EQ(node, FindInCttView(c->dwOid));
    EXPECT_EQ(std::u16string(u"홍x길동"), node->szDisplayName);
    // Only the digits stay: "+82 (10) 1234-5678" becomes 82, 10, 1234 and 5678 run together.
    EXPECT_EQ(std::u16string(u"821012345678"), node->szMobileDigits);
    ASSERT_EQ(1, node->nCateCount);
    EXPECT_EQ(PVL_CATE_GetCateID(u"친구"), node->nCategories[0]);
    // The last name went through the object model; the first name and the name text straight
    // into the contact's record.
    EXPECT_EQ(u"홍x길동", StoredText(c->dwOid, kFileAs));
    EXPECT_EQ(u"길동", StoredText(c->dwOid, kFirstName));

    Contact back;
    ASSERT_EQ(1, PVL_GetCttDetail(back.get(), c->dwOid));
    for (const Field& f : kFields) {
        const std::u16string expected = f.text == &_stCttNodeDetail::szMiddleName
                                            ? u""   // not written on insert
                                            : std::u16string(c.d.*f.text);
        EXPECT_EQ(expected, std::u16string(back.d.*f.text));
    }
    // The title is not in kFields, so the loop above does not cover it; nothing set it, and it
    // must come back empty.
    EXPECT_EQ(std::u16string(), back->szTitle);
    EXPECT_EQ(1, back->bHasBirthday);
    EXPECT_EQ(1970, back->stBirthday.wYear);
    EXPECT_EQ(5, back->stBirthday.wDay);
    EXPECT_EQ(1, back->bHasAnniversary);
    EXPECT_EQ(12, back->stAnniversary.wMonth);
    EXPECT_EQ(2u, back->stNote.dwCount);
    // An assert, because the next lines index into the picture and must not run on a missing one.
    ASSERT_EQ(5u, back->stPicture.dwCount);
    EXPECT_EQ('G', back->stPicture.lpb[3]);
    EXPECT_EQ(0, back->stPicture.lpb[5]);     // two zero bytes past the count
    EXPECT_EQ(0, back->stPicture.lpb[6]);

    Ext ext;
    ASSERT_TRUE(ReadExt(c->dwOid, ext));
    EXPECT_EQ(u"홍x", ext.last);
    EXPECT_EQ(u"길동", ext.first);
    EXPECT_EQ(std::u16string(c->szCompanyName), ext.company);
    EXPECT_EQ((std::vector<BYTE>{0x89, 'P', 'N', 'G', 0}), ext.picture);

    CEBLOB picture{};
    ASSERT_EQ(1, PVL_GetCttExtPicture(c->dwOid, picture));
    EXPECT_EQ(5u, picture.dwCount);
    // PVL_GetCttExtPicture hands over a block that the caller frees; no Contact owns this one.
    LocalFree(picture.lpb);

    // The anniversary info fills the names and dates only.
    Contact anni;
    // A marker set beforehand: if the call cleared or filled the company name, the check below
    // would see it.
    SetText(anni->szCompanyName, u"그대로");
    ASSERT_EQ(1, PVL_GetCttAnniInfo(anni.get(), c->dwOid));
    EXPECT_EQ(std::u16string(u"홍x"), anni->szLastName);
    EXPECT_EQ(1, anni->bHasBirthday);
    EXPECT_EQ(std::u16string(u"그대로"), anni->szCompanyName);
    EXPECT_EQ(0u, anni->stNote.dwCount);

    // Without names: "이름없음" stored, "[이름없음]" shown.
    Contact nameless;
    _stCttNode* shown = PVL_InsertCttDetail(nameless.get());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(std::u16string(u"[이름없음]"), shown->szDisplayName);
    EXPECT_EQ(u"이름없음", StoredText(nameless->dwOid, kFileAs));
    EXPECT_EQ(u"이름없음", StoredText(nameless->dwOid, kFirstName));
}

TEST_F(CttDetail, EachChangeFlagGroupWritesOnlyItsFieldsAndItsExtensionFields)
{
    // Each distinct flag goes in once, so a group of several fields gets a single round. The
    // birthday, the note and 0, which kFields does not hold, are added by hand.
    std::vector<uint32_t> flags;
    for (const Field& f : kFields)
        if (std::find(flags.begin(), flags.end(), f.flag) == flags.end())
            flags.push_back(f.flag);
    flags.push_back(CTT_CHANGE_BIRTHDAY);
    flags.push_back(CTT_CHANGE_NOTE);
    flags.push_back(0);
    for (uint32_t flag : flags) {
        SCOPED_TRACE(testing::Message() << std::hex << flag);
        Contact c;
        FillAll(c.d, u"old");
        ASSERT_NE(nullptr, PVL_InsertCttDetail(c.get()));
        Ext before;
        ASSERT_TRUE(ReadExt(c->dwOid, before));
        // Moves the clock on after the insert, so that a rewritten extension record carries a
        // different time. Without this the comparison of the written times below could not show a
        // write.
        AdvanceClock(60000);

        Contact edit;
        FillAll(edit.d, u"new");
        SetText(edit->szCategories, u"");
        // The oid ties the edit to the stored contact. The edit holds new values for many groups
        // at once while dwChange names one, so a write outside the named group is noticed.
        edit->dwOid = c->dwOid;
        edit->bHasBirthday = 0;
        SetBlob(edit->stNote, {9});
        SetBlob(edit->stPicture, {1, 2, 3});
        edit->dwChange = flag;
        _stCttNode* node = PVL_ModifyCttDetail(edit.get());
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(node, FindInCttView(c->dwOid));

        Contact back;
        ASSERT_EQ(1, PVL_GetCttDetail(back.get(), c->dwOid));
        for (const Field& f : kFields) {
            const bool written = (flag & f.flag) != 0;
            // The insert did not store the middle name, so its old value is empty and not the text
            // in c. Under the name flag the edit's "new-B" is stored.
            const std::u16string old = f.text == &_stCttNodeDetail::szMiddleName
                                           ? u""
                                           : std::u16string(c.d.*f.text);
            EXPECT_EQ(written ? std::u16string(edit.d.*f.text) : old,
                      std::u16string(back.d.*f.text));
        }
        EXPECT_EQ(flag == CTT_CHANGE_BIRTHDAY ? 0 : 1, back->bHasBirthday);
        EXPECT_EQ(flag == CTT_CHANGE_NOTE ? 1u : 2u, back->stNote.dwCount);
        // The name text is made of the last and first names even in the round that stores a middle
        // name.
        EXPECT_EQ(flag == CTT_CHANGE_NAME ? u"홍new길동" : u"홍old길동",
                  StoredText(c->dwOid, kFileAs));

        Ext after;
        ASSERT_TRUE(ReadExt(c->dwOid, after));
        EXPECT_EQ(flag == CTT_CHANGE_NAME ? u"홍new" : u"홍old", after.last);
        EXPECT_EQ(flag == CTT_CHANGE_COMPANY ? std::u16string(edit->szCompanyName) : before.company,
                  after.company);
        // The picture has no flag of its own here: it is written along with the business address
        // group.
        const std::vector<BYTE> picture = flag == CTT_CHANGE_BUSINESS_ADDRESS
                                              ? std::vector<BYTE>{1, 2, 3}
                                              : before.picture;
        EXPECT_EQ(picture, after.picture);
        // Change flags 0 write nothing into the extension database.
        EXPECT_EQ(flag == 0, after.written == before.written);
        // Removes the contact so that the next round starts without it.
        ASSERT_EQ(1, PVL_DeleteCttDetail(c.get()));
    }
}

TEST_F(CttDetail, TheExtensionRecordLivesAndGoesWithItsContact)
{
    Contact c;
    FillAll(c.d, u"a");
    SetText(c->szMiddleName, u"M");
    ASSERT_NE(nullptr, PVL_InsertCttDetail(c.get()));
    const uint32_t oid = c->dwOid;
    EXPECT_EQ(1u, ExtCount());

    // Renamed: the extension's names follow.
    SetText(c->szLastName, u"김");
    c->dwChange = CTT_CHANGE_NAME;
    ASSERT_NE(nullptr, PVL_ModifyCttDetail(c.get()));
    Ext ext;
    ASSERT_TRUE(ReadExt(oid, ext));
    EXPECT_EQ(u"김", ext.last);
    EXPECT_EQ(std::u16string(u"김길동"), FindInCttView(oid)->szDisplayName);

    // Another program deletes the contact and makes it again with a middle name and a suffix:
    // the next load attaches the extension record, picture and all, to the new contact.
    ASSERT_TRUE(Remove(m_cttDb, oid));
    // The new record has another oid but the same last name, first name and company as the
    // extension record, which is what lets the two be joined again.
    const CEOID again = Add(m_cttDb, {Text(kLastName, u"김"), Text(kFirstName, u"길동"),
                                      Text(kMiddleName, u"M"), Text(kSuffix, u"Jr"),
                                      Text(kCompany, c->szCompanyName), Text(kFileAs, u"김길동")});
    ASSERT_NE(0u, again);
    // A record whose contact is gone and whose name matches nobody.
    const CEOID stray = CeWriteRecordProps(LibraryStore()->CttExtDb(), 0, 2,
                                           std::vector<CEPROPVAL>{I4(kExtOid, 0x7FFF0001),
                                                                  Text(kExtLast, u"없는")}
                                               .data());
    ASSERT_NE(0u, stray);
    PVL_CTT_ResetData();
    ASSERT_EQ(1, PVL_CTT_GetSize());
    // After the reload the display name is put together from the stored parts in the order last,
    // middle, first, suffix: 김, M, 길동, Jr.
    EXPECT_EQ(std::u16string(u"김M길동Jr"), PVL_CTT_GetAt(0)->szDisplayName);
    EXPECT_FALSE(ReadExt(oid, ext));
    ASSERT_TRUE(ReadExt(again, ext));
    EXPECT_EQ((std::vector<BYTE>{0x89, 'P', 'N', 'G', 0}), ext.picture);
    EXPECT_FALSE(ReadExt(0x7FFF0001, ext));
    EXPECT_EQ(1u, ExtCount());

    // Deleted: its extension record goes too.
    ASSERT_EQ(1, PVL_DeleteCttDetail(CEOID(again)));
    EXPECT_EQ(0u, ExtCount());
    EXPECT_EQ(0, PVL_CTT_GetSize());
    EXPECT_EQ(0, StoredContacts());
}

TEST_F(CttDetail, BadInputFailsWithTheLastErrorAndLeavesTheStoreAsItWas)
{
    Contact c;
    FillAll(c.d, u"b");
    ASSERT_NE(nullptr, PVL_InsertCttDetail(c.get()));
    const uint32_t oid = c->dwOid;

    // Set to 0 first, so that the code checked afterwards must come from this call and not from an
    // earlier one.
    SetLastError(0);
    EXPECT_EQ(0, PVL_GetCttDetail(nullptr, oid));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0, PVL_GetCttAnniInfo(nullptr, oid));
    EXPECT_EQ(nullptr, PVL_InsertCttDetail(nullptr));
    EXPECT_EQ(nullptr, PVL_ModifyCttDetail(nullptr));
    EXPECT_EQ(0, PVL_DeleteCttDetail(static_cast<_stCttNodeDetail*>(nullptr)));
    Contact unknown;
    SetLastError(0);
    EXPECT_EQ(0, PVL_GetCttDetail(unknown.get(), 0x7FFF1234));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(0, PVL_DeleteCttDetail(CEOID(0x7FFF1234)));

    // An oversized picture: nothing is stored.
    Contact big;
    FillAll(big.d, u"big");
    // One byte over the largest property size, the smallest picture that must be refused.
    SetBlob(big->stPicture, std::vector<BYTE>(CEDB_MAXPROPDATASIZE + 1, 7));
    SetLastError(0);
    EXPECT_EQ(nullptr, PVL_InsertCttDetail(big.get()));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    // The one contact and the one extension record are those of c, inserted at the start; the
    // refused insert added neither.
    EXPECT_EQ(1, StoredContacts());
    EXPECT_EQ(1u, ExtCount());

    // A 2,000-unit text another program stored reads back cut to 63 characters.
    const std::u16string longText(2000, u'가');
    const CEOID written = Add(m_cttDb, {Text(kLastName, longText.c_str())});
    Contact longBack;
    ASSERT_EQ(1, PVL_GetCttDetail(longBack.get(), written));
    EXPECT_EQ(std::u16string(63, u'가'), longBack->szLastName);
    ASSERT_TRUE(Remove(m_cttDb, written));

    // A deleted contact, and the extension record it left, answer nothing.
    ASSERT_TRUE(Remove(m_cttDb, oid));
    Contact gone;
    EXPECT_EQ(0, PVL_GetCttDetail(gone.get(), oid));
    CEBLOB picture{};
    SetLastError(0);
    EXPECT_EQ(0, PVL_GetCttExtPicture(oid, picture));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(0u, picture.dwCount);
    c->dwChange = CTT_CHANGE_NAME;
    EXPECT_EQ(nullptr, PVL_ModifyCttDetail(c.get()));
}

// Each write step of an insert and of a change failing in turn: the contact and its extension
// record are all old or all new.
TEST_F(CttDetail, AFailedWriteStepLeavesTheStoreAsBefore)
{
    bool inserted = false;
    int failures = 0;
    // The countdown makes a later store step fail in each round, until it outlasts the steps an
    // insert takes and the insert succeeds. If an insert took four steps, rounds 1 to 4 would fail
    // and round 5 would end the loop. The limit of 30 stops a loop that never succeeds, which the
    // assert below reports.
    for (int step = 1; step <= 30 && !inserted; ++step) {
        SCOPED_TRACE(step);
        Contact c;
        FillAll(c.d, u"f");
        Store::Get()->SetFaultCountdown(step);
        inserted = PVL_InsertCttDetail(c.get()) != nullptr;
        // The hook is switched off before the checks, which use the store themselves and could
        // otherwise hit the fault.
        Store::Get()->SetFaultCountdown(0);
        EXPECT_EQ(inserted ? 1 : 0, StoredContacts());
        EXPECT_EQ(inserted ? 1u : 0u, ExtCount());
        EXPECT_EQ(inserted ? 1 : 0, PVL_CTT_GetSize());
        failures += !inserted;
    }
    ASSERT_TRUE(inserted);
    // Shows that the hook did fire; an insert that succeeded in round 1 would have tested nothing.
    EXPECT_GT(failures, 0);

    const uint32_t oid = PVL_CTT_GetAt(0)->dwOid;
    bool changed = false;
    // A failed change must leave the old values, so each round starts from the same contact and no
    // new insert is needed.
    for (int step = 1; step <= 30 && !changed; ++step) {
        SCOPED_TRACE(step);
        Contact edit;
        ASSERT_EQ(1, PVL_GetCttDetail(edit.get(), oid));
        SetText(edit->szCompanyName, u"새 회사");
        SetBlob(edit->stPicture, {6, 6});
        // Company and picture together make the change touch both the contact and its extension
        // record, which is where a half-done write would show.
        edit->dwChange = CTT_CHANGE_COMPANY | CTT_CHANGE_BUSINESS_ADDRESS;
        Store::Get()->SetFaultCountdown(step);
        changed = PVL_ModifyCttDetail(edit.get()) != nullptr;
        Store::Get()->SetFaultCountdown(0);
        Contact back;
        ASSERT_EQ(1, PVL_GetCttDetail(back.get(), oid));
        Ext ext;
        ASSERT_TRUE(ReadExt(oid, ext));
        const std::u16string company = back->szCompanyName;
        // Checks both directions: a change reported as failed must not have stored the new name,
        // and one reported as done must have. The next check holds the two records to the same
        // company in either case.
        EXPECT_EQ(changed, company == u"새 회사");
        EXPECT_EQ(company, ext.company);
        const std::vector<BYTE> picture =
            changed ? std::vector<BYTE>{6, 6} : std::vector<BYTE>{0x89, 'P', 'N', 'G', 0};
        EXPECT_EQ(picture, ext.picture);
    }
    EXPECT_TRUE(changed);
}

} // namespace
