// Tests of the device's Winsock subset against a loopback server.
#include "device/net/winsock.h"

#include "device/net/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The tests drive the Winsock calls as a program would and check both the result and the last
// error after a failure. The fixture starts the layer before each test and, after it, closes the
// sockets listed in m_sockets and cleans up. Tests that need a peer script a LoopbackServer, so
// the bytes and the moment of closing are known. The start-up and address tests do without the
// fixture, because one needs a layer not yet started and the other needs no start-up at all.
class Winsock : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
        EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    }
    void TearDown() override
    {
        // Sockets are closed before the cleanup, since closesocket refuses to work once the
        // start-up count is 0.
        for (SOCKET s : m_sockets)
            closesocket(s);
        EXPECT_EQ(0, WSACleanup());
    }

    // The socket is listed for TearDown before connecting, so it is closed even when the connect
    // fails. EXPECT is used because ASSERT cannot return from a function with a result.
    SOCKET Connected(uint16_t port)
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(INVALID_SOCKET, s) << WSAGetLastError();
        m_sockets.push_back(s);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        EXPECT_EQ(0, connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to)) << WSAGetLastError();
        return s;
    }

    std::vector<SOCKET> m_sockets;
};

TEST(WinsockStart, OffersVersionOneOneAndCountsCleanups)
{
    WSADATA data;
    // A refused start-up must not count, which the failing socket call after it shows.
    EXPECT_EQ(WSAVERNOTSUPPORTED, WSAStartup(MAKEWORD(1, 0), &data));
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);   // the caller sees another version than it asked
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    // Two start-ups succeeded, so one cleanup leaves the count at 1 and sockets can still be made.
    // The second brings it to 0 and the third must fail.
    EXPECT_EQ(0, WSACleanup());
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, s);
    EXPECT_EQ(0, closesocket(s));
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}

TEST(WinsockAddress, ReadsDottedDecimalOnly)
{
    struct Case { const char* text; unsigned long address; };
    const Case cases[] = {
        {"127.0.0.1", 0x0100007Fu},
        {"192.168.10.254", 0xFE0AA8C0u},
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"256.0.0.1", INADDR_NONE},
        {"1.2.3", INADDR_NONE},
        {"1.2.3.4.5", INADDR_NONE},
        {"1.2.3.4 ", INADDR_NONE},
        {"weather", INADDR_NONE},
        {"", INADDR_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.address, inet_addr(c.text)) << c.text;
    // These values hold on a little-endian machine, where network order swaps the bytes.
    EXPECT_EQ(0x3412, htons(0x1234));
    EXPECT_EQ(0x78563412u, htonl(0x12345678u));
}

TEST_F(Winsock, ResolvesDottedAndLocalNames)
{
    hostent* host = gethostbyname("127.0.0.1");
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(AF_INET, host->h_addrtype);
    EXPECT_EQ(4, host->h_length);
    EXPECT_EQ(0, std::memcmp(host->h_addr, "\x7F\x00\x00\x01", 4));
    // The address list ends with a null pointer after its single entry.
    EXPECT_EQ(nullptr, host->h_addr_list[1]);
    host = gethostbyname("localhost");
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(0, std::memcmp(host->h_addr, "\x7F\x00\x00\x01", 4));
    EXPECT_EQ(nullptr, gethostbyname(""));
    EXPECT_EQ(WSAHOST_NOT_FOUND, WSAGetLastError());
}

TEST_F(Winsock, RejectsWhatItDidNotMake)
{
    char byte = 0;
    // Descriptor 0 is a small, plausible number, but it was not made by socket(), so it is refused
    // before any host call.
    EXPECT_EQ(SOCKET_ERROR, recv(0, &byte, 1, 0));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, closesocket(INVALID_SOCKET));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_DGRAM, 0));
    EXPECT_EQ(WSAESOCKTNOSUPPORT, WSAGetLastError());
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(INVALID_SOCKET, s);
    EXPECT_EQ(0, closesocket(s));
    // A second close finds the number gone from the registry.
    EXPECT_EQ(SOCKET_ERROR, closesocket(s));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    fd_set empty;
    FD_ZERO(&empty);
    // A set without sockets leaves nothing to wait for, so select fails at once instead of
    // blocking without a limit.
    EXPECT_EQ(SOCKET_ERROR, select(0, &empty, nullptr, nullptr, nullptr));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

