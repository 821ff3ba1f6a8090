// pim/store/category_loader.cpp: categories from "\Categories Database", then the category
// extension.
#include <algorithm>
#include <new>

#include "pim/store/db_store.h"
#include "pim/store/record_props.h"

namespace {

// The category walk reads one record at a time at the handle's seek pointer and turns it into a
// heap node keyed by the record's oid. The extension merge runs only after a complete walk,
// because it matches its records against those oids. A second walk reads only the bit indexes.
constexpr CEPROPID kName = 0x4001001F;
constexpr CEPROPID kBitIndex = 0x40020002;
constexpr CEPROPID kActive = 0x40030002;

} // namespace

bool CkDbStore::LoadCategories(CkPtrArray& categories)
{
    HANDLE db = m_categories.handle;
    const bool read = VisitRecords(db, m_categories.oid, [&] {
        RecordProps props;
        const CEOID oid = props.Read(db, {kName, kBitIndex, kActive});
        if (!oid)
            return false;
        // A record lacking any of the three is no category.
        if (!props.Has(kName) || !props.Has(kBitIndex) || !props.Has(kActive))
            return true;
        auto* node = new (std::nothrow) _stCateNode{};
        if (!node)
            return false;
        node->dwId = oid;
        CopyText(node->szName, props.Text(kName));
        node->nBitIndex = props.Int(kBitIndex);
        // Retired categories are loaded too, with bActive false, so callers must test the flag.
        node->bActive = props.IsOne(kActive);
        categories.Add(node);
        return true;
    });
    return read && MergeCateExt(categories);
}

bool CkDbStore::LargestCategoryBit(int32_t& largest)
{
    HANDLE db = m_categories.handle;
    // The walk raises a local copy, so a failed read leaves the caller's value untouched. Starting
    // from 5, records holding 3 and 9 give 9.
    int32_t found = largest;
    const bool read = VisitRecords(db, m_categories.oid, [&] {
        RecordProps props;
        if (!props.Read(db, {kBitIndex}))
            return false;
        if (props.Has(kBitIndex))
            found = std::max(found, props.Int(kBitIndex));
        return true;
    });
    if (read)
        largest = found;
    return read;
}
