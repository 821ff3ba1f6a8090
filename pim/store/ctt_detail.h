// pim/store/ctt_detail.h: a contact and its extension record through the object model and the
// store, for the contact detail exports. Each false answer has set the thread's last error:
// ERROR_FILE_NOT_FOUND for a contact that cannot be had, ERROR_INVALID_DATA for an unreadable
// extension record, ERROR_WRITE_FAULT for a failed save, ERROR_NOT_ENOUGH_MEMORY for a picture
// that cannot be copied (a failed object-model read leaves the error as it was).
#pragma once

#include "device/db/object_store.h"
#include "pimvale/ctt_detail.h"

class CkDbStore;
class CkOutlookAccess;

// A picture the extension record can hold beside the names.
bool CttPictureFits(const _stCttNodeDetail& detail);

// Every field of contact OID with its note and the extension record's picture.
bool ReadCttDetail(CkOutlookAccess& outlook, CkDbStore& store, CEOID oid, _stCttNodeDetail& detail);
// The fields of contact OID that its anniversaries need, without note or picture.
bool ReadCttAnniInfo(CkOutlookAccess& outlook, CEOID oid, _stCttNodeDetail& detail);
// The extension record's picture of contact OID (count 0 when it holds none).
bool ReadCttPicture(CkOutlookAccess& outlook, CkDbStore& store, CEOID oid, CEBLOB& picture);
// Frees the note and the picture a read allocated.
void FreeCttDetailParts(_stCttNodeDetail& detail);

// The writes. Insert saves a new contact with every field, its record's name text and a new
// extension record (without which the contact is deleted again). Modify writes the groups the
// change flags name, the extension record first (put back when the contact cannot be saved);
// a renumbered contact's oid goes into DETAIL. Delete removes the contact and its extension
// record. Each enters its writes in the own-change list.
bool InsertCttItem(CkOutlookAccess& outlook, CkDbStore& store, _stCttNodeDetail& detail);
bool ModifyCttItem(CkOutlookAccess& outlook, CkDbStore& store, _stCttNodeDetail& detail);
bool DeleteCttItem(CkOutlookAccess& outlook, CkDbStore& store, uint32_t oid);
