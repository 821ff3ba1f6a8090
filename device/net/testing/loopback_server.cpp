// device/net/testing/loopback_server.cpp: the scripted loopback server of the tests.
#include "device/net/testing/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// A listener on a free loopback port is served by one thread, which accepts a connection, plays
// the script on it and closes it before it accepts the next. The test thread and the server thread
// share the atomic stop flag and connection count, and the request list under m_lock. Each wait on
// the server thread is cut into short slices so that the stop flag is soon seen. A port is handed
// out only after bind and listen have worked.
int ListenOnLoopback(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port stays 0, which lets the system choose one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

// The thread starts last, when the listener and port are set, because Serve reads m_listener
// without a lock. If listening fails, no thread starts and Listening() is false.
LoopbackServer::LoopbackServer(std::vector<Step> script) : m_script(std::move(script))
{
    m_listener = ListenOnLoopback(m_port);
    if (m_listener >= 0)
        m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // The order matters: the flag ends the thread's loops, the join waits for it, and only then is
    // the listener it polls closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::string LoopbackServer::FirstRequest(int timeoutMs)
{
    std::unique_lock lock(m_lock);
    // The predicate also covers a request stored before this call, whose notification has already
    // passed.
    m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [this] { return !m_requests.empty(); });
    return m_requests.empty() ? std::string() : m_requests.front();
}

bool LoopbackServer::Wait(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::milliseconds(0))
            return true;
        std::this_thread::sleep_for(
            std::min<std::chrono::nanoseconds>(left, std::chrono::milliseconds(10)));
    }
    return false;
}

void LoopbackServer::Serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to the stop flag when nobody connects.
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        Play(fd);
        ::close(fd);
    }
}

void LoopbackServer::Play(int fd)
{
    size_t first = 0;
    if (m_script.empty() || m_script[0].kind != Step::Kind::SkipRequest) {
        std::string request;
        while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0)
                continue;
            char buffer[2048];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            // A peer that closes early ends the reading; what came so far, even nothing, is still
            // stored as a request.
            if (got <= 0)
                break;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::scoped_lock lock(m_lock);
        m_requests.push_back(request);
        m_changed.notify_all();
    } else {
        first = 1;
    }
    for (size_t i = first; i < m_script.size() && !m_stop; ++i) {
        const Step& step = m_script[i];
        switch (step.kind) {
        case Step::Kind::Send: {
            const size_t piece = step.pieceSize > 0 ? static_cast<size_t>(step.pieceSize)
                                                    : step.bytes.size();
            // With "hello" and pieces of 2 this sends "he", "ll" and "o", with a pause before the
            // second and third. Empty bytes make piece 0, but then the loop never starts.
            for (size_t at = 0; at < step.bytes.size() && !m_stop; at += piece) {
                if (at > 0 && !Wait(step.pauseMs))
                    return;
                const size_t length = std::min(piece, step.bytes.size() - at);
                if (::send(fd, step.bytes.data() + at, length, MSG_NOSIGNAL) != ssize_t(length))
                    return;
            }
            break;
        }
        case Step::Kind::Pause:
            if (!Wait(step.pauseMs))
                return;
            break;
        case Step::Kind::Hold:
            while (!m_stop)
                Wait(20);
            return;
        case Step::Kind::SkipRequest:
            break;
        }
    }
}

uint16_t UnusedLoopbackPort()
{
    // Stays 0 when no listener could be made.
    uint16_t port = 0;
    const int fd = ListenOnLoopback(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}
