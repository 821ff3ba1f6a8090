// device/outlook/recurrence_codec.h: an item's recurrence pattern with its exceptions, and the blob
// that keeps it in the item's record (tag 0x7F060041).
// Blob (little-endian):
//   offset  size  meaning
//   0       4     layout version, 1
//   4       4     type (OlRecurrenceType)
//   8       4     interval
//   12      4     weekday mask
//   16      4     day of month
//   20      4     instance
//   24      4     month of year
//   28      4     occurrences (0: not counted)
//   32      4     no end (0 / 1)
//   36      8     pattern start date (local DATE, a double)
//   44      8     pattern end date (local DATE)
//   52      4     n, the number of exceptions; then n times:
//                   8 original date (local DATE at 00:00), 4 deleted (0 / 1); a changed one goes on
//                   with 8 start (UTC ticks), 4 duration, 4 all-day, 4 busy status, then subject,
//                   location and body as texts (4 unit count, UTF-16LE units), note as bytes
//                   (4 count, bytes)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/com/variant_time.h"
#include "device/base/wintypes.h"

struct ExceptionData {
    DATE originalDate = 0;
    bool deleted = false;
    int64_t startUtc = 0;
    LONG duration = 0;
    LONG allDay = 0;
    LONG busyStatus = 2;
    std::u16string subject, location, body;
    std::vector<BYTE> note;
};

struct RecurrenceData {
    LONG type = -1;          // olRecursOnce: no pattern in force
    LONG interval = 1;
    LONG mask = 0;
    LONG dayOfMonth = 0;
    LONG instance = 0;
    LONG monthOfYear = 0;
    LONG occurrences = 0;
    bool noEnd = true;
    DATE patternStart = 0;
    DATE patternEnd = kNoDate;
    std::vector<ExceptionData> exceptions;
};

std::vector<BYTE> EncodeRecurrence(const RecurrenceData& data);
// nullopt for bytes that are not such a blob (short, counts past the end, another version, a
// flag other than 0 or 1).
std::optional<RecurrenceData> DecodeRecurrence(std::span<const BYTE> bytes);

// Whether the pattern has an occurrence on DAY (a whole local DATE). Without counting the end when
// ignoreEnd (to find the end of a counted pattern).
bool IsOccurrenceDay(const RecurrenceData& data, int64_t day, bool ignoreEnd = false);
// The day of the COUNT-th occurrence (count >= 1), or nullopt when none comes within 200 years.
std::optional<int64_t> NthOccurrenceDay(const RecurrenceData& data, LONG count);
