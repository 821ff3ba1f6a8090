// pim/store/category_loader.cpp: categories from "\Categories Database", then the category
// extension.
#include <new>

#include "pim/store/db_store.h"
#include "pim/store/record_props.h"

namespace {

constexpr CEPROPID kName = 0x4001001F;
constexpr CEPROPID kBitIndex = 0x40020002;
constexpr CEPROPID kActive = 0x40030002;

} // namespace

bool CkDbStore::LoadCategories(CkPtrArray& categories)
{
    DWORD count = 0;
    if (!m_categories.handle || !DatabaseRecordCount(m_categories.oid, count))
        return false;
    HANDLE db = m_categories.handle;
    for (DWORD i = 0; i < count; ++i) {
        const CEOID at = i == 0 ? CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr)
                                : CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 1, nullptr);
        if (!at)
            return false;
        RecordProps props;
        const CEOID oid = props.Read(db, {kName, kBitIndex, kActive});
        if (!oid)
            return false;
        // A record lacking any of the three is no category.
        if (!props.Has(kName) || !props.Has(kBitIndex) || !props.Has(kActive))
            continue;
        auto* node = new (std::nothrow) _stCateNode{};
        if (!node)
            return false;
        node->dwId = oid;
        CopyText(node->szName, props.Text(kName));
        node->nBitIndex = props.Int(kBitIndex);
        node->bActive = props.IsOne(kActive);
        categories.Add(node);
    }
    return MergeCateExt(categories);
}
