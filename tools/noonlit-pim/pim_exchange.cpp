// tools/noonlit-pim/pim_exchange.cpp: exchange records to and from the object model and Pimvale.
#include "tools/noonlit-pim/pim_exchange.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <optional>

#include "device/base/codepage.h"
#include "device/base/handle_table.h"
#include "device/base/store.h"
#include "device/db/local_memory.h"
#include "device/db/object_store.h"
#include "device/outlook/pim_tags.h"
#include "device/com/com_ref.h"
#include "pimvale/pimvale.h"
#include "tools/calendar-exchange/ics_support.h"
#include "tools/noonlit-pim/pim_items.h"
#include "tools/noonlit-pim/pim_text.h"

namespace {

constexpr const char16_t* kAnniversaryDb = u"DaylarkAnniDB";

template<typename T>
using Ref = ComRef<T>;

// A getter that fails gives an empty string, so callers can't tell a refused text from an empty
// one. On success the BSTR is handed to Take.
template<typename Get>
std::string ReadText(Get get)
{
    BSTR text = nullptr;
    return SUCCEEDED(get(&text)) ? Take(text) : std::string();
}

// Negative because 1899-12-30 lies before 1970-01-01. ToDate subtracts it and FromDate starts from
// it, so both directions share this one value.
constexpr long kDateEpoch = -25569;   // 1899-12-30 in days since 1970-01-01

// The whole part counts days and the fraction is the time of day. 1970-01-02 06:00 is 1 + 25569
// days and 360 / 1440, which gives 25570.25.
DATE ToDate(const LocalTime& t)
{
    return static_cast<double>(DaysFromCivil(t.date) - kDateEpoch) + (t.hour * 60 + t.minute) / 1440.0;
}

DATE ToDate(const ExchangeDate& d)
{
    return ToDate(LocalTime{d, 0, 0});
}

LocalTime FromDate(DATE date)
{
    // Most minutes have no exact binary fraction, so the product may land just under a whole
    // number. Rounding picks the nearest minute where truncation could give the one before.
    // 25570.25 becomes 36821160 minutes, which is 1970-01-02 06:00 again.
    const long long minutes = std::llround(date * 1440.0);
    return AddMinutes(LocalTime{CivilFromDays(kDateEpoch), 0, 0}, minutes);
}

// Zero and below count as no date, as does kNoDate or later. Callers start their DATE at 0, so a
// getter that leaves it alone also ends up as no date. The time of day is dropped.
std::optional<ExchangeDate> OptionalDate(DATE date)
{
    if (date <= 0 || date >= kNoDate)
        return std::nullopt;
    return FromDate(date).date;
}

// Makes the single text that put_Categories takes: "Work" and "Home" become "Work, Home". Reading
// takes that text apart again with SplitList. An empty list gives an empty text, which is written
// too and so replaces the categories an item had.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The UID tag of every record of a database: oid -> UID.
class UidTable {
public:
    // Loads every tag up front, so later lookups need no database access. The handle stays open
    // afterwards because Write needs it. One unreadable record fails the whole call, and the
    // callers then give up before they store or report anything.
    bool Open(const char16_t* name)
    {
        CEOID oid = 0;
        m_db = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(name), 0, 0, nullptr);
        if (m_db == INVALID_HANDLE_VALUE)
            return false;
        // The database is opened without the auto-increment flag, so reading a record doesn't move
        // the position. The loop steps one record forward itself and ends when the seek returns 0.
        for (CEOID at = CeSeekDatabaseEx(m_db, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
             at = CeSeekDatabaseEx(m_db, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
            CEPROPID id = kTagExchangeUid;
            WORD count = 1;
            LPBYTE buffer = nullptr;
            DWORD size = 0;
            // With a null buffer and CEDB_ALLOWREALLOC the call allocates the memory itself, to be
            // freed with LocalFree. Only the one property named in id is asked for.
            if (!CeReadRecordPropsEx(m_db, CEDB_ALLOWREALLOC, &count, &id, &buffer, &size, nullptr))
                return false;
            const auto* v = reinterpret_cast<const CEPROPVAL*>(buffer);
            // A record without the tag is left out of both maps; UidOf makes up a UID for it.
            if (!(v->wFlags & CEDB_PROPNOTFOUND) && v->val.lpwstr) {
                // The text lies inside the buffer, so it is copied here, before LocalFree.
                m_uids[at] = WideToUtf8(v->val.lpwstr);
                // If two records carry the same UID, the one read last wins in this direction,
                // while m_uids keeps both.
                m_oids[m_uids[at]] = at;
            }
            LocalFree(buffer);
        }
        return true;
    }
    // A table that was never opened closes nothing, which AsStored relies on for its empty one.
    // Tables are passed by reference, since each object closes the handle it holds.
    ~UidTable()
    {
        if (m_db != INVALID_HANDLE_VALUE)
            CloseHandle(m_db);
    }
    // The UID of the record, or one made from the kind and the oid.
    std::string UidOf(CEOID oid, const char* kind) const
    {
        // The fallback depends only on kind and oid, so it stays the same from one read to the
        // next: kind "task" and oid 42 give "task-42@noonlit". The kind keeps equal oids of
        // different kinds apart.
        auto it = m_uids.find(oid);
        return it != m_uids.end() ? it->second : std::string(kind) + "-" + std::to_string(oid) + "@noonlit";
    }
    // No value means that no known record carries the UID, and the store functions then make a new
    // item.
    std::optional<CEOID> OidOf(const std::string& uid) const
    {
        auto it = m_oids.find(uid);
        return it != m_oids.end() ? std::optional<CEOID>(it->second) : std::nullopt;
    }
    // Changes only the maps, for an item whose tag was already saved through IItemTags. A later
    // record in the same import with the same UID then finds this item and doesn't create a second
    // one.
    void Note(CEOID oid, const std::string& uid)
    {
        m_uids[oid] = uid;
        m_oids[uid] = oid;
    }
    // Writes the tag straight into the record, for anniversaries, which don't pass through the
    // object model. The maps change only after the write succeeds, so they don't name a tag the
    // database refused.
    bool Write(CEOID oid, const std::string& uid)
    {
        const std::u16string text = Utf8ToWide(uid);
        CEPROPVAL prop {};
        prop.propid = kTagExchangeUid;
        prop.val.lpwstr = const_cast<LPWSTR>(text.c_str());
        if (!CeWriteRecordProps(m_db, oid, 1, &prop))
            return false;
        m_uids[oid] = uid;
        m_oids[uid] = oid;
        return true;
    }

private:
    HANDLE m_db = INVALID_HANDLE_VALUE;
    std::map<CEOID, std::string> m_uids;
    std::unordered_map<std::string, CEOID> m_oids;
};

// ---- reading ----

std::optional<Repeat> ReadPattern(IRecurrencePattern* p)
{
    // The getters' results aren't checked, so these starting values stand wherever a getter writes
    // nothing. olRecursOnce matches no case below and makes the function return no repeat.
    LONG type = olRecursOnce, interval = 1, mask = 0, dayOfMonth = 0, instance = 0, month = 0, count = 0;
    VARIANT_BOOL noEnd = VARIANT_TRUE;
    DATE end = 0;
    p->get_RecurrenceType(&type);
    p->get_Interval(&interval);
    p->get_DayOfWeekMask(&mask);
    p->get_DayOfMonth(&dayOfMonth);
    p->get_Instance(&instance);
    p->get_MonthOfYear(&month);
    p->get_Occurrences(&count);
    p->get_NoEndDate(&noEnd);
    p->get_PatternEndDate(&end);
    Repeat r;
    switch (type) {
    case olRecursDaily:    r.kind = RepeatKind::Daily; break;
    case olRecursWeekly:   r.kind = RepeatKind::Weekly; break;
    case olRecursMonthly:  r.kind = RepeatKind::MonthlyByDay; break;
    case olRecursMonthNth: r.kind = RepeatKind::MonthlyNth; break;
    case olRecursYearly:   r.kind = RepeatKind::Yearly; break;
    case olRecursYearNth:  r.kind = RepeatKind::YearlyNth; break;
    default:               return std::nullopt;
    }
    // Fields that don't belong to the kind are set to 0 whatever the object model reports.
    // Leftovers would otherwise make StoreItems see a difference between equal patterns, and
    // WritePattern takes 0 as "don't write this field".
    const bool byDays = r.kind == RepeatKind::Weekly || r.kind == RepeatKind::MonthlyNth ||
                        r.kind == RepeatKind::YearlyNth;
    const bool byMonthDay = r.kind == RepeatKind::MonthlyByDay || r.kind == RepeatKind::Yearly;
    const bool yearly = r.kind == RepeatKind::Yearly || r.kind == RepeatKind::YearlyNth;
    // Yearly kinds report 1 because WritePattern sets no interval for them. For the others a value
    // below 1 is raised to 1.
    r.interval = yearly ? 1 : std::max<LONG>(1, interval);
    r.dayMask = byDays ? static_cast<int>(mask) : 0;
    r.dayOfMonth = byMonthDay ? static_cast<int>(dayOfMonth) : 0;
    r.instance = r.kind == RepeatKind::MonthlyNth || r.kind == RepeatKind::YearlyNth ? static_cast<int>(instance) : 0;
    r.monthOfYear = yearly ? static_cast<int>(month) : 0;
    // A positive count takes precedence over the end date, so at most one of the two is set: 10
    // occurrences with an end date give count 10 and no until. WritePattern chooses in the same
    // order.
    if (noEnd != VARIANT_TRUE) {
        if (count > 0)
            r.count = static_cast<int>(count);
        else
            r.until = OptionalDate(end);
    }
    return r;
}

// Splits the exceptions into deleted days and changed occurrences. If the collection can't be had,
// the event simply keeps none, and a single unreadable exception is skipped without failing the
// event.
void ReadExceptions(IRecurrencePattern* p, ExchangeEvent& e)
{
    Ref<IExceptions> exceptions;
    int count = 0;
    if (FAILED(p->get_Exceptions(exceptions.Out())) || !exceptions || FAILED(exceptions->get_Count(&count)))
        return;
    // The collection counts from 1, so the last valid index is count itself.
    for (int i = 1; i <= count; ++i) {
        Ref<IException> ex;
        DATE original = 0;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        if (FAILED(exceptions->Item(i, ex.Out())) || FAILED(ex->get_OriginalDate(&original)))
            continue;
        ex->get_Deleted(&deleted);
        // For a deleted occurrence the original day is all that is kept, so no appointment is
        // asked for.
        if (deleted == VARIANT_TRUE) {
            e.deleted.push_back(FromDate(original).date);
            continue;
        }
        Ref<IAppointment> apt;
        if (ex->get_AppointmentItem(apt.Out()) != S_OK || !apt)
            continue;
        OccurrenceChange change;
        // Only the day is kept as the key. WriteOccurrences adds the series' start time again to
        // find the occurrence, while change.start holds the full new time and may fall on another
        // day.
        change.originalDate = FromDate(original).date;
        DATE start = 0;
        LONG minutes = 0;
        apt->get_Start(&start);
        apt->get_Duration(&minutes);
        change.start = FromDate(start);
        change.minutes = static_cast<int>(minutes);
        change.summary = ReadText([&](BSTR* t) { return apt->get_Subject(t); });
        change.location = ReadText([&](BSTR* t) { return apt->get_Location(t); });
        change.note = ReadText([&](BSTR* t) { return apt->get_Body(t); });
        e.changed.push_back(std::move(change));
    }
}

// Serves both the export and the comparison in StoreItems. A field read here must therefore be
// written by WriteAppointment and brought into device form by AsStored; otherwise an unchanged
// event would look different and be written again at each import.
ExchangeEvent ReadAppointment(IAppointment* apt, const UidTable& uids)
{
    ExchangeEvent e;
    LONG oid = 0, minutes = 0, sensitivity = 0, reminderMinutes = 0;
    DATE start = 0;
    VARIANT_BOOL allDay = VARIANT_FALSE, reminder = VARIANT_FALSE, recurring = VARIANT_FALSE;
    apt->get_Oid(&oid);
    e.uid = uids.UidOf(static_cast<CEOID>(oid), "appointment");
    e.summary = ReadText([&](BSTR* t) { return apt->get_Subject(t); });
    e.location = ReadText([&](BSTR* t) { return apt->get_Location(t); });
    e.note = ReadText([&](BSTR* t) { return apt->get_Body(t); });
    apt->get_Start(&start);
    apt->get_Duration(&minutes);
    apt->get_AllDayEvent(&allDay);
    apt->get_Sensitivity(&sensitivity);
    apt->get_ReminderSet(&reminder);
    apt->get_ReminderMinutesBeforeStart(&reminderMinutes);
    e.start = FromDate(start);
    e.minutes = static_cast<int>(minutes);
    e.allDay = allDay == VARIANT_TRUE;
    // Every level other than olNormal reads as private. WriteAppointment writes back only
    // olPrivate or olNormal, so finer levels aren't kept apart.
    e.isPrivate = sensitivity != olNormal;
    // The value stays unset when the reminder is off, so an alarm 0 minutes before the start is
    // still distinct from no alarm.
    if (reminder == VARIANT_TRUE)
        e.reminderMinutes = static_cast<int>(reminderMinutes);
    e.categories = SplitList(ReadText([&](BSTR* t) { return apt->get_Categories(t); }));
    Ref<IRecipients> recipients;
    int count = 0;
    if (SUCCEEDED(apt->get_Recipients(recipients.Out())) && recipients && SUCCEEDED(recipients->get_Count(&count))) {
        for (int i = 1; i <= count; ++i) {
            Ref<IRecipient> r;
            if (FAILED(recipients->Item(i, r.Out())))
                continue;
            Attendee a;
            a.name = ReadText([&](BSTR* t) { return r->get_Name(t); });
            a.address = ReadText([&](BSTR* t) { return r->get_Address(t); });
            e.attendees.push_back(std::move(a));
        }
    }
    apt->get_IsRecurring(&recurring);
    Ref<IRecurrencePattern> pattern;
    // WritePattern calls GetRecurrencePattern to get a pattern it can fill, so here it is called
    // only when the item says that it recurs.
    if (recurring == VARIANT_TRUE && SUCCEEDED(apt->GetRecurrencePattern(pattern.Out())) && pattern) {
        e.repeat = ReadPattern(pattern.Get());
        // Exceptions mean nothing without a repeat, and WriteOccurrences ignores them in that
        // case.
        if (e.repeat)
            ReadExceptions(pattern.Get(), e);
    }
    return e;
}

ExchangeTask ReadTask(ITask* task, const UidTable& uids)
{
    ExchangeTask t;
    LONG oid = 0, importance = olImportanceNormal, sensitivity = 0;
    DATE start = 0, due = 0, completed = 0;
    VARIANT_BOOL complete = VARIANT_FALSE, recurring = VARIANT_FALSE;
    task->get_Oid(&oid);
    t.uid = uids.UidOf(static_cast<CEOID>(oid), "task");
    t.summary = ReadText([&](BSTR* x) { return task->get_Subject(x); });
    t.note = ReadText([&](BSTR* x) { return task->get_Body(x); });
    task->get_StartDate(&start);
    task->get_DueDate(&due);
    task->get_DateCompleted(&completed);
    task->get_Complete(&complete);
    task->get_Importance(&importance);
    task->get_Sensitivity(&sensitivity);
    t.start = OptionalDate(start);
    t.due = OptionalDate(due);
    t.complete = complete == VARIANT_TRUE;
    // A completion date on a task that isn't complete is dropped, so a leftover date can't make
    // two open tasks differ.
    t.completed = t.complete ? OptionalDate(completed) : std::nullopt;
    // The record's scale is 0 low, 1 normal and 2 high; any other value from the device counts as
    // normal. WriteTask maps it back the same way.
    t.importance = importance == olImportanceHigh ? 2 : importance == olImportanceLow ? 0 : 1;
    t.isPrivate = sensitivity != olNormal;
    t.categories = SplitList(ReadText([&](BSTR* x) { return task->get_Categories(x); }));
    task->get_IsRecurring(&recurring);
    Ref<IRecurrencePattern> pattern;
    // Only the pattern is read; exceptions of a recurring task aren't collected.
    if (recurring == VARIANT_TRUE && SUCCEEDED(task->GetRecurrencePattern(pattern.Out())) && pattern)
        t.repeat = ReadPattern(pattern.Get());
    return t;
}

// Each item of the folder, given to VISIT as IDispatch.
template<typename Visit>
bool EachItem(IPOutlookApp* app, int folderNumber, Visit visit)
{
    // The item is held only while visit runs, so a visitor must not keep the bare pointer.
    // Visitors also must not add or remove items, as the count is taken once. A failed fetch stops
    // the walk, and what was visited before it stays with the caller.
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    int count = 0;
    if (FAILED(app->GetDefaultFolder(folderNumber, folder.Out())) || FAILED(folder->get_Items(items.Out())) ||
        FAILED(items->get_Count(&count)))
        return false;
    for (int i = 1; i <= count; ++i) {
        Ref<IDispatch> item;
        if (FAILED(items->Item(i, item.Out())))
            return false;
        visit(item.Get());
    }
    return true;
}

ExchangeAnniversary FromNode(const _stAnniversaryNode& node, const UidTable& uids)
{
    ExchangeAnniversary a;
    a.uid = uids.UidOf(node.dwOid, "anniversary");
    a.title = FieldText(node.szTitle);
    a.month = node.nMonth;
    a.day = node.nDay;
    // The node marks solar dates and the record marks lunar ones, so the flag is turned round here
    // and back in ToNode.
    a.lunar = !node.bSolar;
    // Year 0 in the record means that no year is known, whatever nYear holds; ToNode derives
    // bHasYear from the same rule.
    a.year = node.bHasYear ? node.nYear : 0;
    a.everyYear = node.bEveryYear != 0;
    a.special = node.bSpecial != 0;
    return a;
}

// Returns pointers to the nodes in Pimvale's own list, not copies, so callers must not free them.
// StoreAnniversaries fetches them anew for each record because its inserts and changes go through
// Pimvale too.
std::vector<_stAnniversaryNode*> AnniversaryNodes()
{
    std::vector<_stAnniversaryNode*> nodes;
    CkPtrList& list = PVL_ANNI_GetAnniList();
    // GetNext moves pos on as it returns the node, so the loop has no step of its own.
    for (void* pos = list.GetHeadPosition(); pos;)
        nodes.push_back(static_cast<_stAnniversaryNode*>(list.GetNext(pos)));
    return nodes;
}

// ---- writing ----

// Every value written is checked; the first refusal names the field.
struct Check {
    // Both members are references: the caller's problem text and the record's UID must outlive the
    // Check. This is also how the const call operator can fill in the message.
    std::string& problem;
    const std::string& uid;
    bool operator()(HRESULT hr, const char* field) const
    {
        // Returning false lets callers chain writes with &&, so nothing after the first refusal is
        // tried. A refused start for UID "a1" reads "a1: the object model refuses the start".
        if (SUCCEEDED(hr))
            return true;
        if (problem.empty())
            problem = uid + ": the object model refuses the " + field;
        return false;
    }
};

LONG PatternType(RepeatKind kind)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new kind. The return below covers only values outside the enum.
    switch (kind) {
    case RepeatKind::Daily:        return olRecursDaily;
    case RepeatKind::Weekly:       return olRecursWeekly;
    case RepeatKind::MonthlyByDay: return olRecursMonthly;
    case RepeatKind::MonthlyNth:   return olRecursMonthNth;
    case RepeatKind::Yearly:       return olRecursYearly;
    case RepeatKind::YearlyNth:    return olRecursYearNth;
    }
    return olRecursDaily;
}

template<typename Item>
bool WritePattern(Item* item, const std::optional<Repeat>& repeat, DATE start, const Check& check)
{
    // Clearing comes first so that an update keeps no setting of the old pattern. With no repeat
    // this is the whole job, and the item is left as a single one.
    if (!check(item->ClearRecurrencePattern(), "recurrence"))
        return false;
    if (!repeat)
        return true;
    Ref<IRecurrencePattern> p;
    if (!check(item->GetRecurrencePattern(p.Out()), "recurrence"))
        return false;
    const Repeat& r = *repeat;
    // The type goes first because the meaning of the other fields depends on it.
    bool ok = check(p->put_RecurrenceType(PatternType(r.kind)), "recurrence type") &&
              check(p->put_PatternStartDate(std::floor(start)), "recurrence start");
    if (ok && r.kind != RepeatKind::Yearly && r.kind != RepeatKind::YearlyNth)
        ok = check(p->put_Interval(r.interval), "recurrence interval");
    if (ok && r.dayMask)
        ok = check(p->put_DayOfWeekMask(r.dayMask), "recurrence days");
    if (ok && r.dayOfMonth)
        ok = check(p->put_DayOfMonth(r.dayOfMonth), "recurrence day of the month");
    if (ok && r.instance)
        ok = check(p->put_Instance(r.instance), "recurrence instance");
    if (ok && r.monthOfYear)
        ok = check(p->put_MonthOfYear(r.monthOfYear), "recurrence month");
    // Exactly one kind of end is written: the count if it isn't 0, else the last day, else no end.
    if (ok)
        ok = r.count ? check(p->put_Occurrences(r.count), "recurrence count")
             : r.until ? check(p->put_PatternEndDate(ToDate(*r.until)), "recurrence end")
                       : check(p->put_NoEndDate(VARIANT_TRUE), "recurrence end");
    return ok;
}

// Each name is added to the device's categories before the item's own text mentions it.
// AddCategory gives no HRESULT, so E_FAIL stands in to have Check write the message.
bool MakeCategories(const std::vector<std::string>& names, const Check& check)
{
    for (const std::string& name : names)
        if (!AddCategory(Utf8ToWide(name)))
            return check(E_FAIL, "categories");
    return true;
}

// Applies the exceptions to a series that is already saved. It needs the pattern WritePattern has
// set, and it does nothing for a single event or a series without exceptions.
bool WriteOccurrences(IAppointment* apt, const ExchangeEvent& e, const Check& check)
{
    if (!e.repeat || (e.deleted.empty() && e.changed.empty()))
        return true;
    Ref<IRecurrencePattern> p;
    if (!check(apt->GetRecurrencePattern(p.Out()), "recurrence"))
        return false;
    // An occurrence is looked up by day plus the time the series starts. For a 09:30 series that
    // is 570 / 1440, about 0.396, added to the day.
    const double time = (e.start.hour * 60 + e.start.minute) / 1440.0;
    for (const ExchangeDate& day : e.deleted) {
        Ref<IAppointment> occurrence;
        if (!check(p->GetOccurrence(ToDate(day) + time, occurrence.Out()), "deleted occurrence") ||
            !check(occurrence->Delete(), "deleted occurrence"))
            return false;
    }
    for (const OccurrenceChange& c : e.changed) {
        Ref<IAppointment> occurrence;
        // The lookup uses the original day even if the occurrence is moved, because the pattern
        // still has it there.
        if (!check(p->GetOccurrence(ToDate(c.originalDate) + time, occurrence.Out()), "changed occurrence"))
            return false;
        const Bstr subject(c.summary), location(c.location), note(c.note);
        if (!check(occurrence->put_Start(ToDate(c.start)), "occurrence start") ||
            !check(occurrence->put_Duration(c.minutes), "occurrence duration") ||
            !check(occurrence->put_Subject(subject), "occurrence subject") ||
            !check(occurrence->put_Location(location), "occurrence location") ||
            !check(occurrence->put_Body(note), "occurrence note") ||
            !check(occurrence->Save(), "changed occurrence"))
            return false;
    }
    return true;
}

// Replaces the whole list and doesn't merge, so attendees that are missing from the record
// disappear from the appointment.
bool WriteRecipients(IAppointment* apt, const std::vector<Attendee>& attendees, const Check& check)
{
    Ref<IRecipients> recipients;
    int count = 0;
    if (!check(apt->get_Recipients(recipients.Out()), "attendees") || !check(recipients->get_Count(&count), "attendees"))
        return false;
    // Runs from the last to the first, since removing an entry shifts those after it down. Going
    // upwards would skip every second one.
    for (int i = count; i >= 1; --i)
        if (!check(recipients->Remove(i), "attendees"))
            return false;
    for (const Attendee& a : attendees) {
        Ref<IRecipient> r;
        const Bstr name(a.name), address(a.address);
        // Add takes only the name; the address is set afterwards on the recipient it returns.
        if (!check(recipients->Add(name, r.Out()), "attendees") || !check(r->put_Address(address), "attendee address"))
            return false;
    }
    return true;
}

// Fills the item, saves it, and only then handles the occurrences. On failure oid may be 0, so it
// is to be used only when the result is true.
bool WriteAppointment(IAppointment* apt, const ExchangeEvent& e, std::string& problem, CEOID& oid)
{
    const Check check {problem, e.uid};
    const Bstr subject(e.summary), location(e.location), note(e.note), categories(JoinNames(e.categories));
    bool ok = check(apt->put_Subject(subject), "summary") && check(apt->put_Location(location), "location") &&
              check(apt->put_Body(note), "description") &&
              check(apt->put_AllDayEvent(e.allDay ? VARIANT_TRUE : VARIANT_FALSE), "all-day mark") &&
              check(apt->put_Start(ToDate(e.start)), "start") && check(apt->put_Duration(e.minutes), "duration") &&
              check(apt->put_Sensitivity(e.isPrivate ? olPrivate : olNormal), "class") &&
              check(apt->put_ReminderSet(e.reminderMinutes ? VARIANT_TRUE : VARIANT_FALSE), "alarm") &&
              MakeCategories(e.categories, check) && check(apt->put_Categories(categories), "categories") &&
              WriteRecipients(apt, e.attendees, check) && WritePattern(apt, e.repeat, ToDate(e.start), check);
    // The minutes are written only with the alarm on. Without one the old value may stay, which
    // does no harm because ReadAppointment ignores it then.
    if (ok && e.reminderMinutes)
        ok = check(apt->put_ReminderMinutesBeforeStart(*e.reminderMinutes), "alarm");
    LONG saved = 0;
    // The oid is asked for after Save, as a new item has its record only then.
    ok = ok && check(apt->Save(), "appointment") && check(apt->get_Oid(&saved), "appointment") &&
         WriteOccurrences(apt, e, check);
    oid = static_cast<CEOID>(saved);
    return ok;
}

bool WriteTask(ITask* task, const ExchangeTask& t, std::string& problem, CEOID& oid)
{
    const Check check {problem, t.uid};
    const Bstr subject(t.summary), note(t.note), categories(JoinNames(t.categories));
    const LONG importance = t.importance == 2 ? olImportanceHigh : t.importance == 0 ? olImportanceLow : olImportanceNormal;
    // A missing date is written as kNoDate and not skipped, so an update clears a date the task
    // had before.
    bool ok = check(task->put_Subject(subject), "summary") && check(task->put_Body(note), "description") &&
              check(task->put_StartDate(t.start ? ToDate(*t.start) : kNoDate), "start") &&
              check(task->put_DueDate(t.due ? ToDate(*t.due) : kNoDate), "due date") &&
              check(task->put_Importance(importance), "priority") &&
              check(task->put_Sensitivity(t.isPrivate ? olPrivate : olNormal), "class") &&
              MakeCategories(t.categories, check) && check(task->put_Categories(categories), "categories");
    // The pattern needs a day to start from: the start date, or the due date if there is none.
    // With neither, ok becomes false and problem stays empty, so StoreItems supplies the general
    // message.
    if (ok && t.repeat) {
        const std::optional<ExchangeDate> anchor = t.start ? t.start : t.due;
        ok = anchor && WritePattern(task, t.repeat, ToDate(*anchor), check);
    } else if (ok) {
        // Passing no repeat clears an earlier pattern. The 0 is never used, since WritePattern
        // returns before it looks at the start.
        ok = WritePattern(task, std::nullopt, 0, check);
    }
    ok = ok && check(task->put_Complete(t.complete ? VARIANT_TRUE : VARIANT_FALSE), "status");
    // The date follows the complete mark, so the record's own date is the last one written.
    if (ok && t.completed)
        ok = check(task->put_DateCompleted(ToDate(*t.completed)), "completion date");
    LONG saved = 0;
    ok = ok && check(task->Save(), "task") && check(task->get_Oid(&saved), "task");
    oid = static_cast<CEOID>(saved);
    return ok;
}

// dwOid and dwChange stay 0 here. That suits an insert; a change has to fill in both before the
// node is handed over.
_stAnniversaryNode ToNode(const ExchangeAnniversary& a)
{
    _stAnniversaryNode node {};
    CopyFieldText(node.szTitle, Utf8ToWide(a.title));
    node.nMonth = a.month;
    node.nDay = a.day;
    node.bSolar = !a.lunar;
    node.bHasYear = a.year != 0;
    node.nYear = a.year;
    node.bEveryYear = a.everyYear;
    node.bSpecial = a.special;
    return node;
}

// What an item of the device will hold of the record (titles cut as the list holds them).
ExchangeAnniversary AsStored(const ExchangeAnniversary& a)
{
    // Converting to a node and back applies the same cuts as real storage. The empty table yields
    // a made-up UID, which is replaced by the record's own.
    const _stAnniversaryNode node = ToNode(a);
    UidTable none;
    ExchangeAnniversary stored = FromNode(node, none);
    stored.uid = a.uid;
    // The list holds an untitled anniversary under this title, so the wanted form must carry it
    // too or the two would never compare equal.
    if (stored.title.empty())
        stored.title = "제목없음";
    return stored;
}

bool StoreAnniversaries(const std::vector<ExchangeAnniversary>& records, ExchangeCounts& counts,
                        std::string& problem)
{
    // An import without anniversaries doesn't open their database at all and so can't fail on it.
    if (records.empty())
        return true;
    UidTable uids;
    if (!uids.Open(kAnniversaryDb)) {
        problem = "the anniversary database cannot be read";
        return false;
    }
    for (const ExchangeAnniversary& record : records) {
        const ExchangeAnniversary wanted = AsStored(record);
        _stAnniversaryNode node = ToNode(record);
        const std::optional<CEOID> oid = uids.OidOf(record.uid);
        _stAnniversaryNode* existing = nullptr;
        // The tag gives the oid, but the change is based on the node in Pimvale's list. A UID
        // whose oid isn't in that list is treated as new.
        for (_stAnniversaryNode* n : AnniversaryNodes())
            if (oid && n->dwOid == *oid)
                existing = n;
        if (existing) {
            if (FromNode(*existing, uids) == wanted) {
                ++counts.unchanged;
                continue;
            }
            // The oid says which record to change and the flags which parts. All the listed parts
            // are sent, without working out which one differs.
            node.dwOid = existing->dwOid;
            node.dwChange = ANNI_CHANGE_TITLE | ANNI_CHANGE_DATE | ANNI_CHANGE_SOLAR | ANNI_CHANGE_SPECIAL;
            if (!PVL_ModifyAnniDetail(&node)) {
                problem = record.uid + ": the anniversary cannot be stored";
                return false;
            }
            ++counts.updated;
            continue;
        }
        // The insert fills in node.dwOid, which Write needs to tag the new record. If tagging
        // fails, the whole import fails, as an untagged record couldn't be found by its UID next
        // time.
        if (!PVL_InsertAnniDetail(&node) || !uids.Write(node.dwOid, record.uid)) {
            problem = record.uid + ": the anniversary cannot be stored";
            return false;
        }
        ++counts.added;
    }
    return true;
}

// The device's form of an event: what reading it back gives (an all-day event's time dropped).
ExchangeEvent AsStored(ExchangeEvent e)
{
    if (e.allDay) {
        e.start.hour = e.start.minute = 0;
        // Rounds up to whole days, with one day as the least: 1500 minutes become 2880, 1440 stay
        // 1440 and 0 becomes 1440.
        e.minutes = std::max(1440, (e.minutes + 1439) / 1440 * 1440);
    }
    return e;
}

// Finds each record's item by UID, then skips, updates or creates it. The read and write functions
// must match, and records must already be in the form read returns. It stops at the first failure
// with earlier items written, so it has to run inside InOneTransaction.
template<typename Record, typename Interface, typename Read, typename Write>
bool StoreItems(IPOutlookApp* app, int itemType, const IID& iid, const char16_t* db,
                const std::vector<Record>& records, Read read, Write write, ExchangeCounts& counts,
                std::string& problem)
{
    UidTable uids;
    if (!uids.Open(db)) {
        problem = "the device's database cannot be read";
        return false;
    }
    for (const Record& record : records) {
        Ref<IDispatch> item;
        const std::optional<CEOID> oid = uids.OidOf(record.uid);
        // A known tag isn't enough: if the object model can't return the item, the record goes on
        // as a new one.
        bool existing = oid && SUCCEEDED(app->GetItemFromOid(static_cast<LONG>(*oid), item.Out())) && item;
        if (!existing && FAILED(app->CreateItem(itemType, item.Out()))) {
            problem = record.uid + ": the object model cannot make the item";
            return false;
        }
        // As returns a reference that this loop owns, so each way out from here on has to release
        // typed.
        Interface* typed = As<Interface>(item.Get(), iid);
        if (!typed) {
            problem = record.uid + ": the object model cannot make the item";
            return false;
        }
        // The comparison comes before the tag is put, so an unchanged item isn't touched at all.
        if (existing && read(typed, uids) == record) {
            typed->Release();
            ++counts.unchanged;
            continue;
        }
        // The UID goes into the item's own tag, saved with it in the same write.
        IItemTags* tags = As<IItemTags>(item.Get(), IID_IItemTags);
        const Bstr uid(record.uid);
        const bool tagged = tags && SUCCEEDED(tags->PutTagText(kTagExchangeUid, uid));
        if (tags)
            tags->Release();
        CEOID saved = 0;
        const bool ok = tagged && write(typed, record, problem, saved);
        if (ok)
            uids.Note(saved, record.uid);
        typed->Release();
        if (!ok) {
            // Covers failures that leave no message of their own, such as a refused tag or a
            // repeating task without dates.
            if (problem.empty())
                problem = record.uid + ": the item cannot be stored";
            return false;
        }
        // Counted only once the item is stored, so a failed record adds to neither number.
        ++(existing ? counts.updated : counts.added);
    }
    return true;
}

// Runs WORK in one store transaction: a failure anywhere leaves the device as it was.
template<typename Work>
bool InOneTransaction(std::string& problem, Work work)
{
    // Work has to set problem itself when it returns false; only failures of the store and the
    // transaction are worded here.
    Store* store = Store::Get();
    if (!store) {
        problem = "the device's store cannot be opened";
        return false;
    }
    Transaction tx(*store);
    if (!tx.Ok()) {
        problem = "the device's store is busy";
        return false;
    }
    // Leaving without Commit is what drops the changes, as tx ends with this scope.
    if (!work())
        return false;
    if (!tx.Commit()) {
        problem = "the device's store could not keep the import (is the disk full?)";
        return false;
    }
    return true;
}

} // namespace

