// device/db/cursor.cpp: seeks as indexed searches over cedb_record.
#include "device/db/cursor.h"
#include "device/db/records.h"

#include <algorithm>
#include <array>
#include <string>

// The statements of one sort slot walked in one direction. Their texts never change, so the
// store's statement cache prepares each once per connection.
struct CursorSql {
    std::string first[2];   // [forward]: the record at an offset from the walk's start or end
    std::string step[2];    // [forward]: the record at an offset past a place
    // The records past a place going forward, with their rows, at most ?5 of them, in the three
    // parts of the order beyond it: the same key with a later oid, the same rank with a later
    // key, a later rank. Each is one plain index range; read one after another.
    std::string ahead[3];
    std::string place;      // a record's place now
    std::string index;      // how many records come before a place in the walk
    std::string value[6];   // [ValueSeek]: the first record of the nearest key that satisfies it
};

namespace {

// Parameters of every statement: ?1 the database. Places: ?2 rank, ?3 key, ?4 oid; offsets ?5
// (steps) or ?2 (first). Value seeks: ?2 rank of records with the property, ?3 the key.
CursorSql MakeSql(int slot, bool descending)
{
    const std::string s = std::to_string(slot);
    const std::string m = "m" + s, k = "k" + s;
    const std::string columns = "SELECT oid, " + m + ", " + k + " FROM cedb_record ";
    const std::string rowColumns =
        "SELECT oid, " + m + ", " + k + ", size, props FROM cedb_record ";
    const std::string base = "WHERE db = ?1 AND " + m + " IS NOT NULL ";
    auto order = [&](bool forward) {
        const char* dir = (forward != descending) ? " ASC" : " DESC";
        return "ORDER BY " + m + dir + ", " + k + dir + ", oid" + dir + " ";
    };
    CursorSql sql;
    for (bool forward : {false, true}) {
        sql.first[forward] = columns + base + order(forward) + "LIMIT 1 OFFSET ?2";
        // The step starts from the record's place now, or from the place last seen when the
        // record is gone. (m, k, oid) beyond a place is three index searches merged in walk
        // order: the same key with a later oid, the same rank with a later key, a later rank.
        // (SQLite searches a row-value comparison by its first columns and filters the rest,
        // which would walk every record of an equal key.) The read-ahead runs the three one after
        // another instead of merged: a merge copies every row with its props through the merge.
        const char* cmp = (forward != descending) ? " > " : " < ";
        const char* dir = (forward != descending) ? " ASC" : " DESC";
        const std::string live = " FROM cedb_record WHERE oid = ?4 AND db = ?1)";
        const std::string atRank = "coalesce((SELECT " + m + live + ", ?2)";
        const std::string atKey = "coalesce((SELECT " + k + live + ", ?3)";
        auto parts = [&](const std::string& select) {
            const std::string same = select + base + "AND " + m + " = " + atRank + " AND ";
            return std::array<std::string, 3>{same + k + " = " + atKey + " AND oid" + cmp + "?4 ",
                                              same + k + cmp + atKey + " ",
                                              select + base + "AND " + m + cmp + atRank + " "};
        };
        const std::array<std::string, 3> steps = parts(columns);
        sql.step[forward] = steps[0] + "UNION ALL " + steps[1] + "UNION ALL " + steps[2] +
                            "ORDER BY 2" + dir + ", 3" + dir + ", 1" + dir + " LIMIT 1 OFFSET ?5";
        if (forward) {
            const std::array<std::string, 3> rows = parts(rowColumns);
            for (int p = 0; p < 3; ++p)
                sql.ahead[p] = rows[p] + order(true) + "LIMIT ?5";
        }
    }
    sql.place = columns + "WHERE oid = ?4 AND db = ?1";
    sql.index = "SELECT COUNT(*) FROM cedb_record " + base + "AND (" + m + ", " + k + ", oid)" +
                (descending ? " > " : " < ") + "(?2, ?3, ?4)";
    // First the nearest key that satisfies the seek, then the first record with that key in the
    // walk order: ties land on the first of them, whatever the direction.
    struct Rule { ValueSeek type; const char* cmp; const char* nearest; };
    const Rule rules[] = {{ValueSeek::Smaller, " < ", " DESC"},
                          {ValueSeek::SmallerOrEqual, " <= ", " DESC"},
                          {ValueSeek::FirstEqual, " = ", " ASC"},
                          {ValueSeek::Greater, " > ", " ASC"},
                          {ValueSeek::GreaterOrEqual, " >= ", " ASC"}};
    for (const Rule& rule : rules)
        sql.value[static_cast<int>(rule.type)] =
            columns + "WHERE db = ?1 AND " + m + " = ?2 AND " + k + " = (SELECT " + k +
            " FROM cedb_record WHERE db = ?1 AND " + m + " = ?2 AND " + k + rule.cmp + "?3 ORDER BY " +
            k + rule.nearest + " LIMIT 1) ORDER BY oid" + (descending ? " DESC" : " ASC") + " LIMIT 1";
    return sql;
}

// slot is 0..CEDB_MAXSORTORDER-1.
const CursorSql& SqlFor(int slot, bool descending)
{
    static const std::array<CursorSql, 2 * CEDB_MAXSORTORDER> all = [] {
        std::array<CursorSql, 2 * CEDB_MAXSORTORDER> made;
        for (int s = 0; s < CEDB_MAXSORTORDER; ++s)
            for (bool descending : {false, true})
                made[2 * s + descending] = MakeSql(s, descending);
        return made;
    }();
    return all[2 * slot + descending];
}

void BindPlace(Statement& st, CEOID db, int64_t rank, const KeyValue& key, CEOID oid)
{
    st.Bind(1, static_cast<int64_t>(db)).Bind(2, rank);
    BindKey(st, 3, key);
    st.Bind(4, static_cast<int64_t>(oid));
}

} // namespace

