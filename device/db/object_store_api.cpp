// device/db/object_store_api.cpp: the Win32-shaped edge of the object store: checks the
// arguments, finds the handle, runs the work in one transaction per write and reports.
// Lock order: Kernel::Lock(), then Store::Lock() (taken by statements and transactions).
#include "device/db/object_store.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/db/catalog.h"
#include "device/db/change_reports.h"
#include "device/db/database_handle.h"
#include "device/db/local_memory.h"
#include "device/db/object_store_choices.h"
#include "device/db/records.h"

namespace {

// Decides whether CEDB_SEEK_VALUEGREATER may land on an equal value. It is one setting for all
// handles, read anew by each such seek.
ValueGreaterRule s_greaterRule = ValueGreaterRule::OrEqual;   // guarded by Kernel::Lock()

// Sets the last error and hands back the caller's failure value, so a check can fail in one return
// statement. T follows the second argument, which is why zero oids are written CEOID(0).
template<typename T>
T Fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

// NULL, the object store (all zero) and "every volume" (all 0xFF) address the one volume there is.
bool IsKnownVolume(const CEGUID* guid)
{
    if (!guid)
        return true;
    bool zero = !guid->Data1 && !guid->Data2 && !guid->Data3 && !guid->Data4;
    bool all = guid->Data1 == 0xFFFFFFFFu && guid->Data2 == 0xFFFFFFFFu &&
               guid->Data3 == 0xFFFFFFFFu && guid->Data4 == 0xFFFFFFFFu;
    return zero || all;
}

// Callers hold Kernel::Lock().
DatabaseHandle* FindDatabaseHandle(HANDLE h)
{
    // The result is a bare pointer into the handle table, so it may be used only while the lock
    // stays held. A handle from an earlier epoch is treated like one that was not found.
    DatabaseHandle* handle = Kernel::Handles().Find<DatabaseHandle>(h);
    if (!handle || handle->Epoch() != ObjectStoreEpoch())
        return nullptr;
    return handle;
}

// A sort order needs a nonzero propid whose low word is a known type other than blob.
bool IsValidSortSpec(const SORTORDERSPEC& spec)
{
    WORD type = TypeFromPropID(spec.propid);
    return spec.propid != 0 && IsKnownType(type) && type != CEVT_BLOB;
}

CEOID CreateDatabase(const CEDBASEINFO& info)
{
    DatabaseRow row;
    row.name = (info.dwFlags & CEDB_VALIDNAME) ? CutDatabaseName(info.szDbaseName) : u"";
    row.type = (info.dwFlags & CEDB_VALIDTYPE) ? info.dwDbaseType : 0;
    row.flags = info.dwFlags & CEDB_NOCOMPRESS;
    row.sortCount = (info.dwFlags & CEDB_VALIDSORTSPEC) ? info.wNumSortOrder : 0;
    if (row.name.empty() || row.sortCount > CEDB_MAXSORTORDER)
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    for (int s = 0; s < row.sortCount; ++s) {
        if (!IsValidSortSpec(info.rgSortSpecs[s]))
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        row.sorts[s] = {info.rgSortSpecs[s].propid, info.rgSortSpecs[s].dwFlags};
    }
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    Transaction tx(*store);
    if (!tx.Ok())
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    if (FindDatabaseByName(*store, row.name))
        return Fail(ERROR_DUP_NAME, CEOID(0));
    row.oid = AllocateOid(*store);
    if (!row.oid || !InsertDatabase(*store, row) || !tx.Commit())
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    return row.oid;
}

HANDLE OpenDatabase(PCEOID poid, LPWSTR name, CEPROPID propid, DWORD flags, const CENOTIFYREQUEST* req)
{
    if (req && req->dwFlags & CEDB_EXNOTIFICATION)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), INVALID_HANDLE_VALUE);
    std::optional<DatabaseRow> db;
    if (*poid) {
        db = FindDatabase(*store, *poid);
        if (!db)
            return Fail(ERROR_INVALID_HANDLE, INVALID_HANDLE_VALUE);
    } else {
        if (!name)
            return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
        db = FindDatabaseByName(*store, CutDatabaseName(name));
        if (!db)
            return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    }
    int slot = 0;
    if (propid) {
        slot = -1;
        for (int s = 0; s < db->sortCount; ++s)
            if (db->sorts[s].propid == propid)
                slot = s;
        if (slot < 0)
            return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    auto handle = std::make_unique<DatabaseHandle>(db->oid, slot, db->sorts[slot],
                                                   flags & CEDB_AUTOINCREMENT, ObjectStoreEpoch());
    if (req && req->hwnd) {
        int64_t registration = RegisterReportWindow(*store, req->hwnd, db->oid);
        if (!registration)
            return Fail(Store::FailureError(ERROR_DISK_FULL), INVALID_HANDLE_VALUE);
        handle->SetRegistration(registration);
    }
    HANDLE h = Kernel::Handles().Insert(std::move(handle));
    if (!h)
        return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
    *poid = db->oid;
    return h;
}

