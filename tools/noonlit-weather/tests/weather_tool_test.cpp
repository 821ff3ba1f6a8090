// Tests of noonlit-weather's commands: parse, and fetch against its own loopback server.
#include "tools/noonlit-weather/weather_commands.h"
#include "tools/noonlit-weather/weather_server.h"

#include "device/net/testing/loopback_server.h"
#include "device/testing/device_folder_test.h"

#include <sstream>
#include <thread>

namespace {

// Calls RunParse and RunFetch inside the test process with string streams, so that results and
// printed text can be compared directly. The fetch test makes a real loopback connection: a
// WeatherServer answers on its own thread while RunFetch runs on the test's thread. SampleWeekBody
// supplies the replies for parse and fetch alike. Bytes only views its string, so a temporary
// passed to it lasts just until the call it is part of returns.
std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(WeatherTool, ParsePrintsEightRecordsAsJson)
{
    std::ostringstream out, err;
    EXPECT_EQ(0, RunParse(Bytes(SampleWeekBody(2004, 12, 30)), out, err));
    const std::string json = out.str();
    // Position 0 ties the array's opening to the start of the output. The eight days from
    // 2004-12-30 run across the year's end to 2005-01-06, the last record below.
    EXPECT_EQ(0u, json.find("[\n  {\"year\": 2004, \"month\": 12, \"day\": 30, \"type\": 1, "
                            "\"low\": -3, \"high\": 6, \"morning\": 0, \"afternoon\": 10, "
                            "\"comment\": \"맑음\"},\n"));
    EXPECT_NE(std::string::npos, json.find("{\"year\": 2005, \"month\": 1, \"day\": 6, \"type\": 1, "
                                           "\"low\": -6, \"high\": 2, \"morning\": 0, "
                                           "\"afternoon\": 0, \"comment\": \"맑고 추움\"}\n]\n"));
    EXPECT_EQ("", err.str());
}

TEST(WeatherTool, ParseReportsSyntaxErrorsAndEscapesComments)
{
    std::ostringstream out, err;
    // TL closes a DATE element: the parse fails with 2 and prints no partial JSON.
    EXPECT_EQ(2, RunParse(Bytes("<WEATHER><DATE>1</TL>"), out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ("noonlit-weather: syntax error in the weather reply\n", err.str());

    std::ostringstream escaped;
    EXPECT_EQ(0, RunParse(Bytes("<WEATHER><DATE></DATE><TYPE></TYPE><TL></TL><TH></TH><RL></RL>"
                                "<RH></RH><COMMENT>a\"b\\c\r</COMMENT>"), escaped, err));
    EXPECT_NE(std::string::npos, escaped.str().find("\"comment\": \"a\\\"b\\\\c\\u000d\"}"));
    // No block: eight empty records.
    std::ostringstream empty;
    EXPECT_EQ(0, RunParse(Bytes(""), empty, err));
    EXPECT_NE(std::string::npos, empty.str().find("{\"year\": 0, \"month\": 0, \"day\": 0, "
                                                  "\"type\": 0, \"low\": 0,"));
}

class WeatherToolFetch : public DeviceFolderTest {};

TEST_F(WeatherToolFetch, FetchesTheSampleWeekFromServe)
{
    // Port 0 lets the system choose a free port, which RunFetch then gets from Port().
    WeatherServer server(0, SampleWeekBody(2004, 12, 12));
    ASSERT_TRUE(server.Listening());
    std::ostringstream log;
    // Serve blocks, so it needs its own thread. The log is read only after the join, when nothing
    // writes to it any more.
    std::thread serving([&] { server.Serve(true, log); });
    std::ostringstream out, err;
    const int result = RunFetch("127.0.0.1", server.Port(), 3, "web.test", out, err);
    // Stop comes before join in case the fetch never reached the server, which would otherwise
    // still be waiting for its single request.
    server.Stop();
    serving.join();
    EXPECT_EQ(0, result) << err.str();
    EXPECT_EQ("GET /pda/PIN/Weather/weather_download.asp?ZID=3 HTTP/1.1\n", log.str());
    const std::string text = out.str();
    const size_t header = text.find("event 0 reply header accepted\n");
    // The array follows the event 14 line directly, because the records are printed while that
    // event is handled.
    const size_t complete = text.find("event 14 weather data complete\n[\n  {\"year\": 2004, "
                                      "\"month\": 12, \"day\": 12,");
    const size_t end = text.find("event 8 end of data\nevent 1 finished\n");
    EXPECT_EQ(0u, header);
    EXPECT_NE(std::string::npos, complete);
    EXPECT_NE(std::string::npos, end);
    EXPECT_LT(complete, end);
    EXPECT_NE(std::string::npos, text.find("\"comment\": \"흐리고 비\""));
}

TEST_F(WeatherToolFetch, FetchFailsWhenNothingListens)
{
    std::ostringstream out, err;
    EXPECT_EQ(1, RunFetch("127.0.0.1", UnusedLoopbackPort(), 1, "web.test", out, err));
    // 10061 is WSAECONNREFUSED, the Winsock code for a refused connection.
    EXPECT_NE(std::string::npos, err.str().find("(10061)"));
}

} // namespace
