// tools/noonlit-weather/weather_commands.cpp: parse, fetch and the sample week.
#include "tools/noonlit-weather/weather_commands.h"

#include "device/base/codepage.h"
#include "device/net/winsock.h"
#include "device/win/window_api.h"
#include "weather/weather_connection.h"
#include "weather/weather_parser.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <iterator>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

// Turns weather replies into JSON and builds sample replies. RunParse feeds a complete body to the
// parser in one call, while RunFetch drives a live connection from a message loop and learns of
// its progress through PrintingOwner. Both paths print their records with DaysToJson.
// SampleWeekBody goes the other way and writes eight dated records as reply text, stepping the
// date with NextDay.
const char* EventName(ConnectionEvent event)
{
    switch (event) {
    case ConnectionEvent::HeaderAccepted:  return "reply header accepted";
    case ConnectionEvent::Finished:        return "finished";
    case ConnectionEvent::EndOfData:       return "end of data";
    case ConnectionEvent::HeaderRejected:  return "header rejected";
    case ConnectionEvent::BodyError:       return "body error";
    case ConnectionEvent::TransferFailed:  return "transfer failed";
    case ConnectionEvent::ReplyTimeout:    return "reply timeout";
    case ConnectionEvent::WeatherComplete: return "weather data complete";
    }
    return "?";
}

// Links the connection's callbacks to the loop in RunFetch, which polls ended and afterwards turns
// succeeded into the exit code. It keeps a reference to the stream, so the stream must outlive it.
class PrintingOwner : public ConnectionOwner {
public:
    explicit PrintingOwner(std::ostream& out) : m_out(out) {}
    void OnConnectionEvent(ConnectionEvent event, const WeatherDays* days) override
    {
        m_out << "event " << static_cast<int>(event) << ' ' << EventName(event) << '\n';
        // Events that bring no records pass null and print only their event line.
        if (days)
            m_out << DaysToJson(*days);
        // Only these three events stop the loop in RunFetch. Others, WeatherComplete among them,
        // are printed and the wait goes on.
        if (event == ConnectionEvent::Finished || event == ConnectionEvent::TransferFailed ||
            event == ConnectionEvent::ReplyTimeout) {
            ended = true;
            succeeded = event == ConnectionEvent::Finished;
        }
    }
    bool ended = false;
    bool succeeded = false;

private:
    std::ostream& m_out;
};

struct SampleDay { int type, low, high, morning, afternoon; const char* comment; };

// One row per day, with the low before the high. The comments are converted to code page 949 when
// the body is built.
constexpr SampleDay kSampleWeek[8] = {
    {1, -3, 6, 0, 10, "맑음"},
    {2, -1, 8, 10, 20, "구름 조금"},
    {3, 0, 7, 20, 30, "구름 많음"},
    {4, 2, 9, 30, 40, "흐림"},
    {5, 3, 8, 60, 70, "흐리고 비"},
    {8, -2, 3, 70, 60, "눈"},
    {9, -5, 1, 20, 10, "흐리고 한때 눈, 바람 강함"},
    {1, -6, 2, 0, 0, "맑고 추움"},
};

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Advances the caller's date in place. The month must be 1 to 12 on entry, because it indexes the
// table of month lengths.
void NextDay(int& year, int& month, int& day)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The bool adds one day: February 2024 gives 28 + 1 = 29, so the 28th moves to the 29th and
    // the 29th to 1 March.
    const int last = kDays[month - 1] + (month == 2 && IsLeap(year));
    if (++day <= last)
        return;
    day = 1;
    // 31 December 2025 reaches month 13 here and becomes 1 January 2026.
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

} // namespace

std::string DaysToJson(const WeatherDays& days)
{
    // The ordered type keeps the keys in the order they are inserted; the plain json type would
    // sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const EnvWeatherDay& day : days) {
        size_t length = 0;
        // Stops at the first zero or at the end of the array, so a comment that fills the array
        // without a terminator is not read past its end.
        while (length < std::size(day.szComment) && day.szComment[length])
            ++length;
        list.push_back({{"year", day.nYear}, {"month", day.nMonth}, {"day", day.nDay}, {"type", day.nType},
                        {"low", day.nTempLow}, {"high", day.nTempHigh}, {"morning", day.nRainAm},
                        {"afternoon", day.nRainPm},
                        {"comment", WideToUtf8(std::u16string_view(day.szComment, length))}});
    }
    // Non-ASCII text stays as UTF-8 instead of being escaped, and the replace handler substitutes
    // invalid bytes where the default would throw.
    return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int RunParse(std::span<const uint8_t> body, std::ostream& out, std::ostream& err)
{
    WeatherParser parser;
    if (parser.Feed(body) != WeatherParse::Ok) {
        err << "noonlit-weather: syntax error in the weather reply\n";
        return 2;
    }
    out << DaysToJson(parser.Days());
    return 0;
}

int RunFetch(const std::string& host, int port, int region, const std::string& webHost,
             std::ostream& out, std::ostream& err)
{
    WSADATA data;
    // WSAStartup returns its error directly. After a failure there is nothing to balance, so this
    // return skips WSACleanup.
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        err << "noonlit-weather: the socket library does not start\n";
        return 1;
    }
    int result = 1;
    {
        // The inner block destroys the connection before WSACleanup runs. The owner is declared
        // first so that it outlives the connection that reports to it.
        PrintingOwner owner(out);
        WeatherConnection connection(owner, webHost);
        if (!connection.Create()) {
            err << "noonlit-weather: no socket (" << WSAGetLastError() << ")\n";
        } else if (!connection.Connect(host.c_str(), static_cast<u_short>(port))) {
            err << "noonlit-weather: cannot connect to " << host << ':' << port << " ("
                << WSAGetLastError() << ")\n";
        } else {
            const std::string path =
                "/pda/PIN/Weather/weather_download.asp?ZID=" + std::to_string(region);
            connection.Request(path);
            // The reply timer runs on the device clock, which may stand still (Fixed mode):
            // the tool itself gives up after 60 s of host time.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!owner.ended && std::chrono::steady_clock::now() < limit) {
                MSG msg;
                // Takes messages for any window of this thread, and checks ended after each one,
                // so nothing more is dispatched once the download is over.
                while (!owner.ended && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&msg);
                // Yields between polls, so that waiting does not keep a processor busy.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!owner.ended)
                err << "noonlit-weather: no end of the reply after 60 s\n";
            // After a timeout succeeded is still false, which gives 1.
            result = owner.succeeded ? 0 : 1;
        }
    }
    WSACleanup();
    return result;
}

// The date is passed by value, so stepping it leaves the caller's alone. A start of 2024-02-26
// gives records up to 2024-03-04.
std::string SampleWeekBody(int year, int month, int day)
{
    std::string body = "<WEATHER>\r\n";
    for (const SampleDay& sample : kSampleWeek) {
        char text[320];
        // Zero padding keeps the date at fixed width: 2024, 3, 5 becomes 2024-03-05. The comment
        // is appended separately, so its length does not count against the buffer.
        std::snprintf(text, sizeof text,
                      "<DATE>%04d-%02d-%02d</DATE><TYPE>%d</TYPE><TL>%d</TL><TH>%d</TH>"
                      "<RL>%d</RL><RH>%d</RH><COMMENT>",
                      year, month, day, sample.type, sample.low, sample.high, sample.morning,
                      sample.afternoon);
        body += text;
        body += WideToCp949(Utf8ToWide(sample.comment));
        body += "</COMMENT>\r\n";
        NextDay(year, month, day);
    }
    return body + "</WEATHER>\r\n";
}
