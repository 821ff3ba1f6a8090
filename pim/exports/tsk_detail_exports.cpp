// pim/exports/tsk_detail_exports.cpp: the exports of pimvale/tsk_detail.h. A failure sets the
// thread's last error (ERROR_INVALID_PARAMETER for a missing record or view). After a write the
// task view follows: the node is entered, refilled, or the view reset when the dates or the
// recurrence changed.
#include <new>

#include "pim/frame/library.h"
#include "pim/store/apt_detail_support.h"
#include "pim/store/tsk_detail.h"
#include "pim/views/apt_detail_node.h"
#include "pim/views/task_view.h"
#include "pimvale/tsk_detail.h"

int PVL_GetTskDetail(_stTskNodeDetail* detail, CEOID oid)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    PVL_CleanTskDetail(detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!outlook)
        return Fail(ERROR_INVALID_PARAMETER);
    return ReadTskDetail(*outlook, oid, *detail) ? 1 : 0;
}

int PVL_ReleaseTskDetail(_stTskNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    FreeTskDetailParts(*detail);
    return PVL_CleanTskDetail(detail);
}

int PVL_CleanTskDetail(_stTskNodeDetail* detail)
{
    if (!detail)
        return Fail(ERROR_INVALID_PARAMETER);
    *detail = _stTskNodeDetail{};
    return 1;
}

_stTskNode* PVL_InsertTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return FailNull<_stTskNode>(ERROR_INVALID_PARAMETER);
    if (!InsertTskItem(*outlook, *detail))
        return nullptr;
    auto* node = new (std::nothrow) _stTskNode{};
    if (!node)
        return FailNull<_stTskNode>(ERROR_NOT_ENOUGH_MEMORY);
    node->dwOid = detail->dwOid;
    FillTskNode(*node, *detail);
    return InsertIntoTskView(node);
}

_stTskNode* PVL_ModifyTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return FailNull<_stTskNode>(ERROR_INVALID_PARAMETER);
    const uint32_t before = detail->dwOid;
    if (!ModifyTskItem(*outlook, *detail))
        return nullptr;
    _stTskNode* node = FindInTskView(before);
    if (!node)
        return FailNull<_stTskNode>(ERROR_FILE_NOT_FOUND);
    node->dwOid = detail->dwOid;
    FillTskNode(*node, *detail);
    const uint32_t f = detail->dwChange;
    if (!(f & (TSK_CHANGE_DATES | TSK_CHANGE_RECURRENCE)))
        return node;
    // A reset with reload frees every record, this one too: the answer is the record the view
    // holds for the task afterwards.
    const bool reload = (f & TSK_CHANGE_RECURRENCE) || detail->bRecurring || node->nRecurring;
    ResetTskView(reload ? 1 : 0);
    node = FindInTskView(detail->dwOid);
    return node ? node : FailNull<_stTskNode>(ERROR_FILE_NOT_FOUND);
}

int PVL_DeleteTskDetail(_stTskNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    if (!detail || !outlook || !UseTskView())
        return Fail(ERROR_INVALID_PARAMETER);
    if (!DeleteTskItem(*outlook, detail->dwOid))
        return 0;
    _stTskNode* node = FindInTskView(detail->dwOid);
    if (detail->bRecurring || (node && node->nRecurring)) {
        ResetTskView(1);    // a recurring task's record lives in the recurring list
        return 1;
    }
    if (!DeleteFromTskView(detail->dwOid))
        return Fail(ERROR_FILE_NOT_FOUND);
    delete node;
    return 1;
}
