// pim/store/own_changes.cpp: the own-change list.
#include "pim/store/own_changes.h"

#include <new>

namespace {

// Null means that no list exists, and each function below tests for it first, so calls before
// creation or after destruction are harmless.
CkPtrList* s_list = nullptr;

void FreeAll(CkPtrList& list)
{
    while (!list.IsEmpty())
        delete static_cast<_stOwnChange*>(list.RemoveHead());
}

} // namespace

void CreateOwnChangeList()
{
    if (!s_list)
        s_list = new (std::nothrow) CkPtrList(10);
}

void DestroyOwnChangeList()
{
    if (!s_list)
        return;
    // The records go first, because once the list is deleted nothing points to them any more.
    FreeAll(*s_list);
    delete s_list;
    s_list = nullptr;
}

bool AddOwnChange(uint32_t oid, OwnChangeOp operation, int kind)
{
    if (!s_list)
        return false;
    auto* change = new (std::nothrow) _stOwnChange{oid, int32_t(operation), int32_t(kind)};
    if (!change)
        return false;
    // Until AddTail succeeds the record belongs to this function, so a failure has to free it
    // here.
    if (!s_list->AddTail(change)) {
        delete change;
        return false;
    }
    return true;
}

bool TakeOwnChange(uint32_t oid)
{
    if (!s_list)
        return false;
    for (void* pos = s_list->GetHeadPosition(); pos;) {
        // GetNext moves pos on to the following record, so the place to remove is saved
        // beforehand.
        void* here = pos;
        auto* change = static_cast<_stOwnChange*>(s_list->GetNext(pos));
        if (change->dwOid == oid) {
            // Only one record goes per call: two writes to the same oid need two reports to clear
            // them.
            s_list->RemoveAt(here);
            delete change;
            return true;
        }
    }
    return false;
}

void DropOwnChanges(int kind)
{
    if (!s_list)
        return;
    for (void* pos = s_list->GetHeadPosition(); pos;) {
        // As pos already stands on the next record after GetNext, removing this one does not break
        // the walk.
        void* here = pos;
        auto* change = static_cast<_stOwnChange*>(s_list->GetNext(pos));
        if (change->nKind == kind) {
            s_list->RemoveAt(here);
            delete change;
        }
    }
}

const CkPtrList& OwnChanges()
{
    static const CkPtrList empty(10);
    return s_list ? *s_list : empty;
}
