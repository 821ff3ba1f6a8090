// device/outlook/item_records.cpp: records of the Pocket Outlook databases as property bags.
#include "device/outlook/item_records.h"

#include <cmath>

#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/com/variant_time.h"
#include "device/db/local_memory.h"
#include "device/outlook/pim_registration.h"
#include "device/outlook/pim_tags.h"
#include "device/sys/device_clock.h"

namespace {

// Keeps Pocket Outlook records as property bags and converts their times between local DATEs and
// UTC ticks. PimStore::Open opens the four databases, creating those that are absent, and the
// store holds the handles until it is destroyed. Load copies a record's properties into a bag by
// their type, and Save turns a bag back into a property array, with deletions for what the bag no
// longer has. Reads depend on the position of a database handle, so a seek comes before them.
constexpr int64_t kTicksPerDay = 864000000000ll;
constexpr int64_t kDateEpochTicks = 94353120000000000ll;   // 1899-12-30 as FILETIME ticks
constexpr int64_t kTicksPerMinute = 600000000ll;
// FILETIME ticks of 10000-01-01, past the last DATE; a stored time outside [0, this) is no date.
constexpr int64_t kEndOfDatesTicks = 2650467744000000000ll;

int64_t TicksFromDate(DATE date)
{
    double day = std::trunc(date);
    // The whole part of a DATE carries the sign and the fraction counts forward from midnight:
    // -1.25 is 06:00 on 1899-12-29. Truncating and taking the absolute value keeps this right on
    // both sides of the epoch.
    double fraction = std::fabs(date - day);
    // Rounds to the second; a result of 86400 simply carries into the next day in the sum below.
    int64_t seconds = std::llround(fraction * 86400.0);
    return kDateEpochTicks + static_cast<int64_t>(day) * kTicksPerDay + seconds * 10000000ll;
}

DATE DateFromTicks(int64_t ticks)
{
    int64_t since = ticks - kDateEpochTicks;
    // Rounds down for times before the epoch too, where plain division would round towards zero. A
    // quarter day before it gives day -1 and a rest of 0.75, which is the DATE -1.75, 18:00 on
    // 1899-12-29.
    int64_t day = since >= 0 ? since / kTicksPerDay : -((-since + kTicksPerDay - 1) / kTicksPerDay);
    int64_t rest = since - day * kTicksPerDay;   // [0, one day)
    double fraction = static_cast<double>(rest / 10000000ll) / 86400.0;
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

// The local ticks of the zone's change in YEAR: wDay-th (5 = last) wDayOfWeek of wMonth at
// wHour:wMinute.
int64_t TransitionTicks(int year, const SYSTEMTIME& rule)
{
    // Only the weekday of the first of the month is wanted; converting to a DATE and back fills it
    // in.
    SYSTEMTIME first{static_cast<WORD>(year), rule.wMonth, 0, 1, 0, 0, 0, 0};
    DATE day1 = 0;
    SystemTimeToVariantTime(&first, &day1);
    SYSTEMTIME check{};
    VariantTimeToSystemTime(day1, &check);
    // If the first is a Wednesday (3) and the rule asks for the second Sunday (0), this gives 1 +
    // 4 + 7 = 12.
    int day = 1 + (rule.wDayOfWeek - check.wDayOfWeek + 7) % 7 + 7 * (rule.wDay - 1);
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = lengths[rule.wMonth - 1] +
                 (rule.wMonth == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0));
    // Brings "last" back into the month: with the first Sunday on the 5th, wDay 5 gives 33, which
    // becomes 26 in a month of 30 days.
    while (day > length)
        day -= 7;
    return TicksFromDate(day1) + (day - 1) * kTicksPerDay + (rule.wHour * 60 + rule.wMinute) * kTicksPerMinute;
}

// Whether local standard-time ticks LOCAL fall in daylight saving time.
bool IsDaylight(const TIME_ZONE_INFORMATION& zone, int64_t local)
{
    // Month 0 means that the zone has no change of time. It must not reach TransitionTicks, which
    // uses the month as an index.
    if (zone.StandardDate.wMonth == 0 || zone.DaylightDate.wMonth == 0)
        return false;
    SYSTEMTIME st{};
    VariantTimeToSystemTime(DateFromTicks(local), &st);
    int64_t begin = TransitionTicks(st.wYear, zone.DaylightDate);
    int64_t end = TransitionTicks(st.wYear, zone.StandardDate);
    // When daylight time begins later in the year than it ends, as in the southern hemisphere, it
    // spans New Year, and the two ends of the year belong to it.
    return begin < end ? (local >= begin && local < end) : (local >= begin || local < end);
}

} // namespace