CEOID SeekDatabase(DatabaseHandle& handle, DWORD type, DWORD_PTR value, WORD numVals, LPDWORD index)
{
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    RecordCursor& cursor = handle.Cursor();
    CEOID oid = 0;
    switch (type) {
    case CEDB_SEEK_CEOID: oid = cursor.SeekOid(*store, static_cast<CEOID>(value)); break;
    case CEDB_SEEK_BEGINNING: oid = cursor.SeekBeginning(*store, static_cast<DWORD>(value)); break;
    case CEDB_SEEK_END: oid = cursor.SeekEnd(*store, static_cast<DWORD>(value)); break;
    case CEDB_SEEK_CURRENT:
        oid = cursor.SeekCurrent(*store, static_cast<LONG>(static_cast<DWORD>(value)));
        break;
    case CEDB_SEEK_VALUESMALLER:
    case CEDB_SEEK_VALUESMALLEROREQUAL:
    case CEDB_SEEK_VALUEFIRSTEQUAL:
    case CEDB_SEEK_VALUENEXTEQUAL:
    case CEDB_SEEK_VALUEGREATER:
    case CEDB_SEEK_VALUEGREATEROREQUAL: {
        const auto* given = reinterpret_cast<const CEPROPVAL*>(value);
        const SortSpec& sort = cursor.Sort();
        if (!given || numVals > 1 || !sort.propid ||
            TypeFromPropID(given->propid) != TypeFromPropID(sort.propid))
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        std::optional<KeyValue> key = KeyFromValue(*given, sort.flags);
        if (!key)
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        ValueSeek seek = ValueSeek::FirstEqual;
        switch (type) {
        case CEDB_SEEK_VALUESMALLER: seek = ValueSeek::Smaller; break;
        case CEDB_SEEK_VALUESMALLEROREQUAL: seek = ValueSeek::SmallerOrEqual; break;
        case CEDB_SEEK_VALUENEXTEQUAL: seek = ValueSeek::NextEqual; break;
        case CEDB_SEEK_VALUEGREATER:
            seek = s_greaterRule == ValueGreaterRule::Strict ? ValueSeek::Greater
                                                             : ValueSeek::GreaterOrEqual;
            break;
        case CEDB_SEEK_VALUEGREATEROREQUAL: seek = ValueSeek::GreaterOrEqual; break;
        }
        oid = cursor.SeekValue(*store, seek, *key);
        break;
    }
    default: return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    }
    if (!oid)
        return Fail(ERROR_NO_MORE_ITEMS, CEOID(0));
    if (index) {
        std::optional<DWORD> at = cursor.Index(*store);
        *index = at.value_or(0);
    }
    return oid;
}

// Rounds up to a multiple of 8: 13 becomes 16, while 0 and 16 stay as they are.
size_t AlignUp(size_t n)
{
    return (n + 7) & ~size_t(7);
}

