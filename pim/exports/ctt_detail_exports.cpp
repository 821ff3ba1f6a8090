// pim/exports/ctt_detail_exports.cpp: the exports of pimvale/ctt_detail.h. A failure sets the
// thread's last error (ERROR_INVALID_PARAMETER for a missing record, store or view).
#include <new>

#include "pim/frame/library.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/ctt_detail.h"
#include "pim/views/apt_detail_node.h"
#include "pim/views/ctt_view.h"
#include "pimvale/ctt_detail.h"

int PVL_GetCttDetail(_stCttNodeDetail* detail, CEOID oid)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    PVL_CleanCttDetail(detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!outlook || !store)
        return Fail(ERROR_INVALID_PARAMETER);
    return ReadCttDetail(*outlook, *store, oid, *detail) ? 1 : 0;
}

int PVL_GetCttAnniInfo(_stCttNodeDetail* detail, CEOID oid)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook)
        return Fail(ERROR_INVALID_PARAMETER);
    return ReadCttAnniInfo(*outlook, oid, *detail) ? 1 : 0;
}

int PVL_GetCttExtPicture(CEOID oid, CEBLOB& picture)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!outlook || !store)
        return Fail(ERROR_INVALID_PARAMETER);
    return ReadCttPicture(*outlook, *store, oid, picture) ? 1 : 0;
}

int PVL_ReleaseCttDetail(_stCttNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    FreeCttDetailParts(*detail);
    return PVL_CleanCttDetail(detail);
}

int PVL_CleanCttDetail(_stCttNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    *detail = _stCttNodeDetail{};
    return 1;
}

_stCttNode* PVL_InsertCttDetail(_stCttNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!detail || !outlook || !store || !UseCttView() || !CttPictureFits(*detail))
        return FailNull<_stCttNode>(ERROR_INVALID_PARAMETER);
    if (!InsertCttItem(*outlook, *store, *detail))
        return nullptr;
    auto* node = new (std::nothrow) _stCttNode{};
    if (!node)
        return FailNull<_stCttNode>(ERROR_NOT_ENOUGH_MEMORY);
    node->dwOid = detail->dwOid;
    node->bExtension = 1;
    FillCttNode(*node, *detail);
    return InsertIntoCttView(node);
}

_stCttNode* PVL_ModifyCttDetail(_stCttNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!detail || !outlook || !store || !UseCttView() || !CttPictureFits(*detail))
        return FailNull<_stCttNode>(ERROR_INVALID_PARAMETER);
    const uint32_t before = detail->dwOid;
    if (!ModifyCttItem(*outlook, *store, *detail))
        return nullptr;
    _stCttNode* node = FindInCttView(before);
    if (!node)
        return FailNull<_stCttNode>(ERROR_FILE_NOT_FOUND);
    node->dwOid = detail->dwOid;
    FillCttNode(*node, *detail);
    return node;
}

int PVL_DeleteCttDetail(CEOID oid)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    CkDbStore* store = LibraryStore();
    if (!outlook || !store || !UseCttView())
        return Fail(ERROR_INVALID_PARAMETER);
    if (!DeleteCttItem(*outlook, *store, uint32_t(oid)))
        return 0;
    return DeleteFromCttView(uint32_t(oid)) ? 1 : 0;
}

int PVL_DeleteCttDetail(_stCttNodeDetail* detail)
{
    return detail ? PVL_DeleteCttDetail(CEOID(detail->dwOid)) : Fail(ERROR_INVALID_PARAMETER);
}
