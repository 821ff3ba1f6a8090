// pim/store/ext_records.h: finding a record of the library's extension databases by its 32-bit
// key; their writes go through RecordWrite (record_props.h).
#pragma once

#include "device/db/object_store.h"
#include "pim/store/record_props.h"

// The first record of DB (sorted by KEYTAG) whose KEYTAG equals KEY, or 0 when there is none.
inline CEOID FindExtRecord(HANDLE db, CEPROPID keyTag, uint32_t key)
{
    if (!db)
        return 0;
    CEPROPVAL value{};
    value.propid = keyTag;
    value.val.lVal = LONG(key);
    return CeSeekDatabaseEx(db, CEDB_SEEK_VALUEFIRSTEQUAL, reinterpret_cast<DWORD_PTR>(&value), 1,
                            nullptr);
}
