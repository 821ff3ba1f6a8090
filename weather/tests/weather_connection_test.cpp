// Tests of the weather connection and its socket layer against a loopback server, with the device
// clock fixed so the reply timer runs only when a test advances it.
#include "weather/weather_connection.h"

#include "device/net/testing/loopback_server.h"
#include "device/sys/device_clock.h"
#include "device/testing/device_folder_test.h"
#include "weather/tests/event_recorder.h"

#include <chrono>
#include <thread>

namespace {

using Events = std::vector<int>;
using Server = LoopbackServer;

// One complete day with a line break on either side of the elements. The comment is four bytes of
// code page 949, which the first test expects back as two characters.
const std::string kBody = "<WEATHER>\r\n<DATE>2004-12-12</DATE><TYPE>3</TYPE><TL>-5</TL>"
                          "<TH>7</TH><RL>10</RL><RH>20</RH><COMMENT>\xB8\xBC\xC0\xBD</COMMENT>"
                          "\r\n</WEATHER>\r\n";   // 120 bytes

std::string Reply(const std::string& status, const std::string& lengthLine,
                  const std::string& body = kBody)
{
    // STATUS and LENGTHLINE come without line ends; the blank line after LENGTHLINE closes the
    // header. Passing another header line as LENGTHLINE, such as "Server: x", gives a reply that
    // states no length.
    return status + "\r\nContent-Type: text/html\r\n" + lengthLine + "\r\n\r\n" + body;
}

bool Ended(const Events& events)
{
    // These are the numbers after which no further event comes: 1 ends a good reply, 12 a failed
    // transfer, 13 a reply timeout. Others, such as 0 for an accepted header, leave the attempt
    // open.
    return !events.empty() && (events.back() == 1 || events.back() == 12 || events.back() == 13);
}

class WeatherConnectionTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // From here device time moves only through AdvanceClock, so a slow host cannot run the 15
        // second reply timer out.
        SetClockFixed(127000000000000000LL);
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    }
    void TearDown() override
    {
        // The connection's destructor unregisters and closes its socket, so it has to run while
        // Winsock is still started.
        m_connection.reset();
        WSACleanup();
        DeviceFolderTest::TearDown();
    }

    // Connects to SERVER and sends the request for PATH.
    void Start(Server& server,
               std::string_view path = "/pda/PIN/Weather/weather_download.asp?ZID=1")
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Create, Connect
        // and Request must follow in this order, since each needs the socket state left by the one
        // before.
        ASSERT_TRUE(server.Listening());
        m_connection = std::make_unique<WeatherConnection>(m_owner, "www.example.test");
        ASSERT_TRUE(m_connection->Create());
        ASSERT_TRUE(m_connection->Connect("127.0.0.1", server.Port())) << WSAGetLastError();
        m_connection->Request(path);
    }

    // Dispatches messages until the attempt ended or MS of real time passed (a bound, not a
    // behaviour: the device clock is fixed).
    void PumpUntilEnded(int ms = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Replies reach the connection through window messages on this thread, so nothing is
        // recorded unless they are dispatched here. Tests that expect silence pass a short bound
        // and use up all of it.
        while (!Ended(m_owner.events) && std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before the connection, which keeps a reference to it, so the recorder is destroyed
    // last.
    EventRecorder m_owner;
    std::unique_ptr<WeatherConnection> m_connection;
};

TEST_F(WeatherConnectionTest, GivesEventsForEachKindOfReply)
{
    // Blanks after the closing tag are skipped between tokens, so the padded body still gives the
    // same single day.
    const std::string body512 = kBody + std::string(512 - kBody.size(), ' ');
    struct Case { const char* what; std::vector<Server::Step> script; Events events; };
    // Expected events in order. A missing or zero length gives 9 before the failure 12. A bad body
    // gives 10 before it: TL comes where DATE must open the day. A close after the accepted header
    // gives 0 and 12; a close inside the header gives 12 alone.
    const Case cases[] = {
        {"HTTP/1.1 200", {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 120"))},
         {0, 14, 8, 1}},
        {"HTTP/1.0 200", {Server::Send(Reply("HTTP/1.0 200 OK", "Content-Length: 120"))},
         {0, 14, 8, 1}},
        {"lower-case length 512",
         {Server::Send(Reply("HTTP/1.1 200 OK", "content-length: 512", body512))},
         {0, 14, 8, 1}},
        {"404", {Server::Send(Reply("HTTP/1.1 404 Not Found", "Content-Length: 120"))}, {12}},
        {"no length", {Server::Send(Reply("HTTP/1.1 200 OK", "Server: x"))}, {9, 12}},
        {"length 0", {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 0", ""))}, {9, 12}},
        {"one-byte pieces",
         {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 120"), 1, 1)}, {0, 14, 8, 1}},
        {"slow server",
         {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 120"), 60, 150)},
         {0, 14, 8, 1}},
        {"closed before the length",
         {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 900"))}, {0, 12}},
        {"closed inside the header", {Server::Send("HTTP/1.1 200 OK\r\nContent-Le")}, {12}},
        {"body error", {Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 20",
                                           "<WEATHER><TL>      "))}, {0, 10, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the events and days of the previous case, which would otherwise end the pump at
        // once.
        m_owner = EventRecorder();
        std::vector<Server::Step> script = c.script;
        script.push_back(Server::Pause(100));    // the close comes after everything was read
        Server server(script);
        Start(server);
        PumpUntilEnded();
        EXPECT_EQ(c.events, m_owner.events);
        // Each case that delivers days sends the same day, so one set of values serves them all.
        if (m_owner.days) {
            const EnvWeatherDay& first = (*m_owner.days)[0];
            EXPECT_EQ(2004, first.nYear);
            EXPECT_EQ(12, first.nDay);
            EXPECT_EQ(-5, first.nTempLow);
            EXPECT_EQ(u"맑음", std::u16string(first.szComment));
            // The second record was not sent: its date is zero and its numbers hold the -1000 set
            // when the block opened.
            EXPECT_EQ(0, (*m_owner.days)[1].nYear);
            EXPECT_EQ(-1000, (*m_owner.days)[1].nTempHigh);
        }
        // Dropped before the server of this case goes out of scope at the end of the loop body.
        m_connection.reset();
    }
}

TEST_F(WeatherConnectionTest, SendsTheRequestByteForByte)
{
    Server server({Server::Hold()});
    // The path has a blank in it, which must leave as %20. Request sends before it returns, so no
    // messages need pumping here.
    Start(server, "/pda/PIN/Weather/weather download.asp?ZID=12");
    EXPECT_EQ("GET /pda/PIN/Weather/weather%20download.asp?ZID=12 HTTP/1.1\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-comet, "
              "application/vnd.ms-powerpoint, application/msword, */*\r\n"
              "Accept-Language: ko\r\n"
              "Accept-Encoding: gzip, deflate\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)\r\n"
              "Host: www.example.test\r\n"
              "Connection: Keep-Alive\r\n\r\n",
              server.FirstRequest(5000));
    EXPECT_STREQ("127.0.0.1", m_connection->HostText());
    // The socket layer's window is found by its class name; the null title matches whatever title
    // it has.
    EXPECT_NE(nullptr, FindWindowW(u"WSAEventWindow", nullptr));
}

TEST_F(WeatherConnectionTest, ReplyTimerRunsFifteenSecondsUntilTheHeader)
{
    Server silent({Server::Hold()});
    Start(silent);
    ASSERT_FALSE(silent.FirstRequest(5000).empty());
    // One millisecond short of the 15,000 ms limit. The 300 ms of real time spent pumping does not
    // count, because the device clock stands still.
    AdvanceClock(14999);
    PumpUntilEnded(300);
    EXPECT_EQ(Events{}, m_owner.events);
    // 14,999 + 1 reaches the limit, and the timeout 13 must be the first and only event.
    AdvanceClock(1);
    PumpUntilEnded();
    EXPECT_EQ(Events{13}, m_owner.events);
    m_connection.reset();

    // Once the header is in, no time limit applies.
    m_owner = EventRecorder();
    // The stated 900 bytes never arrive, so the attempt stays open after the accepted header.
    Server slow({Server::Send(Reply("HTTP/1.1 200 OK", "Content-Length: 900")), Server::Hold()});
    Start(slow);
    PumpUntilEnded(300);
    ASSERT_EQ(Events{0}, m_owner.events);
    // Four times the limit. The timer was stopped when the header was accepted, so no 13 may
    // follow.
    AdvanceClock(60000);
    PumpUntilEnded(300);
    EXPECT_EQ(Events{0}, m_owner.events);
}

TEST_F(WeatherConnectionTest, ConnectFailsForUnknownHostsAndClosedPorts)
{
    WeatherConnection connection(m_owner, "www.example.test");
    ASSERT_TRUE(connection.Create());
    EXPECT_FALSE(connection.Connect("", 80));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    // The same socket can be used again: the first call failed while resolving the host, before
    // the socket was touched.
    EXPECT_FALSE(connection.Connect("127.0.0.1", UnusedLoopbackPort()));
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
}

TEST_F(WeatherConnectionTest, BlockedSendGivesUpAfterTwoSecondsOfDeviceTime)
{
    Server sink({Server::SkipRequest(), Server::Hold()});   // never reads
    ASSERT_TRUE(sink.Listening());
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(INVALID_SOCKET, s);
    // Receives no special handling; it is here because Register needs an object to go with the
    // socket.
    struct Idle : SocketObject {} idle;
    ASSERT_TRUE(SocketLayer::Get().Register(s, &idle));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sink.Port());
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to));
    // 64 MB, far more than the socket buffers take while the peer reads nothing, so the send has
    // to wait.
    const std::string big(64 << 20, 'x');
    // Device time moves in 100 ms steps while the send waits, however slowly the host runs;
    // the send must not give up before 2,000 ms of device time and must give up soon after.
    std::atomic<bool> sending{true};
    // A second thread moves the clock, because this one is held inside Send. The limit of 500
    // steps, 50,000 ms of device time, lets the thread end by itself.
    std::thread clock([&] {
        for (int step = 0; sending.load() && step < 500; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            AdvanceClock(100);
        }
    });
    const int64_t started = DeviceNowTicks();
    EXPECT_EQ(SOCKET_ERROR, SocketLayer::Get().Send(s, big.data(), static_cast<int>(big.size())));
    // Device ticks are 100 ns each, so 10,000 of them make a millisecond.
    const int64_t waitedMs = (DeviceNowTicks() - started) / 10000;
    // Cleared before the join, or the thread would first go through its remaining steps.
    sending = false;
    EXPECT_EQ(WSAEINTR, WSAGetLastError());
    clock.join();
    EXPECT_GE(waitedMs, 2000);
    // Leaves room for ten clock steps of 100 ms beyond the 2,000 ms limit.
    EXPECT_LE(waitedMs, 3000);
    // Leaves the socket layer while both the handle and the idle object still exist.
    SocketLayer::Get().Unregister(s);
    closesocket(s);
}

} // namespace
