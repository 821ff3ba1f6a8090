// tools/noonlit-pim/pim_items.cpp: items and categories for noonlit-pim.
#include "tools/noonlit-pim/pim_items.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "device/base/codepage.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/db/local_memory.h"
#include "device/outlook/pim_registration.h"
#include "device/outlook/pim_tags.h"
#include "tools/noonlit-pim/pim_text.h"

namespace {

// Every value written is checked: a value the object model refuses (too long, out of range) is
// named, and nothing is saved.
bool Put(HRESULT hr, const char* option, std::string& problem)
{
    if (SUCCEEDED(hr))
        return true;
    // An earlier reason is kept, so the message names the first thing that went wrong.
    if (problem.empty())
        problem = std::string(option) + ": the object model refuses this value";
    return false;
}

// An option that is absent counts as success and leaves out untouched. Callers therefore preset it
// with their default, or with a value such as -1 that the range excludes, to see whether it was
// given.
bool Number(const PimArgs& args, const std::string& name, long low, long high, long& out, std::string& problem)
{
    std::optional<std::string> text = args.Get(name);
    if (!text)
        return true;
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    // Empty text needs its own test, because strtol turns it into 0 with nothing left over. *end
    // catches trailing characters as in "15m", and a number too big for long is clamped to the
    // type's limit, which lies outside the ranges used in these functions.
    if (text->empty() || *end || value < low || value > high) {
        problem = name + ": not a number from " + std::to_string(low) + " to " + std::to_string(high) + ": " + *text;
        return false;
    }
    out = value;
    return true;
}

// True with an empty out means the option was not given; false means it was given but could not be
// read. Callers test out itself before they write anything.
bool When(const PimArgs& args, const std::string& name, std::optional<DATE>& out, std::string& problem)
{
    std::optional<std::string> text = args.Get(name);
    if (!text)
        return true;
    out = ParseWhen(*text);
    if (!out)
        problem = name + ": not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM): " + *text;
    return out.has_value();
}

// The recurrence options onto the item's pattern (no recurrence option: nothing happens).
template<typename Item>
bool ApplyRecurrence(Item* item, const PimArgs& args, DATE start, std::string& problem)
{
    // Clearing wins over every other recurrence option, which are then not looked at.
    if (args.Has("--clear-recurrence"))
        return SUCCEEDED(item->ClearRecurrencePattern());
    LONG type = olRecursOnce, mask = 0, dayOfMonth = 0, instance = 0, month = 0;
    // The chain takes the first option present, in the order daily, weekly, monthly, monthnth,
    // yearly; further ones are ignored.
    if (args.Has("--daily")) {
        type = olRecursDaily;
    } else if (std::optional<std::string> days = args.Get("--weekly")) {
        type = olRecursWeekly;
        mask = ParseWeekdays(*days);
    } else if (std::optional<std::string> day = args.Get("--monthly")) {
        type = olRecursMonthly;
        dayOfMonth = std::atoi(day->c_str());
    } else if (std::optional<std::string> nth = args.Get("--monthnth")) {
        type = olRecursMonthNth;
        // The form is number, colon, weekdays: for "2:TU" atoi stops at the colon and gives 2, and
        // the mask comes from "TU". Without a colon the mask stays 0 and is refused below.
        size_t colon = nth->find(':');
        instance = std::atoi(nth->c_str());
        mask = colon == std::string::npos ? 0 : ParseWeekdays(nth->substr(colon + 1));
    } else if (std::optional<std::string> date = args.Get("--yearly")) {
        type = olRecursYearly;
        // "3-15" gives month 3 and day 15. Text without both numbers puts the month back to 0,
        // which then goes to put_MonthOfYear.
        if (std::sscanf(date->c_str(), "%d-%d", &month, &dayOfMonth) != 2)
            month = 0;
    } else {
        return true;
    }
    // Tested before the pattern is fetched, so this return has nothing to release and the item's
    // recurrence has not been touched.
    if ((type == olRecursWeekly || type == olRecursMonthNth) && !mask) {
        problem = "weekdays are SU,MO,TU,WE,TH,FR,SA, separated by commas";
        return false;
    }
    IRecurrencePattern* pattern = nullptr;
    if (FAILED(item->GetRecurrencePattern(&pattern)))
        return false;
    // The presets are the meaning of an absent option: every single period, and 0 for no count, a
    // value that --count itself cannot take.
    long every = 1;
    std::optional<DATE> from, until;
    long count = 0;
    bool ok = Number(args, "--every", 1, 999, every, problem) && When(args, "--from", from, problem) &&
              When(args, "--until", until, problem) && Number(args, "--count", 1, 999, count, problem);
    // The type is set before the day, weekday and month fields that depend on it. Without --from
    // the series begins on the item's own day: floor turns 45000.75, which is 18:00 on day 45000,
    // into 45000, as the fraction of a DATE is the time of day.
    ok = ok && SUCCEEDED(pattern->put_RecurrenceType(type)) && SUCCEEDED(pattern->put_Interval(every)) &&
         SUCCEEDED(pattern->put_PatternStartDate(from ? *from : std::floor(start)));
    if (ok && mask)
        ok = SUCCEEDED(pattern->put_DayOfWeekMask(mask));
    if (ok && (type == olRecursMonthly || type == olRecursYearly))
        ok = SUCCEEDED(pattern->put_DayOfMonth(dayOfMonth));
    if (ok && type == olRecursMonthNth)
        ok = SUCCEEDED(pattern->put_Instance(instance));
    if (ok && type == olRecursYearly)
        ok = SUCCEEDED(pattern->put_MonthOfYear(month));
    // One kind of end is written: --until wins over --count, and with neither the pattern is set
    // to have no end, so a changed series does not keep its former one.
    if (ok)
        ok = SUCCEEDED(until ? pattern->put_PatternEndDate(*until)
                       : count ? pattern->put_Occurrences(count)
                               : pattern->put_NoEndDate(VARIANT_TRUE));
    // The steps above carry ok along instead of returning early, so this one release covers
    // success and failure.
    pattern->Release();
    // Number and When have already named a bad option; this text is for a value that the pattern
    // itself refused.
    if (!ok && problem.empty())
        problem = "the recurrence values do not fit together";
    return ok;
}

// Holds what appointments, tasks and contacts share. It is a template because the three interfaces
// are separate types that offer methods of the same names.
template<typename Item>
bool ApplyCommon(Item* item, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> cats = args.Get("--categories"))
        if (!Put(item->put_Categories(Bstr(*cats)), "--categories", problem))
            return false;
    if (std::optional<std::string> note = args.Get("--note")) {
        std::u16string text = Utf8ToWide(*note);
        // The size is in bytes, two for each UTF-16 unit: five units make 10. The blob points into
        // text, so text has to live until put_BodyInk has returned. The note goes to both the body
        // and the ink form, which keeps the two the same.
        CEBLOB ink{static_cast<DWORD>(text.size() * 2), reinterpret_cast<LPBYTE>(text.data())};
        if (!Put(item->put_Body(Bstr(*note)), "--note", problem) || !Put(item->put_BodyInk(&ink), "--note", problem))
            return false;
    }
    // The test is made at compile time: for an item type without put_Sensitivity this branch is
    // not compiled, and --private has no effect on it.
    if constexpr (requires { item->put_Sensitivity(olPrivate); })
        if (args.Has("--private") && !Put(item->put_Sensitivity(olPrivate), "--private", problem))
            return false;
    return true;
}

