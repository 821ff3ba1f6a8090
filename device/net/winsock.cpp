// device/net/winsock.cpp: the Winsock edge: checks start-up and socket values, maps host errors
// to Winsock numbers, and keeps Winsock's fd_set and hostent shapes.
#include "device/net/winsock.h"

#include "device/base/last_error.h"
#include "device/net/host_socket.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace winsock {

namespace {

// The sockets this layer made and the start-up count; guarded by m_lock.
struct SocketRegistry {
    std::mutex m_lock;
    // Host descriptors made by socket() and not yet closed. Other descriptors of the process are
    // refused even when they are open.
    std::set<int> m_sockets;
    // Successful WSAStartup calls not yet matched by WSACleanup; at 0 the socket calls fail with
    // WSANOTINITIALISED.
    int m_startups = 0;
};

SocketRegistry& Registry()
{
    // It is never deleted, so no destructor runs at exit while another thread may still be in a
    // socket call.
    static SocketRegistry* registry = new SocketRegistry;   // lives as long as the process
    return *registry;
}

// Several host errors can share one Winsock number, and those not listed become WSAEINVAL.
// EWOULDBLOCK has no case of its own because on Linux it equals EAGAIN, and a switch cannot hold
// the same value twice.
int WinsockError(int hostError)
{
    switch (hostError) {
    case EINTR:         return WSAEINTR;
    case EBADF:         return WSAENOTSOCK;
    case EACCES:        return WSAEACCES;
    case EFAULT:        return WSAEFAULT;
    case EINVAL:        return WSAEINVAL;
    case EMFILE:        return WSAEMFILE;
    case EAGAIN:        return WSAEWOULDBLOCK;
    case EINPROGRESS:   return WSAEWOULDBLOCK;   // a non-blocking connect under way
    case EALREADY:      return WSAEALREADY;
    case ENOTSOCK:      return WSAENOTSOCK;
    case EMSGSIZE:      return WSAEMSGSIZE;
    case EAFNOSUPPORT:  return WSAEAFNOSUPPORT;
    case EADDRINUSE:    return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN:      return WSAENETDOWN;
    case ENETUNREACH:   return WSAENETUNREACH;
    case ECONNABORTED:  return WSAECONNABORTED;
    case ECONNRESET:    return WSAECONNRESET;
    // Sending to a closed connection gives EPIPE on the host; callers see it as a reset.
    case EPIPE:         return WSAECONNRESET;
    case ENOBUFS:       return WSAENOBUFS;
    case ENOMEM:        return WSAENOBUFS;
    case EISCONN:       return WSAEISCONN;
    case ENOTCONN:      return WSAENOTCONN;
    case ESHUTDOWN:     return WSAESHUTDOWN;
    case ETIMEDOUT:     return WSAETIMEDOUT;
    case ECONNREFUSED:  return WSAECONNREFUSED;
    case EHOSTUNREACH:  return WSAEHOSTUNREACH;
    }
    return WSAEINVAL;
}

// Returns SOCKET_ERROR so that a caller can set the error and leave in one statement. It takes a
// Winsock number; errno values go through FailHost.
int Fail(int error)
{
    WSASetLastError(error);
    return SOCKET_ERROR;
}

int FailHost(int hostError)
{
    return Fail(WinsockError(hostError));
}

bool Started()
{
    SocketRegistry& registry = Registry();
    std::scoped_lock lock(registry.m_lock);
    return registry.m_startups > 0;
}

// Checks start-up and the socket; on failure sets the last error and returns -1.
int CheckedFd(SOCKET s)
{
    SocketRegistry& registry = Registry();
    // The lock is held for the check only, so a host call that blocks afterwards does not stop
    // other threads from using their sockets.
    std::scoped_lock lock(registry.m_lock);
    if (registry.m_startups == 0) {
        WSASetLastError(WSANOTINITIALISED);
        return -1;
    }
    // The range is tested before the cast, so a value too large for int, INVALID_SOCKET among
    // them, is not cut down to some other number.
    if (s > 0x7FFFFFFF || !registry.m_sockets.count(static_cast<int>(s))) {
        WSASetLastError(WSAENOTSOCK);
        return -1;
    }
    return static_cast<int>(s);
}

// A negative length would turn into a huge size_t in the host call; -1 becomes 0 here instead.
int ClampLength(int len)
{
    return len < 0 ? 0 : len;
}

// The per-thread result of gethostbyname.
struct HostRecord {
    // Its pointers lead into the members below, so they hold only while those stay unchanged.
    hostent entry{};
    std::string name;
    std::vector<uint32_t> addresses;
    // Pointers to the elements of addresses, closed by a null pointer.
    std::vector<char*> addressList;
    // An empty alias list: just the closing null pointer.
    char* aliases[1] = {nullptr};
};

// Sets every socket of SET that host readiness marks; returns how many stay.
u_int KeepReady(fd_set* set, const std::vector<hostnet::Readiness>& ready,
                bool hostnet::Readiness::*flag)
{
    if (!set)
        return 0;
    u_int kept = 0;
    // Packs the ready sockets to the front in their old order. kept never passes i, so no unread
    // element is overwritten: {5, 7, 9} with 5 and 9 ready becomes {5, 9} with count 2.
    for (u_int i = 0; i < set->fd_count; ++i) {
        for (const hostnet::Readiness& entry : ready) {
            if (static_cast<SOCKET>(entry.fd) == set->fd_array[i] && entry.*flag) {
                set->fd_array[kept++] = set->fd_array[i];
                break;
            }
        }
    }
    set->fd_count = kept;
    return kept;
}

} // namespace

