// weather/weather_connection.h: one download attempt of the weather updater: a TCP connection to
// the weather server, one GET request, the reply read into the ring and parsed as it arrives,
// and numbered events to the owner.
//
// States: created -> socket made (Create) -> connected (Connect) -> request sent, reply timer
// running (Request) -> header accepted (timer stopped) -> body parsing -> finished.
// 1. The reply timer (15,000 ms of device time) gives ReplyTimeout unless the header was
//    accepted first. TransferFailed and Finished also stop it.
// 2. After TransferFailed, ReplyTimeout or Finished the attempt is over: later bytes are read
//    and dropped, and no further event comes.
// 3. A peer that closes before the reply is complete ends the attempt with TransferFailed.
// 4. Events reach the owner on the user-interface thread; the owner must not destroy the
//    connection inside an event (it drops it later, e.g. from a timer).
#pragma once

#include <string>
#include <string_view>

#include "weather/http_reply.h"
#include "weather/socket_layer.h"

inline constexpr UINT kReplyTimeoutMs = 15000;
inline constexpr int kWeatherBodyMode = 1;     // the body is a weather reply

class WeatherConnection : private SocketObject, private ConnectionOwner {
public:
    // WEBHOST is sent in the Host header.
    WeatherConnection(ConnectionOwner& owner, std::string webHost);
    ~WeatherConnection();
    WeatherConnection(const WeatherConnection&) = delete;
    WeatherConnection& operator=(const WeatherConnection&) = delete;

    // Makes the stream socket and registers it with the socket layer; false if it cannot.
    [[nodiscard]] bool Create();
    // HOST is dotted decimal or a host name to resolve (failure: WSAEINVAL); then a blocking
    // connect. False with WSAGetLastError on failure.
    [[nodiscard]] bool Connect(const char* host, u_short port);
    // Sends the request for PATH and starts the reply timer. A request that cannot be sent is
    // not reported: the reply timer ends the attempt.
    void Request(std::string_view path, int bodyMode = kWeatherBodyMode);
    // Closes the socket and leaves the socket layer.
    void Close();

    const char* HostText() const { return m_hostText; }

    // The request bytes for PATH: blanks become %20, WEBHOST goes into Host.
    static std::string RequestText(std::string_view path, std::string_view webHost);
    static constexpr size_t kMaxRequest = 1023;

private:
    void OnRead(int error) override;
    void OnClose(int error) override;
    void OnTimer() override;
    void OnConnectionEvent(ConnectionEvent event, const WeatherDays* days) override;
    void ReadWaiting(bool& closed);

    ConnectionOwner& m_owner;
    std::string m_webHost;
    SOCKET m_socket = INVALID_SOCKET;
    char m_hostText[32] = {};           // dotted decimal, at most 31 characters
    std::string m_request;
    bool m_timerRunning = false;
    bool m_over = false;
    HttpReply m_reply;
};
