// pim/views/ctt_view.cpp: the contact view's life, its load and reset, and the store-change
// services.
#include "pim/views/ctt_view.h"

#include <new>

#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/views/view_slots.h"
#include "pim/store/db_store.h"
#include "pim/store/owned_slot.h"
#include "pimvale/contacts.h"
#include "pimvale/frame.h"

namespace {

// Holds the process's single contact list, read from the store in one go and then adjusted node by
// node as contacts change. Callers reach it through UseCttView, which creates the view when
// needed, and bLoaded decides whether LoadCttView reads the store or returns at once. The view
// owns its nodes, so removing a contact or resetting the list ends the life of pointers handed out
// earlier. Removals and resets also post a change message to the client window.
CttView* s_view = nullptr;

_stCttNode* At(const CttView& view, int index)
{
    return static_cast<_stCttNode*>(view.contacts.GetAt(index));
}

void FreeContacts(CttView& view)
{
    for (int i = 0; i < view.contacts.GetSize(); ++i)
        delete At(view, i);
    view.contacts.RemoveAll();
}

void NotifyContactsChanged()
{
    if (HWND client = LibraryClientWindow())
        PostMessageW(client, PVL_MSG_CTT_CHANGED, 0, 0);
}

// Code-unit comparison of two display-name fields, each read up to its terminator or its end.
int CompareNames(const WCHAR (&a)[64], const WCHAR (&b)[64])
{
    // "Ann" against "Anna" differs at index 3, where the terminator is less than 'a', so the
    // shorter name comes first.
    for (int i = 0; i < 64; ++i) {
        const WCHAR ca = a[i], cb = b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
    return 0;
}

// The index must be valid. The node is deleted while its slot still points to it, since removing
// the slot first would lose the pointer.
void RemoveAt(CttView& view, int index)
{
    delete At(view, index);
    view.contacts.RemoveAt(index);
    NotifyContactsChanged();
}



} // namespace

void CreateCttView()
{
    CreateOwnedSlot(s_view, [](CttView& view) { LoadCttView(view, ViewLoad::Full); });
}

bool DestroyCttView()
{
    return DestroyOwnedSlot(s_view, FreeContacts);
}

CttView* UseCttView()
{
    return EnsureView(ViewKind::Ctt) ? s_view : nullptr;
}

bool LoadCttView(CttView& view, ViewLoad mode)
{
    if (mode == ViewLoad::Idle && StylusDownWaiting())
        return false;
    if (view.bLoaded)
        return true;
    // A failed load may have left nodes behind; reading on top of them would list contacts twice.
    FreeContacts(view);
    CkDbStore* store = LibraryStore();
    if (!store || !store->LoadContacts(view.contacts))
        return false;
    view.bLoaded = 1;
    return true;
}

// Searches what the view holds now and does not retry a failed load.
_stCttNode* FindInCttView(uint32_t oid)
{
    CttView* view = UseCttView();
    for (int i = 0; view && i < view->contacts.GetSize(); ++i)
        if (At(*view, i)->dwOid == oid)
            return At(*view, i);
    return nullptr;
}

// Takes ownership of the node in every case: when the answer is null, a node passed in has already
// been freed.
_stCttNode* InsertIntoCttView(_stCttNode* node)
{
    CttView* view = UseCttView();
    if (!node)
        return nullptr;
    if (!view) {
        delete node;
        return nullptr;
    }
    // Comes before the insertion because a later load of an unloaded view would free the new node
    // with the rest.
    LoadCttView(*view, ViewLoad::Full);
    int at = 0;
    const int size = view->contacts.GetSize();
    // Equal names are passed over, so a new "B" among A, B, B, C goes in at index 3, behind its
    // namesakes.
    while (at < size && CompareNames(At(*view, at)->szDisplayName, node->szDisplayName) <= 0)
        ++at;
    view->contacts.InsertAt(at, node);
    if (view->contacts.GetSize() == size) {
        delete node;    // no memory to hold it
        return nullptr;
    }
    return node;
}

// Matches by address, not by oid. After true the node is freed and the caller must drop its
// pointer.
bool RemoveFromCttView(_stCttNode* node)
{
    CttView* view = UseCttView();
    for (int i = 0; view && node && i < view->contacts.GetSize(); ++i) {
        if (At(*view, i) == node) {
            RemoveAt(*view, i);
            return true;
        }
    }
    return false;
}

bool DeleteFromCttView(uint32_t oid)
{
    CttView* view = UseCttView();
    if (!view)
        return false;
    for (int i = 0; i < view->contacts.GetSize(); ++i) {
        if (At(*view, i)->dwOid == oid) {
            RemoveAt(*view, i);
            return true;
        }
    }
    // An oid that is not in the list counts as deleted; false means there was no view.
    return true;
}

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
    // The index is checked after the load, which can change the size. The node still belongs to
    // the view.
    return index >= 0 && index < view->contacts.GetSize() ? At(*view, index) : nullptr;
}

int PVL_CTT_OnIdle()
{
    CttView* view = UseCttView();
    return view && LoadCttView(*view, ViewLoad::Idle) ? 1 : 0;
}

void ResetCttView()
{
    CttView* view = UseCttView();
    if (!view)
        return;
    FreeContacts(*view);
    // Without this LoadCttView would return early and leave the list empty.
    view->bLoaded = 0;
    LoadCttView(*view, ViewLoad::Full);
    NotifyContactsChanged();
}

void PVL_CTT_ResetData()
{
    ResetCttView();
}

bool CttViewExists()
{
    return s_view != nullptr;
}
