// device/db/object_store_choices.h: the object store's answers where the platform's own
// descriptions disagree or are silent, each with a switch (process-wide).
//  - CEDB_SEEK_VALUEGREATER finds the first record whose value is greater than or equal to the
//    given one (the CE 3 rule), so an appointment at exactly 00:00 of the first day of a month is
//    found by a month load; ValueGreaterRule::Strict makes it "greater than" only.
//    CEDB_SEEK_VALUEGREATEROREQUAL is always "greater than or equal".
//  - CEDB_SEEK_END with n = 0 lands on the last record, n = 1 on the one before it.
//  - Reads past the end fail with ERROR_NO_MORE_ITEMS; a read of a record deleted under the handle
//    fails with ERROR_KEY_DELETED (until the handle seeks again; with CEDB_AUTOINCREMENT a delete
//    through the handle moves the pointer on). Writes never move the seek pointer.
//  - A write's change report also reaches the writing handle's own window (WriterReports::Skip
//    leaves it out); two handles with the same window get two reports.
//  - Records with equal sort keys come in object-id order (reversed for a descending order); a
//    value seek lands on the first of equal records in the walk's direction.
//  - Strings sort by UTF-16 code unit; CEDB_SORT_CASEINSENSITIVE folds a-z, full-width a-z and the
//    Latin-1 letters.
//  - There is no limit of 65535 records per database; CEOIDINFO's WORD count stops at 0xFFFF.
#pragma once

#include "device/db/change_reports.h"

enum class ValueGreaterRule { OrEqual, Strict };
void SetValueGreaterRule(ValueGreaterRule rule);
