// device/db/records.h: record rows of cedb_record: loading, saving with their sort keys, deleting.
// Callers hold a Transaction for every change, and keep the database row's count and size in step
// (TouchDatabase) inside the same transaction.
#pragma once

#include <optional>

#include "device/db/catalog.h"
#include "device/db/record_codec.h"

struct RecordRow {
    CEOID oid = 0;
    CEOID db = 0;
    StoredProps props;
    int64_t size = 0;   // RecordDataSize of props
};

// Binds a sort key as the column value that orders like the sort order.
void BindKey(Statement& st, int index, const KeyValue& key);

enum class LoadResult { Found, Missing, Unreadable };
LoadResult LoadRecord(Store& store, CEOID oid, RecordRow& out);
// The record's database, size and stored bytes, undecoded; false when it is missing.
bool LoadRecordBytes(Store& store, CEOID oid, CEOID& db, int64_t& size, std::vector<uint8_t>& bytes);
// Inserts (isNew) or replaces the row, with a key per sort order of db.
[[nodiscard]] bool SaveRecord(Store& store, const DatabaseRow& db, const RecordRow& record, bool isNew);
[[nodiscard]] bool DeleteRecordRow(Store& store, CEOID oid);
