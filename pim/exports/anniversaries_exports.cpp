// pim/exports/anniversaries_exports.cpp: the exports of pimvale/anniversaries.h.
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/store/anni_db.h"
#include "pim/views/view_slots.h"
#include "pimvale/anniversaries.h"

namespace {

// Posted to the Today item's window after an anniversary write.
constexpr UINT kAnniChanged = 1528;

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
    if (!UseAnniList() || !node || !InsertAnniRecord(*node))
        return 0;
    TellTodayItem();
    return 1;
}

int PVL_ModifyAnniDetail(_stAnniversaryNode* node)
{
    if (!UseAnniList() || !node || !ModifyAnniRecord(*node))
        return 0;
    TellTodayItem();
    return 1;
}

int PVL_DeleteAnniDetail(_stAnniversaryNode* node)
{
    if (!UseAnniList() || !node)
        return 0;
    if (DeleteAnniRecord(*node))
        ResetView(ViewKind::Apt, 1);    // no day list may keep the freed record
    TellTodayItem();
    return 1;
}