// Writes only the fields whose options are given, so one function serves new items, changed items
// and single occurrences. It never saves: on false some fields of the object may already be set,
// and the caller must not call Save.
bool ApplyAppointment(IAppointment* apt, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> v = args.Get("--subject"))
        if (!Put(apt->put_Subject(Bstr(*v)), "--subject", problem))
            return false;
    if (std::optional<std::string> v = args.Get("--location"))
        if (!Put(apt->put_Location(Bstr(*v)), "--location", problem))
            return false;
    std::optional<DATE> start, end;
    // -1 means not given; 0 cannot serve for that, since zero minutes is a valid length and a
    // valid reminder.
    long minutes = -1, reminder = -1;
    // All four values are parsed before any of them is written, so a mistyped date or number
    // leaves these fields alone. The upper bounds in minutes are 365 days (365 * 1440 = 525600)
    // and 28 days (28 * 1440 = 40320).
    if (!When(args, "--start", start, problem) || !When(args, "--end", end, problem) ||
        !Number(args, "--minutes", 0, 525600, minutes, problem) || !Number(args, "--reminder", 0, 40320, reminder, problem))
        return false;
    // The start is written before the length and the end, because the end is judged against it.
    // When --minutes and --end are both given, the end is written last.
    if (start && !Put(apt->put_Start(*start), "--start", problem))
        return false;
    if (minutes >= 0 && !Put(apt->put_Duration(minutes), "--minutes", problem))
        return false;
    if (end && FAILED(apt->put_End(*end))) {
        problem = "--end: the end lies before the start";
        return false;
    }
    if (args.Has("--all-day") && !Put(apt->put_AllDayEvent(VARIANT_TRUE), "--all-day", problem))
        return false;
    // The reminder is switched on together with its lead time; 0 asks for one at the start itself.
    if (reminder >= 0 && (!Put(apt->put_ReminderSet(VARIANT_TRUE), "--reminder", problem) ||
                          !Put(apt->put_ReminderMinutesBeforeStart(reminder), "--reminder", problem)))
        return false;
    if (std::optional<std::string> busy = args.Get("--busy")) {
        const char* names[] = {"free", "tentative", "busy", "away"};
        LONG value = -1;
        // The position in names is the value that is stored, so "tentative" gives 1 and "away" 3;
        // the order of the array must not change.
        for (LONG i = 0; i < 4; ++i)
            if (*busy == names[i])
                value = i;
        if (value < 0) {
            problem = "--busy takes free, tentative, busy or away";
            return false;
        }
        if (!Put(apt->put_BusyStatus(value), "--busy", problem))
            return false;
    }
    // Read from the option map because the option may be repeated and each value is wanted.
    // Recipients are added to those the appointment already has.
    auto recipients = args.options.find("--recipient");
    if (recipients != args.options.end()) {
        IRecipients* list = nullptr;
        if (FAILED(apt->get_Recipients(&list)))
            return false;
        for (const std::string& r : recipients->second) {
            // The name is what stands before '<', without trailing spaces; with no '<' the whole
            // text is the name and the address is empty. With '<' at 4 and '>' at 6 the address is
            // the 6 - 4 - 1 = 1 character between them.
            size_t open = r.find('<');
            std::string name = r.substr(0, open == std::string::npos ? r.size() : open);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            std::string address = open == std::string::npos ? "" : r.substr(open + 1, r.find('>') - open - 1);
            IRecipient* added = nullptr;
            bool ok = Put(list->Add(Bstr(name), &added), "--recipient", problem) && added &&
                      Put(added->put_Address(Bstr(address)), "--recipient", problem);
            // Released whether or not its address was accepted; the list is released separately on
            // the failing and the normal way out.
            if (added)
                added->Release();
            if (!ok) {
                list->Release();
                return false;
            }
        }
        list->Release();
    }
    // The start is read back from the item, not taken from --start, so a recurrence given without
    // --start begins at the start the appointment already has. That is why the recurrence is
    // applied last.
    DATE at = 0;
    apt->get_Start(&at);
    return ApplyCommon(apt, args, problem) && ApplyRecurrence(apt, args, at, problem);
}