// The low byte of the version is the major number and the high byte the minor one. The count rises
// only at the end, so a failed call needs no WSACleanup.
int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    // Below 1.1 is refused; anything higher is offered 1.1, which the caller may decline.
    if (LOBYTE(wVersionRequested) < 1 ||
        (LOBYTE(wVersionRequested) == 1 && HIBYTE(wVersionRequested) < 1))
        return WSAVERNOTSUPPORTED;
    if (!lpWSAData)
        return WSAEFAULT;
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    lpWSAData->wVersion = MAKEWORD(1, 1);
    lpWSAData->wHighVersion = MAKEWORD(1, 1);
    std::strcpy(lpWSAData->szDescription, "Noonlit device sockets 1.1");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = 64;
    SocketRegistry& registry = Registry();
    std::scoped_lock lock(registry.m_lock);
    ++registry.m_startups;
    return 0;
}

int WINAPI WSACleanup()
{
    SocketRegistry& registry = Registry();
    std::scoped_lock lock(registry.m_lock);
    if (registry.m_startups == 0)
        return Fail(WSANOTINITIALISED);
    --registry.m_startups;
    return 0;
}

// Winsock errors share the value behind GetLastError, so a later SetLastError on the same thread
// replaces them; read the error right after the failing call.
int WINAPI WSAGetLastError()
{
    return static_cast<int>(GetLastError());
}

void WINAPI WSASetLastError(int iError)
{
    SetLastError(static_cast<DWORD>(iError));
}

