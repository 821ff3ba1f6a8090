// Tests of noonlit-weather's commands: parse, and fetch against its own loopback server.
#include "tools/noonlit-weather/weather_commands.h"
#include "tools/noonlit-weather/weather_server.h"

#include "device/net/testing/loopback_server.h"
#include "device/sys/device_clock.h"
#include "device/sys/system_time.h"
#include "device/testing/child_process.h"
#include "device/testing/device_folder_test.h"
#include "tools/cli/testing/tool_run.h"
#include "weather/http_reply.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The span points into TEXT without copying it. A temporary string is fine inside a call, as it
// lives until the full expression ends, but a span kept in a variable would outlast it.
std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WeatherTool, ParsePrintsEightRecordsAsJson)
{
    std::ostringstream out, err;
    // Eight days from 30 December run into the next year: index 7 is 6 January 2005, so the last
    // record checks the change of month and year.
    EXPECT_EQ(0, RunParse(Bytes(SampleWeekBody(2004, 12, 30)), out, err));
    const nlohmann::json days = nlohmann::json::parse(out.str());
    ASSERT_EQ(8u, days.size());
    EXPECT_EQ(nlohmann::json::parse(R"({"year": 2004, "month": 12, "day": 30, "type": 1, "low": -3, "high": 6,
                                        "morning": 0, "afternoon": 10, "comment": "맑음"})"),
              days[0]);
    EXPECT_EQ(nlohmann::json::parse(R"({"year": 2005, "month": 1, "day": 6, "type": 1, "low": -6, "high": 2,
                                        "morning": 0, "afternoon": 0, "comment": "맑고 추움"})"),
              days[7]);
    EXPECT_EQ("", err.str());
}