CEOID ReadRecord(DatabaseHandle& handle, DWORD flags, LPWORD count, const CEPROPID* ids, LPBYTE* buffer,
                 LPDWORD size)
{
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    CEOID oid = handle.Cursor().Current(*store);
    if (!oid)
        return Fail(ERROR_NO_MORE_ITEMS, CEOID(0));
    // The row as the step that landed here read it (nothing written since), or read now. The
    // scratch vectors keep their room from read to read (guarded by Kernel::Lock()).
    static std::vector<uint8_t> loaded;
    static std::vector<PropView> props;
    static std::vector<std::pair<CEPROPID, const PropView*>> wanted;
    int64_t recordSize = 0;
    std::optional<std::span<const uint8_t>> row = handle.Cursor().CurrentRow(recordSize);
    if (!row) {
        CEOID db = 0;
        if (!LoadRecordBytes(*store, oid, db, recordSize, loaded) || db != handle.Database())
            return Fail(ERROR_KEY_DELETED, CEOID(0));
        row = loaded;
    }
    if (!DecodePropViews(*row, props))
        return Fail(ERROR_INVALID_DATA, CEOID(0));

    // One entry per asked id, in the order asked; nullptr marks a property the record lacks.
    wanted.clear();
    auto find = [&](CEPROPID id) -> const PropView* {
        for (const PropView& prop : props)
            if (prop.propid == id)
                return &prop;
        return nullptr;
    };
    if (ids) {
        for (WORD i = 0; i < *count; ++i)
            wanted.emplace_back(ids[i], find(ids[i]));
    } else {
        if (props.size() > 0xFFFF)
            return Fail(ERROR_INVALID_DATA, CEOID(0));
        for (const PropView& prop : props)
            wanted.emplace_back(prop.propid, &prop);
    }
    size_t needed = AlignUp(wanted.size() * sizeof(CEPROPVAL));
    for (const auto& [id, prop] : wanted)
        needed += prop ? AlignUp(ExtraBytes(*prop)) : 0;
    if (needed > 0xFFFFFFFFu)
        return Fail(ERROR_INVALID_DATA, CEOID(0));

    if (needed > 0 && (!*buffer || *size < needed)) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *size = static_cast<DWORD>(needed);
            return Fail(ERROR_INSUFFICIENT_BUFFER, CEOID(0));
        }
        HLOCAL grown = *buffer ? LocalReAlloc(*buffer, needed, LMEM_MOVEABLE) : LocalAlloc(LMEM_FIXED, needed);
        if (!grown)
            return Fail(ERROR_NOT_ENOUGH_MEMORY, CEOID(0));
        *buffer = static_cast<LPBYTE>(grown);
        *size = static_cast<DWORD>(needed);
    }
    auto* values = reinterpret_cast<CEPROPVAL*>(*buffer);
    BYTE* extra = *buffer + AlignUp(wanted.size() * sizeof(CEPROPVAL));
    for (size_t i = 0; i < wanted.size(); ++i) {
        const auto& [id, prop] = wanted[i];
        if (!prop) {
            std::memset(&values[i], 0, sizeof(CEPROPVAL));
            values[i].propid = id;
            values[i].wFlags = CEDB_PROPNOTFOUND;
            continue;
        }
        ValueFromProp(*prop, values[i], extra);
        extra += AlignUp(ExtraBytes(*prop));
    }
    if (!ids)
        *count = static_cast<WORD>(wanted.size());
    if (handle.AutoIncrement())
        handle.Cursor().Advance(*store);
    return oid;
}

// Applies the caller's values to props in order: replaced in place, added at the end, or removed.
bool MergeValues(const CEPROPVAL* values, WORD count, StoredProps& props)
{
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& value = values[i];
        // Compares the whole id, type word included, so the same property number with another type
        // is a separate property.
        auto same = [&](const StoredProp& p) { return p.propid == value.propid; };
        // Removing a property that is not there does nothing. The value of such an entry is not
        // looked at.
        if (value.wFlags & CEDB_PROPDELETE) {
            props.erase(std::remove_if(props.begin(), props.end(), same), props.end());
            continue;
        }
        StoredProp prop;
        if (!PropFromValue(value, prop))
            return false;
        auto found = std::find_if(props.begin(), props.end(), same);
        if (found != props.end())
            *found = std::move(prop);
        else
            props.push_back(std::move(prop));
    }
    return true;
}

