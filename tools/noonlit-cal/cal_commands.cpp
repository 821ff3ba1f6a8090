// tools/noonlit-cal/cal_commands.cpp: argument handling and the lunar, solar and dday commands.
#include "tools/noonlit-cal/cal_commands.h"

#include "device/base/codepage.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"

namespace {

// Turns the command words into calendar output. RunCal picks a command by its first word; the
// command counts its words, has typed dates parsed and checked, converts them through the calendar
// functions, then prints the result to the output stream. SolarArg and LunarArg stand between the
// parser and the converters: when they return nothing they have already written the message and
// set the status, so the caller just returns that status. Usage mistakes end in status 2, unusable
// dates in status 1.
constexpr int kExitDate = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "사용법: noonlit-cal [명령]\n"
    "  month [YYYY-MM]            그 달의 달력: 음력 날짜, 공휴일, 오늘은 [ ] (기본: 이번 달)\n"
    "  lunar YYYY-MM-DD           양력 날짜의 음력 날짜\n"
    "  solar YYYY-MM-DD           음력 날짜(평달)의 양력 날짜\n"
    "  dday YYYY-MM-DD [--lunar]  그 날의 다음 기념일까지 남은 날 (--lunar: 음력 날짜)\n"
    "  --help                     이 도움말\n"
    "양력과 음력 모두 1845년부터 2040년까지의 날짜를 다룹니다.\n";

// Indexed by the result of WeekdayOf, which is 0 for Sunday, so the order must start with 일.
constexpr const char* kWeekdayNames[7] = {"일", "월", "화", "수", "목", "금", "토"};

std::string SolarText(int year, int month, int day)
{
    return "양력 " + std::to_string(year) + "년 " + std::to_string(month) + "월 " +
           std::to_string(day) + "일 (" + kWeekdayNames[WeekdayOf(year, month, day)] + ")";
}

std::string LunarText(int year, int month, int day, bool leap)
{
    // The leap mark goes directly before the month number, as in 윤2월, because a leap month shares
    // its number with the regular month.
    return "음력 " + std::to_string(year) + "년 " + (leap ? "윤" : "") + std::to_string(month) +
           "월 " + std::to_string(day) + "일";
}

// Applied to the year as typed, not to the converted one: lunar 2040-12-29 is accepted although
// its solar date falls in January 2041.
bool InRange(int year)
{
    return year >= kConvertFirstYear && year <= kConvertLastYear;
}

// Returns the exit status as well as writing the message, so a command can report and leave in one
// return statement; DateError works the same way with the other status.
int UsageError(std::ostream& err, const std::string& message)
{
    err << "noonlit-cal: " << message << "\n도움말: noonlit-cal --help\n";
    return kExitUsage;
}

int DateError(std::ostream& err, const std::string& message)
{
    err << "noonlit-cal: " << message << "\n";
    return kExitDate;
}

std::string RangeMessage(const char* calendar)
{
    // The years are spelled out in the text, so this message, kUsage and the one in RunMonth have
    // to change together with kConvertFirstYear and kConvertLastYear.
    return std::string(calendar) + " 1845년부터 2040년까지의 날짜만 다룹니다.";
}

// A typed solar date that exists and lies in the range; otherwise the message says why.
std::optional<YearMonthDay> SolarArg(std::string_view text, std::ostream& err, int& status)
{
    const std::optional<YearMonthDay> date = ParseDateArg(text);
    if (!date) {
        status = DateError(err, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: " + std::string(text));
        return std::nullopt;
    }
    // ParseDateArg lets through days up to 31 in whatever month, so 2003-02-29 is stopped here
    // because February 2003 has 28 days. As this comes before the year check, 2041-02-30 is
    // reported as a missing day, not as out of range.
    if (date->day > DaysInMonth(date->year, date->month)) {
        status = DateError(err, "양력 " + std::to_string(date->year) + "년 " +
                                    std::to_string(date->month) + "월에는 " +
                                    std::to_string(date->day) + "일이 없습니다.");
        return std::nullopt;
    }
    if (!InRange(date->year)) {
        status = DateError(err, RangeMessage("양력"));
        return std::nullopt;
    }
    return date;
}

// A typed lunar date of a regular month in the range, its day within the month's length.
std::optional<YearMonthDay> LunarArg(std::string_view text, std::ostream& err, int& status)
{
    const std::optional<YearMonthDay> date = ParseDateArg(text);
    if (!date) {
        status = DateError(err, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: " + std::string(text));
        return std::nullopt;
    }
    // Unlike in SolarArg, the year is checked first, so LunarMonthDays is asked only about years
    // inside the range.
    if (!InRange(date->year)) {
        status = DateError(err, RangeMessage("음력"));
        return std::nullopt;
    }
    // Lunar months differ in length from year to year: month 1 of 2004 has 29 days, so 2004-01-30
    // is refused with that length in the message.
    const int length = LunarMonthDays(date->year, date->month);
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
    // The marks are indexed by the day of the month itself, not by day minus one; a null entry
    // means no holiday and gives an empty suffix.
    const _stHolidayNode* holiday = HolidayMarks(year, month)[day];
    return holiday ? ", " + WideToUtf8(holiday->szName) : "";
}

int RunMonth(const std::vector<std::string_view>& args, const YearMonthDay& today,
             std::ostream& out, std::ostream& err)
{
    // args[0] is the command word, so two words mean one argument and a third is too many.
    if (args.size() > 2)
        return UsageError(err, "month 다음에는 YYYY-MM 하나만 적습니다.");
    YearMonthDay month = {today.year, today.month, 1};
    if (args.size() == 2) {
        const std::optional<YearMonthDay> typed = ParseMonthArg(args[1]);
        if (!typed)
            return DateError(err, "달은 YYYY-MM 꼴로 적어 주세요: " + std::string(args[1]));
        month = *typed;
    }
    // The default month passes through this check too, since MonthView expects a year within the
    // range even when it comes from the clock.
    if (!InRange(month.year))
        return DateError(err, "1845년부터 2040년까지의 달만 보여 줍니다.");
    out << MonthView(month.year, month.month, today);
    return 0;
}

int RunLunar(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "lunar 다음에 양력 날짜 YYYY-MM-DD 하나를 적습니다.");
    int status = 0;
    const std::optional<YearMonthDay> solar = SolarArg(args[1], err, status);
    if (!solar)
        return status;
    const std::optional<LunarDate> lunar = SolarToLunar(solar->year, solar->month, solar->day);
    if (!lunar)
        return DateError(err, RangeMessage("양력"));
    // The lunar year can differ from the solar one: solar 1845-01-01 prints as lunar 1844, month
    // 11, day 23. The holiday is looked up by the solar date.
    out << SolarText(solar->year, solar->month, solar->day) << " = "
        << LunarText(lunar->year, lunar->month, lunar->day, lunar->leap)
        << HolidaySuffix(solar->year, solar->month, solar->day) << "\n";
    return 0;
}

int RunSolar(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "solar 다음에 음력 날짜 YYYY-MM-DD 하나를 적습니다.");
    int status = 0;
    const std::optional<YearMonthDay> lunar = LunarArg(args[1], err, status);
    if (!lunar)
        return status;
    const std::optional<SolarDate> solar = LunarToSolar(lunar->year, lunar->month, lunar->day);
    if (!solar)
        return DateError(err, RangeMessage("음력"));
    // The leap flag is a fixed false because the typed form has no way to name a leap month;
    // LunarArg reads the month as a regular one.
    out << LunarText(lunar->year, lunar->month, lunar->day, false) << " = "
        << SolarText(solar->year, solar->month, solar->day)
        << HolidaySuffix(solar->year, solar->month, solar->day) << "\n";
    return 0;
}

bool OnOrAfter(const SolarDate& date, const YearMonthDay& today)
{
    // DayGap counts from its first date to its second, so a date equal to today gives 0 and still
    // counts as not yet passed.
    return DayGap(today.year, today.month, today.day, date.year, date.month, date.day) >= 0;
}

// The anniversary's solar date in YEAR (a lunar one converted), if it has one.
std::optional<SolarDate> OccurrenceIn(int year, const YearMonthDay& date, bool lunar)
{
    if (!lunar)
        return SolarDate{year, date.month, date.day};
    return LunarToSolar(year, date.month, date.day);
}

// Two lines as the Today screen's countdown shows an anniversary with a year: the days left to
// its next occurrence, and the days since (부터) or until (까지) the date itself.
int RunDday(const std::vector<std::string_view>& args, const YearMonthDay& today,
            std::ostream& out, std::ostream& err)
{
    bool lunar = false;
    std::vector<std::string_view> dates;
    // The option may stand before or after the date. Every other word is taken as a date, so an
    // unknown option next to a date makes two and ends in the usage message.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lunar")
            lunar = true;
        else
            dates.push_back(args[i]);
    }
    if (dates.size() != 1)
        return UsageError(err, "dday 다음에 날짜 YYYY-MM-DD 하나를 적습니다 (음력이면 --lunar).");
    int status = 0;
    const std::optional<YearMonthDay> date =
        lunar ? LunarArg(dates[0], err, status) : SolarArg(dates[0], err, status);
    if (!date)
        return status;
    std::optional<SolarDate> next = OccurrenceIn(today.year, *date, lunar);
    // With today 2004-06-04, solar 2005-06-03 first gives 2004-06-03, which has passed, so the
    // 2005 date is used and 364 days are left.
    if (next && !OnOrAfter(*next, today))
        next = OccurrenceIn(today.year + 1, *date, lunar);
    const std::optional<SolarDate> base = OccurrenceIn(date->year, *date, lunar);
    // Only a lunar date can end here, because OccurrenceIn fills in a solar one without converting
    // it.
    if (!next || !base)
        return DateError(err, RangeMessage(lunar ? "음력" : "양력"));

