// tools/noonlit-pim/pim_items.cpp: items and categories for noonlit-pim.
#include "tools/noonlit-pim/pim_items.h"

#include <cmath>
#include <cstdlib>

#include "device/base/codepage.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/db/local_memory.h"
#include "device/pim/pim_tags.h"

namespace {

// A BSTR for the call's duration.
class Bstr {
public:
    explicit Bstr(const std::string& utf8) : m_text(SysAllocString(Utf8ToWide(utf8).c_str())) {}
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

std::string Take(BSTR text)
{
    std::string out = text ? WideToUtf8(text) : std::string();
    SysFreeString(text);
    return out;
}

template<typename T>
T* As(IDispatch* item, const IID& iid)
{
    T* out = nullptr;
    return SUCCEEDED(item->QueryInterface(iid, reinterpret_cast<void**>(&out))) ? out : nullptr;
}

bool Number(const PimArgs& args, const std::string& name, long low, long high, long& out, std::string& problem)
{
    std::optional<std::string> text = args.Get(name);
    if (!text)
        return true;
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end || value < low || value > high) {
        problem = name + " 값이 맞지 않습니다: " + *text;
        return false;
    }
    out = value;
    return true;
}

bool When(const PimArgs& args, const std::string& name, std::optional<DATE>& out, std::string& problem)
{
    std::optional<std::string> text = args.Get(name);
    if (!text)
        return true;
    out = ParseWhen(*text);
    if (!out)
        problem = name + " 날짜가 맞지 않습니다: " + *text;
    return out.has_value();
}

// The recurrence options onto the item's pattern (no recurrence option: nothing happens).
template<typename Item>
bool ApplyRecurrence(Item* item, const PimArgs& args, DATE start, std::string& problem)
{
    if (args.Has("--clear-recurrence"))
        return SUCCEEDED(item->ClearRecurrencePattern());
    LONG type = olRecursOnce, mask = 0, dayOfMonth = 0, instance = 0, month = 0;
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
        size_t colon = nth->find(':');
        instance = std::atoi(nth->c_str());
        mask = colon == std::string::npos ? 0 : ParseWeekdays(nth->substr(colon + 1));
    } else if (std::optional<std::string> date = args.Get("--yearly")) {
        type = olRecursYearly;
        if (std::sscanf(date->c_str(), "%d-%d", &month, &dayOfMonth) != 2)
            month = 0;
    } else {
        return true;
    }
    if ((type == olRecursWeekly || type == olRecursMonthNth) && !mask) {
        problem = "요일은 SU,MO,TU,WE,TH,FR,SA 중에서 고릅니다";
        return false;
    }
    IRecurrencePattern* pattern = nullptr;
    if (FAILED(item->GetRecurrencePattern(&pattern)))
        return false;
    long every = 1;
    std::optional<DATE> from, until;
    long count = 0;
    bool ok = Number(args, "--every", 1, 999, every, problem) && When(args, "--from", from, problem) &&
              When(args, "--until", until, problem) && Number(args, "--count", 1, 999, count, problem);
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
    if (ok)
        ok = SUCCEEDED(until ? pattern->put_PatternEndDate(*until)
                       : count ? pattern->put_Occurrences(count)
                               : pattern->put_NoEndDate(VARIANT_TRUE));
    pattern->Release();
    if (!ok && problem.empty())
        problem = "반복 값이 맞지 않습니다";
    return ok;
}

template<typename Item>
bool ApplyCommon(Item* item, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> cats = args.Get("--categories"))
        item->put_Categories(Bstr(*cats));
    if (std::optional<std::string> note = args.Get("--note")) {
        item->put_Body(Bstr(*note));
        std::u16string text = Utf8ToWide(*note);
        CEBLOB ink{static_cast<DWORD>(text.size() * 2), reinterpret_cast<LPBYTE>(text.data())};
        item->put_BodyInk(&ink);
    }
    (void)problem;
    return true;
}