CEOID WriteRecord(DatabaseHandle& handle, CEOID oid, WORD count, const CEPROPVAL* values)
{
    // The values are checked before anything is written.
    StoredProps checked;
    if (!MergeValues(values, count, checked))
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    bool created = oid == 0;
    {
        Transaction tx(*store);
        if (!tx.Ok())
            return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
        std::optional<DatabaseRow> db = FindDatabase(*store, handle.Database());
        if (!db)
            return Fail(ERROR_INVALID_HANDLE, CEOID(0));
        RecordRow record;
        int64_t oldSize = 0;
        if (!created) {
            LoadResult loaded = LoadRecord(*store, oid, record);
            if (loaded == LoadResult::Missing || record.db != db->oid)
                return Fail(ERROR_INVALID_HANDLE, CEOID(0));
            if (loaded == LoadResult::Unreadable)
                return Fail(ERROR_INVALID_DATA, CEOID(0));
            oldSize = record.size;
        }
        if (!MergeValues(values, count, record.props))
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        record.size = static_cast<int64_t>(RecordDataSize(record.props));
        if (record.size > CEDB_MAXRECORDSIZE || record.props.size() > 0xFFFF)
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        if (created) {
            if (db->records >= CEDB_MAXNUMRECORDS)
                return Fail(ERROR_DISK_FULL, CEOID(0));   // the platform's per-database limit
            oid = AllocateOid(*store);
            if (!oid)
                return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
        }
        record.oid = oid;
        record.db = db->oid;
        if (!SaveRecord(*store, *db, record, created) ||
            !TouchDatabase(*store, db->oid, created ? 1 : 0, record.size - oldSize) || !tx.Commit())
            return Fail(Store::FailureError(ERROR_DISK_FULL), CEOID(0));
    }
    PostDatabaseChange(*store, handle.Database(), created ? DB_CEOID_CREATED : DB_CEOID_CHANGED, oid,
                       handle.Registration());
    return oid;
}

BOOL DeleteRecord(DatabaseHandle& handle, CEOID oid)
{
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    {
        Transaction tx(*store);
        if (!tx.Ok())
            return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
        RecordRow record;
        if (!oid || LoadRecord(*store, oid, record) == LoadResult::Missing || record.db != handle.Database())
            return Fail(ERROR_INVALID_HANDLE, FALSE);
        if (!DeleteRecordRow(*store, oid) || !TouchDatabase(*store, record.db, -1, -record.size) ||
            !tx.Commit())
            return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    }
    RecordCursor& cursor = handle.Cursor();
    if (handle.AutoIncrement() && !cursor.AtEnd() && cursor.Current(*store) == oid)
        cursor.Advance(*store);
    PostDatabaseChange(*store, handle.Database(), DB_CEOID_RECORD_DELETED, oid, handle.Registration());
    return TRUE;
}

BOOL DeleteDatabase(CEOID oid)
{
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    Transaction tx(*store);
    if (!tx.Ok())
        return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    if (!oid || !FindDatabase(*store, oid))
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!DeleteDatabaseRows(*store, oid) || !tx.Commit())
        return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    return TRUE;
}

void FillDatabaseInfo(const DatabaseRow& db, CEDBASEINFO& info)
{
    // Must come first: the name is copied without a terminator and relies on these zeros, as do
    // the unused sort entries. The name has to be shorter than szDbaseName for that.
    std::memset(&info, 0, sizeof(info));
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC | CEDB_VALIDMODTIME | db.flags;
    std::copy(db.name.begin(), db.name.end(), info.szDbaseName);
    info.dwDbaseType = db.type;
    // Held at the top of the range instead of wrapping: 70000 records show as 65535, where a plain
    // cast would give 4464. dwSize is treated likewise.
    info.wNumRecords = static_cast<WORD>(std::min<int64_t>(db.records, 0xFFFF));
    info.wNumSortOrder = static_cast<WORD>(db.sortCount);
    info.dwSize = static_cast<DWORD>(std::min<int64_t>(db.size, 0xFFFFFFFFll));
    info.ftLastModified.dwLowDateTime = static_cast<DWORD>(db.modified);
    info.ftLastModified.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(db.modified) >> 32);
    for (int s = 0; s < db.sortCount; ++s)
        info.rgSortSpecs[s] = {db.sorts[s].propid, db.sorts[s].flags};
}

BOOL OidGetInfo(CEOID oid, CEOIDINFO& info)
{
    Store* store = ObjectStoreTables();
    if (!store)
        return Fail(Store::FailureError(ERROR_DISK_FULL), FALSE);
    if (std::optional<DatabaseRow> db = oid ? FindDatabase(*store, oid) : std::nullopt) {
        info.wObjType = OBJTYPE_DATABASE;
        info.wPad = 0;
        FillDatabaseInfo(*db, info.infDatabase);
        return TRUE;
    }
    if (CEOID parent = oid ? DatabaseOfRecord(*store, oid) : 0) {
        info.wObjType = OBJTYPE_RECORD;
        info.wPad = 0;
        info.infRecord.oidParent = parent;
        return TRUE;
    }
    return Fail(ERROR_INVALID_HANDLE, FALSE);
}

} // namespace

// Takes the kernel lock, so a seek in progress finishes under the old rule. Callers must not rely
// on a rule set per handle.
void SetValueGreaterRule(ValueGreaterRule rule)
{
    std::scoped_lock lock(Kernel::Lock());
    s_greaterRule = rule;
}

