// pim/store/ext_merge.cpp: joining the library's extension records to the loaded categories and
// contacts. An extension record names its category or contact by object id; when that object is
// gone the record is moved to an object of the same name, or deleted when there is none.
#include <string>
#include <vector>

#include "pim/store/db_store.h"
#include "pim/store/record_props.h"

namespace {

constexpr CEPROPID kCateExtId = 0x60110003;
constexpr CEPROPID kCateExtName = 0x6012001F;
constexpr CEPROPID kCateExtNumber = 0x60340003;
constexpr CEPROPID kCateExtText = 0x6035001F;

constexpr CEPROPID kCttExtOid = 0x50110003;
constexpr CEPROPID kCttExtLastName = 0x5012001F;
constexpr CEPROPID kCttExtFirstName = 0x5013001F;
constexpr CEPROPID kCttExtCompany = 0x5014001F;

struct ExtRecord {
    CEOID record = 0;
    uint32_t key = 0;           // the category id or contact oid it belongs to
    std::u16string name;        // category: its name; contact: last name followed by first name
    std::u16string company;
    int32_t number = 0;
    std::u16string text;
};

std::u16string Cut(const WCHAR* text, size_t limit)
{
    std::u16string out;
    for (size_t i = 0; text && text[i] && i < limit; ++i)
        out += text[i];
    return out;
}

// Reads every record of DB with READONE; false when a seek or read fails.
template <typename ReadOne>
bool ReadAll(HANDLE db, CEOID oid, std::vector<ExtRecord>& records, ReadOne readOne)
{
    return VisitRecords(db, oid, [&] {
        RecordProps props;
        ExtRecord record;
        record.record = readOne(db, props, record);
        if (!record.record)
            return false;
        if (props.HasProps() && record.key)
            records.push_back(std::move(record));
        return true;
    });
}

void RewriteKey(HANDLE db, const ExtRecord& record, CEPROPID tag, uint32_t key)
{
    CEPROPVAL value{};
    value.propid = tag;
    value.val.lVal = LONG(key);
    CeWriteRecordProps(db, record.record, 1, &value);   // the node is joined either way
}

} // namespace

bool CkDbStore::MergeCateExt(CkPtrArray& categories)
{
    if (categories.GetSize() == 0)
        return true;
    std::vector<ExtRecord> records;
    const bool read = ReadAll(m_cateExt.handle, m_cateExt.oid, records,
                              [](HANDLE db, RecordProps& props, ExtRecord& record) {
        const CEOID oid = props.Read(db, {kCateExtId, kCateExtName, kCateExtNumber, kCateExtText});
        if (props.Has(kCateExtId)) {
            record.key = uint32_t(props.Int(kCateExtId));
            record.name = Cut(props.Text(kCateExtName), 63);
            record.number = props.Int(kCateExtNumber);
            record.text = Cut(props.Text(kCateExtText), 255);
        }
        return oid;
    });
    if (!read)
        return false;

    for (const ExtRecord& record : records) {
        _stCateNode* found = nullptr;
        for (int i = 0; i < categories.GetSize() && !found; ++i) {
            auto* node = static_cast<_stCateNode*>(categories[i]);
            if (node->dwId == record.key)
                found = node;
        }
        for (int i = 0; i < categories.GetSize() && !found && !record.name.empty(); ++i) {
            auto* node = static_cast<_stCateNode*>(categories[i]);
            if (node->szName[0] && record.name == node->szName) {
                found = node;
                RewriteKey(m_cateExt.handle, record, kCateExtId, node->dwId);
            }
        }
        if (!found) {
            CeDeleteRecord(m_cateExt.handle, record.record);
            continue;
        }
        found->nExtNumber = record.number;
        CopyText(found->szExtText, record.text.c_str());
    }
    return true;
}

bool CkDbStore::MergeCttExt(CkPtrArray& contacts, int first,
                            const std::vector<std::u16string>& names)
{
    if (contacts.GetSize() == 0)
        return true;
    std::vector<ExtRecord> records;
    const bool read = ReadAll(m_cttExt.handle, m_cttExt.oid, records,
                              [](HANDLE db, RecordProps& props, ExtRecord& record) {
        const CEOID oid = props.Read(db, {kCttExtOid, kCttExtLastName, kCttExtFirstName,
                                          kCttExtCompany});
        if (props.Has(kCttExtOid)) {
            record.key = uint32_t(props.Int(kCttExtOid));
            record.name = Cut(props.Text(kCttExtLastName), 255) +
                          Cut(props.Text(kCttExtFirstName), 255);
            record.company = Cut(props.Text(kCttExtCompany), 63);
        }
        return oid;
    });
    if (!read)
        return false;

    // Contacts that have an extension record already take no second one.
    std::vector<uint32_t> claimed;
    for (const ExtRecord& record : records)
        claimed.push_back(record.key);
    const auto isClaimed = [&claimed](uint32_t oid) {
        for (uint32_t key : claimed)
            if (key == oid)
                return true;
        return false;
    };

    for (const ExtRecord& record : records) {
        const _stCttNode* found = nullptr;
        for (int i = 0; i < contacts.GetSize() && !found; ++i) {
            auto* node = static_cast<const _stCttNode*>(contacts[i]);
            if (node->dwOid == record.key)
                found = node;
        }
        // A contact that was deleted and made again keeps its extension when its name (surname
        // followed by given name, on both sides, whatever middle name or suffix it has) and its
        // company are the same.
        const std::u16string name = record.name.substr(0, 63);
        for (int i = first; i < contacts.GetSize() && !found && !name.empty(); ++i) {
            auto* node = static_cast<const _stCttNode*>(contacts[i]);
            const size_t at = size_t(i - first);
            if (at < names.size() && name == names[at] && record.company == node->szCompany &&
                !isClaimed(node->dwOid)) {
                found = node;
                claimed.push_back(node->dwOid);
                RewriteKey(m_cttExt.handle, record, kCttExtOid, node->dwOid);
            }
        }
        if (!found)
            CeDeleteRecord(m_cttExt.handle, record.record);
    }
    return true;
}
