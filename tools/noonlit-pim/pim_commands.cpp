// tools/noonlit-pim/pim_commands.cpp: the commands of noonlit-pim.
#include "tools/noonlit-pim/pim_commands.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/com/com_runtime.h"
#include "device/db/local_memory.h"
#include "device/ipc/device_processes.h"
#include "device/outlook/pim_registration.h"
#include "device/outlook/pim_tags.h"
#include "device/outlook/pimstore.h"
#include "device/sys/module.h"
#include "tools/noonlit-pim/outlook_session.h"
#include "tools/noonlit-pim/pim_args.h"
#include "tools/noonlit-pim/pim_exchange_commands.h"
#include "tools/noonlit-pim/pim_items.h"
#include "tools/noonlit-pim/pim_output.h"
#include "tools/noonlit-pim/pimvale_session.h"
#include "tools/cli/tool_cli.h"

namespace {

// Turns a command line into work on the device's Pocket Outlook data. AddCommands builds a CLI11
// tree whose options write into shared argument objects; nothing runs until RunPimTool executes
// the parse, which first starts the device folder and then calls the chosen command's function.
// The item commands open a Session, get or create one object and apply the options, with add and
// change ending in SaveAndReport. Agenda lists and anniversaries take the separate Pimvale route
// and open no Session here. The exit statuses below are what these functions return on failure.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Single bits, so that an option can belong to several commands and a command can ask for several
// kinds. The change command asks for kItems and kChange, 7 + 16 = 23, which leaves out the options
// marked with kOccurrence (8) alone: --date and --delete.
constexpr unsigned kAppointment = 1, kTask = 2, kContact = 4, kOccurrence = 8, kChange = 16;
constexpr unsigned kItems = kAppointment | kTask | kContact;

// The item options: NAME, whether it takes a value, the commands it belongs to, and its help.
struct ItemOption {
    const char* name;
    bool value;
    // Tested with & against the kinds a command asks for; one shared bit is enough.
    unsigned kinds;
    const char* help;
};

// The names, dashes included, are also the keys under which values are stored, so code that reads
// one, like the lookup of --date in Except, must change along with a name here.
const ItemOption kItemOptions[] = {
    {"--subject", true, kAppointment | kTask | kOccurrence, "the subject"},
    {"--start", true, kAppointment | kTask | kOccurrence, "appointment YYYY-MM-DDTHH:MM, task YYYY-MM-DD"},
    {"--end", true, kAppointment, "YYYY-MM-DDTHH:MM"},
    {"--minutes", true, kAppointment | kOccurrence, "the duration"},
    {"--location", true, kAppointment | kOccurrence, "the place"},
    {"--all-day", false, kAppointment, "an all-day event"},
    {"--busy", true, kAppointment, "free, tentative, busy or away"},
    {"--reminder", true, kAppointment, "remind MINUTES before the start"},
    {"--recipient", true, kAppointment, "'NAME <ADDRESS>' (repeatable)"},
    {"--due", true, kTask, "YYYY-MM-DD"},
    {"--importance", true, kTask, "high, normal or low"},
    {"--complete", false, kTask, "the task is done"},
    {"--reminder-at", true, kTask, "YYYY-MM-DDTHH:MM"},
    {"--last", true, kContact, "last name"},
    {"--first", true, kContact, "first name"},
    {"--middle", true, kContact, "middle name"},
    {"--company", true, kContact, "company"},
    {"--job", true, kContact, "job title"},
    {"--mobile", true, kContact, "mobile number"},
    {"--home", true, kContact, "home number"},
    {"--work", true, kContact, "business number"},
    {"--pager", true, kContact, "pager number"},
    {"--car", true, kContact, "car number"},
    {"--fax", true, kContact, "business fax"},
    {"--email", true, kContact, "e-mail address"},
    {"--birthday", true, kContact, "YYYY-MM-DD"},
    {"--categories", true, kItems, "'A, B': category names"},
    {"--note", true, kItems, "the note text"},
    {"--private", false, kItems, "a private item"},
    {"--daily", false, kAppointment | kTask, "repeat every day (every N with --every)"},
    {"--weekly", true, kAppointment | kTask, "repeat on the days MO,WE,..."},
    {"--monthly", true, kAppointment | kTask, "repeat on day DAY of the month"},
    {"--monthnth", true, kAppointment | kTask, "N:DAYS, the N-th (5 the last) of those days"},
    {"--yearly", true, kAppointment | kTask, "repeat on MM-DD"},
    {"--every", true, kAppointment | kTask, "the interval N"},
    {"--from", true, kAppointment | kTask, "the series starts YYYY-MM-DD"},
    {"--until", true, kAppointment | kTask, "the series ends YYYY-MM-DD"},
    {"--count", true, kAppointment | kTask, "the series has N occurrences"},
    {"--no-end", false, kAppointment | kTask, "the series never ends (the default)"},
    {"--clear-recurrence", false, kChange, "the item no longer repeats"},
    {"--date", true, kOccurrence, "the occurrence's day YYYY-MM-DD"},
    {"--delete", false, kOccurrence, "delete the occurrence"},
};

// Base 0 takes hexadecimal as well as decimal: 0x1F is 31. A leading zero means octal, so 010 is
// 8.
std::optional<LONG> ParseOid(const std::string& text)
{
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 0);
    // Anything left after the number, such as the x in 12x, is refused. A number too large for
    // long long comes back as LLONG_MAX, which the upper bound catches.
    if (text.empty() || *end || value <= 0 || value > 0xFFFFFFFFll)
        return std::nullopt;
    // An oid may use all 32 bits while LONG is signed; the places that print one cast it back to
    // uint32_t, so it is shown as a positive number.
    return static_cast<LONG>(static_cast<uint32_t>(value));
}