bool ApplyAppointment(IAppointment* apt, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> v = args.Get("--subject"))
        apt->put_Subject(Bstr(*v));
    if (std::optional<std::string> v = args.Get("--location"))
        apt->put_Location(Bstr(*v));
    std::optional<DATE> start, end;
    long minutes = -1, reminder = -1;
    if (!When(args, "--start", start, problem) || !When(args, "--end", end, problem) ||
        !Number(args, "--minutes", 0, 525600, minutes, problem) || !Number(args, "--reminder", 0, 40320, reminder, problem))
        return false;
    if (start)
        apt->put_Start(*start);
    if (minutes >= 0)
        apt->put_Duration(minutes);
    if (end && FAILED(apt->put_End(*end))) {
        problem = "--end가 시작보다 앞섭니다";
        return false;
    }
    if (args.Has("--all-day"))
        apt->put_AllDayEvent(VARIANT_TRUE);
    if (args.Has("--private"))
        apt->put_Sensitivity(olPrivate);
    if (reminder >= 0) {
        apt->put_ReminderSet(VARIANT_TRUE);
        apt->put_ReminderMinutesBeforeStart(reminder);
    }
    if (std::optional<std::string> busy = args.Get("--busy")) {
        const char* names[] = {"free", "tentative", "busy", "away"};
        LONG value = -1;
        for (LONG i = 0; i < 4; ++i)
            if (*busy == names[i])
                value = i;
        if (value < 0) {
            problem = "--busy는 free, tentative, busy, away 중 하나입니다";
            return false;
        }
        apt->put_BusyStatus(value);
    }
    auto recipients = args.options.find("--recipient");
    if (recipients != args.options.end()) {
        IRecipients* list = nullptr;
        if (FAILED(apt->get_Recipients(&list)))
            return false;
        for (const std::string& r : recipients->second) {
            size_t open = r.find('<');
            std::string name = r.substr(0, open == std::string::npos ? r.size() : open);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            std::string address = open == std::string::npos ? "" : r.substr(open + 1, r.find('>') - open - 1);
            IRecipient* added = nullptr;
            if (SUCCEEDED(list->Add(Bstr(name), &added)) && added) {
                added->put_Address(Bstr(address));
                added->Release();
            }
        }
        list->Release();
    }
    DATE at = 0;
    apt->get_Start(&at);
    return ApplyCommon(apt, args, problem) && ApplyRecurrence(apt, args, at, problem);
}

bool ApplyTask(ITask* task, const PimArgs& args, std::string& problem)
{
    if (std::optional<std::string> v = args.Get("--subject"))
        task->put_Subject(Bstr(*v));
    std::optional<DATE> start, due, reminder;
    if (!When(args, "--start", start, problem) || !When(args, "--due", due, problem) ||
        !When(args, "--reminder-at", reminder, problem))
        return false;
    if (start)
        task->put_StartDate(std::floor(*start));
    if (due)
        task->put_DueDate(std::floor(*due));
    if (reminder) {
        task->put_ReminderSet(VARIANT_TRUE);
        task->put_ReminderTime(*reminder);
    }
    if (args.Has("--complete"))
        task->put_Complete(VARIANT_TRUE);
    if (args.Has("--private"))
        task->put_Sensitivity(olPrivate);
    if (std::optional<std::string> v = args.Get("--importance")) {
        LONG value = *v == "high" ? olImportanceHigh : *v == "low" ? olImportanceLow : *v == "normal" ? olImportanceNormal : -1;
        if (value < 0) {
            problem = "--importance는 high, normal, low 중 하나입니다";
            return false;
        }
        task->put_Importance(value);
    }
    DATE at = kNoDate;
    task->get_StartDate(&at);
    if (at == kNoDate)
        task->get_DueDate(&at);
    return ApplyCommon(task, args, problem) && ApplyRecurrence(task, args, at == kNoDate ? 0 : at, problem);
}

