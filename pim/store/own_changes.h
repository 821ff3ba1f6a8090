// pim/store/own_changes.h: the own-change list, the library's record of its own writes through
// the object model, so that the change reports they cause are not taken for outside changes.
// 1. One list per process, made when the library is loaded and freed when it is unloaded; it
//    outlives initialisation and termination. Before the load and after the unload every call
//    does nothing (adding fails).
// 2. The list owns its _stOwnChange records, each a heap block of its own, in the order added.
// 3. A record leaves the list when the report of its oid arrives (TakeOwnChange) or when the data
//    of its kind are reloaded (DropOwnChanges); a report that never arrives leaves it until then.
// 4. Used from the thread that initialised the library only; no lock.
#pragma once

#include <cstdint>

#include "pimvale/containers.h"

enum class OwnChangeOp : int32_t { Created = 1, Changed = 2, Deleted = 3 };

struct _stOwnChange {
    uint32_t dwOid;     // the record Pimvale wrote
    int32_t nOperation; // OwnChangeOp
    int32_t nKind;      // KIND_APT, KIND_TSK or KIND_CTT
};

// The library's load and unload.
void CreateOwnChangeList();
void DestroyOwnChangeList();

// Appends a record after a successful insert, change or delete of an item of KIND through the
// object model; false when the list does not exist or no memory is left.
bool AddOwnChange(uint32_t oid, OwnChangeOp operation, int kind);
// Removes and frees the first record (from the head) with OID; false when there is none.
bool TakeOwnChange(uint32_t oid);
// Removes and frees every record of KIND.
void DropOwnChanges(int kind);
// The list itself, for readers; an empty list when it does not exist.
const CkPtrList& OwnChanges();
