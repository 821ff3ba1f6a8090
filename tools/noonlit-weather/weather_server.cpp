// tools/noonlit-weather/weather_server.cpp: the loopback weather server.
#include "tools/noonlit-weather/weather_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Opens a loopback listener and gives each client it answers the same stored body, one connection
// at a time on the thread that calls Serve. The constructor either completes socket, bind, listen
// and port lookup or leaves the listener at -1, in which case Serve returns at once. Stop only
// sets an atomic flag, so another thread may call it; the flag is not cleared again, and a later
// Serve ends immediately.
WeatherServer::WeatherServer(int port, std::string body) : m_body(std::move(body))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    // The range is tested before bind because the 16-bit cast wraps: 65616 would become port 80.
    // getsockname then supplies the real port when 0 was asked for.
    if (port < 0 || port > 65535 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
}

WeatherServer::~WeatherServer()
{
    if (m_listener >= 0)
        ::close(m_listener);
}

void WeatherServer::Serve(bool once, std::ostream& log)
{
    while (!m_stop && m_listener >= 0) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 50 ms limit lets the loop notice Stop while no client connects.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Answer(fd, log);
        ::close(fd);
        if (once)
            return;
    }
}

void WeatherServer::Answer(int fd, std::ostream& log)
{
    // The request up to its blank line, 16 KB at most, waiting 5 s at most.
    std::string request;
    for (int round = 0; round < 100 && request.find("\r\n\r\n") == std::string::npos &&
                        request.size() < 16384 && !m_stop; ++round) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        char buffer[2048];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    log << request.substr(0, request.find("\r\n")) << std::endl;
    const std::string reply = "HTTP/1.1 200 OK\r\n"
                              "Content-Type: text/plain; charset=ks_c_5601-1987\r\n"
                              "Content-Length: " + std::to_string(m_body.size()) +
                              "\r\nConnection: close\r\n\r\n" + m_body;
    for (size_t at = 0; at < reply.size();) {
        // send may take only part of the reply, so the loop resumes at the first unsent byte.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t sent = ::send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        at += static_cast<size_t>(sent);
    }
}