// Adds the item options of KINDS to COMMAND, gathered into ARGS.
void AddItemOptions(CLI::App& command, unsigned kinds, const std::shared_ptr<PimArgs>& args)
{
    command.group("item options");
    for (const ItemOption& option : kItemOptions) {
        if (!(option.kinds & kinds))
            continue;
        // Copied into the callbacks, which run at parse time, after this loop has ended. They also
        // hold ARGS, which keeps it alive until then.
        std::string name = option.name;
        // An option with a value goes to the options map and a bare switch to flags; PimArgs::Has
        // looks in both.
        if (option.value)
            command.add_option_function<std::string>(
                       name, [args, name](const std::string& value) { args->options[name].push_back(value); },
                       option.help)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->type_name("VALUE");
        else
            command.add_flag_callback(name, [args, name] { args->flags.push_back(name); }, option.help);
    }
    command.group("Options");
}


// In CLI11 an empty string means accepted. This check runs before a command's function, which is
// why those functions can dereference ParseOid of the same text without testing it again.
const CLI::Validator kOid(
    [](std::string& text) { return ParseOid(text) ? std::string() : "not an oid (a positive number): " + text; },
    "OID");

// An add or change that stored nothing: a value that cannot be read is a bad command line (2); a
// value the object model or the store refused is a failure (1).
int Refused(ToolCli::Run& run, const std::string& problem)
{
    // The wording of the problem decides the exit status: a text containing "refuse" gives 1,
    // another text gives 2. A message for something the store turned down therefore needs that
    // word in it.
    if (problem.find("refuse") == std::string::npos)
        return ToolCli::UsageError(run, problem);
    run.err << "noonlit-pim: " << problem << "\n";
    return kExitFailed;
}

// Applies ARGS to ITEM, saves it and releases it; prints the saved oid. When nothing was saved,
// the categories not in CATEGORIES (those taken before) are removed again and the refusal told.
int SaveAndReport(IDispatch* item, const PimArgs& args,
                  const std::optional<std::vector<std::u16string>>& categories, ToolCli::Run& run)
{
    std::string problem;
    LONG oid = ApplyAndSave(item, args, problem);
    // Released on both outcomes, so the callers must not release it again. Their Session is still
    // open at this point, as the item needs.
    item->Release();
    // An oid of 0 means nothing was saved, and problem then says why.
    if (!oid) {
        // Without a list from before there is nothing to compare with, so the categories are left
        // alone.
        if (categories)
            (void)RemoveCategoriesNotIn(*categories);
        return Refused(run, problem);
    }
    // Only the oid goes to the output, in a form that change, delete and except take back.
    run.out << static_cast<uint32_t>(oid) << "\n";
    return 0;
}

int AddItem(int type, const PimArgs& args, ToolCli::Run& run)
{
    // Lives until the function returns, so the item is released in SaveAndReport before the
    // destructor logs off.
    Session session;
    if (!session.Start(run.err))
        return kExitFailed;
    // What the add may create besides the item (categories) is taken away again when it fails.
    std::optional<std::vector<std::u16string>> categories = CategoryNames();
    IDispatch* item = nullptr;
    if (FAILED(session.App()->CreateItem(type, &item)))
        return kExitFailed;
    return SaveAndReport(item, args, categories, run);
}

