// tools/noonlit-pim/pimvale_session.cpp: anniversaries and agendas through Pimvale.
#include "tools/noonlit-pim/pimvale_session.h"

#include "tools/noonlit-pim/pim_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/win/window_api.h"

namespace {

// Adds, changes, deletes and lists anniversaries, and lists appointments and tasks day by day, by
// calling Pimvale inside this process. Each command makes a local PimvaleSession, and the lists
// and nodes Pimvale hands out are read while that session is alive, because its destructor shuts
// Pimvale down. New and changed values pass through Apply, which checks them and writes them into
// a node of the command's own before Pimvale is asked to store it. The listing commands turn nodes
// into ordered JSON entries whose first field is the oid, since ListOutput prints the first value
// without its name.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Ymd {
    int year = 0, month = 0, day = 0;
};

// Strict order: equal dates give false, so ListAnniversaries keeps an anniversary that falls today
// as its next one.
bool Before(const Ymd& a, const Ymd& b)
{
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
}

// Callers pass the earlier date first and put the sign on themselves.
int Gap(const Ymd& from, const Ymd& to)
{
    return PVL_Calc_DayGap(from.year, from.month, from.day, to.year, to.month, to.day);
}

// A solar date is taken as it stands. For a lunar one all three parts are outputs of the
// conversion, the year too, because a day late in the lunar year can fall in the following solar
// year.
Ymd InYear(const _stAnniversaryNode& node, int year)
{
    Ymd date {year, node.nMonth, node.nDay};
    if (!node.bSolar)
        PVL_Lun2Sol(year, node.nMonth, node.nDay, date.year, date.month, date.day);
    return date;
}

std::string DateText(int year, int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string TimeText(int hour, int minute)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

std::string MonthDayText(int month, int day)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d-%02d", month, day);
    return text;
}

// Returns the usage exit code, so a caller can print the reason and leave in one statement. Apply
// returns bool instead, drops the code with a comma expression and leaves its callers to return
// kExitUsage.
int Usage(std::ostream& err, const std::string& message)
{
    err << "noonlit-pim: " << message << "\n";
    return kExitUsage;
}

// The fields given onto NODE, with the change bits of what they touch; false (with the reason on
// ERR) for a value the anniversary cannot take.
bool Apply(const AnniversaryFields& f, _stAnniversaryNode& node, std::ostream& err)
{
    if (f.title) {
        // The length is counted in UTF-16 units after conversion, not in UTF-8 bytes. It is
        // checked here because CopyFieldText would cut a longer title without telling.
        if (f.title->empty() || Utf8ToWide(*f.title).size() > 63)
            return Usage(err, "an anniversary's title has 1 to 63 characters"), false;
        CopyFieldText(node.szTitle, Utf8ToWide(*f.title));
        node.dwChange |= ANNI_CHANGE_TITLE;
    }
    // The calendar is set before the day check below, which depends on it.
    if (f.lunar) {
        node.bSolar = *f.lunar ? 0 : 1;
        node.dwChange |= ANNI_CHANGE_SOLAR;
    }
    // The day is read without a test of its own, so whoever fills the fields must set month and
    // day together.
    if (f.month) {
        node.nMonth = *f.month;
        node.nDay = *f.day;
        node.dwChange |= ANNI_CHANGE_DATE;
    }
    static constexpr int kSolarDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checks the resulting date even when no date was given, because a change of calendar alone
    // can break it: a stored solar 01-31 turned lunar is refused, as 31 is over 30. No year is
    // considered, so solar 02-29 passes.
    if (node.nMonth < 1 || node.nMonth > 12 || node.nDay < 1 ||
        node.nDay > (node.bSolar ? kSolarDays[node.nMonth - 1] : 30))
        return Usage(err, std::string("--date: no such ") + (node.bSolar ? "solar" : "lunar") + " day " +
                              MonthDayText(node.nMonth, node.nDay)),
               false;
    // Year 0 clears both the flag and the number. Base year and repetition are reported under the
    // same change bit as the date.
    if (f.year) {
        if (*f.year != 0 && (*f.year < 1583 || *f.year > 2040))
            return Usage(err, "--year takes 1583 to 2040 (or 0 for none), not " + std::to_string(*f.year)), false;
        node.bHasYear = *f.year != 0 ? 1 : 0;
        node.nYear = *f.year;
        node.dwChange |= ANNI_CHANGE_DATE;
    }
    if (f.everyYear) {
        node.bEveryYear = *f.everyYear ? 1 : 0;
        node.dwChange |= ANNI_CHANGE_DATE;
    }
    if (f.special) {
        node.bSpecial = *f.special ? 1 : 0;
        node.dwChange |= ANNI_CHANGE_SPECIAL;
    }
    return true;
}

// Returns a pointer into Pimvale's own list, not a copy. GetNext gives the current element and
// moves pos on, which is why the loop has no step of its own.
_stAnniversaryNode* FindAnniversary(uint32_t oid)
{
    CkPtrList& all = PVL_ANNI_GetAnniList();
    for (void* pos = all.GetHeadPosition(); pos;) {
        auto* node = static_cast<_stAnniversaryNode*>(all.GetNext(pos));
        if (node && node->dwOid == oid)
            return node;
    }
    return nullptr;
}

