// pim/exports/ctt_detail_exports.cpp: reading a contact into a detail record and writing one back as a new
// contact, a change or a delete, each with its extension record; the name text of the contact's
// record; then the contact view follows and the library's own writes enter the own-change list.
// A write leaves the store as before when a step fails: an insert whose extension record cannot
// be written deletes the new contact again, and a change writes the extension record first and
// puts the old one back when the contact cannot be saved.
#include <new>
#include <string>

#include "device/base/last_error.h"
#include "device/db/local_memory.h"
#include "pim/frame/library.h"
#include "pim/store/apt_detail_node.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/db_store.h"
#include "pim/store/own_changes.h"
#include "pim/store/record_props.h"
#include "pim/views/ctt_view.h"
#include "pimvale/ctt_detail.h"
#include "pimvale/frame.h"

namespace {

// The store's no-date value, 1 January 4501.
constexpr DATE kStoreNoDate = 949998.0;
// Written to the store without brackets, while FillCttNode shows a nameless contact in the list
// with them.
constexpr const WCHAR* kNoName = u"이름없음";

// How a text field takes part: read and written by its change flag (written on insert), only
// read, or written by the name group.
enum class Use { Field, ReadOnly, Name, MiddleName, Categories };

// One row ties a record text to its getter and setter through member pointers, so a single loop
// can read or write them all. The field type fixes the length at 64 units; a text of another
// length cannot be a row. Several rows may share a flag, as the five parts of an address do, and
// are then written together.
struct TextField {
    WCHAR (_stCttNodeDetail::*field)[64];
    HRESULT (IContact::*get)(BSTR*);
    HRESULT (IContact::*put)(BSTR);
    uint32_t flag;
    Use use;
};

// Builds the three member names from one word: Spouse gives szSpouse, get_Spouse and put_Spouse.
// The record's field must therefore be named after the object model's property.
#define CTT_TEXT(Name, flag, use) \
    {&_stCttNodeDetail::sz##Name, &IContact::get_##Name, &IContact::put_##Name, flag, use}

// Every text of the record but Suffix, which is neither read nor written.
const TextField kTexts[] = {
    CTT_TEXT(Title, 0, Use::ReadOnly),
    CTT_TEXT(FirstName, CTT_CHANGE_NAME, Use::Name),
    CTT_TEXT(MiddleName, CTT_CHANGE_NAME, Use::MiddleName),
    CTT_TEXT(LastName, CTT_CHANGE_NAME, Use::Name),
    CTT_TEXT(BusinessTelephoneNumber, CTT_CHANGE_BUSINESS_PHONE, Use::Field),
    CTT_TEXT(HomeTelephoneNumber, CTT_CHANGE_HOME_PHONE, Use::Field),
    CTT_TEXT(MobileTelephoneNumber, CTT_CHANGE_MOBILE_PHONE, Use::Field),
    CTT_TEXT(PagerNumber, CTT_CHANGE_PAGER, Use::Field),
    CTT_TEXT(CarTelephoneNumber, CTT_CHANGE_CAR_PHONE, Use::Field),
    CTT_TEXT(BusinessFaxNumber, CTT_CHANGE_BUSINESS_FAX, Use::Field),
    CTT_TEXT(Email1Address, CTT_CHANGE_EMAIL1, Use::Field),
    CTT_TEXT(Business2TelephoneNumber, CTT_CHANGE_BUSINESS2_PHONE, Use::Field),
    CTT_TEXT(Home2TelephoneNumber, CTT_CHANGE_HOME2_PHONE, Use::Field),
    CTT_TEXT(Email2Address, CTT_CHANGE_EMAIL2, Use::Field),
    CTT_TEXT(Email3Address, CTT_CHANGE_EMAIL3, Use::Field),
    CTT_TEXT(CompanyName, CTT_CHANGE_COMPANY, Use::Field),
    CTT_TEXT(Department, CTT_CHANGE_DEPARTMENT, Use::Field),
    CTT_TEXT(OfficeLocation, CTT_CHANGE_OFFICE, Use::Field),
    CTT_TEXT(JobTitle, CTT_CHANGE_JOB_TITLE, Use::Field),
    CTT_TEXT(Spouse, CTT_CHANGE_SPOUSE, Use::Field),
    CTT_TEXT(HomeFaxNumber, CTT_CHANGE_HOME_FAX, Use::Field),
    CTT_TEXT(AssistantName, CTT_CHANGE_ASSISTANT, Use::Field),
    CTT_TEXT(AssistantTelephoneNumber, CTT_CHANGE_ASSISTANT_PHONE, Use::Field),
    CTT_TEXT(Children, CTT_CHANGE_CHILDREN, Use::Field),
    CTT_TEXT(WebPage, CTT_CHANGE_WEB_PAGE, Use::Field),
    CTT_TEXT(HomeAddressStreet, CTT_CHANGE_HOME_ADDRESS, Use::Field),
    CTT_TEXT(HomeAddressCity, CTT_CHANGE_HOME_ADDRESS, Use::Field),
    CTT_TEXT(HomeAddressState, CTT_CHANGE_HOME_ADDRESS, Use::Field),
    CTT_TEXT(HomeAddressPostalCode, CTT_CHANGE_HOME_ADDRESS, Use::Field),
    CTT_TEXT(HomeAddressCountry, CTT_CHANGE_HOME_ADDRESS, Use::Field),
    CTT_TEXT(OtherAddressStreet, CTT_CHANGE_OTHER_ADDRESS, Use::Field),
    CTT_TEXT(OtherAddressCity, CTT_CHANGE_OTHER_ADDRESS, Use::Field),
    CTT_TEXT(OtherAddressState, CTT_CHANGE_OTHER_ADDRESS, Use::Field),
    CTT_TEXT(OtherAddressPostalCode, CTT_CHANGE_OTHER_ADDRESS, Use::Field),
    CTT_TEXT(OtherAddressCountry, CTT_CHANGE_OTHER_ADDRESS, Use::Field),
    CTT_TEXT(BusinessAddressStreet, CTT_CHANGE_BUSINESS_ADDRESS, Use::Field),
    CTT_TEXT(BusinessAddressCity, CTT_CHANGE_BUSINESS_ADDRESS, Use::Field),
    CTT_TEXT(BusinessAddressState, CTT_CHANGE_BUSINESS_ADDRESS, Use::Field),
    CTT_TEXT(BusinessAddressPostalCode, CTT_CHANGE_BUSINESS_ADDRESS, Use::Field),
    CTT_TEXT(BusinessAddressCountry, CTT_CHANGE_BUSINESS_ADDRESS, Use::Field),
    CTT_TEXT(RadioTelephoneNumber, CTT_CHANGE_RADIO_PHONE, Use::Field),
    CTT_TEXT(Categories, CTT_CHANGE_CATEGORIES, Use::Categories),
};

#undef CTT_TEXT

// Returns 0 so that one return statement sets the error and fails, in functions returning int as
// well as in those returning bool, where it becomes false.
int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// The same for the exports that answer with a node.
_stCttNode* FailNode(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// Oid 0 is refused before the object model is asked. An item of another kind, such as a task, is
// found by its oid but fails the query for IContact, so OUT is filled for contacts only.
bool GetContact(CkOutlookAccess& outlook, uint32_t oid, ComHold<IContact>& out)
{
    ComHold<IDispatch> item;
    if (!oid || !outlook.App() || FAILED(outlook.App()->GetItemFromOid(LONG(oid), item.Out())) ||
        !item)
        return false;
    return SUCCEEDED(item->QueryInterface(IID_IContact, reinterpret_cast<void**>(out.Out()))) &&
           out;
}

// GOT is the result of the getter that fetched DATE. HAS is cleared before the date is judged, so
// it is 1 only after a successful conversion. The no-date value and anything later count as no
// date: the read succeeds and TIME stays as it was.
bool ReadDate(CkOutlookAccess& outlook, HRESULT got, DATE date, int32_t& has, SYSTEMTIME& time)
{
    if (FAILED(got))
        return false;
    has = 0;
    if (date >= kStoreNoDate)
        return true;
    if (!outlook.ToSystemTime(date, time))
        return false;
    has = 1;
    return true;
}

// Without a date the conversion is skipped and the preset no-date value is written, which clears a
// date the contact had. If the conversion fails, nothing is put.
bool WriteDate(CkOutlookAccess& outlook, IContact& c, HRESULT (IContact::*put)(DATE),
               int32_t has, const SYSTEMTIME& time)
{
    DATE date = kStoreNoDate;
    return (!has || ToStoreDate(outlook, time, date)) && SUCCEEDED((c.*put)(date));
}

// The texts USE picks (all when READALL) and the two dates.
bool ReadContact(CkOutlookAccess& outlook, IContact& c, _stCttNodeDetail& d, bool readAll)
{
    for (const TextField& t : kTexts) {
        // A short read keeps the title and the three name texts and passes over the Field and
        // Categories rows.
        if (!readAll && t.use != Use::Name && t.use != Use::MiddleName && t.use != Use::ReadOnly)
            continue;
        if (!ReadText(outlook, [&](BSTR* v) { return (c.*t.get)(v); }, d.*t.field, u""))
            return false;
    }
    // Both dates are fetched before either is judged; if the birthday cannot be read, the
    // anniversary fields stay untouched.
    DATE birthday = 0, anniversary = 0;
    const HRESULT gotBirthday = c.get_Birthday(&birthday);
    const HRESULT gotAnniversary = c.get_Anniversary(&anniversary);
    return ReadDate(outlook, gotBirthday, birthday, d.bHasBirthday, d.stBirthday) &&
           ReadDate(outlook, gotAnniversary, anniversary, d.bHasAnniversary, d.stAnniversary);
}

bool WriteText(IContact& c, const TextField& t, const _stCttNodeDetail& d)
{
    // The temporary string from FieldText lives until the whole call ends, so its c_str() is valid
    // while PutText uses it.
    return PutText([&](BSTR v) { return (c.*t.put)(v); }, FieldText(d.*t.field).c_str());
}

// For name texts whose value is chosen by the caller instead of being taken from a record field.
bool WriteNamed(IContact& c, HRESULT (IContact::*put)(BSTR), const WCHAR* text)
{
    return PutText([&](BSTR v) { return (c.*put)(v); }, text);
}

// The name text: the last name followed directly by the first name, "이름없음" when both are
// empty.
std::u16string NameText(const _stCttNodeDetail& d)
{
    // No space goes between the parts: last name "AB" and first name "CD" give "ABCD".
    const std::u16string name = FieldText(d.szLastName) + FieldText(d.szFirstName);
    return name.empty() ? std::u16string(kNoName) : name;
}

bool WriteNote(IContact& c, const _stCttNodeDetail& d)
{
    // The setter wants a pointer to a changeable blob and D is const, so a local copy of the blob
    // is passed. Only its count and pointer are copied; the bytes are still the record's.
    CEBLOB note = d.stNote;
    return SUCCEEDED(c.put_BodyInk(&note));
}

// The extension fields of D that its change flags name (every field for a new record).
CttExt ExtOf(const _stCttNodeDetail& d, uint32_t flags)
{
    // The three switches say which groups are to be written; the texts are filled in regardless.
    // The picture has no flag of its own and travels with the business address, so a caller
    // changing only the picture must set CTT_CHANGE_BUSINESS_ADDRESS.
    CttExt ext;
    ext.bNames = flags & CTT_CHANGE_NAME;
    ext.bCompany = flags & CTT_CHANGE_COMPANY;
    ext.bPicture = flags & CTT_CHANGE_BUSINESS_ADDRESS;
    ext.lastName = FieldText(d.szLastName);
    ext.firstName = FieldText(d.szFirstName);
    ext.company = FieldText(d.szCompanyName);
    // A null pointer or a zero count leaves the picture empty.
    if (d.stPicture.lpb && d.stPicture.dwCount)
        ext.picture.assign(d.stPicture.lpb, d.stPicture.lpb + d.stPicture.dwCount);
    return ext;
}

// A picture the extension record can hold beside the names.
bool PictureFits(const _stCttNodeDetail& d)
{
    // With a count of 0 the pointer does not matter; any other count needs bytes behind it and may
    // reach the limit itself. Insert and modify test this before they write anything.
    return (d.stPicture.dwCount == 0 || d.stPicture.lpb) &&
           d.stPicture.dwCount <= CEDB_MAXPROPDATASIZE;
}

// The contact as the list loader would show it: the node's texts, categories and digits from the
// record; its extension fields stay.
void FillCttNode(_stCttNode& node, const _stCttNodeDetail& d)
{
    const std::u16string name = FieldText(d.szLastName) + FieldText(d.szFirstName);
    CopyText(node.szDisplayName, name.empty() ? u"[이름없음]" : name.c_str());
    CopyText(node.szCompany, FieldText(d.szCompanyName).c_str());
    CopyText(node.szJobTitle, FieldText(d.szJobTitle).c_str());
    CopyText(node.szBusinessPhone, FieldText(d.szBusinessTelephoneNumber).c_str());
    CopyText(node.szHomePhone, FieldText(d.szHomeTelephoneNumber).c_str());
    CopyText(node.szMobilePhone, FieldText(d.szMobileTelephoneNumber).c_str());
    CopyText(node.szPager, FieldText(d.szPagerNumber).c_str());
    CopyText(node.szCarPhone, FieldText(d.szCarTelephoneNumber).c_str());
    CopyText(node.szBusinessFax, FieldText(d.szBusinessFaxNumber).c_str());
    CopyText(node.szEmail, FieldText(d.szEmail1Address).c_str());
    // A node being changed still holds the count of its former categories, so it starts again from
    // 0 before the indexes are filled.
    node.nCateCount = 0;
    FillCategoryIndexes(FieldText(d.szCategories).c_str(), node.nCateCount, node.nCategories);
    // The digits are taken from the node's own phone texts, so these lines must stay below the
    // copies that set them.
    CopyDigits(node.szBusinessDigits, node.szBusinessPhone);
    CopyDigits(node.szHomeDigits, node.szHomePhone);
    CopyDigits(node.szMobileDigits, node.szMobilePhone);
}

// A copy of the extension record's picture into PICTURE (zero-filled, two bytes longer than its
// count); count 0 when the record holds none.
bool CopyPicture(const CttExt& ext, CEBLOB& picture)
{
    // Cleared first, so a failed allocation leaves a null pointer and count 0. What PICTURE held
    // before is not freed.
    picture = CEBLOB{};
    if (ext.picture.empty())
        return true;
    // A picture of 10 bytes takes 12, the last two staying zero, while its count stays 10. The
    // block passes to the caller; in a detail record PVL_ReleaseCttDetail hands it to FreeNote.
    auto* bytes = static_cast<BYTE*>(LocalAlloc(LMEM_ZEROINIT, ext.picture.size() + 2));
    if (!bytes)
        return false;
    std::copy(ext.picture.begin(), ext.picture.end(), bytes);
    picture.lpb = bytes;
    picture.dwCount = DWORD(ext.picture.size());
    return true;
}

// Fills a new item and saves it last, so a failure on the way leaves no contact in the store. On
// failure the last error is set and false returned; the record gets its oid only once the save has
// given one.
bool SaveNewContact(CkOutlookAccess& outlook, _stCttNodeDetail& d)
{
    ComHold<IDispatch> item;
    ComHold<IContact> contact;
    if (!outlook.App() || FAILED(outlook.App()->CreateItem(olContactItem, item.Out())) || !item ||
        FAILED(item->QueryInterface(IID_IContact, reinterpret_cast<void**>(contact.Out()))) ||
        !contact)
        return Fail(ERROR_INVALID_PARAMETER);
    IContact& c = *contact.Get();
    const std::u16string last = FieldText(d.szLastName), first = FieldText(d.szFirstName);
    // Both names: the last one now, the first one with the name text afterwards.
    bool named = true;
    // With no name at all the placeholder goes into the first name. With a single name both
    // properties are written, one of them empty: last "AB" alone gives LastName "AB" and an empty
    // FirstName. With both, PVL_InsertCttDetail hands the first name to WriteContactNameText
    // later.
    if (last.empty() && first.empty())
        named = WriteNamed(c, &IContact::put_FirstName, kNoName);
    else if (!last.empty() && !first.empty())
        named = WriteNamed(c, &IContact::put_LastName, last.c_str());
    else
        named = WriteNamed(c, &IContact::put_LastName, last.c_str()) &&
                WriteNamed(c, &IContact::put_FirstName, first.c_str());
    if (!named)
        return Fail(ERROR_INVALID_PARAMETER);
    for (const TextField& t : kTexts) {
        // Field rows are written even when empty; categories only when there are some.
        const bool written = t.use == Use::Field || (t.use == Use::Categories && d.szCategories[0]);
        if (written && !WriteText(c, t, d))
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // A new contact needs no clearing, so a date is written only when the record has one, and the
    // flag is passed as a plain 1.
    if ((d.bHasBirthday &&
         !WriteDate(outlook, c, &IContact::put_Birthday, 1, d.stBirthday)) ||
        (d.bHasAnniversary &&
         !WriteDate(outlook, c, &IContact::put_Anniversary, 1, d.stAnniversary)) ||
        !WriteNote(c, d))
        return Fail(ERROR_INVALID_PARAMETER);
    LONG oid = 0;
    // Failures up to here report an invalid parameter, from the save on a write fault. An oid of 0
    // counts as a failed save.
    if (FAILED(c.Save()) || FAILED(c.get_Oid(&oid)) || !oid)
        return Fail(ERROR_WRITE_FAULT);
    d.dwOid = uint32_t(oid);
    return true;
}

// The groups D's change flags name.
bool WriteGroups(CkOutlookAccess& outlook, IContact& c, const _stCttNodeDetail& d)
{
    // Only sets properties; the caller saves. Thus a false result halfway leaves the stored
    // contact alone. Unlike an insert, a flagged date that the record lacks is written as no date,
    // and an empty text replaces the old one.
    const uint32_t f = d.dwChange;
    for (const TextField& t : kTexts)
        if (t.use != Use::ReadOnly && (f & t.flag) && !WriteText(c, t, d))
            return false;
    if ((f & CTT_CHANGE_BIRTHDAY) &&
        !WriteDate(outlook, c, &IContact::put_Birthday, d.bHasBirthday, d.stBirthday))
        return false;
    if ((f & CTT_CHANGE_ANNIVERSARY) &&
        !WriteDate(outlook, c, &IContact::put_Anniversary, d.bHasAnniversary, d.stAnniversary))
        return false;
    return !(f & CTT_CHANGE_NOTE) || WriteNote(c, d);
}

// Deletes the contact OID that an insert could not finish.
void UndoInsert(CkOutlookAccess& outlook, uint32_t oid)
{
    // The delete is noted only when it worked. The own-change list then holds Created followed by
    // Deleted for this oid.
    ComHold<IContact> contact;
    if (GetContact(outlook, oid, contact) && SUCCEEDED(contact->Delete()))
        AddOwnChange(oid, OwnChangeOp::Deleted, KIND_CTT);
}

} // namespace

int PVL_GetCttDetail(_stCttNodeDetail* detail, CEOID oid)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    // This clears without freeing. A record that still owns a note or picture must go through
    // PVL_ReleaseCttDetail before it is used here again.
    PVL_CleanCttDetail(detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    ComHold<IContact> contact;
    if (!outlook || !store)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!GetContact(*outlook, oid, contact))
        return Fail(ERROR_FILE_NOT_FOUND);
    detail->dwOid = oid;
    if (!ReadContact(*outlook, *contact.Get(), *detail, true) ||
        FAILED(contact->get_BodyInk(&detail->stNote)))
        return 0;
    contact.Reset();
    // A contact without an extension record is a normal case: the answer is 1 and the picture
    // stays empty from the clearing above.
    const CEOID record = store->FindCttExt(oid);
    if (!record)
        return 1;
    CttExt ext;
    if (!store->ReadCttExt(record, ext))
        return Fail(ERROR_INVALID_DATA);
    return CopyPicture(ext, detail->stPicture) ? 1 : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

// Reads just the title, names and two dates. The record is not cleared first, so its other fields,
// its oid among them, keep their values.
int PVL_GetCttAnniInfo(_stCttNodeDetail* detail, CEOID oid)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    ComHold<IContact> contact;
    if (!detail || !outlook)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!GetContact(*outlook, oid, contact))
        return Fail(ERROR_FILE_NOT_FOUND);
    return ReadContact(*outlook, *contact.Get(), *detail, false) ? 1 : 0;
}

int PVL_GetCttExtPicture(CEOID oid, CEBLOB& picture)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    ComHold<IContact> contact;
    if (!outlook || !store)
        return Fail(ERROR_INVALID_PARAMETER);
    // An extension record whose contact is gone answers nothing.
    if (!GetContact(*outlook, oid, contact))
        return Fail(ERROR_FILE_NOT_FOUND);
    // With no extension record the answer is 1 and PICTURE is not written, so callers should pass
    // it zeroed. Otherwise it receives a block of its own, which the caller has to free.
    const CEOID record = store->FindCttExt(oid);
    if (!record)
        return 1;
    CttExt ext;
    if (!store->ReadCttExt(record, ext))
        return Fail(ERROR_INVALID_DATA);
    return CopyPicture(ext, picture) ? 1 : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

int PVL_ReleaseCttDetail(_stCttNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    // The blobs go first, because the clearing that follows wipes the pointers to them. Afterwards
    // the record can be filled again.
    FreeNote(detail->stNote);
    FreeNote(detail->stPicture);
    return PVL_CleanCttDetail(detail);
}

// Overwrites every field with zero and frees nothing, so it suits a fresh record or one whose
// blobs are already freed.
int PVL_CleanCttDetail(_stCttNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    *detail = _stCttNodeDetail{};
    return 1;
}

// Saves the contact, then its name text, then the extension record, and only then makes the list
// node. The later steps need the oid that the save gives. Each successful write to the contact is
// noted in the own-change list as it happens.
_stCttNode* PVL_InsertCttDetail(_stCttNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    // Everything is tested before the first write, the view included, since the new node has to go
    // into it.
    if (!detail || !outlook || !store || !UseCttView() || !PictureFits(*detail))
        return FailNode(ERROR_INVALID_PARAMETER);
    detail->dwChange = 0xFFFFFFFF;
    if (!SaveNewContact(*outlook, *detail))
        return nullptr;
    const uint32_t oid = detail->dwOid;
    AddOwnChange(oid, OwnChangeOp::Created, KIND_CTT);
    const std::u16string first = FieldText(detail->szFirstName);
    // Both names present is the case in which SaveNewContact wrote just the last one; the first
    // name is then passed along with the name text, and otherwise null is.
    const bool bothNames = detail->szLastName[0] && detail->szFirstName[0];
    // The name text has no bearing on the result; the object model's write stays either way.
    if (store->WriteContactNameText(oid, NameText(*detail).c_str(),
                                    bothNames ? first.c_str() : nullptr))
        AddOwnChange(oid, OwnChangeOp::Changed, KIND_CTT);
    // Record 0 asks for a new extension record, with all three groups switched on. If that fails,
    // the contact saved above is deleted again.
    if (!store->WriteCttExt(0, oid, ExtOf(*detail, 0xFFFFFFFF))) {
        UndoInsert(*outlook, oid);
        return FailNode(ERROR_WRITE_FAULT);
    }
    // The nothrow form gives null instead of throwing, which the test below relies on.
    auto* node = new (std::nothrow) _stCttNode{};
    if (!node)
        return FailNode(ERROR_NOT_ENOUGH_MEMORY);
    node->dwOid = oid;
    // Set here because the extension record was just written; FillCttNode leaves this field alone.
    node->bExtension = 1;
    FillCttNode(*node, *detail);
    return InsertIntoCttView(node);
}

_stCttNode* PVL_ModifyCttDetail(_stCttNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!detail || !outlook || !store || !UseCttView() || !PictureFits(*detail))
        return FailNode(ERROR_INVALID_PARAMETER);
    // Kept because the record's oid is overwritten after the save, while the own-change list, the
    // extension record and the view still need the old one.
    const uint32_t before = detail->dwOid;
    const uint32_t f = detail->dwChange;
    ComHold<IContact> contact;
    if (!GetContact(*outlook, before, contact))
        return FailNode(ERROR_FILE_NOT_FOUND);
    if (!WriteGroups(*outlook, *contact.Get(), *detail))
        return FailNode(ERROR_INVALID_PARAMETER);

