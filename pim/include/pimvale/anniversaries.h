// pimvale/anniversaries.h: the anniversaries the library keeps in its own database DaylarkAnniDB,
// all held in one list ordered by stored month and day.
// The library must serve anniversaries (kinds bit 0x10); otherwise the size is 0, the list is
// empty, the writers give 0 and the last error is 102.
#pragma once

#include "pimvale/containers.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"

PVL_API int PVL_ANNI_GetSize();
// The list of _stAnniversaryNode*, owned by the library (read only).
PVL_API CkPtrList& PVL_ANNI_GetAnniList();
// Stores a new anniversary: 1 with NODE's oid set, 0 when the database write fails.
PVL_API int PVL_InsertAnniDetail(_stAnniversaryNode* node);
// Writes the groups NODE's change flags select into its record (oid set): 1, or 0 when the write
// fails.
PVL_API int PVL_ModifyAnniDetail(_stAnniversaryNode* node);
// Deletes NODE's record (oid set); always 1 when the library serves anniversaries.
PVL_API int PVL_DeleteAnniDetail(_stAnniversaryNode* node);