// Starts Pimvale for the anniversaries and finds OID; nullptr once the reason is told.
_stAnniversaryNode* StartAndFindAnniversary(PimvaleSession& pim, uint32_t oid, std::ostream& err)
{
    // The session belongs to the caller, so that the node found here outlives this function.
    if (!pim.Start(ENV_KIND_ANNIVERSARIES, 0, 0, 0, err))
        return nullptr;
    _stAnniversaryNode* stored = FindAnniversary(oid);
    if (!stored)
        err << "noonlit-pim: no anniversary has the oid " << oid << "\n";
    return stored;
}

} // namespace

// Pimvale is ended before the window it was given is destroyed. The window is tested separately,
// as it can exist although Pimvale did not start.
PimvaleSession::~PimvaleSession()
{
    if (m_started)
        PVL_Terminate();
    if (m_window)
        DestroyWindow(m_window);
}

bool PimvaleSession::Start(uint32_t kinds, int year, int month, int day, std::ostream& err)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"NoonlitPimTool";
    // The result is not tested: when an earlier session in this process has registered the class,
    // the window is made from that registration.
    RegisterClassW(&wc);
    m_window = CreateWindowExW(0, wc.lpszClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    _stEnvFlag env {};
    env.dwKindMask = kinds;
    env.nYear = year;
    env.nMonth = month;
    env.nDay = day;
    env.dwTskFlag = 1;   // tasks on their days
    // Without a window Pimvale is not initialized at all, and m_started stays false, so the
    // destructor skips PVL_Terminate.
    m_started = m_window && PVL_Initialize(env, m_window);
    if (!m_started)
        err << "noonlit-pim: Pimvale does not start on this device (noonlit-pim install)\n";
    return m_started;
}

int AddAnniversary(const AnniversaryFields& fields, std::ostream& out, std::ostream& err)
{
    _stAnniversaryNode node {};
    // Defaults for a new anniversary, set before Apply so that the given fields can override them:
    // solar and repeated yearly, with the rest zero.
    node.bSolar = 1;
    node.bEveryYear = 1;
    if (!fields.title || !fields.month)
        return Usage(err, "add anniversary needs a TITLE and --date MM-DD");
    // Values are checked before Pimvale is started, so a bad one ends with code 2 whether or not
    // Pimvale can run.
    if (!Apply(fields, node, err))
        return kExitUsage;
    PimvaleSession pim;
    if (!pim.Start(ENV_KIND_ANNIVERSARIES, 0, 0, 0, err))
        return kExitFailed;
    if (!PVL_InsertAnniDetail(&node)) {
        err << "noonlit-pim: the anniversary cannot be stored (error " << GetLastError() << ")\n";
        return kExitFailed;
    }
    // The oid is read from the node after the insert; before it the field was 0.
    out << node.dwOid << "\n";
    return 0;
}

int ChangeAnniversary(uint32_t oid, const AnniversaryFields& fields, std::ostream& err)
{
    PimvaleSession pim;
    _stAnniversaryNode* stored = StartAndFindAnniversary(pim, oid, err);
    if (!stored)
        return kExitFailed;
    // Works on a copy: Apply may have written some fields before it refuses a later one, and the
    // listed node must not keep half a change. The change bits are cleared so that they name just
    // what this call touches.
    _stAnniversaryNode node = *stored;
    node.dwChange = 0;
    if (!Apply(fields, node, err))
        return kExitUsage;
    if (!PVL_ModifyAnniDetail(&node)) {
        err << "noonlit-pim: the anniversary cannot be stored (error " << GetLastError() << ")\n";
        return kExitFailed;
    }
    return 0;
}

int DeleteAnniversary(uint32_t oid, std::ostream& err)
{
    PimvaleSession pim;
    _stAnniversaryNode* stored = StartAndFindAnniversary(pim, oid, err);
    if (!stored)
        return kExitFailed;
    // The argument is a local copy, so it stays valid whatever the deletion does to the list's
    // node.
    _stAnniversaryNode node = *stored;
    return PVL_DeleteAnniDetail(&node) ? 0 : kExitFailed;
}