// The item OID names, from the started session; nullptr once the reason is told.
IDispatch* ItemOfOid(LONG oid, Session& session, std::ostream& err)
{
    // The session belongs to the caller, because the item returned here is used and released while
    // that session is still open.
    if (!session.Start(err))
        return nullptr;
    IDispatch* item = nullptr;
    if (FAILED(session.App()->GetItemFromOid(oid, &item))) {
        err << "noonlit-pim: no item has the oid " << static_cast<uint32_t>(oid) << "\n";
        return nullptr;
    }
    return item;
}

int Change(LONG oid, const PimArgs& args, ToolCli::Run& run)
{
    Session session;
    IDispatch* item = ItemOfOid(oid, session, run.err);
    if (!item)
        return kExitFailed;
    // CategoryNames runs while the arguments are evaluated, before any option is applied, so the
    // list is the one from before the change.
    return SaveAndReport(item, args, CategoryNames(), run);
}

int Delete(LONG oid, ToolCli::Run& run)
{
    Session session;
    IDispatch* item = ItemOfOid(oid, session, run.err);
    if (!item)
        return kExitFailed;
    // The result is kept so that the item can be released before returning, whether or not the
    // delete worked.
    bool ok = DeleteItem(item);
    item->Release();
    return ok ? 0 : kExitFailed;
}

int Except(LONG oid, const PimArgs& args, ToolCli::Run& run)
{
    // Read before the session is opened: a missing day and an unreadable one both end as a usage
    // error without touching the object model.
    std::optional<DATE> day = args.Get("--date") ? ParseWhen(*args.Get("--date")) : std::nullopt;
    if (!day)
        return ToolCli::UsageError(run, "except: --date YYYY-MM-DD names the occurrence");
    Session session;
    if (!session.Start(run.err))
        return kExitFailed;
    std::string problem;
    // Works from the oid and the day instead of an item, so there is nothing to release here.
    if (!ChangeOccurrence(session.App(), oid, *day, args, problem)) {
        run.err << "noonlit-pim: " << problem << "\n";
        return kExitFailed;
    }
    return 0;
}

// --from YYYY-MM-DD and --days N of an agenda list.
struct ListArgs {
    bool json = false;
    // Empty selects the plain listing of stored items; a day selects the agenda.
    std::string from;
    // 0 stands for --days not given, which ListItems turns into 1; the option itself accepts 1 to
    // 366.
    int days = 0;
};

void AddListOptions(CLI::App& command, const std::shared_ptr<ListArgs>& args, bool agenda)
{
    // The options write straight into *args, so the caller's command has to hold the pointer until
    // parsing is over.
    command.add_flag("--json", args->json, "one JSON array of objects");
    if (!agenda)
        return;
    CLI::Option* from = command.add_option("--from", args->from, "an agenda from this day: every occurrence")
                            ->check(ToolCli::kDate)
                            ->type_name("YYYY-MM-DD");
    // The needs call makes --days without --from an error at parse time, since a plain listing has
    // no use for a number of days.
    command.add_option("--days", args->days, "the agenda's number of days (default 1)")
        ->check(CLI::Range(1, 366))
        ->needs(from)
        ->type_name("N");
}

int ListItems(int folder, const ListArgs& args, ToolCli::Run& run)
{
    ListOutput out(run.out, args.json);
    if (!args.from.empty()) {
        // The cuts rely on the shape that kDate checked: 2004-06-04 gives 2004 at 0, 06 at 5 and
        // 04 at 8. stoi reads in base 10, so the leading zeros do no harm and 08 is 8.
        int year = std::stoi(args.from.substr(0, 4)), month = std::stoi(args.from.substr(5, 2)),
            day = std::stoi(args.from.substr(8, 2));
        int days = args.days ? args.days : 1;
        // Returns before the Session below is made; only the plain listing goes through the object
        // model.
        return folder == olFolderCalendar ? ListAppointmentAgenda(year, month, day, days, out, run.err)
                                          : ListTaskAgenda(year, month, day, days, out, run.err);
    }
    Session session;
    if (!session.Start(run.err))
        return kExitFailed;
    return ListFolder(session.App(), folder, out) ? 0 : kExitFailed;
}

