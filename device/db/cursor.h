// device/db/cursor.h: the seek pointer of one open database handle, walking one sort order.
// 1. The walk order is (rank, key, oid), ascending, or descending for a descending sort order;
//    catalog.h tells how rank and key are made. Every step is one statement of index
//    searches, whatever the database's size and however many records share a key.
// 2. States: Start (a fresh handle: the first record, looked up when used), At (a record, with its
//    place in the order as last seen), End (past the end, after a failed seek or the last read).
// 3. A record at the pointer that another handle or process deletes keeps its place: the next
//    step walks on from where it stood, and a read there fails with ERROR_KEY_DELETED.
// 4. A record at the pointer that a write moves in the order is walked from its new place.
// 5. Read-ahead: a forward step is served from a buffer of the places that follow the pointer,
//    with their rows, filled by plain index ranges over the parts of the order beyond it, read in
//    one state of the store (128 records, doubling to 1024 while the walk goes on). The buffer,
//    the pointer's index and the current record's row stay good while Store::Writes() is
//    unchanged; after any write of any process the next step or read looks again, so rules 3 and
//    4 hold as if every step were its own search.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "device/db/catalog.h"
#include "device/db/record_codec.h"

enum class ValueSeek { Smaller, SmallerOrEqual, FirstEqual, NextEqual, Greater, GreaterOrEqual };

struct CursorSql;   // the statements of one sort slot and direction (cursor.cpp)

class RecordCursor {
public:
    RecordCursor(CEOID db, int slot, SortSpec sort);

    // Each gives the record it lands on, or 0 with the pointer at End.
    CEOID SeekOid(Store& store, CEOID oid);
    CEOID SeekBeginning(Store& store, DWORD n);
    CEOID SeekEnd(Store& store, DWORD n);
    CEOID SeekCurrent(Store& store, LONG n);
    CEOID SeekValue(Store& store, ValueSeek type, const KeyValue& value);
    // The pointer's index from the start of the order; nullopt when it is on no record.
    std::optional<DWORD> Index(Store& store);

    // The record to read: 0 when the pointer is at End or the database is empty.
    CEOID Current(Store& store);
    // The stored row of the current record as the last step read it (size, props), while nothing
    // was written since; nullopt otherwise. The bytes stay good until the next seek.
    std::optional<std::span<const uint8_t>> CurrentRow(int64_t& size) const;
    bool AtEnd() const { return m_state == State::End; }
    void MoveToEnd() { m_state = State::End; }
    // After a read under CEDB_AUTOINCREMENT, or a delete of the current record by this handle.
    void Advance(Store& store);

    const SortSpec& Sort() const { return m_sort; }

private:
    enum class State { Start, At, End };
    struct Place {
        CEOID oid = 0;
        int64_t rank = 0;
        KeyValue key;
    };
    struct Ahead {
        Place place;
        int64_t size = 0;
        size_t offset = 0;   // the props in m_aheadBytes
        size_t length = 0;
    };
    CEOID Land(std::optional<Place> place);
    std::optional<Place> First(Store& store, bool forward, int64_t offset);
    std::optional<Place> Step(Store& store, const Place& from, bool forward, int64_t offset);
    std::optional<Place> Placed(Store& store);
    std::optional<Place> FetchPlace(Statement& st) const;
    // N records forward from the pointer through the read-ahead buffer; lands there.
    CEOID StepForward(Store& store, const Place& from, int64_t n);
    bool Fresh() const;   // nothing written since the buffer and index were made
    void Forget();        // drops the buffer and the index

    CEOID m_db;
    const CursorSql& m_sql;
    SortSpec m_sort;
    bool m_stringKeys;
    int64_t m_presentRank;
    State m_state = State::Start;
    Place m_place;
    // Read-ahead (rule 5): m_ahead follows the place the buffer was filled after; m_at is the
    // pointer's entry in it (-1: the pointer is on that place, or the buffer is not used).
    std::vector<Ahead> m_ahead;
    std::vector<uint8_t> m_aheadBytes;   // the rows' props, one after another
    std::ptrdiff_t m_at = -1;
    bool m_aheadToEnd = false;         // the buffer holds every record up to the end
    size_t m_fill = 128;               // records of the next fill
    std::optional<int64_t> m_index;    // the pointer's index in the walk, when known
    WriteCount m_seen;                 // Store::Writes() when the buffer and index were made
};
