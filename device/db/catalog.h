// device/db/catalog.h: the tables of the object store in store.db and the databases in them.
// Tables (created on first use per connection):
//   cedb_counter(next_oid)          the next object id; databases and records share the numbers,
//                                   which are never used twice
//   cedb_database(oid, name, ...)   one row per database: name (UTF-16LE) and its case-folded key
//                                   (unique), type, sort orders, record count and byte size
//   cedb_record(oid, db, m0..m3, k0..k3, props)
//                                   one row per record; per sort order s a rank m_s (0/1: where
//                                   records without the property go) and the key k_s; an index
//                                   (db, m_s, k_s, oid) per sort order makes every seek a b-tree
//                                   search, whatever the database's size
//   cedb_notify(id, pid, token, hwnd, db)
//                                   the windows that asked for change reports (change_reports.h)
// Every change runs inside the caller's Transaction.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "device/base/store.h"
#include "device/db/object_store.h"

struct SortSpec {
    CEPROPID propid = 0;
    DWORD flags = 0;
};

struct DatabaseRow {
    CEOID oid = 0;
    std::u16string name;
    DWORD type = 0;
    DWORD flags = 0;
    int sortCount = 0;                       // 1..4: a database made with none keeps one order of propid 0
    std::array<SortSpec, CEDB_MAXSORTORDER> sorts{};
    int64_t records = 0;
    int64_t size = 0;
    int64_t modified = 0;                    // FILETIME ticks, UTC
};

// The store with the object-store tables in place; nullptr when store.db is unusable.
Store* ObjectStoreTables();
// Bumped each time the device stops: handles of an earlier device are dead.
uint64_t ObjectStoreEpoch();

// Where records without the sort property rank against those with it: the rank of a record that
// has it (0 or 1); the others get the other value. The walk runs ascending by (m, k, oid), or
// descending for a descending order.
int PresentRank(DWORD sortFlags);

std::u16string CutDatabaseName(const WCHAR* name);   // at most 31 units
std::optional<DatabaseRow> FindDatabase(Store& store, CEOID oid);
std::optional<DatabaseRow> FindDatabaseByName(Store& store, std::u16string_view name);
// 0 when the store cannot give a number.
CEOID AllocateOid(Store& store);
[[nodiscard]] bool InsertDatabase(Store& store, const DatabaseRow& row);
[[nodiscard]] bool DeleteDatabaseRows(Store& store, CEOID oid);
// Adds the differences to the database's record count and size and stamps it modified now.
[[nodiscard]] bool TouchDatabase(Store& store, CEOID oid, int64_t recordDelta, int64_t sizeDelta);
// The database of a record; 0 when no record has that oid.
CEOID DatabaseOfRecord(Store& store, CEOID oid);
