// pim/store/ctt_ext.cpp: the store's contact writes: the name text in "Contacts Database" and the
// contact extension records of DaylarkCttExtDB.
// An extension record belongs to its contact by the contact's oid (0x50110003, the extension
// database's sort key); it also keeps the contact's last and first name and company, which lets
// a later load attach it to a contact made again under the same name.
#include "pim/store/db_store.h"
#include "pim/store/ext_records.h"
#include "pim/store/record_props.h"

namespace {

constexpr CEPROPID kFileAs = 0x4013001F;
constexpr CEPROPID kFirstName = 0x3A06001F;

constexpr CEPROPID kExtOid = 0x50110003;
constexpr CEPROPID kExtLastName = 0x5012001F;
constexpr CEPROPID kExtFirstName = 0x5013001F;
constexpr CEPROPID kExtCompany = 0x5014001F;
constexpr CEPROPID kExtPicture = 0x50300041;

std::u16string TextOf(const WCHAR* text)
{
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

bool CkDbStore::WriteContactNameText(uint32_t oid, const WCHAR* nameText, const WCHAR* firstName)
{
    std::u16string name(nameText), first(firstName ? firstName : u"");
    RecordWrite props;
    props.Text(kFileAs, name.data());
    if (firstName)
        props.Text(kFirstName, first.data());
    return oid && props.Write(m_contacts.handle, oid) == oid;
}

CEOID CkDbStore::FindCttExt(uint32_t oid)
{
    return oid ? FindExtRecord(m_cttExt.handle, kExtOid, oid) : 0;
}

bool CkDbStore::ReadCttExt(CEOID record, CttExt& ext)
{
    HANDLE db = m_cttExt.handle;
    RecordProps props;
    if (!db || !record || CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, record, 1, nullptr) != record ||
        props.Read(db, {kExtOid, kExtLastName, kExtFirstName, kExtCompany, kExtPicture}) !=
            record ||
        !props.Has(kExtOid))
        return false;
    ext.lastName = TextOf(props.Text(kExtLastName));
    ext.firstName = TextOf(props.Text(kExtFirstName));
    ext.company = TextOf(props.Text(kExtCompany));
    ext.bHasPicture = props.Has(kExtPicture);
    ext.picture.clear();
    if (const CEBLOB* blob = props.Blob(kExtPicture))
        ext.picture.assign(blob->lpb, blob->lpb + blob->dwCount);
    return true;
}

bool CkDbStore::WriteCttExt(CEOID record, uint32_t oid, const CttExt& ext)
{
    std::u16string last = ext.lastName, first = ext.firstName, company = ext.company;
    CEBLOB picture{};
    picture.dwCount = DWORD(ext.picture.size());
    picture.lpb = const_cast<BYTE*>(ext.picture.data());
    RecordWrite props;
    props.Int(kExtOid, int32_t(oid));
    if (!record || ext.bNames) {
        props.Text(kExtLastName, last.data());
        props.Text(kExtFirstName, first.data());
    }
    if (!record || ext.bCompany)
        props.Text(kExtCompany, company.data());
    if ((!record && picture.dwCount) || (record && ext.bPicture))
        props.Blob(kExtPicture, picture);
    props.Bookkeeping();
    const CEOID written = props.Write(m_cttExt.handle, record);
    return written && (!record || written == record);
}

bool CkDbStore::DeleteCttExt(uint32_t oid)
{
    const CEOID record = FindCttExt(oid);
    return !record || CeDeleteRecord(m_cttExt.handle, record);
}
