// device/db/records.cpp: record rows and their sort keys.
#include "device/db/records.h"

#include <algorithm>
#include <string>

namespace {

// Rank and key of one record in one sort order. A record without the property ranks apart and
// is keyed by its oid, so every (rank, key) inside that group is unique and walks stay searches.
void BindSortColumns(Statement& st, int index, const SortSpec& sort, const RecordRow& record)
{
    // A propid of 0 names no property, so every record takes the oid branch below and the order is
    // by oid.
    const StoredProp* prop = sort.propid ? FindProp(record.props, sort.propid) : nullptr;
    std::optional<KeyValue> key;
    if (prop)
        key = KeyFromProp(*prop, sort.flags);
    int present = PresentRank(sort.flags);
    if (key) {
        st.Bind(index, static_cast<int64_t>(present));
        BindKey(st, index + 1, *key);
    } else {
        // The opposite rank keeps the two groups apart: with a present rank of 1, records without
        // a key get 0, and the other way round.
        st.Bind(index, static_cast<int64_t>(1 - present));
        st.Bind(index + 1, static_cast<int64_t>(record.oid));
    }
}

} // namespace

void BindKey(Statement& st, int index, const KeyValue& key)
{
    if (const int64_t* i = std::get_if<int64_t>(&key))
        st.Bind(index, *i);
    else
        st.BindBlob(index, std::get<std::vector<uint8_t>>(key));
}

bool LoadRecordBytes(Store& store, CEOID oid, CEOID& db, int64_t& size, std::vector<uint8_t>& bytes)
{
    Statement st(store, "SELECT db, size, props FROM cedb_record WHERE oid = ?");
    st.Bind(1, static_cast<int64_t>(oid));
    // Any result other than a row returns before the out parameters are touched, so LoadRecord
    // leaves its row unchanged on Missing.
    if (st.Step() != Statement::Result::Row)
        return false;
    db = static_cast<CEOID>(st.Int(0));
    size = st.Int(1);
    bytes = st.Blob(2);
    return true;
}

LoadResult LoadRecord(Store& store, CEOID oid, RecordRow& out)
{
    std::vector<uint8_t> bytes;
    if (!LoadRecordBytes(store, oid, out.db, out.size, bytes))
        return LoadResult::Missing;
    out.oid = oid;
    // On Unreadable the oid, db and size are already filled in, but props is empty because
    // DecodeProps copies nothing until all the bytes have passed.
    return DecodeProps(bytes, out.props) ? LoadResult::Found : LoadResult::Unreadable;
}

bool SaveRecord(Store& store, const DatabaseRow& db, const RecordRow& record, bool isNew)
{
    // Both statements number their parameters alike, ?1 for the oid up to ?12 for the props, so
    // one run of binds serves either.
    const char* sql = isNew ? "INSERT INTO cedb_record(oid, db, m0, k0, m1, k1, m2, k2, m3, k3, size, "
                              "props) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
                            : "UPDATE cedb_record SET db = ?2, m0 = ?3, k0 = ?4, m1 = ?5, k1 = ?6, "
                              "m2 = ?7, k2 = ?8, m3 = ?9, k3 = ?10, size = ?11, props = ?12 "
                              "WHERE oid = ?1";
    Statement st(store, sql);
    st.Bind(1, static_cast<int64_t>(record.oid)).Bind(2, static_cast<int64_t>(db.oid));
    // Order s uses parameters 3 + 2s and 4 + 2s: 3 and 4 for the first, 9 and 10 for the fourth.
    for (int s = 0; s < CEDB_MAXSORTORDER; ++s) {
        if (s < std::max(1, db.sortCount)) {   // a database without orders walks by oid
            BindSortColumns(st, 3 + 2 * s, db.sorts[s], record);
        } else {
            // Unused orders are set to NULL, so an update also clears keys left from an order the
            // database no longer has.
            st.BindNull(3 + 2 * s);
            st.BindNull(4 + 2 * s);
        }
    }
    st.Bind(11, record.size);
    std::vector<uint8_t> bytes = EncodeProps(record.props);
    st.BindBlob(12, bytes);
    // An UPDATE that matches no oid still runs without error, so the change count is what turns a
    // nonexistent record into a failure.
    return st.Run() && store.Changes() == 1;
}

bool DeleteRecordRow(Store& store, CEOID oid)
{
    Statement st(store, "DELETE FROM cedb_record WHERE oid = ?");
    st.Bind(1, static_cast<int64_t>(oid));
    return st.Run() && store.Changes() == 1;
}
