// device/net/host_socket.cpp: the host side of the device's sockets.
#include "device/net/host_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hostnet {

namespace {

// These wrappers turn plain descriptors, addresses and flag bits into host socket calls. Those
// with an error parameter copy errno into it right after the failing call, before anything else
// can change it, and leave it alone on success. ResolveHost reports failure by its result only.
// WaitReady works in two passes: it builds poll entries from the wanted flags, then turns the poll
// results back into answers for each entry.
int HostFlags(int flags)
{
    return (flags & kFlagOutOfBand ? MSG_OOB : 0) | (flags & kFlagPeek ? MSG_PEEK : 0);
}

} // namespace

int MakeStreamSocket(int& error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        error = errno;
    return fd;
}

bool CloseSocket(int fd, int& error)
{
    if (::close(fd) == 0)
        return true;
    error = errno;
    return false;
}

bool ConnectSocket(int fd, uint32_t address, uint16_t port, int& error)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = port;
    to.sin_addr.s_addr = address;
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    error = errno;
    return false;
}

long SendBytes(int fd, const void* data, size_t length, int flags, int& error)
{
    // When the peer has closed, this gives EPIPE instead of a signal that would by default end the
    // process.
    const ssize_t sent = ::send(fd, data, length, HostFlags(flags) | MSG_NOSIGNAL);
    if (sent < 0)
        error = errno;
    return sent;
}

long ReceiveBytes(int fd, void* data, size_t length, int flags, int& error)
{
    const ssize_t got = ::recv(fd, data, length, HostFlags(flags));
    if (got < 0)
        error = errno;
    return got;
}

bool SetNonBlocking(int fd, bool on, int& error)
{
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
        error = errno;
        return false;
    }
    return true;
}

bool BytesWaiting(int fd, int& count, int& error)
{
    if (::ioctl(fd, FIONREAD, &count) == 0)
        return true;
    error = errno;
    return false;
}

int WaitReady(std::vector<Readiness>& entries, int timeoutMs, int& error)
{
    std::vector<pollfd> polls(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        polls[i].fd = entries[i].fd;
        polls[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                             (entries[i].wantWrite ? POLLOUT : 0) |
                                             (entries[i].wantExcept ? POLLPRI : 0));
    }
    // A timeout gives 0 and still runs the loop below, which clears answers left in the entries by
    // an earlier wait.
    const int result = ::poll(polls.data(), polls.size(), timeoutMs);
    if (result < 0) {
        error = errno;
        return -1;
    }
    int ready = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        Readiness& entry = entries[i];
        const short got = polls[i].revents;
        // poll reports POLLERR and POLLHUP unasked. An error counts as readable and exceptional
        // but not as writable, so a non-blocking connect that fails shows in except, not in write.
        const bool failed = got & POLLERR;
        entry.read = entry.wantRead && (got & (POLLIN | POLLHUP | POLLERR));
        entry.write = entry.wantWrite && (got & POLLOUT) && !failed;
        entry.except = entry.wantExcept && (got & (POLLPRI | POLLERR));
        // An entry adds 1 however many ways it is ready.
        ready += entry.read || entry.write || entry.except;
    }
    return ready;
}

// Appends to addresses without clearing it; the caller passes an empty vector.
bool ResolveHost(const char* name, std::vector<uint32_t>& addresses, std::string& canonical)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list one address several times, once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return false;
    // The resolver puts the canonical name in the first entry only.
    canonical = found->ai_canonname ? found->ai_canonname : name;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const auto* found4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        const uint32_t address = found4->sin_addr.s_addr;
        bool seen = false;
        for (uint32_t known : addresses)
            seen |= known == address;
        if (!seen)
            addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return !addresses.empty();
}

} // namespace hostnet
