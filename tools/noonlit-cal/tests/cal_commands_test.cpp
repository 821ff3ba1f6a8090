// noonlit-cal's commands: what a user sees on the terminal and the exit status.
#include <sstream>

#include <gtest/gtest.h>

#include "tools/noonlit-cal/cal_commands.h"

namespace {

// Runs noonlit-cal's commands in process and compares status, output and messages with fixed text.
// RunCommand hands RunCal a made-up today and string streams, so neither the device clock nor a
// terminal is involved, and returns the three results together. Most tests are tables of command
// lines with their expected text, where a trace names the failing case. Two further tests check
// that colour leaves the layout alone and how wide characters are measured.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// The default today, 4 June 2004, is what the fixed day counts below are based on, so changing it
// breaks the countdown tests.
Result RunCommand(std::vector<std::string_view> args, YearMonthDay today = {2004, 6, 4}, bool colour = false)
{
    std::ostringstream out, err;
    const int status = RunCal(std::vector<std::string>(args.begin(), args.end()), [today] { return today; }, colour,
                              out, err);
    return {status, out.str(), err.str()};
}

TEST(CalMonth, ShowsKoreanWeekdaysLunarDatesHolidaysAndToday)
{
    // Today is put inside the shown month here so that the brackets around 22 are part of the
    // comparison.
    const Result result = RunCommand({"month", "2004-01"}, {2004, 1, 22});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("",
              result.err);
    // 1 January 2004 is a Thursday; 22 January is 설날 (lunar 1.1) and today.
    const std::string expected =
        "                                 2004년 1월\n"
        "일         월         화         수         목         금         토\n"
        "                                            1          2          3\n"
        "                                            12.10      12.11      12.12\n"
        "                                            신정\n"
        "4          5          6          7          8          9          10\n"
        "12.13      12.14      12.15      12.16      12.17      12.18      12.19\n"
        "11         12         13         14         15         16         17\n"
        "12.20      12.21      12.22      12.23      12.24      12.25      12.26\n"
        "18         19         20         21         [22]       23         24\n"
        "12.27      12.28      12.29      12.30      1.1        1.2        1.3\n"
        "                                 설날연휴   설날       설날연휴\n"
        "25         26         27         28         29         30         31\n"
        "1.4        1.5        1.6        1.7        1.8        1.9        1.10\n";
    // The whole output is compared, so padding, trimmed line ends and the absence of a holiday
    // line in weeks without one are checked as well.
    EXPECT_EQ(expected, result.out);
}

TEST(CalMonth, ShowsALeapMonthsDaysWithTheirMark)
{
    const Result result = RunCommand({"month", "2004-03"});
    ASSERT_EQ(0, result.status);
    // Saturday 20 March is lunar 2.30, Sunday 21 March the first day of the leap month.
    EXPECT_NE(std::string::npos, result.out.find("2.30\n"));
    // The newline in front proves that the leap month's first day stands in the Sunday column. The
    // mark and digits take 5 columns, so 6 blanks fill the cell of 11.
    EXPECT_NE(std::string::npos, result.out.find("\n윤2.1      윤2.2"));
    EXPECT_NE(std::string::npos, result.out.find("삼일절"));
    EXPECT_EQ(std::string::npos, result.out.find('['));   // today is in June
}

TEST(CalMonth, DefaultsToTodaysMonth)
{
    // No command word at all: this goes through the app's own callback, not through the month
    // command.
    const Result result = RunCommand({}, {2004, 6, 4});
    ASSERT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.out.find("2004년 6월"));
    EXPECT_NE(std::string::npos, result.out.find("[4]"));
    EXPECT_NE(std::string::npos, result.out.find("현충일"));
}