// The fallback is returned for a missing tag only, so a stored 0 stays 0.
int64_t PropBag::Number(CEPROPID tag, int64_t fallback) const
{
    auto found = m_values.find(tag);
    return found == m_values.end() ? fallback : found->second.number;
}

std::u16string PropBag::Text(CEPROPID tag) const
{
    auto found = m_values.find(tag);
    return found == m_values.end() ? std::u16string() : found->second.text;
}

std::vector<BYTE> PropBag::Bytes(CEPROPID tag) const
{
    auto found = m_values.find(tag);
    return found == m_values.end() ? std::vector<BYTE>() : found->second.bytes;
}

int64_t UtcTicksFromLocalDate(DATE local)
{
    TIME_ZONE_INFORMATION zone{};
    GetDeviceTimeZone(zone);
    int64_t ticks = TicksFromDate(local);
    // Biases are minutes to add to local time to get UTC. With Bias 300 and DaylightBias -60 a
    // summer 09:00 becomes 13:00 UTC, 240 minutes later.
    int64_t bias = zone.Bias + (IsDaylight(zone, ticks) ? zone.DaylightBias : zone.StandardBias);
    return ticks + bias * kTicksPerMinute;
}

DATE LocalDateFromUtcTicks(int64_t utc)
{
    if (utc < 0 || utc >= kEndOfDatesTicks)
        return kNoDate;   // as another program may have written it
    TIME_ZONE_INFORMATION zone{};
    GetDeviceTimeZone(zone);
    // The daylight test needs local standard time, so the standard bias is applied first and the
    // true one chosen from the result. With Bias 300, StandardBias 0 and DaylightBias -60, 13:00
    // UTC in summer is tested as 08:00 and returned as 09:00.
    int64_t standard = utc - (zone.Bias + zone.StandardBias) * kTicksPerMinute;
    int64_t bias = zone.Bias + (IsDaylight(zone, standard) ? zone.DaylightBias : zone.StandardBias);
    return DateFromTicks(utc - bias * kTicksPerMinute);
}

HANDLE OpenOrCreateDatabase(const char16_t* name, CEPROPID sort, CEOID& oid)
{
    // An id of 0 makes the call open by name and fill in the id it found.
    oid = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(name), sort, 0, nullptr);
    // Creating is the answer to a missing database alone; other errors go back to the caller with
    // the last error intact.
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
        return h;
    oid = CreatePocketOutlookDatabase(name);
    if (!oid && GetLastError() != ERROR_DUP_NAME)   // another process may have just made it
        return INVALID_HANDLE_VALUE;
    // Back to opening by name, which works whether this process or another one made the database.
    oid = 0;
    return CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(name), sort, 0, nullptr);
}

std::shared_ptr<PimStore> PimStore::Open()
{
    // Owned by the pointer from the start, so returning nullptr below closes the databases that
    // did open.
    std::shared_ptr<PimStore> store(new PimStore);
    CEOID categories = 0;
    // The property passed here is the sort order of the handle, and so the order in which OidAt
    // counts: start for appointments, due date for tasks, FileAs for contacts.
    store->m_appointments = OpenOrCreateDatabase(kAppointmentsDb, kTagStart, store->m_appointmentsOid);
    store->m_tasks = OpenOrCreateDatabase(kTasksDb, kTagDueDate, store->m_tasksOid);
    store->m_contacts = OpenOrCreateDatabase(kContactsDb, kTagFileAs, store->m_contactsOid);
    store->m_categories = OpenOrCreateDatabase(kCategoriesDb, kTagCategoryName, categories);
    for (HANDLE h : {store->m_appointments, store->m_tasks, store->m_contacts, store->m_categories})
        if (h == INVALID_HANDLE_VALUE)
            return nullptr;
    return store;
}

PimStore::~PimStore()
{
    for (HANDLE h : {m_appointments, m_tasks, m_contacts, m_categories})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
}

