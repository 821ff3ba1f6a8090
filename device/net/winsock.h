// device/net/winsock.h: the Winsock 1.1 subset of the device: stream sockets over the host's BSD
// sockets, with Winsock's types, constants, fd_set semantics and error numbers.
//
// 1. WSAStartup offers version 1.1 only; every other call fails with WSANOTINITIALISED until a
//    WSAStartup has succeeded, and after as many WSACleanup calls as WSAStartup calls.
// 2. A SOCKET is one this layer made; any other value fails with WSAENOTSOCK.
// 3. fd_set is Winsock's: a count and an array of up to FD_SETSIZE sockets; select() ignores its
//    first argument and leaves in each set only the sockets that are ready.
// 4. Errors go to the thread's last error (WSAGetLastError is GetLastError), as Winsock numbers.
// A source that includes this header must not include the host's socket headers; the host's
// select(), fd_set macros and struct timeval are replaced or reused here.
#pragma once

#include <sys/select.h>
#include <sys/time.h>
#include <sys/types.h>

#include "device/base/wintypes.h"

namespace winsock {

using SOCKET = UINT_PTR;
// u_char, u_short, u_int and u_long are the host's; a 32-bit address is uint32_t.

inline constexpr int kFdSetSize = 64;

struct fd_set {
    u_int fd_count;
    SOCKET fd_array[kFdSetSize];
};

struct in_addr {
    union {
        struct { u_char s_b1, s_b2, s_b3, s_b4; } S_un_b;
        struct { u_short s_w1, s_w2; } S_un_w;
        uint32_t S_addr;
    } S_un;
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;         // network order
    in_addr sin_addr;         // network order
    char sin_zero[8];
};

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;       // network-order addresses, null-terminated
};

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WINAPI WSACleanup();
int WINAPI WSAGetLastError();
void WINAPI WSASetLastError(int iError);

SOCKET WINAPI socket(int af, int type, int protocol);
int WINAPI closesocket(SOCKET s);
// Blocking unless the socket was made non-blocking (then WSAEWOULDBLOCK while in progress).
int WINAPI connect(SOCKET s, const sockaddr* name, int namelen);
int WINAPI send(SOCKET s, const char* buf, int len, int flags);
int WINAPI recv(SOCKET s, char* buf, int len, int flags);
// Readable: data waiting, or the peer closed. Writable: connected. Except: a connect that failed.
// TIMEOUT null blocks; {0, 0} polls. Returns the number of ready sockets, 0 on timeout; no
// socket in any set is WSAEINVAL. (At least one set must be given as a typed pointer: with every
// set a bare nullptr the call would also match the host's select.)
int WINAPI select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                  const ::timeval* timeout);
int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp);   // FIONBIO, FIONREAD
// The result stays valid until the thread's next call of gethostbyname.
hostent* WINAPI gethostbyname(const char* name);
unsigned long WINAPI inet_addr(const char* cp);

constexpr u_short htons(u_short value) { return static_cast<u_short>((value << 8) | (value >> 8)); }
constexpr u_short ntohs(u_short value) { return htons(value); }
constexpr uint32_t htonl(uint32_t value)
{
    return (value << 24) | ((value << 8) & 0xFF0000u) | ((value >> 8) & 0xFF00u) | (value >> 24);
}
constexpr uint32_t ntohl(uint32_t value) { return htonl(value); }

int WINAPI WsaFdIsSet(SOCKET s, fd_set* set);

// FD_SET adds a socket once, while the set has room; FD_CLR removes it, keeping the order.
inline void AddToSet(SOCKET s, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return;
    if (set->fd_count < kFdSetSize)
        set->fd_array[set->fd_count++] = s;
}

inline void RemoveFromSet(SOCKET s, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] == s) {
            for (; i + 1 < set->fd_count; ++i)
                set->fd_array[i] = set->fd_array[i + 1];
            --set->fd_count;
            return;
        }
    }
}

} // namespace winsock

using winsock::SOCKET;
using winsock::in_addr;
using winsock::sockaddr;
using winsock::sockaddr_in;
using winsock::hostent;
using winsock::WSADATA;
using winsock::LPWSADATA;
using winsock::WSAStartup;
using winsock::WSACleanup;
using winsock::WSAGetLastError;
using winsock::WSASetLastError;
using winsock::socket;
using winsock::closesocket;
using winsock::connect;
using winsock::send;
using winsock::recv;
using winsock::select;
using winsock::ioctlsocket;
using winsock::gethostbyname;
using winsock::inet_addr;
using winsock::htons;
using winsock::ntohs;
using winsock::htonl;
using winsock::ntohl;
using winsock::WsaFdIsSet;

// The host's fd_set and its macros give way to Winsock's; struct timeval is the host's.
#define fd_set winsock::fd_set
#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define FD_SETSIZE 64
#define FD_ZERO(set) (((fd_set*)(set))->fd_count = 0)
#define FD_ISSET(s, set) WsaFdIsSet(static_cast<SOCKET>(s), (fd_set*)(set))
#define FD_SET(s, set) winsock::AddToSet(static_cast<SOCKET>(s), (fd_set*)(set))
#define FD_CLR(s, set) winsock::RemoveFromSet(static_cast<SOCKET>(s), (fd_set*)(set))

#define h_addr h_addr_list[0]
#define s_addr S_un.S_addr

#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define INADDR_ANY 0x00000000u
#define INADDR_LOOPBACK 0x7F000001u
#define INADDR_NONE 0xFFFFFFFFu

#define MSG_OOB 0x1
#define MSG_PEEK 0x2

#define FIONREAD 0x4004667FL
#define FIONBIO 0x8004667EL

// Winsock error numbers.
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004