TEST_F(Winsock, ConnectToClosedPortIsRefused)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(INVALID_SOCKET, s);
    m_sockets.push_back(s);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(UnusedLoopbackPort());
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    EXPECT_EQ(SOCKET_ERROR, connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to));
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
    // A length of 4 is shorter than sockaddr_in and is refused before the host is asked, so the
    // earlier refusal does not affect this result.
    EXPECT_EQ(SOCKET_ERROR, connect(s, reinterpret_cast<sockaddr*>(&to), 4));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

TEST_F(Winsock, SendsReceivesAndReportsReadiness)
{
    // Hold keeps the connection open after "hello"; otherwise the later read would meet the end of
    // data instead of blocking.
    LoopbackServer server({LoopbackServer::Send("hello"), LoopbackServer::Hold()});
    ASSERT_TRUE(server.Listening());
    SOCKET s = Connected(server.Port());
    const char request[] = "GET / HTTP/1.1\r\n\r\n";
    // The array's closing null byte is not sent.
    EXPECT_EQ(int(sizeof request - 1), send(s, request, sizeof request - 1, 0));
    EXPECT_EQ(request, server.FirstRequest(5000));

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    FD_SET(s, &readable);                       // a second FD_SET adds nothing
    EXPECT_EQ(1u, readable.fd_count);
    timeval wait = {5, 0};
    ASSERT_EQ(1, select(0, &readable, nullptr, nullptr, &wait));
    EXPECT_TRUE(FD_ISSET(s, &readable));
    u_long waiting = 0;
    for (int i = 0; i < 100 && waiting < 5; ++i) {   // the five bytes may come in two pieces
        ASSERT_EQ(0, ioctlsocket(s, FIONREAD, &waiting));
        if (waiting < 5)
            select(0, &readable, nullptr, nullptr, &wait);
    }
    EXPECT_EQ(5u, waiting);
    char buffer[16] = {};
    EXPECT_EQ(5, recv(s, buffer, sizeof buffer, 0));
    EXPECT_STREQ("hello", buffer);

    // Nothing more waits: a poll times out and a non-blocking read would block.
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval poll = {0, 0};
    // The socket is in both sets but only writable, so the count is 1 and select empties the read
    // set.
    EXPECT_EQ(1, select(0, &readable, &writable, nullptr, &poll));
    EXPECT_EQ(0u, readable.fd_count);
    EXPECT_EQ(1u, writable.fd_count);
    FD_CLR(s, &writable);
    EXPECT_EQ(0u, writable.fd_count);
    u_long on = 1;
    ASSERT_EQ(0, ioctlsocket(s, FIONBIO, &on));
    // Without FIONBIO this call would wait for data that never comes.
    EXPECT_EQ(SOCKET_ERROR, recv(s, buffer, sizeof buffer, 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(s, 0x1234, &on));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

TEST_F(Winsock, ClosedPeerReadsAsEndOfData)
{
    // The client sends nothing, so the script must skip the request; the server closes right after
    // "bye".
    LoopbackServer server({LoopbackServer::SkipRequest(), LoopbackServer::Send("bye")});
    ASSERT_TRUE(server.Listening());
    SOCKET s = Connected(server.Port());
    std::string got;
    char buffer[8];
    int n;
    while ((n = recv(s, buffer, sizeof buffer, 0)) > 0)
        got.append(buffer, n);
    EXPECT_EQ(0, n);
    EXPECT_EQ("bye", got);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval poll = {0, 0};
    // The end of data counts as readable, because recv would return 0 at once.
    EXPECT_EQ(1, select(0, &readable, nullptr, nullptr, &poll));
}

} // namespace
