// device/db/catalog.cpp: schema, object ids and database rows.
#include "device/db/catalog.h"

#include <atomic>
#include <mutex>

#include "device/base/device_folder.h"
#include "device/sys/device_clock.h"

namespace {

// Creates the object-store tables and reads and writes their database rows and object ids. Callers
// get the store from ObjectStoreTables, which puts the schema in place, and pass it to the other
// functions. A new database takes its number from AllocateOid and is stored by InsertDatabase;
// TouchDatabase then keeps its totals in step with its records. Both lookups share one column list
// and RowFrom. The schema can be run again without harm: INSERT OR IGNORE leaves an advanced
// counter alone.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS cedb_counter(id INTEGER PRIMARY KEY CHECK (id = 1), next_oid INTEGER NOT NULL);
INSERT OR IGNORE INTO cedb_counter VALUES(1, 65537);
CREATE TABLE IF NOT EXISTS cedb_database(
    oid INTEGER PRIMARY KEY, name BLOB NOT NULL, name_key BLOB NOT NULL UNIQUE,
    type INTEGER NOT NULL, flags INTEGER NOT NULL, sort_count INTEGER NOT NULL,
    p0 INTEGER, f0 INTEGER, p1 INTEGER, f1 INTEGER, p2 INTEGER, f2 INTEGER, p3 INTEGER, f3 INTEGER,
    records INTEGER NOT NULL DEFAULT 0, size INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cedb_record(
    oid INTEGER PRIMARY KEY, db INTEGER NOT NULL,
    m0 INTEGER, k0, m1 INTEGER, k1, m2 INTEGER, k2, m3 INTEGER, k3,
    size INTEGER NOT NULL, props BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS cedb_record_s0 ON cedb_record(db, m0, k0, oid);
CREATE INDEX IF NOT EXISTS cedb_record_s1 ON cedb_record(db, m1, k1, oid) WHERE m1 IS NOT NULL;
CREATE INDEX IF NOT EXISTS cedb_record_s2 ON cedb_record(db, m2, k2, oid) WHERE m2 IS NOT NULL;
CREATE INDEX IF NOT EXISTS cedb_record_s3 ON cedb_record(db, m3, k3, oid) WHERE m3 IS NOT NULL;
CREATE TABLE IF NOT EXISTS cedb_notify(
    id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, token INTEGER NOT NULL, hwnd INTEGER NOT NULL,
    db INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS cedb_notify_db ON cedb_notify(db);
)sql";

// Gives a row once every table and index above exists and the counter is set.
constexpr const char* kSchemaReady =
    "SELECT 1 FROM cedb_counter WHERE id = 1 AND NOT EXISTS (SELECT 1 FROM cedb_database WHERE 0) "
    "AND NOT EXISTS (SELECT 1 FROM cedb_record WHERE 0) AND NOT EXISTS (SELECT 1 FROM cedb_notify WHERE 0) "
    "AND (SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('cedb_record_s0', "
    "'cedb_record_s1', 'cedb_record_s2', 'cedb_record_s3', 'cedb_notify_db')) = 5";

std::atomic<uint64_t> s_epoch {1};   // bumped under Store::Lock()
bool s_hookAdded = false;            // guarded by Store::Lock()
Store* s_tables = nullptr;           // the store with its tables in place, till the device stops

// Writes the low byte first whatever the host's byte order, so u'A' is stored as 41 00. Stored
// names and keys depend on this layout.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

std::u16string Utf16FromBytes(const std::vector<uint8_t>& bytes)
{
    std::u16string text;
    // The bound i + 1 drops an odd last byte instead of reading past the end.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// Names compare without case (ASCII and full-width letters), as device paths do.
std::vector<uint8_t> NameKey(std::u16string_view name)
{
    // Folds a copy, used only for comparing; the name column keeps the caller's spelling. Other
    // letters, such as accented ones, stay distinct by case.
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (c >= 0xFF41 && c <= 0xFF5A)
            c = static_cast<char16_t>(c - 0xFF41 + 0xFF21);
    }
    return Utf16Bytes(folded);
}

// RowFrom reads these columns by position, so a change of order here needs the same change there.
// The trailing space lets callers append a WHERE clause.
constexpr const char* kSelectDatabase =
    "SELECT oid, name, type, flags, sort_count, p0, f0, p1, f1, p2, f2, p3, f3, records, size, "
    "modified FROM cedb_database ";

DatabaseRow RowFrom(const Statement& st)
{
    DatabaseRow row;
    row.oid = static_cast<CEOID>(st.Int(0));
    row.name = Utf16FromBytes(st.Blob(1));
    row.type = static_cast<DWORD>(st.Int(2));
    row.flags = static_cast<DWORD>(st.Int(3));
    row.sortCount = static_cast<int>(st.Int(4));
    // Sort order s sits in columns 5 + 2s and 6 + 2s; the last, s = 3, takes 11 and 12, just
    // before records at 13.
    for (int s = 0; s < CEDB_MAXSORTORDER; ++s) {
        row.sorts[s].propid = static_cast<CEPROPID>(st.Int(5 + 2 * s));
        row.sorts[s].flags = static_cast<DWORD>(st.Int(6 + 2 * s));
    }
    row.records = st.Int(13);
    row.size = st.Int(14);
    row.modified = st.Int(15);
    return row;
}

} // namespace

Store* ObjectStoreTables()
{
    std::scoped_lock lock(Store::Lock());
    if (s_tables)
        return s_tables;
    if (!s_hookAdded) {
        s_hookAdded = true;
        AddDeviceStopHook([] {
            std::scoped_lock stopLock(Store::Lock());
            ++s_epoch;
            s_tables = nullptr;
        });
    }
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("cedb", kSchema, kSchemaReady))
        return nullptr;
    s_tables = store;
    return store;
}

uint64_t ObjectStoreEpoch()
{
    return s_epoch.load(std::memory_order_acquire);
}

// Because a descending order also walks the ranks downwards, the two flags cancel out. Ascending:
// present 0, absent 1, so absent records come last. Descending: present 1, absent 0, again last.
// With CEDB_SORT_UNKNOWNFIRST both pairs swap and absent records come first.
int PresentRank(DWORD sortFlags)
{
    bool descending = sortFlags & CEDB_SORT_DESCENDING;
    bool unknownFirst = sortFlags & CEDB_SORT_UNKNOWNFIRST;
    return descending != unknownFirst ? 1 : 0;
}

// A null name gives an empty string, and a longer name is cut silently, so two long names with the
// same beginning become equal.
std::u16string CutDatabaseName(const WCHAR* name)
{
    std::u16string cut;
    for (size_t i = 0; name && name[i] && i < CEDB_MAXDBASENAMELEN - 1; ++i)
        cut.push_back(name[i]);
    return cut;
}

std::optional<DatabaseRow> FindDatabase(Store& store, CEOID oid)
{
    Statement st(store, (std::string(kSelectDatabase) + "WHERE oid = ?").c_str());
    st.Bind(1, static_cast<int64_t>(oid));
    // A failed step also ends here, so nullopt does not prove that the database is absent.
    if (st.Step() != Statement::Result::Row)
        return std::nullopt;
    return RowFrom(st);
}

// Compares folded keys, so "Notes" finds "NOTES"; the UNIQUE constraint on name_key means at most
// one row can match.
std::optional<DatabaseRow> FindDatabaseByName(Store& store, std::u16string_view name)
{
    Statement st(store, (std::string(kSelectDatabase) + "WHERE name_key = ?").c_str());
    std::vector<uint8_t> key = NameKey(name);
    st.BindBlob(1, key);
    if (st.Step() != Statement::Result::Row)
        return std::nullopt;
    return RowFrom(st);
}

// Reads the counter and then advances it in a second statement. The caller's transaction must span
// both, or two writers could read the same number.
CEOID AllocateOid(Store& store)
{
    Statement next(store, "SELECT next_oid FROM cedb_counter WHERE id = 1");
    if (next.Step() != Statement::Result::Row)
        return 0;
    int64_t oid = next.Int(0);
    // An oid must fit 32 bits and 0 means failure. Checking before the update stops a used-up
    // counter from wrapping round to numbers already given out.
    if (oid <= 0 || oid > 0xFFFFFFFFll)
        return 0;
    Statement bump(store, "UPDATE cedb_counter SET next_oid = next_oid + 1 WHERE id = 1");
    if (!bump.Run())
        return 0;
    return static_cast<CEOID>(oid);
}

// Ignores the row's records, size and modified: the first two start at the schema's default 0, and
// the time is taken now. A name that differs from an existing one only by folded case violates
// UNIQUE and the insert fails.
bool InsertDatabase(Store& store, const DatabaseRow& row)
{
    Statement st(store,
                 "INSERT INTO cedb_database(oid, name, name_key, type, flags, sort_count, p0, f0, "
                 "p1, f1, p2, f2, p3, f3, modified) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    st.Bind(1, static_cast<int64_t>(row.oid));
    std::vector<uint8_t> name = Utf16Bytes(row.name);
    std::vector<uint8_t> key = NameKey(row.name);
    st.BindBlob(2, name).BindBlob(3, key);
    st.Bind(4, static_cast<int64_t>(row.type)).Bind(5, static_cast<int64_t>(row.flags));
    st.Bind(6, static_cast<int64_t>(row.sortCount));
    // Binds every slot, also those beyond sortCount. Slot 3 uses parameters 13 and 14, which
    // leaves 15 for the time.
    for (int s = 0; s < CEDB_MAXSORTORDER; ++s) {
        st.Bind(7 + 2 * s, static_cast<int64_t>(row.sorts[s].propid));
        st.Bind(8 + 2 * s, static_cast<int64_t>(row.sorts[s].flags));
    }
    st.Bind(15, DeviceNowTicks());
    return st.Run();
}

// The schema declares no foreign keys, so records and report registrations must be deleted here
// explicitly. A failure midway returns false with the earlier deletes already made; the caller has
// to roll them back.
bool DeleteDatabaseRows(Store& store, CEOID oid)
{
    Statement records(store, "DELETE FROM cedb_record WHERE db = ?");
    records.Bind(1, static_cast<int64_t>(oid));
    if (!records.Run())
        return false;
    Statement notify(store, "DELETE FROM cedb_notify WHERE db = ?");
    notify.Bind(1, static_cast<int64_t>(oid));
    if (!notify.Run())
        return false;
    Statement db(store, "DELETE FROM cedb_database WHERE oid = ?");
    db.Bind(1, static_cast<int64_t>(oid));
    return db.Run();
}

// The differences may be negative: removing one record of 40 bytes passes -1 and -40. Adding
// inside the UPDATE avoids writing back totals from a DatabaseRow read earlier.
bool TouchDatabase(Store& store, CEOID oid, int64_t recordDelta, int64_t sizeDelta)
{
    Statement st(store, "UPDATE cedb_database SET records = records + ?, size = size + ?, "
                        "modified = ? WHERE oid = ?");
    st.Bind(1, recordDelta).Bind(2, sizeDelta).Bind(3, DeviceNowTicks());
    st.Bind(4, static_cast<int64_t>(oid));
    // An UPDATE that matches no row still succeeds in SQL; the change count turns a missing
    // database into false.
    return st.Run() && store.Changes() == 1;
}

CEOID DatabaseOfRecord(Store& store, CEOID oid)
{
    Statement st(store, "SELECT db FROM cedb_record WHERE oid = ?");
    st.Bind(1, static_cast<int64_t>(oid));
    if (st.Step() != Statement::Result::Row)
        return 0;
    return static_cast<CEOID>(st.Int(0));
}
