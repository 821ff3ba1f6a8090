// device/db/tests/db_test_support.h: small helpers for the object-store tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/db/local_memory.h"
#include "device/db/object_store.h"
#include "device/testing/test_values.h"

namespace dbtest {

// In these ids the low 16 bits carry the value type and the high 16 bits the property number, so
// 0x00010003 is property 1 of type 3, an I4.
inline constexpr CEPROPID kNumber = 0x00010003;   // I4
inline constexpr CEPROPID kName = 0x0002001F;     // LPWSTR
inline constexpr CEPROPID kWhen = 0x00030040;     // FILETIME
inline constexpr CEPROPID kData = 0x00040041;     // BLOB

using devtest::Blob;
using devtest::I4;
using devtest::Text;
using devtest::Time;

inline CEOID CreateDb(const char16_t* name, const std::vector<SORTORDERSPEC>& sorts, DWORD type = 7)
{
    return devtest::CreateDb(name, sorts, type);
}

// Opens by oid, with a null name. The notification request is passed only when there is a window
// to notify; without HWND the call gets null.
inline HANDLE OpenDb(CEOID oid, CEPROPID sort = 0, DWORD flags = 0, HWND hwnd = nullptr)
{
    CENOTIFYREQUEST req{sizeof(CENOTIFYREQUEST), hwnd, 0, nullptr, 0};
    return CeOpenDatabaseEx(nullptr, &oid, nullptr, sort, flags, hwnd ? &req : nullptr);
}

// Oid 0 adds a record, any other oid changes that record; the result is the oid written, or 0 on
// failure.
inline CEOID Write(HANDLE h, CEOID oid, std::vector<CEPROPVAL> props)
{
    return CeWriteRecordProps(h, oid, static_cast<WORD>(props.size()), props.data());
}

// The record at the pointer, read with a buffer of the platform's; props in the order asked.
struct ReadBack {
    CEOID oid = 0;
    DWORD error = 0;
    std::vector<CEPROPVAL> values;
    LPBYTE buffer = nullptr;
    ReadBack() = default;
    // The destructor frees the buffer, so a copy would free it a second time.
    ReadBack(const ReadBack&) = delete;
    ~ReadBack() { LocalFree(buffer); }
};

inline void Read(HANDLE h, std::vector<CEPROPID> ids, ReadBack& out)
{
    WORD count = static_cast<WORD>(ids.size());
    DWORD size = 0;
    // Cleared first, so that an error left by an earlier call is not taken for this read's.
    SetLastError(0);
    out.oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids.empty() ? nullptr : ids.data(),
                                  &out.buffer, &size, nullptr);
    out.error = out.oid ? 0 : GetLastError();
    out.values.clear();
    // The property array starts at the front of the buffer. Only the CEPROPVALs are copied: text
    // and blob values still point into the buffer and last no longer than OUT.
    if (out.oid && out.buffer) {
        auto* v = reinterpret_cast<CEPROPVAL*>(out.buffer);
        out.values.assign(v, v + count);
    }
}

// Gives -99999 when the read fails or the property is missing, so a test should not store that
// number.
inline LONG ReadI4(HANDLE h, CEPROPID id)
{
    ReadBack r;
    Read(h, {id}, r);
    if (!r.oid || r.values.empty() || (r.values[0].wFlags & CEDB_PROPNOTFOUND))
        return -99999;
    return r.values[0].val.lVal;
}

// A failed query gives 0xFFFFFFFF, which cannot be mistaken for the 0 of an empty database.
inline DWORD RecordCount(CEOID db)
{
    CEOIDINFO info{};
    if (!CeOidGetInfoEx(nullptr, db, &info))
        return 0xFFFFFFFFu;
    return info.infDatabase.wNumRecords;
}

} // namespace dbtest