RecordCursor::RecordCursor(CEOID db, int slot, SortSpec sort)
    : m_db(db), m_sql(SqlFor(slot, sort.flags & CEDB_SORT_DESCENDING)), m_sort(sort),
      m_stringKeys(TypeFromPropID(sort.propid) == CEVT_LPWSTR), m_presentRank(PresentRank(sort.flags))
{
}

std::optional<RecordCursor::Place> RecordCursor::FetchPlace(Statement& st) const
{
    if (st.Step() != Statement::Result::Row)
        return std::nullopt;
    Place place;
    place.oid = static_cast<CEOID>(st.Int(0));
    place.rank = st.Int(1);
    if (m_stringKeys && place.rank == m_presentRank)
        place.key = st.Blob(2);
    else
        place.key = st.Int(2);
    return place;
}

CEOID RecordCursor::Land(std::optional<Place> place)
{
    if (!place) {
        m_state = State::End;
        return 0;
    }
    m_state = State::At;
    m_place = std::move(*place);
    return m_place.oid;
}

std::optional<RecordCursor::Place> RecordCursor::First(Store& store, bool forward, int64_t offset)
{
    Statement st(store, m_sql.first[forward].c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, offset);
    return FetchPlace(st);
}

std::optional<RecordCursor::Place> RecordCursor::Step(Store& store, const Place& from, bool forward,
                                                      int64_t offset)
{
    Statement st(store, m_sql.step[forward].c_str());
    BindPlace(st, m_db, from.rank, from.key, from.oid);
    st.Bind(5, offset);
    return FetchPlace(st);
}

// The place at the pointer as last seen; a fresh handle looks up its first record. Steps take
// the record's place anew (a write may have moved it).
std::optional<RecordCursor::Place> RecordCursor::Placed(Store& store)
{
    if (m_state == State::End)
        return std::nullopt;
    if (m_state == State::Start) {
        WriteCount seen = Store::Writes();
        std::optional<Place> first = First(store, true, 0);
        if (!first)
            return std::nullopt;
        m_state = State::At;
        m_place = std::move(*first);
        m_seen = seen;
        m_index = 0;
    }
    return m_place;
}

bool RecordCursor::Fresh() const
{
    return Store::Writes() == m_seen;
}

void RecordCursor::Forget()
{
    m_ahead.clear();
    m_aheadBytes.clear();
    m_at = -1;
    m_aheadToEnd = false;
    m_fill = 128;
    m_index.reset();
}

CEOID RecordCursor::StepForward(Store& store, const Place& from, int64_t n)
{
    constexpr size_t kLargestFill = 1024;
    if (!Fresh())
        Forget();
    if (m_at >= 0 || !m_ahead.empty()) {
        std::ptrdiff_t target = m_at + static_cast<std::ptrdiff_t>(n);
        if (target < static_cast<std::ptrdiff_t>(m_ahead.size())) {
            m_at = target;
            if (m_index)
                *m_index += n;
            return Land(m_ahead[static_cast<size_t>(target)].place);
        }
        if (m_aheadToEnd) {
            Forget();
            return Land(std::nullopt);
        }
    }
    std::optional<int64_t> index = m_index;
    if (n > static_cast<int64_t>(kLargestFill)) {
        Forget();
        return Land(Step(store, from, true, n - 1));
    }
    // The next records from the three parts of the order beyond the place, seen in one state of
    // the store; the count is read before they run (rule 5).
    WriteCount seen = Store::Writes();
    const size_t limit = std::max(m_fill, static_cast<size_t>(n));
    m_ahead.clear();
    m_aheadBytes.clear();
    {
        ReadTransaction reading(store);
        for (const std::string& part : m_sql.ahead) {
            if (m_ahead.size() >= limit)
                break;
            Statement st(store, part.c_str());
            BindPlace(st, m_db, from.rank, from.key, from.oid);
            st.Bind(5, static_cast<int64_t>(limit - m_ahead.size()));
            while (std::optional<Place> place = FetchPlace(st)) {
                std::span<const uint8_t> props = st.BlobView(4);
                const size_t offset = m_aheadBytes.size();
                m_ahead.push_back({std::move(*place), st.Int(3), offset, props.size()});
                m_aheadBytes.insert(m_aheadBytes.end(), props.begin(), props.end());
            }
        }
    }
    m_aheadToEnd = m_ahead.size() < limit;
    m_fill = std::min(m_fill * 2, kLargestFill);
    m_seen = seen;
    m_index = index;
    if (static_cast<size_t>(n) > m_ahead.size()) {
        Forget();
        return Land(std::nullopt);
    }
    m_at = static_cast<std::ptrdiff_t>(n) - 1;
    if (m_index)
        *m_index += n;
    return Land(m_ahead[static_cast<size_t>(m_at)].place);
}