bool ApplyContact(IContact* contact, const PimArgs& args, std::string& problem)
{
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
            (contact->*f.put)(Bstr(*v));
    std::optional<DATE> birthday;
    if (!When(args, "--birthday", birthday, problem))
        return false;
    if (birthday)
        contact->put_Birthday(std::floor(*birthday));
    BSTR last = nullptr, first = nullptr;
    contact->get_LastName(&last);
    contact->get_FirstName(&first);
    contact->put_FileAs(Bstr(Take(last) + Take(first)));
    return ApplyCommon(contact, args, problem);
}

std::string Field(const char* name, const std::string& value)
{
    return std::string("\t") + name + "=" + value;
}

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

void PrintAppointment(IAppointment* apt, std::ostream& out)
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
    out << static_cast<uint32_t>(oid) << Field("start", FormatWhen(start, true)) << Field("minutes", std::to_string(minutes))
        << Field("subject", Take(subject)) << Field("location", Take(location)) << Field("categories", Take(cats));
    VARIANT_BOOL recurring = VARIANT_FALSE;
    apt->get_IsRecurring(&recurring);
    if (recurring) {
        IRecurrencePattern* pattern = nullptr;
        if (SUCCEEDED(apt->GetRecurrencePattern(&pattern))) {
            out << Field("recurrence", PatternText(pattern));
            IExceptions* exceptions = nullptr;
            if (SUCCEEDED(pattern->get_Exceptions(&exceptions))) {
                int count = 0;
                exceptions->get_Count(&count);
                std::string list;
                for (int i = 1; i <= count; ++i) {
                    IException* e = nullptr;
                    if (FAILED(exceptions->Item(i, &e)))
                        continue;
                    DATE original = 0;
                    VARIANT_BOOL deleted = VARIANT_FALSE;
                    e->get_OriginalDate(&original);
                    e->get_Deleted(&deleted);
                    list += (list.empty() ? "" : ",") + FormatWhen(original, false) + (deleted ? " deleted" : " changed");
                    e->Release();
                }
                if (count)
                    out << Field("exceptions", list);
                exceptions->Release();
            }
            pattern->Release();
        }
    }
    out << "\n";
}

void PrintTask(ITask* task, std::ostream& out)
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
    out << static_cast<uint32_t>(oid) << Field("subject", Take(subject)) << Field("start", FormatWhen(start, false))
        << Field("due", FormatWhen(due, false)) << Field("importance", names[importance >= 0 && importance <= 2 ? importance : 1])
        << Field("complete", complete ? "yes" : "no");
    if (recurring) {
        IRecurrencePattern* pattern = nullptr;
        if (SUCCEEDED(task->GetRecurrencePattern(&pattern))) {
            out << Field("recurrence", PatternText(pattern));
            pattern->Release();
        }
    }
    out << "\n";
}

void PrintContact(IContact* contact, std::ostream& out)
{
    LONG oid = 0;
    BSTR last = nullptr, first = nullptr, company = nullptr, mobile = nullptr, email = nullptr;
    contact->get_Oid(&oid);
    contact->get_LastName(&last);
    contact->get_FirstName(&first);
    contact->get_CompanyName(&company);
    contact->get_MobileTelephoneNumber(&mobile);
    contact->get_Email1Address(&email);
    out << static_cast<uint32_t>(oid) << Field("last", Take(last)) << Field("first", Take(first))
        << Field("company", Take(company)) << Field("mobile", Take(mobile)) << Field("email", Take(email)) << "\n";
}

HANDLE OpenCategories()
{
    CEOID oid = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(kCategoriesDb), 0, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
        return h;
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    std::u16string(kCategoriesDb).copy(info.szDbaseName, CEDB_MAXDBASENAMELEN - 1);
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0] = {kTagCategoryName, CEDB_SORT_CASEINSENSITIVE};
    CeCreateDatabaseEx(nullptr, &info);
    oid = 0;
    return CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(kCategoriesDb), 0, 0, nullptr);
}

struct CategoryRow {
    std::u16string name;
    int bit = -1;
    int active = 0;
};