bool ApplyTask(ITask* task, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> v = args.Get("--subject"))
        if (!Put(task->put_Subject(Bstr(*v)), "--subject", problem))
            return false;
    std::optional<DATE> start, due, reminder;
    if (!When(args, "--start", start, problem) || !When(args, "--due", due, problem) ||
        !When(args, "--reminder-at", reminder, problem))
        return false;
    // Start and due are whole days, so a time given with them is cut off: 14:00 on a day becomes
    // that day. The reminder below keeps its time.
    if (start && !Put(task->put_StartDate(std::floor(*start)), "--start", problem))
        return false;
    if (due && !Put(task->put_DueDate(std::floor(*due)), "--due", problem))
        return false;
    if (reminder && (!Put(task->put_ReminderSet(VARIANT_TRUE), "--reminder-at", problem) ||
                     !Put(task->put_ReminderTime(*reminder), "--reminder-at", problem)))
        return false;
    if (args.Has("--complete") && !Put(task->put_Complete(VARIANT_TRUE), "--complete", problem))
        return false;
    if (std::optional<std::string> v = args.Get("--importance")) {
        LONG value = *v == "high" ? olImportanceHigh : *v == "low" ? olImportanceLow : *v == "normal" ? olImportanceNormal : -1;
        if (value < 0) {
            problem = "--importance takes high, normal or low";
            return false;
        }
        if (!Put(task->put_Importance(value), "--importance", problem))
            return false;
    }
    // A recurrence needs a first day: the start date, or the due date when there is no start.
    // kNoDate only marks a missing date and must not get into the pattern, so it is replaced by 0
    // below.
    DATE at = kNoDate;
    task->get_StartDate(&at);
    if (at == kNoDate)
        task->get_DueDate(&at);
    return ApplyCommon(task, args, problem) && ApplyRecurrence(task, args, at == kNoDate ? 0 : at, problem);
}

