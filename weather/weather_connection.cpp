// weather/weather_connection.cpp: the weather download's connection and request.
#include "weather/weather_connection.h"

#include <cstdio>
#include <cstring>

namespace {

// Ends with its own line break, so it can be put straight behind the request line. The test
// compares the request byte for byte, blanks and order included.
constexpr std::string_view kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-comet, "
    "application/vnd.ms-powerpoint, application/msword, */*\r\n";

} // namespace

// Keeps a reference to OWNER, which must outlive the connection. No socket is made until Create.
WeatherConnection::WeatherConnection(ConnectionOwner& owner, std::string webHost)
    : m_owner(owner), m_webHost(std::move(webHost))
{
}

WeatherConnection::~WeatherConnection()
{
    Close();
}

std::string WeatherConnection::RequestText(std::string_view path, std::string_view webHost)
{
    std::string escaped;
    // Only blanks are replaced: "/a b" becomes "/a%20b". Other characters go out as given, so the
    // caller must have escaped them.
    for (char c : path) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    std::string text = "GET " + escaped + " HTTP/1.1\r\n";
    text += kAccept;
    text += "Accept-Language: ko\r\n";
    text += "Accept-Encoding: gzip, deflate\r\n";
    text += "User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)\r\n";
    text += "Host: ";
    text += webHost;
    text += "\r\n";
    // The second line break is the empty line that ends the header.
    text += "Connection: Keep-Alive\r\n\r\n";
    return text;
}

bool WeatherConnection::Create()
{
    // A second call keeps the socket that is already there.
    if (m_socket != INVALID_SOCKET)
        return true;
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket == INVALID_SOCKET)
        return false;
    // Without the registration no read, close or timer call would reach this object, so the socket
    // is given up again.
    if (!SocketLayer::Get().Register(m_socket, this)) {
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
        return false;
    }
    return true;
}

bool WeatherConnection::Connect(const char* host, u_short port)
{
    if (m_socket == INVALID_SOCKET || !host) {
        WSASetLastError(m_socket == INVALID_SOCKET ? WSAENOTSOCK : WSAEINVAL);
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = static_cast<uint32_t>(inet_addr(host));
    // The value that means "not dotted decimal" sends HOST on to name resolution.
    if (to.sin_addr.s_addr == INADDR_NONE) {
        hostent* found = gethostbyname(host);
        if (!found || found->h_length != 4 || !found->h_addr) {
            WSASetLastError(WSAEINVAL);
            return false;
        }
        // The resolved address is already in network byte order and is copied unchanged.
        std::memcpy(&to.sin_addr.s_addr, found->h_addr, 4);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&to.sin_addr.s_addr);
    std::snprintf(m_hostText, sizeof m_hostText, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2],
                  bytes[3]);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return false;
    SocketLayer::Get().SetConnected(m_socket);
    return true;
}

void WeatherConnection::Request(std::string_view path, int /*bodyMode: weather replies only*/)
{
    m_request = RequestText(path, m_webHost);
    // Forgets the earlier reply before sending, so no old bytes or header state mix with the new
    // attempt.
    m_reply.ResetReply();
    m_over = false;
    // Not checked: a request that is not sent whole ends with the reply timeout.
    if (m_socket == INVALID_SOCKET)
        return;
    const int length = static_cast<int>(m_request.size());
    // A longer request is not sent at all, but the timer below still starts and ends the attempt.
    if (m_request.size() <= kMaxRequest)
        (void)SocketLayer::Get().Send(m_socket, m_request.data(), length);
    m_timerRunning = SocketLayer::Get().StartTimer(m_socket, kReplyTimeoutMs);
}

void WeatherConnection::Close()
{
    if (m_socket == INVALID_SOCKET)
        return;
    // The socket layer lets go of the handle before it is closed, as the system may give the same
    // number to a new socket.
    SocketLayer::Get().Unregister(m_socket);
    closesocket(m_socket);
    m_socket = INVALID_SOCKET;
    m_timerRunning = false;
}

void WeatherConnection::ReadWaiting(bool& closed)
{
    closed = false;
    for (;;) {
        u_long waiting = 0;
        if (ioctlsocket(m_socket, FIONREAD, &waiting) != 0)
            return;
        std::span<uint8_t> free = m_reply.FreeSpace();
        // After the end the bytes are still taken off the socket, into a buffer that nobody reads,
        // instead of into the ring.
        if (m_over) {
            static uint8_t s_dropped[4096];
            free = std::span<uint8_t>(s_dropped, sizeof s_dropped);
        }
        if (free.empty())
            return;                     // the ring is full: the reply timer decides
        // Asks for what is waiting, up to the free space: 300 bytes waiting and 4,096 free give
        // 300. With none waiting it asks for one, so the length is never 0 and a result of 0 can
        // only mean that the peer closed.
        const int wanted = static_cast<int>(std::min<size_t>(free.size(), waiting ? waiting : 1));
        const int got = recv(m_socket, reinterpret_cast<char*>(free.data()), wanted, 0);
        if (got == 0)
            closed = true;
        if (got <= 0)
            return;
        if (!m_over)
            m_reply.Commit(static_cast<size_t>(got));
    }
}

void WeatherConnection::OnRead(int /*error*/)
{
    if (m_socket == INVALID_SOCKET)
        return;
    bool closed = false;
    // The close is only noted here. The bytes that came before it are processed first, so a reply
    // that was complete when the peer closed can still finish.
    ReadWaiting(closed);
    if (!m_over)
        m_reply.Process(*this);
    // Checked again because Process may have ended the attempt through OnConnectionEvent.
    if (closed && !m_over)
        m_reply.OnPeerClosed(*this);
}

void WeatherConnection::OnClose(int error)
{
    OnRead(error);                      // what is still waiting comes first
    // Skipped if the read above already ended the attempt, so the owner gets one ending, not two.
    if (!m_over && m_socket != INVALID_SOCKET)
        m_reply.OnPeerClosed(*this);
}

void WeatherConnection::OnTimer()
{
    if (!m_timerRunning)
        return;
    // Stopped at its first call, so it cannot come round again.
    SocketLayer::Get().StopTimer(m_socket);
    m_timerRunning = false;
    if (m_over || m_reply.HeaderDone())
        return;
    // Set before the owner is told, so the attempt is already over while the owner handles the
    // event.
    m_over = true;
    m_owner.OnConnectionEvent(ConnectionEvent::ReplyTimeout, nullptr);
}

void WeatherConnection::OnConnectionEvent(ConnectionEvent event, const WeatherDays* days)
{
    // Events from the reply pass through here on their way to the owner. Others, such as those
    // that come just before a failure, are handed on without ending anything. ReplyTimeout does
    // not come this way: OnTimer sends it directly.
    const bool ends =
        event == ConnectionEvent::TransferFailed || event == ConnectionEvent::Finished;
    if (event == ConnectionEvent::HeaderAccepted || ends) {
        if (m_timerRunning)
            SocketLayer::Get().StopTimer(m_socket);
        m_timerRunning = false;
    }
    // Also set before the owner is called; from then on ReadWaiting drops what it reads.
    if (ends)
        m_over = true;
    m_owner.OnConnectionEvent(event, days);
}