SOCKET WINAPI socket(int af, int type, int protocol)
{
    if (!Started()) {
        WSASetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    int error = 0;
    // Family, type and protocol are checked in this order and the first mismatch decides the
    // error. Protocol 0 means the default for a stream socket, which is TCP.
    if (af != AF_INET)
        error = WSAEAFNOSUPPORT;
    else if (type != SOCK_STREAM)
        error = WSAESOCKTNOSUPPORT;
    else if (protocol != 0 && protocol != IPPROTO_TCP)
        error = WSAEPROTONOSUPPORT;
    if (error) {
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    int hostError = 0;
    const int fd = hostnet::MakeStreamSocket(hostError);
    if (fd < 0) {
        WSASetLastError(WinsockError(hostError));
        return INVALID_SOCKET;
    }
    SocketRegistry& registry = Registry();
    std::scoped_lock lock(registry.m_lock);
    registry.m_sockets.insert(fd);
    return static_cast<SOCKET>(fd);
}

int WINAPI closesocket(SOCKET s)
{
    const int fd = CheckedFd(s);
    if (fd < 0)
        return SOCKET_ERROR;
    {
        // The number leaves the registry before the host closes it. Once closed, the host may give
        // the same number to a socket() call on another thread, and a later erase would remove
        // that new socket.
        SocketRegistry& registry = Registry();
        std::scoped_lock lock(registry.m_lock);
        registry.m_sockets.erase(fd);
    }
    int hostError = 0;
    return hostnet::CloseSocket(fd, hostError) ? 0 : FailHost(hostError);
}

int WINAPI connect(SOCKET s, const sockaddr* name, int namelen)
{
    const int fd = CheckedFd(s);
    if (fd < 0)
        return SOCKET_ERROR;
    // The length is checked before any field is read, so a short structure is never read past its
    // end.
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    const auto* to = reinterpret_cast<const sockaddr_in*>(name);
    if (to->sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    // Port 0 is the same in either byte order, so it needs no conversion. Address and port go on
    // in network order as they came.
    if (to->sin_addr.s_addr == INADDR_ANY || to->sin_port == 0)
        return Fail(WSAEADDRNOTAVAIL);
    int hostError = 0;
    return hostnet::ConnectSocket(fd, to->sin_addr.s_addr, to->sin_port, hostError)
               ? 0 : FailHost(hostError);
}

// May send fewer than len bytes, as when a non-blocking socket has little room; the caller goes on
// from the returned count. A null buffer is accepted only when there is nothing to send.
int WINAPI send(SOCKET s, const char* buf, int len, int flags)
{
    const int fd = CheckedFd(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!buf && len > 0)
        return Fail(WSAEFAULT);
    int hostError = 0;
    const long sent = hostnet::SendBytes(fd, buf, ClampLength(len), flags, hostError);
    return sent < 0 ? FailHost(hostError) : static_cast<int>(sent);
}

int WINAPI recv(SOCKET s, char* buf, int len, int flags)
{
    const int fd = CheckedFd(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!buf && len > 0)
        return Fail(WSAEFAULT);
    int hostError = 0;
    // For a len above 0, a result of 0 means that the peer has ended its data, not that an error
    // occurred.
    const long got = hostnet::ReceiveBytes(fd, buf, ClampLength(len), flags, hostError);
    return got < 0 ? FailHost(hostError) : static_cast<int>(got);
}

// Merges the three sets into one entry per socket, waits once, then cuts each set down to its
// ready sockets. The sets are changed in place, so a caller fills them again before the next call.
// The first parameter is ignored.
int WINAPI select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                  const ::timeval* timeout)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    std::vector<hostnet::Readiness> entries;
    auto add = [&](fd_set* set, bool hostnet::Readiness::*want) {
        if (!set)
            return true;
        // A count above the array's size would make the loop read past fd_array.
        if (set->fd_count > FD_SETSIZE)
            return false;
        for (u_int i = 0; i < set->fd_count; ++i) {
            // A socket named in several sets gets one entry with several wants. The pointer is
            // used before the next push_back, which could move the entries.
            hostnet::Readiness* entry = nullptr;
            for (hostnet::Readiness& known : entries)
                if (static_cast<SOCKET>(known.fd) == set->fd_array[i])
                    entry = &known;
            if (!entry) {
                entries.push_back({static_cast<int>(set->fd_array[i]), false, false, false,
                                   false, false, false});
                entry = &entries.back();
            }
            entry->*want = true;
        }
        return true;
    };
    if (!add(readfds, &hostnet::Readiness::wantRead) ||
        !add(writefds, &hostnet::Readiness::wantWrite) ||
        !add(exceptfds, &hostnet::Readiness::wantExcept))
        return Fail(WSAEINVAL);
    if (entries.empty())
        return Fail(WSAEINVAL);
    // All sockets are checked before waiting; one bad socket fails the whole call and leaves the
    // sets as they were.
    for (const hostnet::Readiness& entry : entries)
        if (CheckedFd(static_cast<SOCKET>(entry.fd)) < 0)
            return SOCKET_ERROR;
    // Without a timeout the wait has no limit.
    int timeoutMs = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return Fail(WSAEINVAL);
        // Microseconds round up, so a wait of 1 microsecond becomes 1 ms rather than a poll: (1 +
        // 999) / 1000 = 1. The LL keeps the product from overflowing where long has 32 bits.
        const long long ms = timeout->tv_sec * 1000LL + (timeout->tv_usec + 999) / 1000;
        timeoutMs = ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
    }
    int hostError = 0;
    if (hostnet::WaitReady(entries, timeoutMs, hostError) < 0)
        return FailHost(hostError);
    // The sum counts a socket once for each set it stays in, so one that is both readable and
    // writable adds 2, unlike the count from WaitReady. After a timeout all given sets end up
    // empty and the sum is 0.
    return static_cast<int>(KeepReady(readfds, entries, &hostnet::Readiness::read) +
                            KeepReady(writefds, entries, &hostnet::Readiness::write) +
                            KeepReady(exceptfds, entries, &hostnet::Readiness::except));
}

