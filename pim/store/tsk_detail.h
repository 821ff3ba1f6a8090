// pim/store/tsk_detail.h: a task through the object model, for the task detail exports. Each
// false answer has set the thread's last error (ERROR_FILE_NOT_FOUND for a task that cannot be
// had, ERROR_INVALID_PARAMETER for a field that cannot be written, ERROR_WRITE_FAULT for a failed
// save), except a failed object-model read, which leaves it as it was.
#pragma once

#include "device/db/object_store.h"
#include "pimvale/tsk_detail.h"

class CkOutlookAccess;

// Every field of task OID with its note and recurrence.
bool ReadTskDetail(CkOutlookAccess& outlook, CEOID oid, _stTskNodeDetail& detail);
// Frees the note a read allocated.
void FreeTskDetailParts(_stTskNodeDetail& detail);

// The writes. Insert saves a new task with every field and sets its oid; modify writes the groups
// the change flags name, a renumbered task's oid going into DETAIL; delete removes the task. Each
// enters its writes in the own-change list.
bool InsertTskItem(CkOutlookAccess& outlook, _stTskNodeDetail& detail);
bool ModifyTskItem(CkOutlookAccess& outlook, _stTskNodeDetail& detail);
bool DeleteTskItem(CkOutlookAccess& outlook, uint32_t oid);