bool ReadDeviceCalendar(IPOutlookApp* app, ExchangeCalendar& out, std::string& problem)
{
    PVL_ANNI_GetSize();   // makes the anniversary database on a device that has none yet
    // All three tables are opened before anything is read, so a database that can't be read leaves
    // out untouched. A later failure in EachItem may leave some records in out, so callers should
    // use it only on true.
    UidTable appointmentUids, taskUids, anniversaryUids;
    if (!appointmentUids.Open(kAppointmentsDb) || !taskUids.Open(kTasksDb) || !anniversaryUids.Open(kAnniversaryDb)) {
        problem = "the device's databases cannot be read";
        return false;
    }
    const bool ok =
        EachItem(app, olFolderCalendar, [&](IDispatch* item) {
            // An item that doesn't offer the interface is passed over and doesn't fail the read.
            if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
                out.events.push_back(ReadAppointment(apt, appointmentUids));
                apt->Release();
            }
        }) &&
        EachItem(app, olFolderTasks, [&](IDispatch* item) {
            if (ITask* task = As<ITask>(item, IID_ITask)) {
                out.tasks.push_back(ReadTask(task, taskUids));
                task->Release();
            }
        });
    if (!ok) {
        problem = "the object model cannot read the device's items";
        return false;
    }
    // Anniversaries come from Pimvale's list and not from an object model folder; only their UIDs
    // come from the database.
    for (const _stAnniversaryNode* node : AnniversaryNodes())
        out.anniversaries.push_back(FromNode(*node, anniversaryUids));
    return true;
}