    const std::string mark = lunar ? "음" : "양";
    // Numbers are written without leading zeros, so 2000-06-10 appears as 2000-6-10[양] however it
    // was typed.
    const std::string stored = std::to_string(date->year) + "-" + std::to_string(date->month) +
                               "-" + std::to_string(date->day) + "[" + mark + "]";
    const int left = DayGap(today.year, today.month, today.day, next->year, next->month, next->day);
    out << stored << " - ";
    if (left == 0)
        out << "오늘입니다\n";
    else
        out << left << "일 남았습니다 (" << SolarText(next->year, next->month, next->day) << ")\n";
    // Measured to the date in its own year, not to the next occurrence. A negative gap means it
    // lies in the past and is printed with its sign turned: from 2004-06-04 to 2000-06-10 is
    // -1455, shown as 1455일 after 부터. Today itself takes the 까지 branch with 0.
    const int gap = DayGap(today.year, today.month, today.day, base->year, base->month, base->day);
    if (gap < 0)
        out << " " << stored << "부터 " << -gap << "일\n";
    else
        out << " " << stored << "까지 " << gap << "일\n";
    return 0;
}

} // namespace

int RunCal(const std::vector<std::string_view>& args, const YearMonthDay& today, std::ostream& out,
           std::ostream& err)
{
    // The command word is supplied here because RunMonth counts it when it checks the number of
    // words.
    if (args.empty())
        return RunMonth({"month"}, today, out, err);
    const std::string_view command = args[0];
    // Words after a help request are ignored, and the text goes to the output stream with status
    // 0, unlike the usage errors.
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "month")
        return RunMonth(args, today, out, err);
    if (command == "lunar")
        return RunLunar(args, out, err);
    if (command == "solar")
        return RunSolar(args, out, err);
    if (command == "dday")
        return RunDday(args, today, out, err);
    return UsageError(err, "모르는 명령입니다: " + std::string(command));
}
