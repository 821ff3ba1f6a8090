// pim/exports/contacts_exports.cpp: the exports of pimvale/contacts.h.
#include "pim/frame/library.h"
#include "pim/views/ctt_view.h"
#include "pimvale/contacts.h"

// Serves the contact list, contact search, one setting and the phone shortcuts. List reads run an
// idle load first, so size and nodes can change between calls; the others go straight to library
// functions.
int PVL_CTT_GetSize()
{
    CttView* view = UseCttView();
    if (!view)
        return 0;
    LoadCttView(*view, ViewLoad::Idle);
    return view->contacts.GetSize();
}

_stCttNode* PVL_CTT_GetAt(int index)
{
    CttView* view = UseCttView();
    if (!view)
        return nullptr;
    LoadCttView(*view, ViewLoad::Idle);
    // The index is tested after the load, against the size the load left.
    return index >= 0 && index < view->contacts.GetSize() ? CttNodeAt(*view, index) : nullptr;
}

int PVL_CTT_OnIdle()
{
    CttView* view = UseCttView();
    return view && LoadCttView(*view, ViewLoad::Idle) ? 1 : 0;
}

void PVL_CTT_ResetData()
{
    ResetCttView();
}

int PVL_GetCttSearch(DWORD flags, const WCHAR* text, CkPtrList& list)
{
    // The list must come in empty; otherwise, or without search text, it is left as it is.
    if (!text || !text[0] || !list.IsEmpty())
        return 0;
    return SearchContacts(flags, text, list);
}

DWORD PVL_GetCttEnv(DWORD key)
{
    // Key 1 is the one setting known here; others read as 0.
    return key == 1 ? ContactEnvValue() : 0;
}

DWORD PVL_SetCttEnv(DWORD key, DWORD value)
{
    return key == 1 ? SetContactEnvValue(value) : 0;
}

const WCHAR* PVL_SHORTCUT_GetEntireNum(int number)
{
    return ShortcutPhone(number);
}

int PVL_SHORTCUT_IsShortCutExist(int number)
{
    return ShortcutInUse(number);
}

int PVL_SHORTCUT_GetBndShortcutNum(int used, int lowest)
{
    return BoundShortcutNumber(used, lowest);
}

int PVL_SHORTCUT_MakeShortcutList(CkPtrList& list)
{
    // An already filled list is refused; PVL_SHORTCUT_CleanShortcutList releases a list made here.
    if (!list.IsEmpty())
        return 0;
    return ListShortcuts(list);
}

int PVL_SHORTCUT_CleanShortcutList(CkPtrList& list)
{
    return FreeShortcutList(list);
}