bool ApplyContact(IContact* contact, const PimArgs& args, std::string& problem)
{
    // Pairs an option with the setter that takes its text, so a further plain text field needs
    // only one more row. The option's name also serves as the name in the error message.
    struct Field { const char* option; HRESULT (IContact::*put)(BSTR); };
    const Field fields[] = {
        {"--last", &IContact::put_LastName}, {"--first", &IContact::put_FirstName},
        {"--middle", &IContact::put_MiddleName}, {"--company", &IContact::put_CompanyName},
        {"--job", &IContact::put_JobTitle}, {"--mobile", &IContact::put_MobileTelephoneNumber},
        {"--home", &IContact::put_HomeTelephoneNumber}, {"--work", &IContact::put_BusinessTelephoneNumber},
        {"--pager", &IContact::put_PagerNumber}, {"--car", &IContact::put_CarTelephoneNumber},
        {"--fax", &IContact::put_BusinessFaxNumber}, {"--email", &IContact::put_Email1Address},
    };
    for (const Field& f : fields)
        if (std::optional<std::string> v = args.Get(f.option))
            if (!Put((contact->*f.put)(Bstr(*v)), f.option, problem))
                return false;
    std::optional<DATE> birthday;
    if (!When(args, "--birthday", birthday, problem))
        return false;
    if (birthday && !Put(contact->put_Birthday(std::floor(*birthday)), "--birthday", problem))
        return false;
    // The filing name is rebuilt from the names the contact has now, so changing only --first
    // still brings it up to date. Last and first are joined without a space: "Kim" and "Ann" give
    // "KimAnn".
    BSTR last = nullptr, first = nullptr;
    contact->get_LastName(&last);
    contact->get_FirstName(&first);
    if (!Put(contact->put_FileAs(Bstr(Take(last) + Take(first))), "--last", problem))
        return false;
    return ApplyCommon(contact, args, problem);
}

// Uses the words and forms that the recurrence options take, such as "yearly 3-15 every 1 until"
// and the end. A getter that fails leaves its preset, and the end then stays kNoDate.
std::string PatternText(IRecurrencePattern* pattern)
{
    LONG type = 0, interval = 0, mask = 0, day = 0, instance = 0, month = 0;
    pattern->get_RecurrenceType(&type);
    pattern->get_Interval(&interval);
    pattern->get_DayOfWeekMask(&mask);
    pattern->get_DayOfMonth(&day);
    pattern->get_Instance(&instance);
    pattern->get_MonthOfYear(&month);
    DATE end = kNoDate;
    pattern->get_PatternEndDate(&end);
    std::string text;
    switch (type) {
    case olRecursDaily: text = "daily"; break;
    case olRecursWeekly: text = "weekly " + FormatWeekdays(mask); break;
    case olRecursMonthly: text = "monthly " + std::to_string(day); break;
    case olRecursMonthNth: text = "monthnth " + std::to_string(instance) + ":" + FormatWeekdays(mask); break;
    case olRecursYearly: text = "yearly " + std::to_string(month) + "-" + std::to_string(day); break;
    case olRecursYearNth: text = "yearnth " + std::to_string(month); break;
    default: text = "none"; break;
    }
    return text + " every " + std::to_string(interval) + " until " + FormatWhen(end, false);
}

