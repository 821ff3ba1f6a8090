// pim/store/contact_loader.cpp: contacts from "Contacts Database", then the contact extension.
#include <new>
#include <string>
#include <vector>

#include "pim/store/db_store.h"
#include "pim/store/record_props.h"

namespace {

// Each contact record becomes a node with a display name, phone digits and category set, all taken
// from a single property read. Beside the nodes, the load builds a list of shorter names, which
// the extension merge uses to find a contact again when its oid no longer matches. The nodes and
// names must stay in step, since they are paired by position.
constexpr CEPROPID kGivenName = 0x3A06001F;
constexpr CEPROPID kMiddleName = 0x4024001F;
constexpr CEPROPID kSurname = 0x3A11001F;
constexpr CEPROPID kSuffix = 0x3A05001F;
constexpr CEPROPID kCategories = 0x00160041;
constexpr CEPROPID kCompany = 0x3A16001F;
constexpr CEPROPID kJobTitle = 0x3A17001F;
constexpr CEPROPID kBusinessPhone = 0x3A08001F;
constexpr CEPROPID kHomePhone = 0x3A09001F;
constexpr CEPROPID kMobilePhone = 0x3A1C001F;
constexpr CEPROPID kPager = 0x4009001F;
constexpr CEPROPID kCarPhone = 0x3A1E001F;
constexpr CEPROPID kBusinessFax = 0x3A24001F;
constexpr CEPROPID kEmail = 0x4083001F;

// Surname, middle name, given name and suffix run together (each up to 255 characters), cut to
// 63; "[이름없음]" when that is empty.
void MakeDisplayName(WCHAR (&name)[64], const RecordProps& props)
{
    // Length stops at 63 so that the terminator always fits at index 63. A 40-character surname
    // with a 30-character given name and no middle name keeps only 23 characters of the given
    // name.
    int length = 0;
    for (CEPROPID part : {kSurname, kMiddleName, kGivenName, kSuffix}) {
        const WCHAR* text = props.Text(part);
        for (int i = 0; text && text[i] && i < 255 && length < 63; ++i)
            name[length++] = text[i];
    }
    name[length] = u'\0';
    if (length == 0)
        CopyText(name, u"[이름없음]");
}

void FillContactNode(_stCttNode& node, const RecordProps& props)
{
    MakeDisplayName(node.szDisplayName, props);
    CopyText(node.szCompany, props.Text(kCompany));
    CopyText(node.szJobTitle, props.Text(kJobTitle));
    CopyText(node.szBusinessPhone, props.Text(kBusinessPhone));
    CopyText(node.szHomePhone, props.Text(kHomePhone));
    CopyText(node.szMobilePhone, props.Text(kMobilePhone));
    CopyText(node.szPager, props.Text(kPager));
    CopyText(node.szCarPhone, props.Text(kCarPhone));
    CopyText(node.szBusinessFax, props.Text(kBusinessFax));
    CopyText(node.szEmail, props.Text(kEmail));
    node.nCateCount = ReadCategorySet(props.Blob(kCategories), node.nCategories);
    // The digit copies come from the stored properties, not from the node's phone fields filled
    // above.
    CopyDigits(node.szBusinessDigits, props.Text(kBusinessPhone));
    CopyDigits(node.szHomeDigits, props.Text(kHomePhone));
    CopyDigits(node.szMobileDigits, props.Text(kMobilePhone));
}

// The surname followed directly by the given name (each up to 255 characters), cut to 63: the
// name an extension record keeps of its contact.
std::u16string ExtensionName(const RecordProps& props)
{
    // This must be built just as MergeCttExt builds a record's name: same order, same 255 limit
    // per part, same cut to 63. Otherwise a contact made again would not match and its extension
    // record would be deleted.
    std::u16string name;
    for (CEPROPID part : {kSurname, kGivenName}) {
        const WCHAR* text = props.Text(part);
        for (int i = 0; text && text[i] && i < 255; ++i)
            name += text[i];
    }
    return name.substr(0, 63);
}

} // namespace

bool CkDbStore::LoadContacts(CkPtrArray& contacts)
{
    HANDLE db = m_contacts.handle;
    // The container may already hold nodes. The merge compares names only from this index on,
    // because earlier nodes have no entry in names.
    const int first = contacts.GetSize();
    std::vector<std::u16string> names;      // of contacts[first + i]
    const bool read = VisitRecords(db, m_contacts.oid, [&] {
        RecordProps props;
        const CEOID oid = props.Read(db, {kGivenName, kMiddleName, kSurname, kSuffix, kCategories,
                                          kCompany, kJobTitle, kBusinessPhone, kHomePhone,
                                          kMobilePhone, kPager, kCarPhone, kBusinessFax, kEmail});
        if (!oid)
            return false;
        // A record without properties adds neither a node nor a name, and the walk goes on.
        if (props.HasProps()) {
            auto* node = new (std::nothrow) _stCttNode{};
            if (!node)
                return false;
            node->dwOid = oid;
            node->bExtension = 1;
            FillContactNode(*node, props);
            contacts.Add(node);
            // Pushed in the same branch as the node, so names[i] keeps belonging to contacts[first
            // + i].
            names.push_back(ExtensionName(props));
        }
        return true;
    });
    return read && MergeCttExt(contacts, first, names);
}
