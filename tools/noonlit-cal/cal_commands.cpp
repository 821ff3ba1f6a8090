// tools/noonlit-cal/cal_commands.cpp: argument handling and the lunar, solar and dday commands.
#include "tools/noonlit-cal/cal_commands.h"

#include <memory>

#include "device/base/codepage.h"
#include "tools/cli/tool_cli.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"

namespace {

// Answers the five noonlit-cal commands: a month's grid, solar to lunar, lunar to solar, a
// countdown and a year's holidays. RunCal describes the command line to CLI11, whose options fill
// shared variables that the chosen command's handler reads after parsing. A handler checks its
// argument, converts it, and writes either a result to the output stream or one message to the
// error stream, returning the exit status. SolarArg and LunarArg do the checking for the date
// commands, so the conversions start from dates already found to be in range.
constexpr int kExitDate = 1;

// Indexed by WeekdayOf, which counts from 0 for Sunday: 28 September 2004 gives 2, 화.
constexpr const char* kWeekdayNames[7] = {"일", "월", "화", "수", "목", "금", "토"};

// The date has to exist, since its weekday is looked up; LandingText moves a 29 February of a
// common year before calling this.
std::string SolarText(int year, int month, int day)
{
    return "양력 " + std::to_string(year) + "년 " + std::to_string(month) + "월 " +
           std::to_string(day) + "일 (" + kWeekdayNames[WeekdayOf(year, month, day)] + ")";
}

// A leap month carries 윤 directly before its number, as in "음력 2004년 윤2월 1일".
std::string LunarText(int year, int month, int day, bool leap)
{
    return "음력 " + std::to_string(year) + "년 " + (leap ? "윤" : "") + std::to_string(month) +
           "월 " + std::to_string(day) + "일";
}

// Applies to the year the user typed, in that date's own calendar. The converted date may fall
// just outside: solar 1845-01-01 is lunar 1844.11.23, and lunar 2040-12-29 is solar 2041-01-31.
bool InRange(int year)
{
    return year >= kConvertFirstYear && year <= kConvertLastYear;
}

// Returns the status as well as printing, so a handler can report and leave in one statement.
int DateError(std::ostream& err, const std::string& message)
{
    err << "noonlit-cal: " << message << "\n";
    return kExitDate;
}

std::string RangeMessage(const char* calendar)
{
    return std::string(calendar) + " 1845년부터 2040년까지의 날짜만 다룹니다.";
}

// A typed solar date that exists and lies in the range; otherwise the message says why.
std::optional<YearMonthDay> SolarArg(std::string_view text, std::ostream& err, int& status)
{
    // The parser checks form and simple ranges only, so 2003-02-29 gets through here and is caught
    // by the month's length below.
    const std::optional<YearMonthDay> date = ParseDateArg(text);
    if (!date) {
        status = DateError(err, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: " + std::string(text));
        return std::nullopt;
    }
    if (date->day > DaysInMonth(date->year, date->month)) {
        status = DateError(err, "양력 " + std::to_string(date->year) + "년 " +
                                    std::to_string(date->month) + "월에는 " +
                                    std::to_string(date->day) + "일이 없습니다.");
        return std::nullopt;
    }
    // Tested after the month's length, so a date that is both impossible and out of range, such as
    // 2041-02-30, is reported as impossible. STATUS is written only on failure, and callers read
    // it only when no date comes back.
    if (!InRange(date->year)) {
        status = DateError(err, RangeMessage("양력"));
        return std::nullopt;
    }
    return date;
}

// A typed lunar date of a regular month in the range, its day within the month's length.
std::optional<YearMonthDay> LunarArg(std::string_view text, bool leap, std::ostream& err, int& status)
{
    const std::optional<YearMonthDay> date = ParseDateArg(text);
    if (!date) {
        status = DateError(err, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: " + std::string(text));
        return std::nullopt;
    }
    // The range comes before the month's length here, so the lunar table is asked only about years
    // in the range.
    if (!InRange(date->year)) {
        status = DateError(err, RangeMessage("음력"));
        return std::nullopt;
    }
    // A leap month's true length is not known at this point, so 30, the longest a lunar month can
    // be, serves as a first limit. RunSolar settles the rest: day 30 of leap month 2 of 2004
    // passes here and is refused there.
    const int length = leap ? 30 : LunarMonthDays(date->year, date->month);
    if (date->day > length) {
        status = DateError(err, "음력 " + std::to_string(date->year) + "년 " +
                                    std::to_string(date->month) + "월은 " +
                                    std::to_string(length) + "일까지입니다.");
        return std::nullopt;
    }
    return date;
}

std::string HolidaySuffix(int year, int month, int day)
{
    // The marks are indexed by the day of the month, and a null entry means no holiday. The suffix
    // brings its own comma, so an ordinary day adds nothing to the line.
    const _stHolidayNode* holiday = HolidayMarks(year, month)[day];
    return holiday ? ", " + WideToUtf8(holiday->szName) : "";
}

int RunMonth(const std::string& monthText, const TodayFn& today, bool colour, std::ostream& out, std::ostream& err)
{
    // Today is needed even when a month was typed, because the grid brackets it if it falls in
    // that month.
    const YearMonthDay now = today();
    YearMonthDay month = {now.year, now.month, 1};
    if (!monthText.empty()) {
        const std::optional<YearMonthDay> typed = ParseMonthArg(monthText);
        if (!typed)
            return DateError(err, "달은 YYYY-MM 꼴로 적어 주세요: " + monthText);
        month = *typed;
    }
    // Covers both sources of the month, the typed one and the device clock's.
    if (!InRange(month.year))
        return DateError(err, "1845년부터 2040년까지의 달만 보여 줍니다.");
    out << MonthView(month.year, month.month, now, colour);
    return 0;
}

int RunLunar(const std::string& date, std::ostream& out, std::ostream& err)
{
    int status = 0;
    const std::optional<YearMonthDay> solar = SolarArg(date, err, status);
    if (!solar)
        return status;
    // The conversion can still come back empty for a date that passed the checks, and that is
    // reported as a range error too.
    const std::optional<LunarDate> lunar = SolarToLunar(solar->year, solar->month, solar->day);
    if (!lunar)
        return DateError(err, RangeMessage("양력"));
    out << SolarText(solar->year, solar->month, solar->day) << " = "
        << LunarText(lunar->year, lunar->month, lunar->day, lunar->leap)
        << HolidaySuffix(solar->year, solar->month, solar->day) << "\n";
    return 0;
}

int RunSolar(const std::string& date, bool leap, std::ostream& out, std::ostream& err)
{
    int status = 0;
    const std::optional<YearMonthDay> lunar = LunarArg(date, leap, err, status);
    if (!lunar)
        return status;
    // A leap month's day D follows the regular month's last day.
    const int offset = leap ? LunarMonthDays(lunar->year, lunar->month) : 0;
    // Counts days from the start of the regular month. Leap month 2 of 2004, day 1: the regular
    // month has 30 days, so day 31 is asked for, which is 21 March.
    const std::optional<SolarDate> solar = LunarToSolar(lunar->year, lunar->month, offset + lunar->day);
    if (!solar)
        return DateError(err, RangeMessage("음력"));
    if (leap) {
        // Counting on past the regular month gives a date whether or not a leap month follows, so
        // the result is converted back. Only if it returns as the same leap month and day did the
        // typed date exist.
        const std::optional<LunarDate> back = SolarToLunar(solar->year, solar->month, solar->day);
        if (!back || !back->leap || back->month != lunar->month || back->day != lunar->day) {
            // A failed check has two causes, and the leap month's first day tells them apart. If
            // that day is not in the leap month either, the year has no such month (2004, month
            // 3); if it is, only the typed day is missing (2004, month 2, day 30).
            const std::optional<SolarDate> first = LunarToSolar(lunar->year, lunar->month, offset + 1);
            const std::optional<LunarDate> firstBack =
                first ? SolarToLunar(first->year, first->month, first->day) : std::nullopt;
            const std::string month = "음력 " + std::to_string(lunar->year) + "년";
            if (!firstBack || !firstBack->leap || firstBack->month != lunar->month)
                return DateError(err, month + "에는 윤" + std::to_string(lunar->month) + "월이 없습니다.");
            return DateError(err, month + " 윤" + std::to_string(lunar->month) + "월에는 " +
                                      std::to_string(lunar->day) + "일이 없습니다.");
        }
    }
    out << LunarText(lunar->year, lunar->month, lunar->day, leap) << " = "
        << SolarText(solar->year, solar->month, solar->day)
        << HolidaySuffix(solar->year, solar->month, solar->day) << "\n";
    return 0;
}

int RunHolidays(int year, std::ostream& out, std::ostream& err)
{
    // The year arrives as a plain number from the command line, so its range is checked here and
    // not by the parser.
    if (!InRange(year))
        return DateError(err, "1845년부터 2040년까지의 해만 다룹니다.");
    for (int month = 1; month <= 12; ++month) {
        // Fetched once a month and then read by day, starting at index 1.
        const auto marks = HolidayMarks(year, month);
        for (int day = 1; day <= DaysInMonth(year, month); ++day)
            if (marks[day])
                out << SolarText(year, month, day) << "  " << WideToUtf8(marks[day]->szName) << "\n";
    }
    return 0;
}

// A 29 February in a common year is counted as the day after 28 February, as the Today screen
// counts it: the date it lands on, and why.
std::string LandingText(const SolarDate& date)
{
    // Only 29 February can exceed its month here, because typed solar dates were checked in their
    // own year and lunar ones come from a conversion. 29 - 28 = 1 in month 2 + 1 gives 1 March, so
    // the month never passes 12.
    if (date.day <= DaysInMonth(date.year, date.month))
        return SolarText(date.year, date.month, date.day);
    return SolarText(date.year, date.month + 1, date.day - DaysInMonth(date.year, date.month)) + ", " +
           std::to_string(date.year) + "년에는 " + std::to_string(date.month) + "월 " + std::to_string(date.day) +
           "일이 없습니다";
}

bool OnOrAfter(const SolarDate& date, const YearMonthDay& today)
{
    // DayGap is positive when its second date is the later one. Zero counts as well, so an
    // anniversary that falls today is still this year's.
    return DayGap(today.year, today.month, today.day, date.year, date.month, date.day) >= 0;
}

// The anniversary's solar date in YEAR (a lunar one converted), if it has one.
std::optional<SolarDate> OccurrenceIn(int year, const YearMonthDay& date, bool lunar)
{
    // The day is kept as typed, even 29 February in a common year; LandingText later shows where
    // it lands.
    if (!lunar)
        return SolarDate{year, date.month, date.day};
    return LunarToSolar(year, date.month, date.day);
}

// Two lines as the Today screen's countdown shows an anniversary with a year: the days left to
// its next occurrence, and the days since (부터) or until (까지) the date itself.
int RunDday(const std::string& text, bool lunar, const TodayFn& todayFn, std::ostream& out, std::ostream& err)
{
    int status = 0;
    // The false means a lunar anniversary is taken to be in a regular month; this command offers
    // no leap flag.
    const std::optional<YearMonthDay> date =
        lunar ? LunarArg(text, false, err, status) : SolarArg(text, err, status);
    if (!date)
        return status;
    // Read only after the argument was accepted, so a bad date does not touch the device clock.
    const YearMonthDay today = todayFn();
    std::optional<SolarDate> next = OccurrenceIn(today.year, *date, lunar);
    // With today 4 June 2004, the date 2005-06-03 first gives 3 June 2004, which is past, so 3
    // June 2005 is used: 364 days left.
    if (next && !OnOrAfter(*next, today))
        next = OccurrenceIn(today.year + 1, *date, lunar);
    const std::optional<SolarDate> base = OccurrenceIn(date->year, *date, lunar);
    // OccurrenceIn gives a date for every solar anniversary, so only a lunar conversion can end up
    // here.
    if (!next || !base)
        return DateError(err, RangeMessage(lunar ? "음력" : "양력"));

    const std::string mark = lunar ? "음" : "양";
    // Month and day are written without leading zeros, followed by the calendar's mark:
    // 2000-6-10[양].
    const std::string stored = std::to_string(date->year) + "-" + std::to_string(date->month) +
                               "-" + std::to_string(date->day) + "[" + mark + "]";
    const int left = DayGap(today.year, today.month, today.day, next->year, next->month, next->day);
    out << stored << " - ";
    if (left == 0)
        out << "오늘입니다\n";
    else
        out << left << "일 남았습니다 (" << LandingText(*next) << ")\n";
    // Measured to the date itself, not to its next occurrence. 2000-06-10 seen from 4 June 2004
    // gives -1455, printed as 부터 1455일; today itself gives 0 and takes the 까지 branch.
    const int gap = DayGap(today.year, today.month, today.day, base->year, base->month, base->day);
    if (gap < 0)
        out << " " << stored << "부터 " << -gap << "일\n";
    else
        out << " " << stored << "까지 " << gap << "일\n";
    return 0;
}

} // namespace

int RunCal(const std::vector<std::string>& args, const TodayFn& today, bool colour, std::ostream& out,
           std::ostream& err)
{
    // Handlers receive this object and the callback below holds a reference to it, so it has to
    // live until Execute returns.
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-cal", "The Korean calendar for the terminal: months with lunar dates and holidays, conversions "
                       "between solar and lunar dates, countdowns. Years 1845 to 2040. Only month and dday read the "
                       "device clock (for today).\nExit status: 0 done, 1 a date it cannot use, 2 a bad command line.");
    // The option writes into this string while parsing and the handler reads it afterwards.
    // Sharing ownership with the handler keeps the storage valid beyond this block of set-up.
    auto month = std::make_shared<std::string>();
    CLI::App* monthCommand = ToolCli::AddCommand(
        *app, run, "month", "The month's calendar (default this month): each day's lunar date and holiday, today "
                            "in [ ]; on a terminal Sundays and holidays red and today reversed.",
        [month, today, colour](ToolCli::Run& r) { return RunMonth(*month, today, colour, r.out, r.err); });
    // Not marked required: an omitted month leaves the string empty, which RunMonth takes as this
    // month.
    monthCommand->add_option("month", *month, "the month")->type_name("YYYY-MM");

    auto solarDate = std::make_shared<std::string>();
    ToolCli::AddCommand(*app, run, "lunar", "The lunar date of a solar date.",
                        [solarDate](ToolCli::Run& r) { return RunLunar(*solarDate, r.out, r.err); })
        ->add_option("date", *solarDate, "the solar date")
        ->required()
        ->type_name("YYYY-MM-DD");

    auto lunarDate = std::make_shared<std::string>();
    auto leap = std::make_shared<bool>(false);
    CLI::App* solarCommand = ToolCli::AddCommand(
        *app, run, "solar", "The solar date of a lunar date (of the regular month, or with --leap of the leap month "
                            "that follows it).",
        [lunarDate, leap](ToolCli::Run& r) { return RunSolar(*lunarDate, *leap, r.out, r.err); });
    solarCommand->add_option("date", *lunarDate, "the lunar date")->required()->type_name("YYYY-MM-DD");
    solarCommand->add_flag("--leap", *leap, "the day of the leap month");

    auto ddayDate = std::make_shared<std::string>();
    auto lunar = std::make_shared<bool>(false);
    CLI::App* ddayCommand = ToolCli::AddCommand(
        *app, run, "dday", "Days left to the date's next occurrence, and since or until the date, as the Today "
                           "screen's countdown shows them.",
        [ddayDate, lunar, today](ToolCli::Run& r) { return RunDday(*ddayDate, *lunar, today, r.out, r.err); });
    ddayCommand->add_option("date", *ddayDate, "the date")->required()->type_name("YYYY-MM-DD");
    ddayCommand->add_flag("--lunar", *lunar, "the date is a lunar date");

    // CLI11 converts the word to a number, so "이천" is a bad command line (2), while 2041 parses
    // and is refused by RunHolidays (1).
    auto year = std::make_shared<int>(0);
    ToolCli::AddCommand(*app, run, "holidays", "The year's public holidays with their solar dates.",
                        [year](ToolCli::Run& r) { return RunHolidays(*year, r.out, r.err); })
        ->add_option("year", *year, "the year")
        ->required()
        ->type_name("YYYY");

    // The app's own callback also runs when a command was given, so without the test a conversion
    // would print this month's grid as well. The plain pointer is captured because the unique_ptr
    // cannot be copied into the callback.
    app->callback([app = app.get(), month, today, colour, &run] {
        if (app->get_subcommands().empty())   // no command: this month
            run.code = RunMonth("", today, colour, run.out, run.err);
    });
    return ToolCli::Execute(*app, args, run);
}