HANDLE PimStore::Handle(ItemKind kind) const
{
    switch (kind) {
    case ItemKind::Appointment: return m_appointments;
    case ItemKind::Task: return m_tasks;
    case ItemKind::Contact: return m_contacts;
    }
    return INVALID_HANDLE_VALUE;
}

// Tells the kind by the database that holds the record. Id 0, an object that is not a record and a
// record of another database, categories included, give no kind.
std::optional<ItemKind> PimStore::KindOfRecord(CEOID oid)
{
    CEOIDINFO info{};
    if (!oid || !CeOidGetInfoEx(nullptr, oid, &info) || info.wObjType != OBJTYPE_RECORD)
        return std::nullopt;
    CEOID db = info.infRecord.oidParent;
    if (db == m_appointmentsOid)
        return ItemKind::Appointment;
    if (db == m_tasksOid)
        return ItemKind::Task;
    if (db == m_contactsOid)
        return ItemKind::Contact;
    return std::nullopt;
}

bool PimStore::Load(ItemKind kind, CEOID oid, PropBag& bag)
{
    HANDLE h = Handle(kind);
    // The read below takes the record at the handle's current position, so the seek must have
    // landed on this very id.
    if (CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oid, 1, nullptr) != oid)
        return false;
    WORD count = 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    // A null id list asks for all properties, and the flag lets the call allocate the buffer,
    // which is freed here on both paths.
    if (CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr) != oid) {
        LocalFree(buffer);
        return false;
    }
    // Cleared only once the read has succeeded; a failed load leaves the caller's bag as it was.
    bag = PropBag();
    auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
    for (WORD i = 0; i < count; ++i) {
        // Text and blob values point into the buffer, so they must be copied into the bag before
        // it is freed after the loop.
        const CEPROPVAL& v = values[i];
        switch (TypeFromPropID(v.propid)) {
        case CEVT_I2: bag.SetNumber(v.propid, v.val.iVal); break;
        case CEVT_UI2: bag.SetNumber(v.propid, v.val.uiVal); break;
        case CEVT_I4: bag.SetNumber(v.propid, v.val.lVal); break;
        case CEVT_UI4: bag.SetNumber(v.propid, v.val.ulVal); break;
        case CEVT_BOOL: bag.SetNumber(v.propid, v.val.boolVal); break;
        case CEVT_FILETIME:
            bag.SetNumber(v.propid, static_cast<int64_t>((static_cast<uint64_t>(v.val.filetime.dwHighDateTime) << 32) |
                                                         v.val.filetime.dwLowDateTime));
            break;
        case CEVT_LPWSTR: bag.SetText(v.propid, v.val.lpwstr); break;
        case CEVT_BLOB: bag.SetBytes(v.propid, std::vector<BYTE>(v.val.blob.lpb, v.val.blob.lpb + v.val.blob.dwCount)); break;
        default: break;   // not a type this module writes
        }
    }
    LocalFree(buffer);
    return true;
}

// With oid 0 a new record is made. Otherwise the bag's properties are written over the record and
// the tags in REMOVED that the bag lacks are deleted: a record with tags A and B and a bag with
// only A gives one write and one deletion. Returns the record's id, or 0 on failure.
CEOID PimStore::Save(ItemKind kind, CEOID oid, const PropBag& bag, const std::vector<CEPROPID>& removed)
{
    std::vector<CEPROPVAL> values;
    for (const auto& [tag, value] : bag.Values()) {
        CEPROPVAL v{};
        v.propid = tag;
        switch (TypeFromPropID(tag)) {
        case CEVT_I2: v.val.iVal = static_cast<SHORT>(value.number); break;
        case CEVT_UI2: v.val.uiVal = static_cast<USHORT>(value.number); break;
        case CEVT_I4: v.val.lVal = static_cast<LONG>(value.number); break;
        case CEVT_UI4: v.val.ulVal = static_cast<ULONG>(value.number); break;
        case CEVT_BOOL: v.val.boolVal = static_cast<BOOL>(value.number); break;
        case CEVT_FILETIME:
            v.val.filetime.dwLowDateTime = static_cast<DWORD>(value.number);
            v.val.filetime.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(value.number) >> 32);
            break;
        // Points into the bag without copying, so the bag must stay unchanged until the write
        // below is done.
        case CEVT_LPWSTR: v.val.lpwstr = const_cast<LPWSTR>(value.text.c_str()); break;
        case CEVT_BLOB:
            v.val.blob.dwCount = static_cast<DWORD>(value.bytes.size());
            v.val.blob.lpb = const_cast<LPBYTE>(value.bytes.data());
            break;
        // Continues the outer loop, so a property of another type is left out of the write.
        default: continue;
        }
        values.push_back(v);
    }
    if (oid) {
        for (CEPROPID tag : removed) {
            if (bag.Has(tag))
                continue;
            CEPROPVAL v{};
            v.propid = tag;
            v.wFlags = CEDB_PROPDELETE;
            values.push_back(v);
        }
    }
    // The count is passed as a WORD, and a larger one would be cut off. The 0 returned here
    // becomes E_FAIL in SaveItem.
    if (values.empty() || values.size() > 0xFFFF)
        return 0;
    return CeWriteRecordProps(Handle(kind), oid, static_cast<WORD>(values.size()), values.data());
}

