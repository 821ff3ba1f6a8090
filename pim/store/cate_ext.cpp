// pim/store/cate_ext.cpp: the store's category writes: a new category in "\Categories Database",
// the category extension records of DaylarkCateExtDB, and retiring a category.
// An extension record belongs to its category by the category record's oid (0x60110003, the
// extension database's sort key); it also keeps the category's name (0x6012001F), which lets a
// later load attach it to a category made again under the same name.
#include "device/db/object_store.h"
#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pim/store/ext_records.h"

namespace {

constexpr CEPROPID kName = 0x4001001F;
constexpr CEPROPID kBitIndex = 0x40020002;
constexpr CEPROPID kActive = 0x40030002;

constexpr CEPROPID kExtId = 0x60110003;
constexpr CEPROPID kExtName = 0x6012001F;
constexpr CEPROPID kExtNumber = 0x60340003;
constexpr CEPROPID kExtText = 0x6035001F;

// Change flags of a category node.
constexpr uint32_t kChangeNumber = 0x1;
constexpr uint32_t kChangeText = 0x2;

// The extension record of category ID, or 0 when it has none.
CEOID FindExtRecord(HANDLE db, uint32_t id)
{
    return ::FindExtRecord(db, kExtId, id);
}

// A new extension record with every field of NODE.
bool WriteNewExtRecord(HANDLE db, const _stCateNode& node)
{
    TerminatedField name(node.szName);
    TerminatedField text(node.szExtText);
    RecordWrite props;
    props.Int(kExtId, int32_t(node.dwId));
    props.Text(kExtName, name.text);
    props.Int(kExtNumber, node.nExtNumber);
    props.Text(kExtText, text.text);
    props.Bookkeeping();
    return props.Write(db, 0) != 0;
}

} // namespace

bool CkDbStore::InsertCategory(_stCateNode* node)
{
    if (!node)
        return false;
    TerminatedField name(node->szName);
    RecordWrite props;
    props.Text(kName, name.text);
    props.Short(kBitIndex, node->nBitIndex);
    props.Short(kActive, 1);
    const CEOID id = props.Write(m_categories.handle, 0);
    if (!id)
        return false;
    node->dwId = id;
    if (!node->szExtText[0])
        return true;
    return WriteNewExtRecord(m_cateExt.handle, *node);
}

bool CkDbStore::WriteCateExt(const _stCateNode* node)
{
    if (!node)
        return false;
    if (node->dwChange == 0)
        return true;
    const CEOID record = FindExtRecord(m_cateExt.handle, node->dwId);
    if (!record)
        return WriteNewExtRecord(m_cateExt.handle, *node);
    TerminatedField text(node->szExtText);
    RecordWrite props;
    props.Int(kExtId, int32_t(node->dwId));
    if (node->dwChange & kChangeNumber)
        props.Int(kExtNumber, node->nExtNumber);
    if (node->dwChange & kChangeText)
        props.Text(kExtText, text.text);
    props.Bookkeeping();
    return props.Write(m_cateExt.handle, record) == record;
}

bool CkDbStore::RetireCategory(uint32_t id)
{
    RecordWrite props;
    props.Short(kActive, 0);
    if (!id || props.Write(m_categories.handle, id) != id)
        return false;
    if (const CEOID record = FindExtRecord(m_cateExt.handle, id))
        CeDeleteRecord(m_cateExt.handle, record);   // the retirement stands either way
    return true;
}

bool CkDbStore::ReviveCategory(uint32_t id)
{
    RecordWrite props;
    props.Short(kActive, 1);
    return id && props.Write(m_categories.handle, id) == id;
}