int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp)
{
    const int fd = CheckedFd(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!argp)
        return Fail(WSAEFAULT);
    int hostError = 0;
    // Any value other than 0 turns non-blocking mode on.
    if (cmd == FIONBIO)
        return hostnet::SetNonBlocking(fd, *argp != 0, hostError) ? 0 : FailHost(hostError);
    if (cmd == FIONREAD) {
        // The host writes an int, so a local takes it; *argp changes only on success.
        int count = 0;
        if (!hostnet::BytesWaiting(fd, count, hostError))
            return FailHost(hostError);
        *argp = static_cast<u_long>(count);
        return 0;
    }
    return Fail(WSAEINVAL);
}

// The result belongs to the calling thread and lasts until that thread's next call, which clears
// the record even if it then fails. The caller must not free it.
hostent* WINAPI gethostbyname(const char* name)
{
    if (!Started()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    thread_local HostRecord record;
    record.addresses.clear();
    record.name.clear();
    const unsigned long dotted = inet_addr(name);
    if (dotted != INADDR_NONE || std::strcmp(name, "255.255.255.255") == 0) {
        record.name = name;
        record.addresses.push_back(static_cast<uint32_t>(dotted));
    } else if (!*name || !hostnet::ResolveHost(name, record.addresses, record.name)) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    // The pointers are taken only now that addresses is complete, because a push_back could move
    // its elements and leave them dangling.
    record.addressList.clear();
    for (uint32_t& address : record.addresses)
        record.addressList.push_back(reinterpret_cast<char*>(&address));
    record.addressList.push_back(nullptr);
    record.entry.h_name = record.name.data();
    record.entry.h_aliases = record.aliases;
    record.entry.h_addrtype = AF_INET;
    record.entry.h_length = 4;
    record.entry.h_addr_list = record.addressList.data();
    return &record.entry;
}

// Dotted decimal "a.b.c.d", each part 0 to 255; anything else is INADDR_NONE.
unsigned long WINAPI inet_addr(const char* cp)
{
    if (!cp)
        return INADDR_NONE;
    uint32_t parts[4];
    int count = 0;
    const char* at = cp;
    while (count < 4) {
        // Each part needs at least one digit, so an empty text, "1..2.3" or a leading space fails
        // here.
        if (*at < '0' || *at > '9')
            return INADDR_NONE;
        uint32_t value = 0;
        int digits = 0;
        while (*at >= '0' && *at <= '9') {
            value = value * 10 + static_cast<uint32_t>(*at++ - '0');
            // Stopping after three digits or above 255 keeps value from overflowing and also
            // refuses "0001".
            if (++digits > 3 || value > 255)
                return INADDR_NONE;
        }
        parts[count++] = value;
        // A dot is required after the first three parts only. "1.2.3" fails here, as its end
        // stands where the third dot should be.
        if (count < 4 && *at++ != '.')
            return INADDR_NONE;
    }
    // Text after the fourth part, such as ".5" or a space, is refused.
    if (*at)
        return INADDR_NONE;
    // The first part is the first byte in memory: network order.
    return parts[0] | (parts[1] << 8) | (parts[2] << 16) | (parts[3] << 24);
}

int WINAPI WsaFdIsSet(SOCKET s, fd_set* set)
{
    if (!set)
        return 0;
    // The second bound keeps the search inside the array if fd_count is larger than it.
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == s)
            return 1;
    return 0;
}

} // namespace winsock