nlohmann::ordered_json AppointmentEntry(IAppointment* apt)
{
    LONG oid = 0, minutes = 0;
    DATE start = 0;
    BSTR subject = nullptr, location = nullptr, cats = nullptr;
    apt->get_Oid(&oid);
    apt->get_Start(&start);
    apt->get_Duration(&minutes);
    apt->get_Subject(&subject);
    apt->get_Location(&location);
    apt->get_Categories(&cats);
    // Filled in place: listings make one per appointment.
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    // An ordered_json object is stored as a vector of pairs. Six fields are always there, and
    // recurrence and exceptions make eight at most, so the storage is allocated once and does not
    // move while it is filled.
    entry.get_ref<nlohmann::ordered_json::object_t&>().reserve(8);
    entry.emplace("oid", static_cast<uint32_t>(oid));
    entry.emplace("start", FormatWhen(start, true));
    entry.emplace("minutes", minutes);
    entry.emplace("subject", Take(subject));
    entry.emplace("location", Take(location));
    entry.emplace("categories", Take(cats));
    VARIANT_BOOL recurring = VARIANT_FALSE;
    apt->get_IsRecurring(&recurring);
    IRecurrencePattern* pattern = nullptr;
    // The pattern is asked for only when the flag says the item recurs; the order of the two tests
    // matters. On this return there is no pattern to release.
    if (!recurring || FAILED(apt->GetRecurrencePattern(&pattern)))
        return entry;
    entry["recurrence"] = PatternText(pattern);
    IExceptions* exceptions = nullptr;
    if (SUCCEEDED(pattern->get_Exceptions(&exceptions))) {
        int count = 0;
        exceptions->get_Count(&count);
        std::string list;
        // The collection counts from 1, so the last index is count itself. An exception that
        // cannot be fetched is skipped and the others are still listed.
        for (int i = 1; i <= count; ++i) {
            IException* e = nullptr;
            if (FAILED(exceptions->Item(i, &e)))
                continue;
            DATE original = 0;
            VARIANT_BOOL deleted = VARIANT_FALSE;
            e->get_OriginalDate(&original);
            e->get_Deleted(&deleted);
            // Entries are separated by commas; each is the day the occurrence had in the series,
            // not the one it was moved to, followed by "deleted" or "changed".
            list += (list.empty() ? "" : ",") + FormatWhen(original, false) + (deleted ? " deleted" : " changed");
            e->Release();
        }
        if (count)
            entry["exceptions"] = list;
        exceptions->Release();
    }
    pattern->Release();
    return entry;
}

nlohmann::ordered_json TaskEntry(ITask* task)
{
    LONG oid = 0, importance = 0;
    DATE start = 0, due = 0;
    VARIANT_BOOL complete = VARIANT_FALSE, recurring = VARIANT_FALSE;
    BSTR subject = nullptr;
    task->get_Oid(&oid);
    task->get_Subject(&subject);
    task->get_StartDate(&start);
    task->get_DueDate(&due);
    task->get_Importance(&importance);
    task->get_Complete(&complete);
    task->get_IsRecurring(&recurring);
    const char* names[] = {"low", "normal", "high"};
    // An importance outside 0 to 2 is shown as normal, which also keeps the index inside names.
    nlohmann::ordered_json entry = {{"oid", static_cast<uint32_t>(oid)}, {"subject", Take(subject)},
                                    {"start", FormatWhen(start, false)}, {"due", FormatWhen(due, false)},
                                    {"importance", names[importance >= 0 && importance <= 2 ? importance : 1]},
                                    {"complete", complete != VARIANT_FALSE}};
    IRecurrencePattern* pattern = nullptr;
    if (recurring && SUCCEEDED(task->GetRecurrencePattern(&pattern))) {
        entry["recurrence"] = PatternText(pattern);
        pattern->Release();
    }
    return entry;
}