bool ReadCategories(HANDLE h, std::vector<CategoryRow>& rows)
{
    for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        CEPROPID ids[] = {kTagCategoryName, kTagCategoryBit, kTagCategoryActive};
        WORD count = 3;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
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

LONG ApplyAndSave(IDispatch* item, const PimArgs& args, std::string& problem)
{
    LONG oid = 0;
    bool ok = false;
    HRESULT saved = E_FAIL;
    if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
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
        problem = !FAILED(saved)                              ? "값이 맞지 않습니다"
                  : GetLastError() == ERROR_SHARING_VIOLATION ? "저장하지 못했습니다: 다른 프로그램이 장치 저장소를 쓰고 있습니다 (잠시 뒤에 다시 하십시오)"
                                                              : "저장에 실패했습니다";
    return ok ? oid : 0;
}

bool DeleteItem(IDispatch* item)
{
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

bool ChangeOccurrence(IPOutlookApp* app, LONG oid, DATE day, const PimArgs& args, std::string& problem)
{
    IDispatch* item = nullptr;
    IAppointment* apt = nullptr;
    if (FAILED(app->GetItemFromOid(oid, &item)) || !(apt = As<IAppointment>(item, IID_IAppointment))) {
        if (item)
            item->Release();
        problem = "그 oid의 일정이 없습니다";
        return false;
    }
    item->Release();
    IRecurrencePattern* pattern = nullptr;
    IAppointment* occurrence = nullptr;
    DATE start = 0;
    apt->get_Start(&start);
    bool ok = SUCCEEDED(apt->GetRecurrencePattern(&pattern)) &&
              SUCCEEDED(pattern->GetOccurrence(std::floor(day) + std::fabs(start - std::trunc(start)), &occurrence));
    if (!ok) {
        problem = "그 날에는 반복 일정이 없습니다";
    } else if (args.Has("--delete")) {
        ok = SUCCEEDED(occurrence->Delete());
    } else {
        PimArgs plain = args;
        for (const char* recurrence : {"--daily", "--weekly", "--monthly", "--monthnth", "--yearly"})
            plain.options.erase(recurrence);
        ok = ApplyAppointment(occurrence, plain, problem) && SUCCEEDED(occurrence->Save());
    }
    if (!ok && problem.empty())
        problem = "저장에 실패했습니다";
    if (occurrence)
        occurrence->Release();
    if (pattern)
        pattern->Release();
    apt->Release();
    return ok;
}

bool ListFolder(IPOutlookApp* app, int folderNumber, std::ostream& out)
{
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(app->GetDefaultFolder(folderNumber, &folder)))
        return false;
    HRESULT hr = folder->get_Items(&items);
    folder->Release();
    if (FAILED(hr))
        return false;
    int count = 0;
    items->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        IDispatch* item = nullptr;
        if (FAILED(items->Item(i, &item)))
            continue;
        if (IAppointment* apt = As<IAppointment>(item, IID_IAppointment)) {
            PrintAppointment(apt, out);
            apt->Release();
        } else if (ITask* task = As<ITask>(item, IID_ITask)) {
            PrintTask(task, out);
            task->Release();
        } else if (IContact* contact = As<IContact>(item, IID_IContact)) {
            PrintContact(contact, out);
            contact->Release();
        }
        item->Release();
    }
    items->Release();
    return true;
}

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
            if (row.bit >= 0 && row.bit < 256)
                used[row.bit] = true;
        }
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
            if (CeWriteRecordProps(h, 0, 3, props))
                result = bit;
            break;
        }
    }
    CloseHandle(h);
    return result;
}

bool ListCategories(std::ostream& out)
{
    HANDLE h = OpenCategories();
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::vector<CategoryRow> rows;
    bool ok = ReadCategories(h, rows);
    CloseHandle(h);
    for (const CategoryRow& row : rows)
        out << WideToUtf8(row.name) << Field("bit", std::to_string(row.bit)) << Field("active", std::to_string(row.active))
            << "\n";
    return ok;
}
