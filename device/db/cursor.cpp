// device/db/cursor.cpp: seeks as indexed searches over cedb_record.
#include "device/db/cursor.h"

#include <string>

namespace {

void BindKey(Statement& st, int index, const KeyValue& key)
{
    if (const int64_t* i = std::get_if<int64_t>(&key))
        st.Bind(index, *i);
    else
        st.BindBlob(index, std::get<std::vector<uint8_t>>(key));
}

} // namespace

RecordCursor::RecordCursor(CEOID db, int slot, SortSpec sort)
    : m_db(db), m_slot(slot), m_sort(sort), m_descending(sort.flags & CEDB_SORT_DESCENDING),
      m_stringKeys(TypeFromPropID(sort.propid) == CEVT_LPWSTR), m_presentRank(PresentRank(sort.flags))
{
}

std::string RecordCursor::Columns() const
{
    std::string s = std::to_string(m_slot);
    return "oid, m" + s + ", k" + s + " FROM cedb_record ";
}

std::string RecordCursor::Base() const
{
    return "WHERE db = ?1 AND m" + std::to_string(m_slot) + " IS NOT NULL ";
}

// forward: the walk's own direction.
std::string RecordCursor::Order(bool forward) const
{
    std::string s = std::to_string(m_slot);
    const char* dir = (forward != m_descending) ? " ASC" : " DESC";
    return "ORDER BY m" + s + dir + ", k" + s + dir + ", oid" + dir + " ";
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
    Statement st(store, ("SELECT " + Columns() + Base() + Order(forward) + "LIMIT 1 OFFSET ?2").c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, offset);
    return FetchPlace(st);
}

std::optional<RecordCursor::Place> RecordCursor::Step(Store& store, const Place& from, bool forward,
                                                      int64_t offset)
{
    std::string s = std::to_string(m_slot);
    const char* cmp = (forward != m_descending) ? " > " : " < ";
    std::string sql = "SELECT " + Columns() + Base() + "AND (m" + s + ", k" + s + ", oid)" + cmp +
                      "(?2, ?3, ?4) " + Order(forward) + "LIMIT 1 OFFSET ?5";
    Statement st(store, sql.c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, from.rank);
    BindKey(st, 3, from.key);
    st.Bind(4, static_cast<int64_t>(from.oid)).Bind(5, offset);
    return FetchPlace(st);
}

// The current place, taken anew from the record when it still exists (a write may have moved it).
std::optional<RecordCursor::Place> RecordCursor::Refreshed(Store& store)
{
    if (m_state == State::End)
        return std::nullopt;
    if (m_state == State::Start) {
        std::optional<Place> first = First(store, true, 0);
        if (!first)
            return std::nullopt;
        m_state = State::At;
        m_place = std::move(*first);
        return m_place;
    }
    Statement st(store, ("SELECT " + Columns() + "WHERE oid = ?2 AND db = ?1").c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, static_cast<int64_t>(m_place.oid));
    if (std::optional<Place> live = FetchPlace(st))
        m_place = std::move(*live);
    return m_place;
}

CEOID RecordCursor::SeekOid(Store& store, CEOID oid)
{
    Statement st(store, ("SELECT " + Columns() + "WHERE oid = ?2 AND db = ?1").c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, static_cast<int64_t>(oid));
    return Land(FetchPlace(st));
}

CEOID RecordCursor::SeekBeginning(Store& store, DWORD n)
{
    return Land(First(store, true, n));
}

// n = 0 is the last record.
CEOID RecordCursor::SeekEnd(Store& store, DWORD n)
{
    return Land(First(store, false, n));
}

CEOID RecordCursor::SeekCurrent(Store& store, LONG n)
{
    std::optional<Place> from = Refreshed(store);
    if (!from)
        return Land(std::nullopt);
    if (n == 0) {
        Statement st(store, "SELECT 1 FROM cedb_record WHERE oid = ? AND db = ?");
        st.Bind(1, static_cast<int64_t>(from->oid)).Bind(2, static_cast<int64_t>(m_db));
        return st.Step() == Statement::Result::Row ? Land(from) : Land(std::nullopt);
    }
    bool forward = n > 0;
    int64_t steps = forward ? static_cast<int64_t>(n) : -static_cast<int64_t>(n);
    return Land(Step(store, *from, forward, steps - 1));
}

CEOID RecordCursor::SeekValue(Store& store, ValueSeek type, const KeyValue& value)
{
    std::string s = std::to_string(m_slot);
    if (type == ValueSeek::NextEqual) {
        std::optional<Place> from = Refreshed(store);
        std::optional<Place> next = from ? Step(store, *from, true, 0) : std::nullopt;
        if (next && next->rank == m_presentRank && next->key == value)
            return Land(next);
        return Land(std::nullopt);
    }
    // First the nearest key that satisfies the seek, then the first record with that key in the
    // walk order: ties land on the first of them, whatever the direction.
    const char* cmp = "";
    const char* nearest = "";
    switch (type) {
    case ValueSeek::Smaller: cmp = " < "; nearest = " DESC"; break;
    case ValueSeek::SmallerOrEqual: cmp = " <= "; nearest = " DESC"; break;
    case ValueSeek::FirstEqual: cmp = " = "; nearest = " ASC"; break;
    case ValueSeek::Greater: cmp = " > "; nearest = " ASC"; break;
    case ValueSeek::GreaterOrEqual: cmp = " >= "; nearest = " ASC"; break;
    case ValueSeek::NextEqual: break;
    }
    KeyValue target;
    {
        Statement st(store, ("SELECT k" + s + " FROM cedb_record WHERE db = ?1 AND m" + s + " = ?2 AND k" +
                             s + cmp + "?3 ORDER BY k" + s + nearest + " LIMIT 1").c_str());
        st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, m_presentRank);
        BindKey(st, 3, value);
        if (st.Step() != Statement::Result::Row)
            return Land(std::nullopt);
        if (m_stringKeys)
            target = st.Blob(0);
        else
            target = st.Int(0);
    }
    Statement st(store, ("SELECT " + Columns() + "WHERE db = ?1 AND m" + s + " = ?2 AND k" + s +
                         " = ?3 ORDER BY oid" + (m_descending ? " DESC" : " ASC") + " LIMIT 1").c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, m_presentRank);
    BindKey(st, 3, target);
    return Land(FetchPlace(st));
}

std::optional<DWORD> RecordCursor::Index(Store& store)
{
    if (m_state != State::At)
        return std::nullopt;
    std::string s = std::to_string(m_slot);
    const char* cmp = m_descending ? " > " : " < ";
    Statement st(store, ("SELECT COUNT(*) FROM cedb_record " + Base() + "AND (m" + s + ", k" + s +
                         ", oid)" + cmp + "(?2, ?3, ?4)").c_str());
    st.Bind(1, static_cast<int64_t>(m_db)).Bind(2, m_place.rank);
    BindKey(st, 3, m_place.key);
    st.Bind(4, static_cast<int64_t>(m_place.oid));
    if (st.Step() != Statement::Result::Row)
        return std::nullopt;
    return static_cast<DWORD>(st.Int(0));
}

CEOID RecordCursor::Current(Store& store)
{
    std::optional<Place> place = Refreshed(store);
    return place ? place->oid : 0;
}

void RecordCursor::Advance(Store& store)
{
    std::optional<Place> from = Refreshed(store);
    if (!from) {
        m_state = State::End;
        return;
    }
    Land(Step(store, *from, true, 0));
}