// The nested braces become a JSON object because every inner pair begins with a string; an element
// of another shape would turn the whole value into an array.
nlohmann::ordered_json ContactEntry(IContact* contact)
{
    LONG oid = 0;
    BSTR last = nullptr, first = nullptr, company = nullptr, mobile = nullptr, email = nullptr;
    contact->get_Oid(&oid);
    contact->get_LastName(&last);
    contact->get_FirstName(&first);
    contact->get_CompanyName(&company);
    contact->get_MobileTelephoneNumber(&mobile);
    contact->get_Email1Address(&email);
    return {{"oid", static_cast<uint32_t>(oid)}, {"last", Take(last)}, {"first", Take(first)},
            {"company", Take(company)}, {"mobile", Take(mobile)}, {"email", Take(email)}};
}

// The caller owns the handle and must close it. The result is INVALID_HANDLE_VALUE when the
// database can be neither opened nor created.
HANDLE OpenCategories()
{
    CEOID oid = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(kCategoriesDb), 0, 0, nullptr);
    // Only a missing database leads to creating one. Any other error goes back to the caller with
    // the last error still set.
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
        return h;
    CreatePocketOutlookDatabase(kCategoriesDb);
    // A zero id makes the call look the database up by name, so it is reset before the second try.
    oid = 0;
    return CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(kCategoriesDb), 0, 0, nullptr);
}

// The presets stand for properties that a record lacks: -1 is a category without a bit, which
// cannot be mistaken for bit 0.
struct CategoryRow {
    std::u16string name;
    int bit = -1;
    int active = 0;
};

// Appends to rows and leaves the handle open. On false, rows holds the records read before the one
// that failed.
bool ReadCategories(HANDLE h, std::vector<CategoryRow>& rows)
{
    // The first seek goes to the first record and each further one moves ahead by one. A seek
    // returns 0 when there is no such record, so an empty database ends the loop at once.
    for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        // The values come back in the order of these ids, and a missing one is flagged rather than
        // dropped, so v[0], v[1] and v[2] below depend on this order.
        CEPROPID ids[] = {kTagCategoryName, kTagCategoryBit, kTagCategoryActive};
        WORD count = 3;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        // With a null buffer and CEDB_ALLOWREALLOC the call allocates the memory itself, and it
        // has to be given back with LocalFree for every record. The name points into that memory,
        // so it is copied into the row before the buffer is freed.
        if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, nullptr))
            return false;
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        CategoryRow row;
        if (!(v[0].wFlags & CEDB_PROPNOTFOUND))
            row.name = v[0].val.lpwstr;
        if (!(v[1].wFlags & CEDB_PROPNOTFOUND))
            row.bit = v[1].val.iVal;
        if (!(v[2].wFlags & CEDB_PROPNOTFOUND))
            row.active = v[2].val.iVal;
        rows.push_back(row);
        LocalFree(buffer);
    }
    return true;
}

} // namespace

// Finds out what the item is by asking for each interface in turn. Returns the saved item's oid,
// or 0 with a reason in problem. The caller keeps its own reference to item; only the one gained
// by As is released here.
LONG ApplyAndSave(IDispatch* item, const PimArgs& args, std::string& problem)
{
    LONG oid = 0;
    bool ok = false;
    HRESULT saved = E_FAIL;
    if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
        // The order of the chain matters: a refused value stops it before Save, so nothing half
        // applied is stored, and the oid is read after the save because a new item gets its oid
        // then.
        ok = ApplyAppointment(apt, args, problem) && SUCCEEDED(saved = apt->Save()) && SUCCEEDED(apt->get_Oid(&oid));
        apt->Release();
    } else if (ITask* task = As<ITask>(item, IID_ITask)) {
        ok = ApplyTask(task, args, problem) && SUCCEEDED(saved = task->Save()) && SUCCEEDED(task->get_Oid(&oid));
        task->Release();
    } else if (IContact* contact = As<IContact>(item, IID_IContact)) {
        ok = ApplyContact(contact, args, problem) && SUCCEEDED(saved = contact->Save()) &&
             SUCCEEDED(contact->get_Oid(&oid));
        contact->Release();
    }
    if (!ok && problem.empty())
        problem = !FAILED(saved) ? "a value does not fit"
                  : GetLastError() == ERROR_SHARING_VIOLATION
                      ? "the store refused the save: 다른 프로그램이 장치 저장소를 쓰고 있습니다 (잠시 뒤에 다시 하십시오)"
                      : "the store refused the save";
    return ok ? oid : 0;
}