// Shared by add and change. A callback runs only when its option is given, so fields that were not
// mentioned keep their initial state. ADDING leaves out the options that take a property back.
void AddAnniversaryOptions(CLI::App& command, const std::shared_ptr<AnniversaryFields>& fields, bool adding)
{
    // Cuts at fixed places, which the shape check on --date makes valid: 03-12 gives month 3 and
    // day 12.
    auto date = [fields](const std::string& text) {
        fields->month = std::stoi(text.substr(0, 2));
        fields->day = std::stoi(text.substr(3, 2));
    };
    command.add_option_function<std::string>("--date", date, "the day MM-DD (lunar with --lunar)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The casts matter: isdigit is undefined for negative values other than EOF, and
                // the bytes of Korean text are negative where char is signed. Only the shape is
                // tested; 3-12 is refused because it has four characters.
                bool shaped = text.size() == 5 && text[2] == '-' && std::isdigit(uint8_t(text[0])) &&
                              std::isdigit(uint8_t(text[1])) && std::isdigit(uint8_t(text[3])) &&
                              std::isdigit(uint8_t(text[4]));
                return shaped ? std::string() : "not a month and day MM-DD: " + text;
            },
            "MM-DD"))
        ->type_name("MM-DD");
    command.add_flag_callback("--lunar", [fields] { fields->lunar = true; }, "the date is a lunar date");
    command.add_option_function<int>("--year", [fields](int year) { fields->year = year; },
                                     "the base year, counted from (0: none)")
        ->type_name("YYYY");
    command.add_flag_callback("--special", [fields] { fields->special = true; },
                              "a special anniversary: always counted down on the Today screen");
    command.add_flag_callback("--every-year", [fields] { fields->everyYear = true; }, "repeats every year (the default)");
    command.add_flag_callback("--once", [fields] { fields->everyYear = false; }, "not every year");
    // A new anniversary has no earlier setting to go back from, and its title comes as plain words
    // instead of --title.
    if (adding)
        return;
    command.add_flag_callback("--solar", [fields] { fields->lunar = false; }, "the date is a solar date");
    command.add_flag_callback("--plain", [fields] { fields->special = false; }, "not a special anniversary");
    // Takes several words and joins them with spaces, so a title need not be quoted.
    command.add_option_function<std::vector<std::string>>(
               "--title", [fields](const std::vector<std::string>& words) { fields->title = CLI::detail::join(words, " "); },
               "a new title")
        ->type_name("TITLE");
}

