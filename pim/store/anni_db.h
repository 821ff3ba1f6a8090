// pim/store/anni_db.h: the anniversary database DaylarkAnniDB and the list the library keeps of it.
// 1. The list exists from the first use (only when the library serves anniversaries, kinds bit
//    0x10) until termination, also when the database could not be opened; the open is then not
//    tried again and writes fail.
// 2. The list owns its _stAnniversaryNode records; the appointment view's day lists point at them
//    without owning them, so whoever frees a record resets the view.
// 3. The list is ordered by stored month, then day (solar and lunar dates mixed, as stored).
// 4. The database reports its changes to a hidden child window of class "NOTIWNDANNI" below the
//    client window; the library's own writes are reported too.
#pragma once

#include "pimvale/containers.h"
#include "pimvale/nodes.h"

// Database format: type 1159, sort orders (ascending) on the first three tags.
//   tag         type        field        written as
//   0x10310002  16-bit      month        1..12
//   0x10320002  16-bit      day          1..31
//   0x10330002  16-bit      solar        1 solar, 0 lunar (missing reads as 1)
//   0x10200002  16-bit      special      1 or 0
//   0x1034001F  string      title        missing or empty reads as "제목없음"
//   0x10460002  16-bit      has year     1 or 0
//   0x10470002  16-bit      year
//   0x10480002  16-bit      every year   1 or 0 (missing reads as 1)
//   0x10910012  unsigned 16 -            always 3
//   0x10920040  file time   -            local time of the write, without a zone shift
inline constexpr DWORD kAnniDbType = 1159;

// Makes sure the list exists (creating it, opening the database and loading it). False without
// anniversaries in the kinds mask (last error 102), or when the open or the load failed.
bool EnsureAnniList();
bool AnniListExists();
// Creates the list when missing: opens the database below the client window and loads it.
void CreateAnniList();
// Closes the database and frees the list and its records; always true.
bool DestroyAnniList();
// The list, or an empty one when it does not exist.
CkPtrList& AnniList();
// Frees every record and reads the database again, in list order. False when the database cannot
// be counted, sought or read (the records read so far stay).
bool LoadAnniList();
// Unregisters "NOTIWNDANNI" and closes the database; the list stays.
void CloseAnniDb();
// The writes. Insert writes every field of NODE (the title at most 63 characters), sets its oid
// and enters a copy in the list after the copies of the same date. Modify writes the fields
// dwChange names (0x2 date and year, 0x8 solar, 0x10 special, 0x1 title) and overwrites the
// list's copy. Delete removes the record (a failure is not reported) and frees the list's copy:
// true when there was one, so that whoever holds day lists resets them. False: nothing written.
bool InsertAnniRecord(_stAnniversaryNode& node);
bool ModifyAnniRecord(const _stAnniversaryNode& node);
bool DeleteAnniRecord(const _stAnniversaryNode& node);
// The database handle, or null when it is not open.
HANDLE AnniDbHandle();