bool StoreCalendar(IPOutlookApp* app, const ExchangeCalendar& calendar, ExchangeCounts& counts,
                   std::string& problem)
{
    PVL_ANNI_GetSize();   // makes the anniversary database on a device that has none yet
    std::vector<ExchangeEvent> events;
    // Events are put into device form first. An all-day event given with a time would otherwise
    // differ from what is read back and be updated at each import.
    for (const ExchangeEvent& e : calendar.events)
        events.push_back(AsStored(e));
    // Counts are gathered here and handed over only after the commit, so a failed import doesn't
    // report items that weren't kept.
    ExchangeCounts local;
    // One transaction spans events, tasks and anniversaries, so a refused anniversary also undoes
    // the events and tasks before it.
    if (!InOneTransaction(problem, [&] {
            return StoreItems<ExchangeEvent, IAppointment>(
                       app, olAppointmentItem, IID_IAppointment, kAppointmentsDb, events,
                       [](IAppointment* a, const UidTable& u) { return ReadAppointment(a, u); },
                       WriteAppointment, local, problem) &&
                   StoreItems<ExchangeTask, ITask>(app, olTaskItem, IID_ITask, kTasksDb, calendar.tasks,
                                                   [](ITask* t, const UidTable& u) { return ReadTask(t, u); },
                                                   WriteTask, local, problem) &&
                   StoreAnniversaries(calendar.anniversaries, local, problem);
        }))
        return false;
    counts = local;
    return true;
}

