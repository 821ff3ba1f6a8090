// device/testing/test_values.h: what the tests of the object store and of everything above it
// build records from: property values of each type, and a database made with its sort orders.
// A value points at the caller's text or bytes; they must outlive the write that uses it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "device/db/object_store.h"

namespace devtest {

inline CEPROPVAL I2(CEPROPID id, SHORT v)
{
    CEPROPVAL p{};
    p.propid = id;
    p.val.iVal = v;
    return p;
}

inline CEPROPVAL I4(CEPROPID id, LONG v)
{
    CEPROPVAL p{};
    p.propid = id;
    p.val.lVal = v;
    return p;
}

inline CEPROPVAL Text(CEPROPID id, const char16_t* s)
{
    CEPROPVAL p{};
    p.propid = id;
    p.val.lpwstr = const_cast<LPWSTR>(s);
    return p;
}

// A file time of TICKS (100 ns units since 1601).
inline CEPROPVAL Time(CEPROPID id, uint64_t ticks)
{
    CEPROPVAL p{};
    p.propid = id;
    p.val.filetime.dwLowDateTime = static_cast<DWORD>(ticks);
    p.val.filetime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return p;
}

inline CEPROPVAL Blob(CEPROPID id, const std::vector<BYTE>& bytes)
{
    CEPROPVAL p{};
    p.propid = id;
    p.val.blob.dwCount = static_cast<DWORD>(bytes.size());
    p.val.blob.lpb = const_cast<BYTE*>(bytes.data());
    return p;
}

// A new database NAME of TYPE with SORTS (at most the platform's four are used); its oid, or 0.
inline CEOID CreateDb(const char16_t* name, const std::vector<SORTORDERSPEC>& sorts, DWORD type)
{
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    const std::u16string n(name);
    std::copy(n.begin(), n.end(), info.szDbaseName);
    info.dwDbaseType = type;
    info.wNumSortOrder = static_cast<WORD>(sorts.size());
    for (size_t i = 0; i < sorts.size() && i < CEDB_MAXSORTORDER; ++i)
        info.rgSortSpecs[i] = sorts[i];
    return CeCreateDatabaseEx(nullptr, &info);
}

// A SYSTEMTIME of the date and time; the weekday, seconds and milliseconds are 0.
inline SYSTEMTIME Local(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME t{};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    return t;
}

} // namespace devtest