bool DeleteItem(IDispatch* item)
{
    // Stays a failure when the item is none of the three kinds, so DeleteItem then returns false.
    HRESULT hr = E_FAIL;
    if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
        hr = apt->Delete();
        apt->Release();
    } else if (ITask* task = As<ITask>(item, IID_ITask)) {
        hr = task->Delete();
        task->Release();
    } else if (IContact* contact = As<IContact>(item, IID_IContact)) {
        hr = contact->Delete();
        contact->Release();
    }
    return SUCCEEDED(hr);
}

// Changes or deletes one day of a series and leaves the rest of it as it is. The time of day in
// the day argument does not matter, as the series' own time is used.
bool ChangeOccurrence(IPOutlookApp* app, LONG oid, DATE day, const PimArgs& args, std::string& problem)
{
    IDispatch* item = nullptr;
    IAppointment* apt = nullptr;
    // Two failures end here: no item has the oid, or the item is not an appointment. Only in the
    // second is there an item to release.
    if (FAILED(app->GetItemFromOid(oid, &item)) || !(apt = As<IAppointment>(item, IID_IAppointment))) {
        if (item)
            item->Release();
        problem = "no appointment has that oid";
        return false;
    }
    // The appointment interface holds a reference of its own, so the general one can go now.
    item->Release();
    IRecurrencePattern* pattern = nullptr;
    IAppointment* occurrence = nullptr;
    DATE start = 0;
    apt->get_Start(&start);
    // An occurrence is looked up by its exact moment, the wanted day plus the series' time of day:
    // a start of 45000.75 and day 45010 give 45010.75. trunc and fabs are used because a negative
    // DATE still counts its fraction forward: -2.25 is 06:00 on day -2.
    bool ok = SUCCEEDED(apt->GetRecurrencePattern(&pattern)) &&
              SUCCEEDED(pattern->GetOccurrence(std::floor(day) + std::fabs(start - std::trunc(start)), &occurrence));
    if (!ok) {
        problem = "the series has no occurrence on that day";
    } else if (args.Has("--delete")) {
        ok = SUCCEEDED(occurrence->Delete());
    } else {
        // Works on a copy, as args is const. The pattern options are taken out so that
        // ApplyAppointment does not try to give a single occurrence a recurrence of its own.
        PimArgs plain = args;
        for (const char* recurrence : {"--daily", "--weekly", "--monthly", "--monthnth", "--yearly"})
            plain.options.erase(recurrence);
        ok = ApplyAppointment(occurrence, plain, problem) && SUCCEEDED(occurrence->Save());
    }
    if (!ok && problem.empty())
        problem = "the store refused the save";
    // Either pointer may still be null when its call failed, so each is tested before the release.
    if (occurrence)
        occurrence->Release();
    if (pattern)
        pattern->Release();
    apt->Release();
    return ok;
}

// False means the folder or its items could not be opened. An item that cannot be fetched is only
// skipped, so true does not promise that every item was listed.
bool ListFolder(IPOutlookApp* app, int folderNumber, ListOutput& out)
{
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(app->GetDefaultFolder(folderNumber, &folder)))
        return false;
    HRESULT hr = folder->get_Items(&items);
    // Released before hr is looked at, so the failing return below does not leak the folder.
    folder->Release();
    if (FAILED(hr))
        return false;
    int count = 0;
    items->get_Count(&count);
    // Item collections count from 1, as the exceptions of a pattern do.
    for (int i = 1; i <= count; ++i) {
        IDispatch* item = nullptr;
        if (FAILED(items->Item(i, &item)))
            continue;
        if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
            out.Add(AppointmentEntry(apt));
            apt->Release();
        } else if (ITask* task = As<ITask>(item, IID_ITask)) {
            out.Add(TaskEntry(task));
            task->Release();
        } else if (IContact* contact = As<IContact>(item, IID_IContact)) {
            out.Add(ContactEntry(contact));
            contact->Release();
        }
        item->Release();
    }
    items->Release();
    return true;
}

