// pim/exports/anniversaries_exports.cpp: the PVL_ANNI_ exports and the anniversary writers.
#include <new>

#include "device/db/object_store.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/anni_db.h"
#include "pim/store/store_time.h"
#include "pimvale/anniversaries.h"

namespace {

constexpr CEPROPID kMonth = 0x10310002;
constexpr CEPROPID kDay = 0x10320002;
constexpr CEPROPID kSolar = 0x10330002;
constexpr CEPROPID kSpecial = 0x10200002;
constexpr CEPROPID kTitle = 0x1034001F;
constexpr CEPROPID kHasYear = 0x10460002;
constexpr CEPROPID kYear = 0x10470002;
constexpr CEPROPID kEveryYear = 0x10480002;
constexpr CEPROPID kVersion = 0x10910012;
constexpr CEPROPID kWritten = 0x10920040;

// Posted to the Today item's window after an anniversary write.
constexpr UINT kAnniChanged = 1528;

// The properties of one write.
class PropList {
public:
    void Short(CEPROPID tag, int value)
    {
        CEPROPVAL& p = Next(tag);
        p.val.iVal = SHORT(value);
    }
    void Flag(CEPROPID tag, int value) { Short(tag, value ? 1 : 0); }
    // The node's title: at most 63 characters, also when its field lacks a terminator.
    void Title(const WCHAR (&field)[64])
    {
        int length = 0;
        while (length < 63 && field[length])
            ++length;
        for (int i = 0; i < length; ++i)
            m_title[i] = field[i];
        m_title[length] = u'\0';
        Next(kTitle).val.lpwstr = m_title;
    }
    void Bookkeeping()
    {
        Next(kVersion).val.uiVal = 3;
        CurrentTimeStamp(Next(kWritten).val.filetime);
    }
    CEOID Write(HANDLE db, CEOID oid)
    {
        return db ? CeWriteRecordProps(db, oid, WORD(m_count), m_props) : 0;
    }

private:
    CEPROPVAL& Next(CEPROPID tag)
    {
        CEPROPVAL& p = m_props[m_count++];
        p = CEPROPVAL{};
        p.propid = tag;
        return p;
    }

    CEPROPVAL m_props[10];
    int m_count = 0;
    WCHAR m_title[64] = {};
};

int DateKey(const _stAnniversaryNode& node)
{
    return node.nMonth * 32 + node.nDay;
}

// Before the first node with a later date: after those of the same date.
void InsertWritten(CkPtrList& list, _stAnniversaryNode* node)
{
    for (void* pos = list.GetHeadPosition(); pos;) {
        void* here = pos;
        if (DateKey(*static_cast<const _stAnniversaryNode*>(list.GetNext(pos))) > DateKey(*node)) {
            list.InsertBefore(here, node);
            return;
        }
    }
    list.AddTail(node);
}

void* FindOid(const CkPtrList& list, uint32_t oid)
{
    for (void* pos = list.GetHeadPosition(); pos;) {
        void* here = pos;
        if (static_cast<const _stAnniversaryNode*>(list.GetNext(pos))->dwOid == oid)
            return here;
    }
    return nullptr;
}

void TellTodayItem()
{
    if (HWND today = FindTodayWindow())
        PostMessageW(today, kAnniChanged, 0, 0);
}

// The list exists afterwards (it may be empty when the database could not be opened); false
// without anniversaries in the kinds mask.
bool UseAnniList()
{
    EnsureAnniList();
    return AnniListExists();
}

} // namespace

int PVL_ANNI_GetSize()
{
    EnsureAnniList();
    return AnniList().GetCount();
}

CkPtrList& PVL_ANNI_GetAnniList()
{
    EnsureAnniList();
    return AnniList();
}

int PVL_InsertAnniDetail(_stAnniversaryNode* node)
{
    if (!UseAnniList() || !node)
        return 0;
    PropList props;
    props.Short(kMonth, node->nMonth);
    props.Short(kDay, node->nDay);
    props.Flag(kSolar, node->bSolar);
    props.Flag(kSpecial, node->bSpecial);
    props.Title(node->szTitle);
    props.Flag(kHasYear, node->bHasYear);
    props.Short(kYear, node->nYear);
    props.Flag(kEveryYear, node->bEveryYear);
    props.Bookkeeping();
    const CEOID oid = props.Write(AnniDbHandle(), 0);
    if (!oid)
        return 0;
    node->dwOid = oid;
    if (auto* copy = new (std::nothrow) _stAnniversaryNode(*node))
        InsertWritten(AnniList(), copy);
    TellTodayItem();
    return 1;
}

int PVL_ModifyAnniDetail(_stAnniversaryNode* node)
{
    if (!UseAnniList() || !node)
        return 0;
    PropList props;
    if (node->dwChange & 0x2) {
        props.Short(kMonth, node->nMonth);
        props.Short(kDay, node->nDay);
        props.Flag(kHasYear, node->bHasYear);
        props.Short(kYear, node->nYear);
        props.Flag(kEveryYear, node->bEveryYear);
    }
    if (node->dwChange & 0x8)
        props.Flag(kSolar, node->bSolar);
    if (node->dwChange & 0x10)
        props.Flag(kSpecial, node->bSpecial);
    if (node->dwChange & 0x1)
        props.Title(node->szTitle);
    props.Bookkeeping();
    if (!node->dwOid || !props.Write(AnniDbHandle(), node->dwOid))
        return 0;
    CkPtrList& list = AnniList();
    if (void* pos = FindOid(list, node->dwOid))
        *static_cast<_stAnniversaryNode*>(list.GetAt(pos)) = *node;
    TellTodayItem();
    return 1;
}

int PVL_DeleteAnniDetail(_stAnniversaryNode* node)
{
    if (!UseAnniList() || !node)
        return 0;
    if (HANDLE db = AnniDbHandle())
        CeDeleteRecord(db, node->dwOid);   // a failure is not reported
    CkPtrList& list = AnniList();
    if (void* pos = FindOid(list, node->dwOid)) {
        delete static_cast<_stAnniversaryNode*>(list.GetAt(pos));
        list.RemoveAt(pos);
        // No day list may keep the freed record.
        ResetView(ViewKind::Apt, 1);
    }
    TellTodayItem();
    return 1;
}
