// Tests of the weather reply parser: tokens, grammar states, defaults, values and day limits.
#include "weather/weather_parser.h"

#include "device/base/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "year-month-day type low/high morning/afternoon 'comment'" with the comment in UTF-8.
std::string Describe(const EnvWeatherDay& day)
{
    // Reads up to the terminator, so whatever lies behind it in the slot is not compared.
    std::u16string comment(day.szComment);
    // Each field goes into the one string, so a single comparison also shows values that changed
    // though they should not have.
    return std::to_string(day.nYear) + '-' + std::to_string(day.nMonth) + '-' +
           std::to_string(day.nDay) + " t" + std::to_string(day.nType) + ' ' +
           std::to_string(day.nTempLow) + '/' + std::to_string(day.nTempHigh) + ' ' +
           std::to_string(day.nRainAm) + '/' + std::to_string(day.nRainPm) +
           " '" + WideToUtf8(comment) + "'";
}

std::vector<std::string> DescribeAll(const WeatherParser& parser)
{
    std::vector<std::string> out;
    // Goes through all eight records, whether or not the reply filled them.
    for (const EnvWeatherDay& day : parser.Days())
        out.push_back(Describe(day));
    return out;
}

WeatherParse FeedText(WeatherParser& parser, std::string_view text)
{
    // The parser copies what it needs from the bytes during the call, so TEXT may be a temporary
    // string.
    return parser.Feed({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// A record as the start of a block leaves it: zero date and type, -1000 for each number, empty
// comment.
const std::string kUnsent = "0-0-0 t0 -1000/-1000 -1000/-1000 ''";
// A record that no block has touched: plain zeros, not -1000. The two texts together show whether
// a block was opened.
const std::string kNoBlock = "0-0-0 t0 0/0 0/0 ''";

// One day; the comment is "맑음" in code page 949.
const std::string kDay =
    "<DATE>2004-12-12</DATE><TYPE>3</TYPE><TL>-5</TL><TH>7</TH><RL>10</RL><RH>20</RH>"
    "<COMMENT>\xB8\xBC\xC0\xBD</COMMENT>";
// TL and TH become the low and high temperature, RL and RH the morning and afternoon rain.
const std::string kDayText = "2004-12-12 t3 -5/7 10/20 '맑음'";

TEST(WeatherParser, OneDayFillsFirstRecordAndLeavesSevenUnsent)
{
    WeatherParser parser;
    // The line breaks around the elements lie between tokens and are skipped, so they do not count
    // as texts.
    ASSERT_EQ(WeatherParse::Ok, FeedText(parser, "<WEATHER>\r\n" + kDay + "\n</WEATHER>\n"));
    const std::vector<std::string> days = DescribeAll(parser);
    EXPECT_EQ(kDayText, days[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(kUnsent, days[i]) << i;
}

TEST(WeatherParser, ReadsBodiesByTheGrammar)
{
    struct Case {
        const char* what;
        std::string body;
        WeatherParse result;
        std::string first;     // record 1 afterwards
        std::string second;    // record 2 afterwards
    };
    // Tag names match by exact case. Outside a block everything is ignored, even a text with a
    // bracket. Inside, a wrong tag right after DATE or TYPE opens leaves the block silently, while
    // after TL it is an error. The closing WEATHER tag ends the block at any point, even right
    // after COMMENT opens.
    const Case cases[] = {
        {"no block", "<html>" + kDay + "</html>", WeatherParse::Ok, kNoBlock, kNoBlock},
        {"lower-case block tag", "<weather>" + kDay + "</weather>", WeatherParse::Ok, kNoBlock,
         kNoBlock},
        {"text WEATHER is no tag", "WEATHER " + kDay, WeatherParse::Ok, kNoBlock, kNoBlock},
        {"empty elements keep defaults",
         "<WEATHER><DATE></DATE><TYPE></TYPE><TL></TL><TH></TH><RL></RL><RH></RH>"
         "<COMMENT></COMMENT>" + kDay + "</WEATHER>",
         WeatherParse::Ok, kUnsent, kDayText},
        {"two days", "<WEATHER>" + kDay + kDay + "</WEATHER>", WeatherParse::Ok, kDayText,
         kDayText},
        {"end of block mid-day", "<WEATHER><DATE>2004-1-2</DATE><TYPE>4</TYPE></WEATHER><TL>",
         WeatherParse::Ok, "2004-1-2 t4 -1000/-1000 -1000/-1000 ''", kUnsent},
        {"tokens after the block are ignored", "<WEATHER>" + kDay + "</WEATHER>a>b<<>",
         WeatherParse::Ok, kDayText, kUnsent},
        {"silent leave after DATE", "<WEATHER>" + kDay + "<DATE><TYPE>1</TYPE>", WeatherParse::Ok,
         kDayText, kUnsent},
        {"silent leave after TYPE", "<WEATHER>" + kDay + "<DATE>1-2-3</DATE><TYPE><X>",
         WeatherParse::Ok, kDayText, "1-2-3 t0 -1000/-1000 -1000/-1000 ''"},
        {"lower-case inner tag", "<WEATHER><date>", WeatherParse::SyntaxError, kUnsent, kUnsent},
        {"other tag after TL", "<WEATHER><DATE></DATE><TYPE></TYPE><TL><TH>",
         WeatherParse::SyntaxError, kUnsent, kUnsent},
        {"other tag after COMMENT", "<WEATHER>" + kDay + "<DATE></DATE><TYPE></TYPE><TL></TL>"
         "<TH></TH><RL></RL><RH></RH><COMMENT></WEATHER>",
         WeatherParse::Ok, kDayText, kUnsent},
        {"wrong closing tag", "<WEATHER><DATE>1</TYPE>", WeatherParse::SyntaxError,
         "0-0-1 t0 -1000/-1000 -1000/-1000 ''", kUnsent},
        {"bracket inside a text", "<WEATHER><DATE>2004>12</DATE>", WeatherParse::SyntaxError,
         kUnsent, kUnsent},
        {"empty tag", "<WEATHER><>", WeatherParse::SyntaxError, kUnsent, kUnsent},
        {"type survives a second block",
         "<WEATHER>" + kDay + "</WEATHER><WEATHER><DATE>2005-1-1</DATE></WEATHER>",
         WeatherParse::Ok, "2005-1-1 t3 -1000/-1000 -1000/-1000 ''", kUnsent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new parser for each case, since a failed one stays failed.
        WeatherParser parser;
        EXPECT_EQ(c.result, FeedText(parser, c.body));
        // The records are compared after errors too: values taken before the error stay. In "wrong
        // closing tag" the text 1 has already been stored as the day when the tag fails.
        EXPECT_EQ(c.first, Describe(parser.Days()[0]));
        EXPECT_EQ(c.second, Describe(parser.Days()[1]));
    }
}

// After each prefix of one day's tokens, an unknown tag and a text either fail or leave.
TEST(WeatherParser, EveryStateAnswersAnUnexpectedToken)
{
    // Seven elements of three tokens each: opening tag, text, closing tag. The answers below are
    // indexed by how many of these came before.
    const char* tokens[] = {"<DATE>", "1-2-3", "</DATE>", "<TYPE>", "4", "</TYPE>", "<TL>", "5",
                            "</TL>", "<TH>", "6", "</TH>", "<RL>", "7", "</RL>", "<RH>", "8",
                            "</RH>", "<COMMENT>", "x", "</COMMENT>"};
    // Per prefix length: what <X> gives, what a text gives ('e' error, 'l' silent leave, 'o' ok,
    // '-' none: a text right after a text would be the same token).
    const char* tagAnswer = "eleeleeeeeeeeeeeeeeee";
    // Repeats in threes: a text is an error where an opening tag is due and fine right after one,
    // and the third place cannot be tested.
    const char* textAnswer = "eo-eo-eo-eo-eo-eo-eo-";
    // Stops at 20, since all 21 tokens complete a day and bring back the state of prefix 0.
    for (int prefix = 0; prefix <= 20; ++prefix) {
        SCOPED_TRACE(testing::Message() << "after " << prefix << " tokens");
        std::string body = "<WEATHER>";
        for (int i = 0; i < prefix; ++i)
            body += tokens[i];
        // The "<" after the 9 ends the text; without it the parser would still be collecting and
        // give no answer.
        for (const auto& [extra, answer] : {std::pair{"<X>", tagAnswer[prefix]},
                                            std::pair{"9<", textAnswer[prefix]}}) {
            if (answer == '-')
                continue;
            WeatherParser parser;
            const WeatherParse result = FeedText(parser, body + extra);
            // Only 'e' expects an error. A silent leave and an accepted text both return Ok, so
            // the check below is needed to tell a leave apart.
            EXPECT_EQ(answer == 'e', result == WeatherParse::SyntaxError) << extra;
            // A block left silently ignores the rest, even a bad token.
            if (answer == 'l') {
                // Inside an open block these tokens would fail, so Ok shows that the block was
                // really left.
                EXPECT_EQ(WeatherParse::Ok, FeedText(parser, "<TL><TL>a>b<"));
            }
        }
    }
}

TEST(WeatherParser, ReadsDecimalsAndDates)
{
    struct Case { const char* date; const char* low; const char* expected; };
    // A run of separators counts as one, so "2004--07" has two parts and gives year 2004 and day
    // 7. A single part is the day, and a fourth is ignored. Numbers stop at the 32-bit limits, and
    // a text without digits gives 0, which differs from the -1000 of an element that was not sent.
    const Case cases[] = {
        {"2004-12-12", "-5", "2004-12-12 t0 -5/-1000 -1000/-1000 ''"},
        {"2004 12:12", "abc", "2004-12-12 t0 0/-1000 -1000/-1000 ''"},
        {"2004\t1-2-99", "+12x", "2004-1-2 t0 12/-1000 -1000/-1000 ''"},
        {"20041212", "99999999999", "0-0-20041212 t0 2147483647/-1000 -1000/-1000 ''"},
        {"2004-12", "-99999999999", "2004-0-12 t0 -2147483648/-1000 -1000/-1000 ''"},
        {"2004--07", "3 4", "2004-0-7 t0 3/-1000 -1000/-1000 ''"},
        {"-", "-", "0-0-0 t0 0/-1000 -1000/-1000 ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        WeatherParser parser;
        // The body breaks off after TL. Values are stored as each text ends, so neither the rest
        // of the day nor the closing tag is needed.
        ASSERT_EQ(WeatherParse::Ok,
                  FeedText(parser, std::string("<WEATHER><DATE>") + c.date + "</DATE><TYPE></TYPE>"
                                   "<TL>" + c.low + "</TL>"));
        EXPECT_EQ(c.expected, Describe(parser.Days()[0]));
    }
}

TEST(WeatherParser, CutsTextsAndComments)
{
    struct Case { const char* what; std::string comment; const char* expected; };
    // Only one final line feed is removed. The carriage return before it and blanks inside or at
    // the end belong to the comment.
    const Case cases[] = {
        {"final line feed dropped, carriage return and blank kept", "a b \r\n", "a b \r"},
        {"only one line feed dropped", "ab\n\n", "ab\n"},
        // 32 syllables "가나다…고노" in code page 949: the first 30 stay.
        {"cut to 30 characters",
         "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6\xB9\xD9\xBB\xE7\xBE\xC6\xC0\xDA\xC2\xF7\xC4\xAB"
         "\xC5\xB8\xC6\xC4\xC7\xCF\xB0\xC5\xB3\xCA\xB4\xF5\xB7\xAF\xB8\xD3\xB9\xF6\xBC\xAD\xBE\xEE"
         "\xC0\xFA\xC3\xB3\xC4\xBF\xC5\xCD\xC6\xDB\xC7\xE3\xB0\xED\xB3\xEB"
         "\xB5\xB5\xB7\xCE",
         "가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노"},
        {"mixed", "\xC8\xE5\xB8\xAE\xB0\xED \xBA\xF1", "흐리고 비"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeatherParser parser;
        // The six empty elements bring the grammar to COMMENT without changing a default.
        ASSERT_EQ(WeatherParse::Ok,
                  FeedText(parser, "<WEATHER><DATE></DATE><TYPE></TYPE><TL></TL><TH></TH><RL></RL>"
                                   "<RH></RH><COMMENT>" + c.comment + "</COMMENT>"));
        // Compared as UTF-16, the form in which the record stores it; the expected text is written
        // in UTF-8.
        EXPECT_EQ(Utf8ToWide(c.expected), std::u16string(parser.Days()[0].szComment));
    }
}

TEST(WeatherParser, CutsTokenValuesAt255Bytes)
{
    // "1-2", blanks, "3": at 255 bytes the day is the third part, at 256 the cut drops it.
    for (const auto& [blanks, expected] : {std::pair{251, "1-2-3 t0 -1000/-1000 -1000/-1000 ''"},
                                           std::pair{252, "1-0-2 t0 -1000/-1000 -1000/-1000 ''"}}) {
        // With 251 blanks the date is 3 + 251 + 1 = 255 bytes and the final 3 still counts. With
        // 252 it is 256, the 3 is cut off, and "1-2" reads as year 1 and day 2.
        SCOPED_TRACE(blanks);
        WeatherParser parser;
        const std::string date = "1-2" + std::string(blanks, ' ') + "3";
        // A final line feed is dropped before the cut.
        ASSERT_EQ(WeatherParse::Ok, FeedText(parser, "<WEATHER><DATE>" + date + "\n</DATE>"));
        EXPECT_EQ(expected, Describe(parser.Days()[0]));
    }
    WeatherParser parser;
    // The name is 307 bytes long. Cut to 255 it still differs from WEATHER, so it opens no block
    // and does no harm to the real one after it.
    const std::string longTag = "<WEATHER" + std::string(300, 'X') + ">";
    ASSERT_EQ(WeatherParse::Ok, FeedText(parser, longTag + "<WEATHER>" + kDay));
    EXPECT_EQ(kDayText, Describe(parser.Days()[0]));
}

TEST(WeatherParser, WritesAtMostEightDaysButChecksTheRest)
{
    std::string body = "<WEATHER>";
    // Ten days, two more than there are records. Number and type both follow i, so a record
    // written twice or shifted would show.
    for (int i = 1; i <= 10; ++i)
        body += "<DATE>2004-12-" + std::to_string(i) + "</DATE><TYPE>" + std::to_string(i) +
                "</TYPE><TL></TL><TH></TH><RL></RL><RH></RH><COMMENT></COMMENT>";
    WeatherParser parser;
    ASSERT_EQ(WeatherParse::Ok, FeedText(parser, body + "</WEATHER>"));
    EXPECT_EQ("2004-12-1 t1 -1000/-1000 -1000/-1000 ''", Describe(parser.Days()[0]));
    // The last record still holds day 8, so days 9 and 10 did not overwrite it.
    EXPECT_EQ("2004-12-8 t8 -1000/-1000 -1000/-1000 ''", Describe(parser.Days()[7]));

    WeatherParser bad;
    // After the tenth day a DATE must open the next one. TL in its place fails, which shows that
    // the grammar is followed beyond the eighth day.
    EXPECT_EQ(WeatherParse::SyntaxError, FeedText(bad, body + "<TL>"));
    // An error is final.
    EXPECT_TRUE(bad.Failed());
    // Not even a new block tag starts the parser again.
    EXPECT_EQ(WeatherParse::SyntaxError, FeedText(bad, "<WEATHER>"));
}

TEST(WeatherParser, TokensSplitAnywhereGiveTheSameDays)
{
    // Begins with a stray text that has a bracket outside the block, and has texts ending in a
    // line feed, so cuts also fall between that line feed and the "<" that ends the text.
    const std::string body = "x>\n<WEATHER>\r\n" + kDay + "\n<DATE>2004-12-13\n</DATE><TYPE>"
                             "</TYPE><TL>1</TL><TH>2</TH><RL>3</RL><RH>4</RH><COMMENT>a\n"
                             "</COMMENT></WEATHER>";
    const std::string second = "2004-12-13 t0 1/2 3/4 'a'";
    // Cuts the body into three pieces at i and j. The first piece is empty when i is 0, and the
    // middle one when j equals i, so empty input is covered too.
    for (size_t i = 0; i <= body.size(); ++i) {
        for (size_t j = i; j <= body.size(); j += 7) {
            SCOPED_TRACE(testing::Message() << "cut at " << i << " and " << j);
            WeatherParser parser;
            // ASSERT stops at the first bad cut instead of reporting the same fault for hundreds
            // of others.
            ASSERT_EQ(WeatherParse::Ok, FeedText(parser, body.substr(0, i)));
            ASSERT_EQ(WeatherParse::Ok, FeedText(parser, body.substr(i, j - i)));
            ASSERT_EQ(WeatherParse::Ok, FeedText(parser, body.substr(j)));
            ASSERT_EQ(kDayText, Describe(parser.Days()[0]));
            ASSERT_EQ(second, Describe(parser.Days()[1]));
            ASSERT_EQ(kUnsent, Describe(parser.Days()[2]));
        }
    }
}

} // namespace