std::optional<std::span<const uint8_t>> RecordCursor::CurrentRow(int64_t& size) const
{
    if (m_state != State::At || m_at < 0 || m_at >= static_cast<std::ptrdiff_t>(m_ahead.size()) || !Fresh())
        return std::nullopt;
    const Ahead& row = m_ahead[static_cast<size_t>(m_at)];
    size = row.size;
    return std::span<const uint8_t>(m_aheadBytes).subspan(row.offset, row.length);
}

CEOID RecordCursor::SeekOid(Store& store, CEOID oid)
{
    if (m_state == State::At && oid == m_place.oid && Fresh())
        return oid;   // nothing was written: the record is where the pointer is
    Forget();
    WriteCount seen = Store::Writes();
    Statement st(store, m_sql.place.c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(4, static_cast<int64_t>(oid));
    CEOID landed = Land(FetchPlace(st));
    m_seen = seen;
    return landed;
}

CEOID RecordCursor::SeekBeginning(Store& store, DWORD n)
{
    // A collection asking for item after item steps on from the last one.
    if (m_state == State::At && m_index && *m_index <= static_cast<int64_t>(n) && Fresh()) {
        if (*m_index == static_cast<int64_t>(n))
            return m_place.oid;
        Place from = m_place;
        return StepForward(store, from, static_cast<int64_t>(n) - *m_index);
    }
    Forget();
    WriteCount seen = Store::Writes();
    CEOID landed = Land(First(store, true, n));
    m_seen = seen;
    if (landed)
        m_index = static_cast<int64_t>(n);
    return landed;
}

// n = 0 is the last record.
CEOID RecordCursor::SeekEnd(Store& store, DWORD n)
{
    Forget();
    return Land(First(store, false, n));
}

CEOID RecordCursor::SeekCurrent(Store& store, LONG n)
{
    std::optional<Place> from = Placed(store);
    if (!from)
        return Land(std::nullopt);
    if (n == 0)
        return SeekOid(store, from->oid);   // stays when the record is still there
    if (n > 0)
        return StepForward(store, *from, n);
    Forget();
    return Land(Step(store, *from, false, -static_cast<int64_t>(n) - 1));
}

CEOID RecordCursor::SeekValue(Store& store, ValueSeek type, const KeyValue& value)
{
    if (type == ValueSeek::NextEqual) {
        std::optional<Place> from = Placed(store);
        if (!from)
            return Land(std::nullopt);
        CEOID next = StepForward(store, *from, 1);
        if (next && m_place.rank == m_presentRank && m_place.key == value)
            return next;
        Forget();
        return Land(std::nullopt);
    }
    Forget();
    Statement st(store, m_sql.value[static_cast<int>(type)].c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, m_presentRank);
    BindKey(st, 3, value);
    return Land(FetchPlace(st));
}

std::optional<DWORD> RecordCursor::Index(Store& store)
{
    if (m_state != State::At)
        return std::nullopt;
    if (m_index && Fresh())
        return static_cast<DWORD>(*m_index);
    Statement st(store, m_sql.index.c_str());
    BindPlace(st, m_db, m_place.rank, m_place.key, m_place.oid);
    if (st.Step() != Statement::Result::Row)
        return std::nullopt;
    return static_cast<DWORD>(st.Int(0));
}

CEOID RecordCursor::Current(Store& store)
{
    std::optional<Place> place = Placed(store);
    return place ? place->oid : 0;
}

void RecordCursor::Advance(Store& store)
{
    std::optional<Place> from = Placed(store);
    if (!from) {
        m_state = State::End;
        return;
    }
    StepForward(store, *from, 1);
}