TEST(CalConvert, ConvertsSolarToLunarAndBackWithTheDaysHoliday)
{
    struct Case { std::vector<std::string_view> args; std::string out; };
    // The 1845 and 2040 rows sit on the edges of the range: the typed year is accepted although
    // the converted date falls in 1844 or 2041.
    const Case cases[] = {
        {{"lunar", "2004-09-28"}, "양력 2004년 9월 28일 (화) = 음력 2004년 8월 15일, 추석\n"},
        {{"lunar", "2004-03-21"}, "양력 2004년 3월 21일 (일) = 음력 2004년 윤2월 1일\n"},
        {{"lunar", "1845-01-01"}, "양력 1845년 1월 1일 (수) = 음력 1844년 11월 23일, 신정\n"},
        {{"solar", "2006-01-01"}, "음력 2006년 1월 1일 = 양력 2006년 1월 29일 (일), 설날\n"},
        {{"solar", "2040-12-29"}, "음력 2040년 12월 29일 = 양력 2041년 1월 31일 (목)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args[1]));
        const Result result = RunCommand(c.args);
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ(c.out, result.out);
    }
}

TEST(CalDday, CountsDaysToTheNextOccurrenceAndSinceOrUntilTheDate)
{
    struct Case { std::vector<std::string_view> args; std::string out; };
    // Counted from 4 June 2004. From 10 June 2000 to 10 June 2004 is 1461 days, less the 6 still
    // to come gives 1455. An anniversary on the day itself gives "오늘입니다" and 0, not a full year.
    const Case cases[] = {
        {{"dday", "2000-06-10"},
         "2000-6-10[양] - 6일 남았습니다 (양력 2004년 6월 10일 (목))\n 2000-6-10[양]부터 1455일\n"},
        {{"dday", "2004-06-04"}, "2004-6-4[양] - 오늘입니다\n 2004-6-4[양]까지 0일\n"},
        {{"dday", "2005-06-03"},
         "2005-6-3[양] - 364일 남았습니다 (양력 2005년 6월 3일 (금))\n 2005-6-3[양]까지 364일\n"},
        // Lunar 8.15 is 11 September 2003 and 28 September 2004.
        {{"dday", "--lunar", "2003-08-15"},
         "2003-8-15[음] - 116일 남았습니다 (양력 2004년 9월 28일 (화))\n 2003-8-15[음]부터 267일\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args[1]));
        const Result result = RunCommand(c.args);
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ(c.out, result.out);
    }
}

TEST(CalErrors, RejectBadDatesAndUsageWithAMessageAndNonZeroStatus)
{
    struct Case { std::vector<std::string_view> args; int status; std::string err; };
    // Status 1 is for dates the commands refuse, 2 for lines the parser refuses. The expected text
    // is a fragment; for status 2 it is mostly just the offending word, which leaves the parser's
    // wording free.
    const Case cases[] = {
        {{"lunar", "2004-13-01"}, 1, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: 2004-13-01"},
        {{"lunar", "2003-02-29"}, 1, "양력 2003년 2월에는 29일이 없습니다."},
        {{"lunar", "2041-01-01"}, 1, "양력 1845년부터 2040년까지의 날짜만 다룹니다."},
        {{"solar", "1844-12-01"}, 1, "음력 1845년부터 2040년까지의 날짜만 다룹니다."},
        {{"solar", "2004-01-30"}, 1, "음력 2004년 1월은 29일까지입니다."},
        {{"solar", "garbage"}, 1, "날짜는 YYYY-MM-DD 꼴로 적어 주세요: garbage"},
        {{"month", "2041-01"}, 1, "1845년부터 2040년까지의 달만 보여 줍니다."},
        {{"month", "2004-6-4"}, 1, "달은 YYYY-MM 꼴로 적어 주세요: 2004-6-4"},
        {{"dday", "--lunar", "2004-05-30"}, 1, "음력 2004년 5월은 29일까지입니다."},
        {{"lunar"}, 2, "date is required"},
        {{"dday", "2004-01-01", "2005-01-01"}, 2, "2005-01-01"},
        {{"dday", "--lunr", "2004-01-01"}, 2, "--lunr"},
        {{"month", "2004-01", "x"}, 2, "x"},
        {{"holidays"}, 2, "year"},
        {{"holidays", "이천"}, 2, "이천"},
        {{"holidays", "2041"}, 1, "1845년부터 2040년까지의 해만 다룹니다."},
        {{"solar", "2004-03-01", "--leap"}, 1, "음력 2004년에는 윤3월이 없습니다."},
        {{"solar", "2004-02-30", "--leap"}, 1, "음력 2004년 윤2월에는 30일이 없습니다."},
        {{"week"}, 2, "week"},
    };
    for (const Case& c : cases) {
        // Some rows have a single word, so the second is added to the trace only when there is
        // one.
        SCOPED_TRACE(std::string(c.args[0]) + (c.args.size() > 1 ? " " + std::string(c.args[1]) : ""));
        const Result result = RunCommand(c.args);
        EXPECT_EQ(c.status, result.status);
        // A refused command must leave the output stream empty, so nothing half-finished reaches a
        // pipe.
        EXPECT_EQ("", result.out);
        EXPECT_NE(std::string::npos, result.err.find(c.err)) << result.err;
    }
}

TEST(CalHelp, PrintsTheUsage)
{
    // Asking for help is a success: status 0, and the usage goes to the output stream, not the
    // error stream.
    const Result result = RunCommand({"--help"});
    EXPECT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.out.find("Usage: noonlit-cal"));
    EXPECT_NE(std::string::npos, result.out.find("holidays"));
}

// Only month and dday need today: conversions, holiday lists and help never ask for it (so they
// make no device folder).
TEST(CalToday, ConversionsAndHelpDoNotAskForToday)
{
    // The last row is a bad date, which has to be refused without asking for today either; "dday
    // --help" shows that even a command that needs today does not ask while printing its help.
    for (std::vector<std::string> args : {std::vector<std::string> {"lunar", "2004-06-04"}, {"solar", "2004-04-17"},
                                          {"holidays", "2004"}, {"--help"}, {"dday", "--help"}, {"lunar", "x"}}) {
        std::ostringstream out, err;
        bool asked = false;
        // The function records that it was called and still returns a valid date, so a wrong call
        // shows up as a failed check and not as a crash.
        RunCal(args, [&asked] { asked = true; return YearMonthDay {2004, 6, 4}; }, false, out, err);
        EXPECT_FALSE(asked) << args[0];
    }
}

TEST(CalHolidays, ListsTheYearsHolidaysWithTheirSolarDates)
{
    const Result result = RunCommand({"holidays", "2004"});
    ASSERT_EQ(0, result.status) << result.err;
    // Each fragment runs from the date to the newline, so nothing may follow the holiday's name on
    // its line.
    for (const char* line : {"양력 2004년 1월 1일 (목)  신정\n", "양력 2004년 1월 22일 (목)  설날\n",
                             "양력 2004년 5월 26일 (수)  석가탄신일\n", "양력 2004년 9월 28일 (화)  추석\n",
                             "양력 2004년 12월 25일 (토)  성탄절\n"})
        EXPECT_NE(std::string::npos, result.out.find(line)) << line << result.out;
}

TEST(CalSolar, ALeapMonthsDayWithLeap)
{
    // 2004 has a leap second month: its first day is 21 March.
    const Result result = RunCommand({"solar", "2004-02-01", "--leap"});
    // The leap flag follows the date here, and the result has to carry the 윤 mark that the typed
    // date lacks.
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("음력 2004년 윤2월 1일 = 양력 2004년 3월 21일 (일)\n", result.out);
}

TEST(CalDday, A29FebruaryInACommonYearSaysWhereItLands)
{
    // From 10 January 2005, 21 days of January, 28 of February and 1 March make 50. The days since
    // are counted from the real 29 February 2004: 306 to the end of that year and 10 more give
    // 316.
    const Result result = RunCommand({"dday", "2004-02-29"}, {2005, 1, 10});
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("2004-2-29[양] - 50일 남았습니다 (양력 2005년 3월 1일 (화), 2005년에는 2월 29일이 없습니다)\n"
              " 2004-2-29[양]부터 316일\n",
              result.out);
    // The date that does not exist in 2005 may appear in the explanation but not as a date with a
    // weekday.
    EXPECT_EQ(std::string::npos, result.out.find("2005년 2월 29일 ("));
}

TEST(CalMonth, ColoursOnlyWhenAskedAndKeepsTheColumns)
{
    // The same month and today are rendered twice, so colour is the sole difference between the
    // two results.
    const Result plain = RunCommand({"month", "2004-01"}, {2004, 1, 22});
    const Result coloured = RunCommand({"month", "2004-01"}, {2004, 1, 22}, true);
    EXPECT_EQ(std::string::npos, plain.out.find('\033'));
    EXPECT_NE(std::string::npos, coloured.out.find("\033[7m[22]\033[0m"));          // today reversed
    EXPECT_NE(std::string::npos, coloured.out.find("\033[31m4\033[0m"));            // a Sunday red
    EXPECT_NE(std::string::npos, coloured.out.find("\033[31m신정\033[0m"));         // a holiday red
    std::string stripped;
    for (size_t i = 0; i < coloured.out.size(); ++i) {
        if (coloured.out[i] == '\033')
            i = coloured.out.find('m', i);
        else
            stripped += coloured.out[i];
    }
    // Equal text once the codes are removed means that colouring changed neither padding nor line
    // ends.
    EXPECT_EQ(plain.out, stripped);
}

TEST(CalWidth, CountsColumnsByEastAsianWidth)
{
    struct Case { const char* text; int width; };
    // An é is one column both as a single character and as e with a combining accent, which adds
    // nothing. The full-width digit takes two columns, and the last case is a surrogate pair in
    // UTF-16 that has to count once, as two columns.
    const Case cases[] = {{"", 0}, {"abc", 3}, {"설날", 4}, {"윤2.1", 5}, {"é", 1}, {"e\u0301", 1},
                          {"\uFF11", 2}, {"\u00B7", 1}, {"\U0001F600", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.width, DisplayWidth(c.text)) << c.text;
}

} // namespace