// Returns before parsing starts. CLI11 keeps references to the variables its options fill, so
// those are held in shared_ptrs that the commands' callbacks capture; a plain local would be gone
// by the time a value is written.
void AddCommands(CLI::App& app, ToolCli::Run& run)
{
    // install
    ToolCli::AddCommand(app, run, "install", "Put \\Windows\\pimstore.dll on the device, register it and make the "
                                             "Pocket Outlook databases.",
                        [](ToolCli::Run& r) {
                            if (InstallPimstore())
                                return 0;
                            r.err << "noonlit-pim: the object model cannot be installed\n";
                            return kExitFailed;
                        });

    // add
    CLI::App* add = app.add_subcommand("add", "Store a new item and print its oid.");
    add->require_subcommand(1);
    // One row makes one add command: the type goes to CreateItem and the bit selects the item
    // options.
    struct Kind {
        const char* name;
        int type;
        unsigned options;
        const char* about;
    };
    for (const Kind& kind : {Kind {"appointment", olAppointmentItem, kAppointment,
                                   "A new appointment, e.g. add appointment --subject 회의 --start 2004-06-04T10:00 "
                                   "--minutes 60 --location 본사 --weekly MO,WE"},
                             Kind {"task", olTaskItem, kTask, "A new task."},
                             Kind {"contact", olContactItem, kContact, "A new contact."}}) {
        auto args = std::make_shared<PimArgs>();
        // A copy, because kind refers into a list that ends with the loop, while the callback runs
        // later.
        int type = kind.type;
        CLI::App* command = ToolCli::AddCommand(*add, run, kind.name, kind.about,
                                                [type, args](ToolCli::Run& r) { return AddItem(type, *args, r); });
        AddItemOptions(*command, kind.options, args);
    }
    auto category = std::make_shared<std::string>();
    ToolCli::AddCommand(*add, run, "category", "A category (kept as it is when it exists); prints its bit.",
                        [category](ToolCli::Run& r) {
                            // The argument is UTF-8, while category names are handled as UTF-16.
                            std::optional<int> bit = AddCategory(Utf8ToWide(*category));
                            if (!bit) {
                                r.err << "noonlit-pim: the category cannot be stored\n";
                                return kExitFailed;
                            }
                            r.out << "bit=" << *bit << "\n";
                            return 0;
                        })
        ->add_option("name", *category, "the category's name")
        ->required();
    auto anniversary = std::make_shared<AnniversaryFields>();
    auto title = std::make_shared<std::vector<std::string>>();
    CLI::App* addAnniversary = ToolCli::AddCommand(
        *add, run, "anniversary",
        "A new anniversary through Pimvale, e.g. add anniversary 어머니 생신 --date 03-12 --lunar --year 1958 "
        "--special",
        [anniversary, title](ToolCli::Run& r) {
            // Joined only here, because the words are not known until the command line has been
            // parsed.
            anniversary->title = CLI::detail::join(*title, " ");
            return AddAnniversary(*anniversary, r.out, r.err);
        });
    addAnniversary->add_option("title", *title, "the title (the words are joined)")->required()->type_name("TITLE");
    AddAnniversaryOptions(*addAnniversary, anniversary, true);
    // Required here and not in AddAnniversaryOptions, since change anniversary may leave the day
    // as it is.
    addAnniversary->get_option("--date")->required();

    // list
    CLI::App* list = app.add_subcommand("list", "List what the device holds: one line per entry (its id, then "
                                                "tab-separated name=value, tabs and line ends escaped), or --json.");
    list->require_subcommand(1);
    // The folder decides the help text, whether the agenda options exist and which branch
    // ListItems takes.
    for (auto [name, folder] : {std::pair {"appointments", int(olFolderCalendar)}, std::pair {"tasks", int(olFolderTasks)},
                                std::pair {"contacts", int(olFolderContacts)}}) {
        auto args = std::make_shared<ListArgs>();
        // Before C++20 a lambda cannot capture a structured binding, so the folder is copied into
        // a plain variable.
        int f = folder;
        CLI::App* command = ToolCli::AddCommand(
            *list, run, name,
            f == olFolderContacts ? std::string("Every contact.")
                                  : std::string("Every ") + name + " item as stored; with --from an agenda: every "
                                    "occurrence of the days, recurring ones expanded by Pimvale, in time order.",
            [f, args](ToolCli::Run& r) { return ListItems(f, *args, r); });
        AddListOptions(*command, args, f != olFolderContacts);
    }
    auto categoryArgs = std::make_shared<ListArgs>();
    AddListOptions(*ToolCli::AddCommand(*list, run, "categories", "Every category with its bit.",
                                        [categoryArgs](ToolCli::Run& r) {
                                            // Made when the command runs, as json has its value
                                            // only after parsing.
                                            ListOutput out(r.out, categoryArgs->json);
                                            return ListCategories(out) ? 0 : kExitFailed;
                                        }),
                   categoryArgs, false);
    auto anniversaryArgs = std::make_shared<ListArgs>();
    AddListOptions(*ToolCli::AddCommand(*list, run, "anniversaries",
                                        "Every anniversary with its next occurrence and the days left, as the "
                                        "Today screen counts them.",
                                        [anniversaryArgs](ToolCli::Run& r) {
                                            ListOutput out(r.out, anniversaryArgs->json);
                                            return ListAnniversaries(out, r.err);
                                        }),
                   anniversaryArgs, false);

    // change, delete, except
    // change and delete take an item's OID, or the word anniversary and an anniversary's OID; the
    // anniversary command has run by the time theirs does.
    auto changeOid = std::make_shared<std::string>();
    auto changeArgs = std::make_shared<PimArgs>();
    // The callback needs its own command, which exists only once AddCommand has returned. It
    // captures this cell instead, which is filled right after the call.
    auto changeSelf = std::make_shared<CLI::App*>(nullptr);
    CLI::App* change = ToolCli::AddCommand(
        app, run, "change", "Change the given values of item OID (recurrence options write the pattern anew).",
        [changeOid, changeArgs, changeSelf](ToolCli::Run& r) {
            // For change anniversary 5 this function runs too, after the work is done. It must
            // then do nothing and hand on the status the run already has.
            if ((*changeSelf)->got_subcommand("anniversary"))
                return r.code;
            // Checked by hand because the option cannot be marked required: change anniversary 5
            // gives no item oid of its own.
            if (changeOid->empty())
                return ToolCli::UsageError(r, "change: OID is missing");
            return Change(*ParseOid(*changeOid), *changeArgs, r);
        });
    *changeSelf = change;
    change->add_option("oid", *changeOid, "the item")->check(kOid);
    // The kind of the item is not known while parsing, so the options of all three kinds are
    // offered, with --clear-recurrence added.
    AddItemOptions(*change, kItems | kChange, changeArgs);
    auto changedAnniversary = std::make_shared<AnniversaryFields>();
    auto anniversaryOid = std::make_shared<std::string>();
    CLI::App* changeAnniversary = ToolCli::AddCommand(
        *change, run, "anniversary", "Change the given values of anniversary OID.",
        [changedAnniversary, anniversaryOid](ToolCli::Run& r) {
            // ParseOid gives a signed LONG; the cast restores the unsigned 32-bit number that was
            // typed.
            return ChangeAnniversary(static_cast<uint32_t>(*ParseOid(*anniversaryOid)), *changedAnniversary, r.err);
        });
    changeAnniversary->add_option("oid", *anniversaryOid, "the anniversary")->required()->check(kOid);
    AddAnniversaryOptions(*changeAnniversary, changedAnniversary, false);

    auto deleteOid = std::make_shared<std::string>();
    // Filled after AddCommand returns, in the same way as changeSelf.
    auto deleteSelf = std::make_shared<CLI::App*>(nullptr);
    CLI::App* remove = ToolCli::AddCommand(app, run, "delete", "Delete item OID.", [deleteOid, deleteSelf](ToolCli::Run& r) {
        if ((*deleteSelf)->got_subcommand("anniversary"))
            return r.code;
        if (deleteOid->empty())
            return ToolCli::UsageError(r, "delete: OID is missing");
        // The text has passed kOid and is not empty, so ParseOid has a value here.
        return Delete(*ParseOid(*deleteOid), r);
    });
    *deleteSelf = remove;
    remove->add_option("oid", *deleteOid, "the item")->check(kOid);
    auto deletedAnniversary = std::make_shared<std::string>();
    ToolCli::AddCommand(*remove, run, "anniversary", "Delete anniversary OID.",
                        [deletedAnniversary](ToolCli::Run& r) {
                            return DeleteAnniversary(static_cast<uint32_t>(*ParseOid(*deletedAnniversary)), r.err);
                        })
        ->add_option("oid", *deletedAnniversary, "the anniversary")
        ->required()
        ->check(kOid);

    auto exceptOid = std::make_shared<std::string>();
    auto exceptArgs = std::make_shared<PimArgs>();
    CLI::App* except = ToolCli::AddCommand(
        app, run, "except", "Delete (--delete) or change the occurrence on --date of recurring appointment OID.",
        [exceptOid, exceptArgs](ToolCli::Run& r) { return Except(*ParseOid(*exceptOid), *exceptArgs, r); });
    // Can be required, unlike the oid of change and delete, because except has no anniversary
    // command beneath it.
    except->add_option("oid", *exceptOid, "the recurring appointment")->required()->check(kOid);
    // kOccurrence selects six options: --subject, --start, --minutes, --location, --date and
    // --delete.
    AddItemOptions(*except, kOccurrence, exceptArgs);

    AddExchangeCommands(app, run);
}

} // namespace