bool PimStore::Delete(ItemKind kind, CEOID oid)
{
    return CeDeleteRecord(Handle(kind), oid) != FALSE;
}

// A failed query also gives 0, which callers cannot tell from an empty database.
int PimStore::Count(ItemKind kind)
{
    CEOID db = kind == ItemKind::Appointment ? m_appointmentsOid : kind == ItemKind::Task ? m_tasksOid : m_contactsOid;
    CEOIDINFO info{};
    if (!CeOidGetInfoEx(nullptr, db, &info))
        return 0;
    return info.infDatabase.wNumRecords;
}

CEOID PimStore::OidAt(ItemKind kind, int index)
{
    // A negative index would turn into a huge unsigned offset in the cast below.
    if (index < 0)
        return 0;
    return CeSeekDatabaseEx(Handle(kind), CEDB_SEEK_BEGINNING, static_cast<DWORD>(index), 1, nullptr);
}

// Finds the bit that stands for a category name, adding the category when it is new. One pass over
// the database both looks for the name and collects the bits in use, so a free bit can be picked
// without a second pass. Returns -1 when reading or writing fails or no bit is free.
int PimStore::CategoryBit(const std::u16string& name)
{
    CEPROPVAL key{};
    key.propid = kTagCategoryName;
    key.val.lpwstr = const_cast<LPWSTR>(name.c_str());
    uint32_t used[8] = {};   // bits 0..255 taken
    int found = -1;
    for (CEOID at = CeSeekDatabaseEx(m_categories, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(m_categories, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        // The order here fixes the result: v[0] is the name and v[1] the bit, each flagged when
        // the record lacks it.
        CEPROPID ids[] = {kTagCategoryName, kTagCategoryBit};
        WORD count = 2;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        // Going on with an incomplete list of used bits could give a new category a bit that
        // already belongs to another.
        if (!CeReadRecordPropsEx(m_categories, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, nullptr))
            return -1;
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        // A category without a bit cannot be used in a set, so it is passed over even if its name
        // matches.
        if (!(v[1].wFlags & CEDB_PROPNOTFOUND)) {
            int bit = v[1].val.iVal;
            if (bit >= 0 && bit < 256)
                used[bit / 32] |= 1u << (bit % 32);
            // The comparison is exact, case included, and the first match is kept.
            if (!(v[0].wFlags & CEDB_PROPNOTFOUND) && name == v[0].val.lpwstr && found < 0)
                found = bit;
        }
        LocalFree(buffer);
    }
    if (found >= 0)
        return found;
    // Takes the lowest free bit: with 0, 1 and 3 in use, used[0] is 0x0B and the new category gets
    // 2.
    for (int bit = 0; bit < 256; ++bit) {
        if (used[bit / 32] & (1u << (bit % 32)))
            continue;
        CEPROPVAL props[3]{};
        props[0] = key;
        props[1].propid = kTagCategoryBit;
        props[1].val.iVal = static_cast<SHORT>(bit);
        props[2].propid = kTagCategoryActive;
        props[2].val.iVal = 1;
        // The bit is handed out only when its category record was written.
        return CeWriteRecordProps(m_categories, 0, 3, props) ? bit : -1;
    }
    return -1;
}