int ListAnniversaries(ListOutput& out, std::ostream& err)
{
    PimvaleSession pim;
    if (!pim.Start(ENV_KIND_ANNIVERSARIES, 0, 0, 0, err))
        return kExitFailed;
    Ymd today;
    PVL_GetToday(today.year, today.month, today.day);
    CkPtrList& all = PVL_ANNI_GetAnniList();
    for (void* pos = all.GetHeadPosition(); pos;) {
        const auto* node = static_cast<const _stAnniversaryNode*>(all.GetNext(pos));
        if (!node)
            continue;
        // A missing base year is a JSON null, which the line form prints as "-".
        nlohmann::ordered_json entry = {
            {"oid", node->dwOid},
            {"title", FieldText(node->szTitle)},
            {"date", MonthDayText(node->nMonth, node->nDay)},
            {"calendar", node->bSolar ? "solar" : "lunar"},
            {"year", node->bHasYear ? nlohmann::ordered_json(node->nYear) : nlohmann::ordered_json(nullptr)},
            {"special", node->bSpecial != 0},
            {"everyYear", node->bEveryYear != 0},
        };
        // The next occurrence on or after today, and for a base year the days since or until it.
        Ymd next = InYear(*node, today.year);
        // With today 2026-03-10, a solar 02-01 gives 2026-02-01, which has passed, so 2027-02-01
        // is taken.
        if (Before(next, today))
            next = InYear(*node, today.year + 1);
        entry["next"] = DateText(next.year, next.month, next.day);
        entry["daysLeft"] = Gap(today, next);
        // 1583 is also the lowest base year Apply accepts. A base date still ahead gives a
        // negative count: 10 days from now becomes -10.
        if (node->bHasYear && node->nYear > 1582) {
            Ymd base = InYear(*node, node->nYear);
            entry["sinceBase"] = Before(today, base) ? -Gap(today, base) : Gap(base, today);
        }
        out.Add(entry);
    }
    return 0;
}

int ListAppointmentAgenda(int year, int month, int day, int days, ListOutput& out, std::ostream& err)
{
    PimvaleSession pim;
    if (!pim.Start(ENV_KIND_APPOINTMENTS, year, month, day, err))
        return kExitFailed;
    // Called once after the start and before the first day list is asked for.
    PVL_APT_GetInfo(0);
    // PVL_Calc_NextDay moves the three date parameters on in place, across month and year ends;
    // they are this function's own copies. With days at 0 or less nothing is listed and the result
    // is still 0.
    for (int i = 0; i < days; ++i, PVL_Calc_NextDay(year, month, day)) {
        CkPtrList& list = PVL_APT_GetDaysListDay(year, month, day);
        std::vector<const _stAptNode*> nodes;
        for (void* pos = list.GetHeadPosition(); pos;)
            if (const auto* node = static_cast<const _stAptNode*>(list.GetNext(pos)))
                nodes.push_back(node);
        // Sorts pointers in a vector, leaving Pimvale's list in its order. All-day entries come
        // first, then the start in minutes, 09:30 being 570; the stable sort keeps entries with
        // equal starts in list order.
        std::stable_sort(nodes.begin(), nodes.end(), [](const _stAptNode* a, const _stAptNode* b) {
            bool aAllDay = a->dwFlags & 1, bAllDay = b->dwFlags & 1;
            if (aAllDay != bAllDay)
                return aAllDay;
            return a->nStartHour * 60 + a->nStartMinute < b->nStartHour * 60 + b->nStartMinute;
        });
        for (const _stAptNode* node : nodes) {
            bool allDay = node->dwFlags & 1;
            out.Add({{"oid", node->dwOid},
                     {"day", DateText(year, month, day)},
                     {"start", allDay ? std::string("all day") : TimeText(node->nStartHour, node->nStartMinute)},
                     {"end", DateText(node->nEndYear, node->nEndMonth, node->nEndDay) + "T" +
                                 TimeText(node->nEndHour, node->nEndMinute)},
                     {"subject", FieldText(node->szSubject)},
                     {"location", FieldText(node->szLocation)},
                     {"recurring", node->nRecurring != 0}});
        }
    }
    return 0;
}

int ListTaskAgenda(int year, int month, int day, int days, ListOutput& out, std::ostream& err)
{
    PimvaleSession pim;
    // The appointment kind is started and its information fetched here too, ahead of the task
    // information.
    if (!pim.Start(ENV_KIND_APPOINTMENTS | ENV_KIND_TASKS, year, month, day, err))
        return kExitFailed;
    PVL_APT_GetInfo(0);
    PVL_TSK_GetMonthInfo(0);
    static const char* const kImportance[] = {"low", "normal", "high"};
    for (int i = 0; i < days; ++i, PVL_Calc_NextDay(year, month, day)) {
        CkPtrArray& tasks = PVL_TSK_GetDayArray(year, month, day);
        // Tasks keep the order of Pimvale's array; nothing is sorted here.
        for (int t = 0; t < tasks.GetSize(); ++t) {
            const auto* node = static_cast<const _stTskNode*>(tasks.GetAt(t));
            if (!node)
                continue;
            // A missing start or due date is the text "-" in JSON as well, unlike the null year of
            // an anniversary. Importance is clamped to the table's indexes, so -1 reads as "low"
            // and 5 as "high".
            out.Add({{"oid", node->dwOid},
                     {"day", DateText(year, month, day)},
                     {"subject", FieldText(node->szSubject)},
                     {"start", node->bHasStart ? DateText(node->nStartYear, node->nStartMonth, node->nStartDay) : "-"},
                     {"due", node->bHasDue ? DateText(node->nDueYear, node->nDueMonth, node->nDueDay) : "-"},
                     {"importance", kImportance[std::clamp(node->nImportance, 0, 2)]},
                     {"complete", node->bComplete != 0},
                     {"recurring", node->nRecurring != 0}});
        }
    }
    return 0;
}
