// pim/store/ext_records.h: writing records of the library's extension databases: the properties
// of one write with the bookkeeping every extension record carries (0x10910012 = 3, 0x10920040 =
// the current time stamp), and finding a record by its 32-bit key.
#pragma once

#include "device/db/object_store.h"
#include "pim/frame/library.h"

inline constexpr CEPROPID kExtVersion = 0x10910012;
inline constexpr CEPROPID kExtWritten = 0x10920040;

// The properties of one write, at most eight; the texts and bytes are the caller's until written.
class PropList {
public:
    void Int(CEPROPID tag, int32_t value) { Next(tag).val.lVal = value; }
    void Short(CEPROPID tag, int value) { Next(tag).val.iVal = SHORT(value); }
    void Text(CEPROPID tag, WCHAR* text) { Next(tag).val.lpwstr = text; }
    void Blob(CEPROPID tag, const CEBLOB& blob) { Next(tag).val.blob = blob; }
    void Bookkeeping()
    {
        Next(kExtVersion).val.uiVal = 3;
        CurrentTimeStamp(Next(kExtWritten).val.filetime);
    }
    // The record's oid (a new one for OID 0); 0 when the write failed.
    CEOID Write(HANDLE db, CEOID oid)
    {
        return db ? CeWriteRecordProps(db, oid, WORD(m_count), m_props) : 0;
    }

private:
    CEPROPVAL& Next(CEPROPID tag)
    {
        CEPROPVAL& p = m_props[m_count++];
        p = CEPROPVAL{};
        p.propid = tag;
        return p;
    }

    CEPROPVAL m_props[8];
    int m_count = 0;
};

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