// Returns the bit of the category with this name, adding the category when there is none. No value
// comes back for an empty name, a database that cannot be opened or read, 256 bits all taken, or a
// failed write.
std::optional<int> AddCategory(const std::u16string& name)
{
    if (name.empty())
        return std::nullopt;
    HANDLE h = OpenCategories();
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<CategoryRow> rows;
    std::optional<int> result;
    if (ReadCategories(h, rows)) {
        std::vector<bool> used(256);
        for (const CategoryRow& row : rows) {
            if (row.name == name)
                result = row.bit;
            // The range test keeps a row without a bit, whose value is -1, from being used as an
            // index.
            if (row.bit >= 0 && row.bit < 256)
                used[row.bit] = true;
        }
        // Takes the lowest free bit: with 0, 1 and 3 in use it is 2. A name found above sets
        // result, and the loop does not run. The break after the write means that a failed write
        // is not tried again with another bit.
        for (int bit = 0; !result && bit < 256; ++bit) {
            if (used[bit])
                continue;
            CEPROPVAL props[3]{};
            props[0].propid = kTagCategoryName;
            props[0].val.lpwstr = const_cast<LPWSTR>(name.c_str());
            props[1].propid = kTagCategoryBit;
            props[1].val.iVal = static_cast<SHORT>(bit);
            props[2].propid = kTagCategoryActive;
            props[2].val.iVal = 1;
            // Record id 0 makes the call create a new record instead of changing one. The name is
            // only pointed to, so it has to stay alive until this call returns.
            if (CeWriteRecordProps(h, 0, 3, props))
                result = bit;
            break;
        }
    }
    CloseHandle(h);
    return result;
}

// When reading fails part way, the rows read up to then are still listed and the result is false.
bool ListCategories(ListOutput& out)
{
    HANDLE h = OpenCategories();
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::vector<CategoryRow> rows;
    bool ok = ReadCategories(h, rows);
    CloseHandle(h);
    for (const CategoryRow& row : rows)
        out.Add({{"name", WideToUtf8(row.name)}, {"bit", row.bit}, {"active", row.active}});
    return ok;
}

// No value means the list could not be read, which differs from an empty list. The difference
// counts when the names go on to RemoveCategoriesNotIn, where an empty list means that no category
// is kept.
std::optional<std::vector<std::u16string>> CategoryNames()
{
    HANDLE h = OpenCategories();
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<CategoryRow> rows;
    bool ok = ReadCategories(h, rows);
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    std::vector<std::u16string> names;
    for (const CategoryRow& row : rows)
        names.push_back(row.name);
    return names;
}

// Names are compared exactly, including upper and lower case. With an empty kept list every record
// that is read is deleted.
bool RemoveCategoriesNotIn(const std::vector<std::u16string>& kept)
{
    HANDLE h = OpenCategories();
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // The ids are gathered first and deleted after the walk, because deleting the current record
    // during it would disturb the position that the relative seek starts from.
    std::vector<CEOID> gone;
    for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        CEPROPID ids[] = {kTagCategoryName};
        WORD count = 1;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        if (!CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, nullptr))
            break;
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        // A record without a name counts as having an empty one, so it goes too unless kept holds
        // an empty string. The text is copied because the buffer is freed in the same turn.
        std::u16string name = (v[0].wFlags & CEDB_PROPNOTFOUND) ? std::u16string() : std::u16string(v[0].val.lpwstr);
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            gone.push_back(at);
        LocalFree(buffer);
    }
    bool ok = true;
    // The delete stands to the left of &&, so the remaining records are still tried after one
    // fails, while ok remembers the failure.
    for (CEOID oid : gone)
        ok = CeDeleteRecord(h, oid) && ok;
    CloseHandle(h);
    return ok;
}