// ARGS comes without the program name. The callbacks refer to the locals run and device, which
// works because Execute parses and runs the command before this function returns.
int RunPimTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-pim", "The Pocket Outlook data of a device through the object model, and its anniversaries "
                       "through Pimvale (device: --device DIR, else $NOONLIT_DEVICE).\n"
                       "Exit status: 0 done, 1 the device or the object model failed, 2 a bad command line.");
    std::string device;
    app->add_option("--device", device, "the device folder")->type_name("DIR");
    app->require_subcommand(1);
    // Lets --device stand after the command as well, as in list tasks --device DIR. Subcommands
    // inherit the setting when they are created, so this must come before AddCommands.
    app->fallthrough();
    // Runs once the whole command line is parsed, so --device is known, and before the chosen
    // command's function, which needs the device started. A command line refused in parsing ends
    // without starting the device.
    app->parse_complete_callback([&device, &run] {
        std::filesystem::path folder = device.empty() ? DeviceFolder() : std::filesystem::path(device);
        if (!StartDevice(folder)) {
            run.err << "noonlit-pim: the device folder cannot be used: " << folder.string() << "\n";
            // This callback has no return value, so the exception carries status 1 out and keeps
            // the command from running on a device that did not start.
            throw CLI::RuntimeError(kExitFailed);
        }
        // As a device program: its writes reach the windows of other processes that asked for
        // change reports, so a running Today screen reloads.
        JoinDeviceProcesses();
    });
    AddCommands(*app, run);
    return ToolCli::Execute(*app, args, run);
}