    // The extension first: when the contact cannot be saved the old record goes back.
    const CEOID record = f ? store->FindCttExt(before) : 0;
    CttExt old;
    // The old content is read before it is overwritten, to be put back if the save fails. A record
    // that exists but cannot be read ends the change here, since it could not be restored.
    const bool hadRecord = record && store->ReadCttExt(record, old);
    if (record && !hadRecord)
        return FailNode(ERROR_INVALID_DATA);
    // Without change flags the extension is left alone. Record 0, when the contact had none, makes
    // a new one.
    if (f && !store->WriteCttExt(record, before, ExtOf(*detail, f)))
        return FailNode(ERROR_WRITE_FAULT);
    LONG oid = 0;
    if (FAILED(contact->Save()) || FAILED(contact->get_Oid(&oid)) || !oid) {
        // All three groups are switched on so that the old record goes back whole, whichever
        // groups this change had written. If there was none before, the one just made is deleted.
        if (hadRecord) {
            old.bNames = old.bCompany = old.bPicture = true;
            store->WriteCttExt(record, before, old);
        } else if (f) {
            store->DeleteCttExt(before);
        }
        return FailNode(ERROR_WRITE_FAULT);
    }
    contact.Reset();
    detail->dwOid = uint32_t(oid);
    // The save may hand out another oid. If 40 becomes 57, the list gets Deleted for 40 and
    // Created for 57; otherwise a single Changed.
    if (detail->dwOid == before) {
        AddOwnChange(before, OwnChangeOp::Changed, KIND_CTT);
    } else {
        AddOwnChange(before, OwnChangeOp::Deleted, KIND_CTT);
        AddOwnChange(detail->dwOid, OwnChangeOp::Created, KIND_CTT);
        // The extension record follows the contact's new oid.
        if (const CEOID moved = f ? store->FindCttExt(before) : 0)
            store->WriteCttExt(moved, detail->dwOid, CttExt{});
    }
    // Runs after the save because the name text is written under the oid the save gave. The first
    // name is null here, as WriteGroups has already written both names.
    if ((f & CTT_CHANGE_NAME) &&
        store->WriteContactNameText(detail->dwOid, NameText(*detail).c_str(), nullptr))
        AddOwnChange(detail->dwOid, OwnChangeOp::Changed, KIND_CTT);
    // The view still knows the contact by its old oid, so the search uses that and the node takes
    // the new one afterwards. Null at this point does not mean the store is unchanged: the contact
    // is already saved.
    _stCttNode* node = FindInCttView(before);
    if (!node)
        return FailNode(ERROR_FILE_NOT_FOUND);
    node->dwOid = detail->dwOid;
    // The node is refilled in place from the whole record, not just the flagged groups, so the
    // record must hold the contact's other texts too.
    FillCttNode(*node, *detail);
    return node;
}

int PVL_DeleteCttDetail(CEOID oid)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!outlook || !store || !UseCttView())
        return Fail(ERROR_INVALID_PARAMETER);
    {
        // The inner block releases the contact before its extension record and list node are
        // removed.
        ComHold<IContact> contact;
        if (!GetContact(*outlook, oid, contact))
            return Fail(ERROR_FILE_NOT_FOUND);
        if (FAILED(contact->Delete()))
            return Fail(ERROR_WRITE_FAULT);
    }
    AddOwnChange(oid, OwnChangeOp::Deleted, KIND_CTT);
    // A record left by a failed delete finds no contact at the next load and goes then.
    store->DeleteCttExt(oid);
    // The result tells whether the view held the contact; with 0 from here the contact itself is
    // already deleted.
    return DeleteFromCttView(oid) ? 1 : 0;
}

// Only the record's oid is used; its blobs stay the caller's to release.
int PVL_DeleteCttDetail(_stCttNodeDetail* detail)
{
    return detail ? PVL_DeleteCttDetail(CEOID(detail->dwOid)) : Fail(ERROR_INVALID_PARAMETER);
}
