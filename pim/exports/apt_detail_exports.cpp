// pim/exports/apt_detail_exports.cpp: the exports of pimvale/apt_detail.h. Every write first makes
// sure the appointment view exists, so that it can follow the write.
#include "pim/frame/library.h"
#include "pim/store/apt_detail_support.h"
#include "pim/views/apt_detail_node.h"
#include "pim/views/apt_view.h"
#include "pimvale/apt_detail.h"

int PVL_GetAptDetail(_stAptNodeDetail* detail, CEOID oid, int occurrence, SYSTEMTIME* when)
{
    if (!detail)
        return 0;
    ClearAptDetail(*detail);
    CkOutlookAccess* outlook = LibraryOutlook();
    return outlook && ReadAptDetail(*outlook, oid, occurrence, when, *detail) ? 1 : 0;
}

int PVL_ReleaseAptDetail(_stAptNodeDetail* detail)
{
    if (!detail)
        return 0;
    FreeAptDetailParts(*detail);
    ClearAptDetail(*detail);
    return 1;
}

int PVL_CleanAptDetail(_stAptNodeDetail* detail)
{
    if (!detail)
        return 0;
    ClearAptDetail(*detail);
    return 1;
}

int PVL_InsertAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    if (!detail || !outlook || !InsertAptItem(*outlook, *detail))
        return 0;
    InsertIntoAptView(MakeAptNode(*detail));
    return 1;
}

int PVL_ModifyAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    bool renumbered = false;
    if (!detail || !outlook || !ModifyAptItem(*outlook, *detail, renumbered))
        return 0;
    FollowAptDetailChange(*detail, renumbered);
    return 1;
}

int PVL_DeleteAptDetail(_stAptNodeDetail* detail)
{
    CkOutlookAccess* outlook = LibraryOutlook();
    UseAptView();
    if (!detail || !outlook || !DeleteAptItem(*outlook, *detail))
        return 0;
    if (detail->bRecurring)
        ResetAptView(1);
    else
        DeleteFromAptView(MakeAptNode(*detail));
    return 1;
}