TEST(WeatherTool, ParseReportsSyntaxErrorsAndEscapesComments)
{
    std::ostringstream out, err;
    // DATE is closed by the wrong tag. The output must stay empty then, so a program reading the
    // JSON never gets half an array.
    EXPECT_EQ(2, RunParse(Bytes("<WEATHER><DATE>1</TL>"), out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ("noonlit-weather: syntax error in the weather reply\n", err.str());

    std::ostringstream escaped;
    EXPECT_EQ(0, RunParse(Bytes("<WEATHER><DATE></DATE><TYPE></TYPE><TL></TL><TH></TH><RL></RL>"
                                "<RH></RH><COMMENT>a\"b\\c\r</COMMENT>"), escaped, err));
    EXPECT_NE(std::string::npos, escaped.str().find("\"comment\": \"a\\\"b\\\\c\\r\""));
    EXPECT_EQ("a\"b\\c\r", nlohmann::json::parse(escaped.str())[0]["comment"]);
    // No block: eight empty records.
    std::ostringstream empty;
    EXPECT_EQ(0, RunParse(Bytes(""), empty, err));
    EXPECT_EQ(0, nlohmann::json::parse(empty.str())[7]["year"]);
}

ToolRun WeatherProgram(const std::vector<std::string>& args, const std::string* input = nullptr)
{
    std::vector<std::string> argv {NOONLIT_WEATHER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToolProgram(argv, 60, input);
}

class WeatherToolProgram : public DeviceFolderTest {};

// Bad command lines and host files: exit 2 with one line naming the fault; a folder or a device
// is no reply body; a body is read at most as far as the updater's receive ring holds.
TEST_F(WeatherToolProgram, RefusesBadCommandLinesAndHostFiles)
{
    struct Case { std::vector<std::string> args; const char* named; };
    // April has 30 days, 2023 was no leap year, and 2024-2-9 is a real day without the two-digit
    // month and day the option needs. Serve accepts port 0 and gets a free port, but fetch refuses
    // it, as it needs a real one to connect to. --serve is not taken as short for --server.
    const Case cases[] = {
        {{"serve", "--port", "0", "--start", "2026-04-31"}, "2026-04-31"},
        {{"serve", "--port", "0", "--start=2023-02-29"}, "2023-02-29"},
        {{"serve", "--port", "0", "--start", "2024-2-9"}, "2024-2-9"},
        {{"serve", "--port"}, "--port"},
        {{"serve", "--port", "70000"}, "70000"},
        {{"serve", "--start", "2024-02-29"}, "--port"},
        {{"fetch", "--region", "x"}, "--region"},
        {{"fetch", "--server", "127.0.0.1:0"}, "port"},
        {{"fetch", "--serve", "h"}, "--serve"},
        {{"parse"}, "file"},
        {{"frob"}, "frob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ToolRun run = WeatherProgram(c.args);
        EXPECT_TRUE(IsUsageErrorNaming(run, c.named));
    }
    for (const std::string& bad : {m_folder.string(), std::string("/dev/zero")}) {
        ToolRun parse = WeatherProgram({"parse", bad});
        EXPECT_EQ(1, parse.status) << bad;
        EXPECT_NE(std::string::npos, parse.err.find("not a regular file")) << parse.err;
    }
    std::filesystem::path big = m_folder / "big.txt";
    // The padding alone is kRingSize long, so the open tag starts beyond the read limit; were it
    // read, parse would report a syntax error. The temporary stream closes at the end of the
    // statement, so the file is complete before the program opens it.
    std::ofstream(big) << SampleWeekBody(2004, 12, 30) << std::string(HttpReply::kRingSize, ' ') << "<WEATHER><DATE>";
    ToolRun parse = WeatherProgram({"parse", big.string()});
    EXPECT_EQ(0, parse.status) << parse.err;   // the unclosed tail lies past what is read
    std::string piped = SampleWeekBody(2004, 12, 30);
    EXPECT_EQ(0, WeatherProgram({"parse", "-"}, &piped).status);
}

// Serve checks its first day as a date and defaults to the device's today.
TEST_F(WeatherToolProgram, ServesFromARealDateOrTheDevicesToday)
{
    {
        ChildProcess serve({NOONLIT_WEATHER_TOOL, "serve", "--port", "0", "--start", "2024-02-29", "--once"});
        std::optional<std::string> line = serve.ReadLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(0u, line->find("listening on 127.0.0.1:")) << *line;
    }
    std::ostringstream out, err;
    // 03:00 on 5 June in Korea is still 4 June in UTC: the device's day counts.
    SYSTEMTIME utc {2004, 6, 0, 4, 18, 0, 0, 0};
    FILETIME ticks {};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ticks));
    // FILETIME holds a count of 100 ns ticks in two 32-bit halves, joined here into one number.
    // The clock has to be fixed before serve starts, because its first day is taken from it: 18:00
    // UTC on 4 June plus 9 hours is 5 June.
    SetClockFixed((int64_t(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime);
    ChildProcess serve({NOONLIT_WEATHER_TOOL, "serve", "--port", "0", "--once"});
    std::optional<std::string> line = serve.ReadLine();
    ASSERT_TRUE(line);
    // Port 0 left the choice to the system, so the number after the last colon of the first line
    // tells where to connect.
    int port = std::stoi(line->substr(line->rfind(':') + 1));
    ASSERT_EQ(0, RunFetch("127.0.0.1", port, 1, "web.test", out, err)) << err.str();
    EXPECT_NE(std::string::npos, out.str().find("\"year\": 2004,\n    \"month\": 6,\n    \"day\": 5,")) << out.str();
}

class WeatherToolFetch : public DeviceFolderTest {};

TEST_F(WeatherToolFetch, FetchesTheSampleWeekFromServe)
{
    WeatherServer server(0, SampleWeekBody(2004, 12, 12));
    ASSERT_TRUE(server.Listening());
    std::ostringstream log;
    // Serve runs in a thread of its own because RunFetch needs it answering at the same time. It
    // writes to log, which may be read only after join.
    std::thread serving([&] { server.Serve(true, log); });
    std::ostringstream out, err;
    const int result = RunFetch("127.0.0.1", server.Port(), 3, "web.test", out, err);
    // Stop and join come before the result is checked. A thread still joinable when the test
    // returned would end the whole program, and Stop keeps join from waiting for a request if the
    // fetch never connected.
    server.Stop();
    serving.join();
    EXPECT_EQ(0, result) << err.str();
    // The 3 passed to RunFetch arrives as ZID in the request.
    EXPECT_EQ("GET /pda/PIN/Weather/weather_download.asp?ZID=3 HTTP/1.1\n", log.str());
    const std::string text = out.str();
    const size_t header = text.find("event 0 reply header accepted\n");
    const size_t complete = text.find("event 14 weather data complete\n[\n  {\n    \"year\": 2004,\n"
                                      "    \"month\": 12,\n    \"day\": 12,");
    const size_t end = text.find("event 8 end of data\nevent 1 finished\n");
    EXPECT_EQ(0u, header);
    // npos is the largest size_t, so a missing end would pass the order check below; both
    // positions are therefore tested first.
    EXPECT_NE(std::string::npos, complete);
    EXPECT_NE(std::string::npos, end);
    EXPECT_LT(complete, end);
    EXPECT_NE(std::string::npos, text.find("\"comment\": \"흐리고 비\""));
}

TEST_F(WeatherToolFetch, FetchFailsWhenNothingListens)
{
    std::ostringstream out, err;
    EXPECT_EQ(1, RunFetch("127.0.0.1", UnusedLoopbackPort(), 1, "web.test", out, err));
    // 10061 is WSAECONNREFUSED. A refused connection is a failed run with exit 1, not a usage
    // error with exit 2.
    EXPECT_NE(std::string::npos, err.str().find("(10061)"));
}

} // namespace
