// tools/noonlit-pim/pim_exchange_commands.cpp: import FILE|- and export [FILE|-] of calendars
// (iCalendar) and contacts (vCard) through the exchange records.
#include "tools/noonlit-pim/pim_exchange_commands.h"

#include <iostream>
#include <iterator>

#include "device/sys/system_time.h"
#include "tools/calendar-exchange/ics_reader.h"
#include "tools/calendar-exchange/ics_support.h"
#include "tools/calendar-exchange/ics_writer.h"
#include "tools/calendar-exchange/lunar_pimvale.h"
#include "tools/calendar-exchange/vcard.h"
#include "tools/cli/host_file.h"
#include "tools/noonlit-pim/outlook_session.h"
#include "tools/noonlit-pim/pim_exchange.h"
#include "tools/noonlit-pim/pimvale_session.h"

namespace {

// Connects the import and export commands to the device, with exchange records as the form in
// between. Import takes the whole input into memory, opens the object model session, lets IsVcard
// choose the format and ends in StoreRead, which settles the exit code. Export gathers records
// from the device, narrows a calendar to a span of days when asked, and writes the text in one
// piece. Calendars need a running Pimvale session as well as the object model, contacts only the
// latter. Messages go to r.err and results to r.out, so exported text can be piped.
constexpr int kExitFailed = 1;
constexpr int kExitLeftOut = 3;                       // imported, but items were left out
// 64 times 1,048,576 is 67,108,864 bytes. The limit itself is still accepted; one byte more is
// refused.
constexpr size_t kLargestFile = 64u << 20;

struct ImportArgs {
    std::string file;
    bool strict = false;
};

struct ExportArgs {
    std::string file = "-";
    std::string from;
    // 0 stands for an option not given; Export then takes a span of one day.
    int days = 0;
    std::string lunarAs = "rules";
    int years = 10;
    bool vcard = false;
};

// The zone libical knows for the device's time zone (its bias and daylight rule).
std::string DeviceZoneName()
{
    TIME_ZONE_INFORMATION zone {};
    GetTimeZoneInformation(&zone);
    // Bias is the minutes to add to local time to reach UTC, so places east of Greenwich have a
    // negative one: -540 is nine hours ahead.
    if (zone.Bias == -540)
        return "Asia/Seoul";
    if (zone.Bias == 480 && zone.DaylightBias != 0)
        return "America/Los_Angeles";
    if (zone.Bias % 60 == 0 && zone.DaylightBias == 0) {
        // Etc/GMT-9 is nine hours east of Greenwich.
        const int east = -zone.Bias / 60;
        // The sign in the name is the reverse of the offset: a Bias of -480 gives east 8 and
        // "Etc/GMT-8", a Bias of 300 gives east -5 and "Etc/GMT+5".
        return east == 0 ? "UTC" : std::string("Etc/GMT") + (east > 0 ? "-" : "+") + std::to_string(std::abs(east));
    }
    return "UTC";
}

// On false the reason has already been printed, so the caller only has to return its exit code.
bool ReadInput(const std::string& file, std::string& text, ToolCli::Run& r)
{
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (text.size() <= kLargestFile)
            return true;
        r.err << "noonlit-pim: the input is larger than 64 MB\n";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // The bound passed is one byte above the limit, so a file of 64 MB and one byte is still
    // within it and gets the "larger than 64 MB" message from the size check below.
    if (!ToolCli::ReadHostFile(file, kLargestFile + 1, bytes, error)) {
        r.err << "noonlit-pim: " << file << ": " << error << "\n";
        return false;
    }
    if (bytes.size() > kLargestFile) {
        r.err << "noonlit-pim: " << file << ": larger than 64 MB\n";
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Like ReadInput, it prints its own reason before it returns false.
bool WriteOutput(const std::string& file, const std::string& text, ToolCli::Run& r)
{
    if (file == "-") {
        r.out << text;
        return true;
    }
    std::string error;
    if (ToolCli::ReplaceHostFile(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error))
        return true;
    r.err << "noonlit-pim: " << file << ": " << error << "\n";
    return false;
}

// The file's name is enough by itself; otherwise the content decides. Text that holds both kinds
// of block counts as a calendar, and standard input, named "-", is judged by content alone.
bool IsVcard(const std::string& file, const std::string& text)
{
    const bool named = file.size() > 4 && (file.ends_with(".vcf") || file.ends_with(".VCF"));
    return named || (text.find("BEGIN:VCARD") != std::string::npos && text.find("BEGIN:VCALENDAR") == std::string::npos);
}

void ReportLeftOut(const std::vector<ExchangeProblem>& problems, ToolCli::Run& r)
{
    for (const ExchangeProblem& p : problems)
        r.err << "noonlit-pim: left out " << (p.uid.empty() ? "(no UID)" : p.uid) << ": " << p.reason << "\n";
}

// Reports what a file left out, then stores what it holds with STORE (refused whole under
// --strict when anything was left out): the exit code, with the counts or the reason.
template<typename Store>
int StoreRead(const std::string& file, bool readable, const std::string& error,
              const std::vector<ExchangeProblem>& problems, bool strict, ToolCli::Run& r, Store store)
{
    if (!readable) {
        r.err << "noonlit-pim: " << file << ": " << error << "\n";
        return kExitFailed;
    }
    // The list comes before the --strict test, so a refused file still shows which items caused
    // the refusal.
    ReportLeftOut(problems, r);
    if (strict && !problems.empty()) {
        r.err << "noonlit-pim: nothing imported (--strict)\n";
        return kExitFailed;
    }
    ExchangeCounts counts;
    std::string problem;
    if (!store(counts, problem)) {
        r.err << "noonlit-pim: nothing imported: " << problem << "\n";
        return kExitFailed;
    }
    r.out << "imported: " << counts.added << " added, " << counts.updated << " updated, " << counts.unchanged
          << " unchanged, " << problems.size() << " left out\n";
    // The separate code lets a script tell a complete import from one that changed the store but
    // lacks some items.
    return problems.empty() ? 0 : kExitLeftOut;
}

int Import(const ImportArgs& args, ToolCli::Run& r)
{
    std::string text;
    // The input is read before the session starts, so a missing or oversized file fails without
    // the device being opened.
    if (!ReadInput(args.file, text, r))
        return kExitFailed;
    Session session;
    if (!session.Start(r.err))
        return kExitFailed;
    if (IsVcard(args.file, text)) {
        const VcardReadResult cards = ReadVcards(text);
        return StoreRead(args.file, cards.readable, cards.error, cards.problems, args.strict, r,
                         [&](ExchangeCounts& counts, std::string& problem) {
                             return StoreContacts(session.App(), cards.contacts, counts, problem);
                         });
    }
    IcsReadOptions options;
    options.deviceZone = DeviceZoneName();
    options.lunar = PimvaleLunar();
    const IcsReadResult calendar = ReadIcs(text, options);
    // Declared here but started inside the callback: StoreRead gets there only once the file is
    // readable and --strict has not refused it. The object must outlive the callback, and being
    // declared after session it is destroyed before it.
    PimvaleSession pim;
    return StoreRead(args.file, calendar.readable, calendar.error, calendar.problems, args.strict, r,
                     [&](ExchangeCounts& counts, std::string& problem) {
                         if (!pim.Start(ENV_KIND_ANNIVERSARIES, 0, 0, 0, r.err)) {
                             problem = "Pimvale cannot be started";
                             return false;
                         }
                         return StoreCalendar(session.App(), calendar.calendar, counts, problem);
                     });
}

// Whether an event has an occurrence that may fall in [first, last].
bool Touches(const ExchangeEvent& e, const ExchangeDate& first, const ExchangeDate& last)
{
    // One minute is taken off so that an event ending at midnight does not count for the next day:
    // 23:00 with 60 minutes ends at 23:59 for this test. An event of no length stays at its start.
    const ExchangeDate end = AddMinutes(e.start, std::max(0, e.minutes - 1)).date;
    if (!e.repeat)
        return !(end < first) && !(last < e.start.date);
    // Only the outer bounds of a series are compared, not its pattern: a weekly Monday event is
    // kept for a span that holds just a Tuesday. A series without an until date has no upper bound
    // here.
    return !(last < e.start.date) && !(e.repeat->until && *e.repeat->until < first);
}

// The due day stands for the task, the start day only when there is no due day. A task with
// neither is kept for every span, and a repeating one for every span that ends on or after its
// day.
bool TaskTouches(const ExchangeTask& t, const ExchangeDate& first, const ExchangeDate& last)
{
    const std::optional<ExchangeDate> day = t.due ? t.due : t.start;
    if (!day)
        return true;
    return t.repeat ? !(last < *day) : !(*day < first) && !(last < *day);
}

// Checks the form, not whether the day exists: "2024-03-05" gives 2024, 3, 5, and fewer than three
// numbers give no value.
std::optional<ExchangeDate> ParseDay(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
        return std::nullopt;
    return ExchangeDate {y, m, d};
}

int Export(const ExportArgs& args, ToolCli::Run& r)
{
    Session session;
    if (!session.Start(r.err))
        return kExitFailed;
    std::string problem;
    // Contacts are finished here, before Pimvale is started, since only the calendar records need
    // it.
    if (args.vcard) {
        std::vector<ExchangeContact> contacts;
        if (!ReadDeviceContacts(session.App(), contacts, problem)) {
            r.err << "noonlit-pim: " << problem << "\n";
            return kExitFailed;
        }
        return WriteOutput(args.file, WriteVcards(contacts), r) ? 0 : kExitFailed;
    }
    PimvaleSession pim;
    if (!pim.Start(ENV_KIND_ANNIVERSARIES, 0, 0, 0, r.err))
        return kExitFailed;
    ExchangeCalendar calendar;
    if (!ReadDeviceCalendar(session.App(), calendar, problem)) {
        r.err << "noonlit-pim: " << problem << "\n";
        return kExitFailed;
    }
    SYSTEMTIME now {};
    GetLocalTime(&now);
    if (!args.from.empty()) {
        const ExchangeDate first = *ParseDay(args.from);
        // The span includes both ends: from 2024-02-28 for 3 days, last is 2024-03-01. Going
        // through day numbers takes care of month ends and leap years.
        const ExchangeDate last = CivilFromDays(DaysFromCivil(first) + std::max(1, args.days) - 1);
        std::erase_if(calendar.events, [&](const ExchangeEvent& e) { return !Touches(e, first, last); });
        std::erase_if(calendar.tasks, [&](const ExchangeTask& t) { return !TaskTouches(t, first, last); });
    }
    IcsWriteOptions options;
    options.deviceZone = DeviceZoneName();
    options.lunar = PimvaleLunar();
    options.lunarAsDates = args.lunarAs == "dates";
    options.firstYear = args.from.empty() ? now.wYear : ParseDay(args.from)->year;
    options.years = args.years;
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    // The LL makes the product 64-bit, as days times 86400 outgrows 32 bits. A time of 01:02:03
    // adds 3600 + 120 + 3 = 3723 seconds.
    options.stamp = (DaysFromCivil({utc.wYear, utc.wMonth, utc.wDay}) * 86400LL) + utc.wHour * 3600 +
                    utc.wMinute * 60 + utc.wSecond;
    return WriteOutput(args.file, WriteIcs(calendar, options), r) ? 0 : kExitFailed;
}

} // namespace

void AddExchangeCommands(CLI::App& app, ToolCli::Run& run)
{
    // Shared ownership is needed because the options write into this object and the callback reads
    // it after this function has returned; a local struct would be gone by then.
    auto importArgs = std::make_shared<ImportArgs>();
    CLI::App* import = ToolCli::AddCommand(
        app, run, "import",
        "Store the appointments, tasks and anniversaries of an iCalendar file (or the contacts of a vCard "
        "file, .vcf), in one transaction: items whose UID the device holds are changed in place, the others "
        "added. What the device cannot hold is left out and named on standard error (exit 3), or with "
        "--strict the file is refused. Lunar RSCALE=DANGI rules become lunar anniversaries.",
        [importArgs](ToolCli::Run& r) { return Import(*importArgs, r); });
    import->add_option("file", importArgs->file, "the file, or - for standard input")->required()->type_name("FILE");
    import->add_flag("--strict", importArgs->strict, "refuse the whole file when any item would be left out");

    auto exportArgs = std::make_shared<ExportArgs>();
    CLI::App* exported = ToolCli::AddCommand(
        app, run, "export",
        "Write the device's appointments, tasks and anniversaries as iCalendar (or its contacts as vCard "
        "3.0 with --vcard) to FILE or standard output. Lunar anniversaries are RFC 7529 rules "
        "(RSCALE=DANGI), or with --lunar-as dates their solar dates of --years lunar years.",
        [exportArgs](ToolCli::Run& r) { return Export(*exportArgs, r); });
    exported->add_option("file", exportArgs->file, "the file, or - for standard output (the default)")->type_name("FILE");
    // Export dereferences ParseDay's result without testing it, so this check has to keep out any
    // text that ParseDay cannot read.
    exported->add_option("--from", exportArgs->from, "only items with occurrences from this day")->check(ToolCli::kDate)
        ->type_name("YYYY-MM-DD");
    // Tied to --from because Export looks at the number of days only when a first day is given.
    exported->add_option("--days", exportArgs->days, "... for this many days (default 1)")
        ->check(CLI::Range(1, 36600))->needs("--from");
    exported->add_option("--lunar-as", exportArgs->lunarAs, "rules (the default) or dates")
        ->check(CLI::IsMember({"rules", "dates"}));
    exported->add_option("--years", exportArgs->years, "lunar years written with --lunar-as dates (default 10)")
        ->check(CLI::Range(1, 200));
    exported->add_flag("--vcard", exportArgs->vcard, "contacts as vCard 3.0");
}