CEOID WINAPI CeCreateDatabaseEx(PCEGUID pguid, CEDBASEINFO* pInfo)
{
    if (!IsKnownVolume(pguid) || !pInfo)
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    try {
        std::scoped_lock lock(Kernel::Lock());
        return CreateDatabase(*pInfo);
    } catch (...) {
        return FailedAtEdge(CEOID(0));
    }
}

HANDLE WINAPI CeOpenDatabaseEx(PCEGUID pguid, PCEOID poid, LPWSTR lpszName, CEPROPID propid,
                               DWORD dwFlags, CENOTIFYREQUEST* pRequest)
{
    if (!IsKnownVolume(pguid) || !poid)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    try {
        std::scoped_lock lock(Kernel::Lock());
        return OpenDatabase(poid, lpszName, propid, dwFlags, pRequest);
    } catch (...) {
        return FailedAtEdge(INVALID_HANDLE_VALUE);
    }
}

CEOID WINAPI CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                              LPDWORD lpdwIndex)
{
    try {
        std::scoped_lock lock(Kernel::Lock());
        DatabaseHandle* handle = FindDatabaseHandle(hDatabase);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE, CEOID(0));
        return SeekDatabase(*handle, dwSeekType, dwValue, wNumVals, lpdwIndex);
    } catch (...) {
        return FailedAtEdge(CEOID(0));
    }
}

CEOID WINAPI CeSeekDatabase(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, LPDWORD lpdwIndex)
{
    return CeSeekDatabaseEx(hDatabase, dwSeekType, dwValue, 1, lpdwIndex);
}

CEOID WINAPI CeReadRecordPropsEx(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID,
                                 CEPROPID* rgPropID, LPBYTE* lplpBuffer, LPDWORD lpcbBuffer,
                                 HANDLE /*hHeap*/)
{
    if (!lpcPropID || !lplpBuffer || !lpcbBuffer)
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    try {
        std::scoped_lock lock(Kernel::Lock());
        DatabaseHandle* handle = FindDatabaseHandle(hDatabase);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE, CEOID(0));
        return ReadRecord(*handle, dwFlags, lpcPropID, rgPropID, lplpBuffer, lpcbBuffer);
    } catch (...) {
        return FailedAtEdge(CEOID(0));
    }
}

CEOID WINAPI CeReadRecordProps(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID* rgPropID,
                               LPBYTE* lplpBuffer, LPDWORD lpcbBuffer)
{
    return CeReadRecordPropsEx(hDatabase, dwFlags, lpcPropID, rgPropID, lplpBuffer, lpcbBuffer, nullptr);
}

CEOID WINAPI CeWriteRecordProps(HANDLE hDatabase, CEOID oidRecord, WORD cPropID, CEPROPVAL* rgPropVal)
{
    try {
        std::scoped_lock lock(Kernel::Lock());
        DatabaseHandle* handle = FindDatabaseHandle(hDatabase);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE, CEOID(0));
        if (cPropID == 0 || !rgPropVal)
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        return WriteRecord(*handle, oidRecord, cPropID, rgPropVal);
    } catch (...) {
        return FailedAtEdge(CEOID(0));
    }
}

BOOL WINAPI CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord)
{
    try {
        std::scoped_lock lock(Kernel::Lock());
        DatabaseHandle* handle = FindDatabaseHandle(hDatabase);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE, FALSE);
        return DeleteRecord(*handle, oidRecord);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI CeDeleteDatabaseEx(PCEGUID pguid, CEOID oid)
{
    if (!IsKnownVolume(pguid))
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        std::scoped_lock lock(Kernel::Lock());
        return DeleteDatabase(oid);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI CeDeleteDatabase(CEOID oid)
{
    return CeDeleteDatabaseEx(nullptr, oid);
}

BOOL WINAPI CeOidGetInfoEx(PCEGUID pguid, CEOID oid, CEOIDINFO* poidInfo)
{
    if (!IsKnownVolume(pguid) || !poidInfo)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    try {
        std::scoped_lock lock(Kernel::Lock());
        return OidGetInfo(oid, *poidInfo);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

BOOL WINAPI CeOidGetInfo(CEOID oid, CEOIDINFO* poidInfo)
{
    return CeOidGetInfoEx(nullptr, oid, poidInfo);
}