namespace {

// The contact's texts and the record fields they travel in.
#define EXCHANGE_CONTACT_TEXTS(X)                                                                    \
    X(FirstName, firstName) X(MiddleName, middleName) X(LastName, lastName) X(Suffix, suffix)         \
    X(CompanyName, company) X(Department, department) X(JobTitle, jobTitle)                           \
    X(MobileTelephoneNumber, mobilePhone) X(BusinessTelephoneNumber, businessPhone)                   \
    X(HomeTelephoneNumber, homePhone) X(BusinessFaxNumber, businessFax) X(HomeFaxNumber, homeFax)     \
    X(Email1Address, email1) X(Email2Address, email2) X(Email3Address, email3) X(WebPage, webPage)    \
    X(Body, note)

ExchangeContact ReadContact(IContact* contact, const UidTable& uids)
{
    ExchangeContact c;
    LONG oid = 0;
    contact->get_Oid(&oid);
    c.uid = uids.UidOf(static_cast<CEOID>(oid), "contact");
// Expands to one getter call per entry of the list. Reading and writing use the same list, so a
// text added there is handled in both directions.
#define READ_TEXT(Name, field) c.field = ReadText([&](BSTR* t) { return contact->get_##Name(t); });
    EXCHANGE_CONTACT_TEXTS(READ_TEXT)
#undef READ_TEXT
    DATE birthday = 0, anniversary = 0;
    contact->get_Birthday(&birthday);
    contact->get_Anniversary(&anniversary);
    c.birthday = OptionalDate(birthday);
    c.anniversary = OptionalDate(anniversary);
    return c;
}

bool WriteContact(IContact* contact, const ExchangeContact& c, std::string& problem, CEOID& oid)
{
    const Check check {problem, c.uid};
    bool ok = true;
// Each entry is written only while ok holds, which keeps the first refusal as the message. The
// record's field name goes into it, such as "mobilePhone".
#define WRITE_TEXT(Name, field)                                                      \
    if (ok) {                                                                        \
        const Bstr value(c.field);                                                   \
        ok = check(contact->put_##Name(value), #field);                              \
    }
    EXCHANGE_CONTACT_TEXTS(WRITE_TEXT)
#undef WRITE_TEXT
    ok = ok && check(contact->put_Birthday(c.birthday ? ToDate(*c.birthday) : kNoDate), "birthday") &&
         check(contact->put_Anniversary(c.anniversary ? ToDate(*c.anniversary) : kNoDate), "anniversary");
    LONG saved = 0;
    ok = ok && check(contact->Save(), "contact") && check(contact->get_Oid(&saved), "contact");
    oid = static_cast<CEOID>(saved);
    return ok;
}

// The device's form of a contact: the lunar marks are not kept by the object model.
ExchangeContact AsStored(ExchangeContact c)
{
    // ReadContact never sets these marks, so a contact that carried one would differ from the
    // device at each import.
    c.birthdayLunar = c.anniversaryLunar = false;
    return c;
}

} // namespace

bool ReadDeviceContacts(IPOutlookApp* app, std::vector<ExchangeContact>& out, std::string& problem)
{
    // The one table serves all contacts of the read. If the walk fails midway, out keeps the
    // contacts read so far, so it counts only when the result is true.
    UidTable uids;
    if (!uids.Open(kContactsDb)) {
        problem = "the device's contacts cannot be read";
        return false;
    }
    const bool ok = EachItem(app, olFolderContacts, [&](IDispatch* item) {
        if (IContact* contact = As<IContact>(item, IID_IContact)) {
            out.push_back(ReadContact(contact, uids));
            contact->Release();
        }
    });
    if (!ok)
        problem = "the object model cannot read the device's contacts";
    return ok;
}

bool StoreContacts(IPOutlookApp* app, const std::vector<ExchangeContact>& contacts, ExchangeCounts& counts,
                   std::string& problem)
{
    // Works as StoreCalendar does: device form first, one transaction for all contacts, and counts
    // passed on only after the commit.
    std::vector<ExchangeContact> stored;
    for (const ExchangeContact& c : contacts)
        stored.push_back(AsStored(c));
    ExchangeCounts local;
    if (!InOneTransaction(problem, [&] {
            return StoreItems<ExchangeContact, IContact>(
                app, olContactItem, IID_IContact, kContactsDb, stored,
                [](IContact* c, const UidTable& u) { return ReadContact(c, u); }, WriteContact, local, problem);
        }))
        return false;
    counts = local;
    return true;
}
