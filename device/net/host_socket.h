// device/net/host_socket.h: the host's BSD sockets behind plain types, for the Winsock edge, which
// cannot see the host's socket headers. Every function reports the host's errno in ERROR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hostnet {

// An IPv4 TCP socket, close-on-exec; -1 on failure.
int MakeStreamSocket(int& error);
bool CloseSocket(int fd, int& error);
// ADDRESS and PORT in network order.
bool ConnectSocket(int fd, uint32_t address, uint16_t port, int& error);
// Bytes sent or received, or -1. Sending never raises SIGPIPE.
long SendBytes(int fd, const void* data, size_t length, int flags, int& error);
long ReceiveBytes(int fd, void* data, size_t length, int flags, int& error);
inline constexpr int kFlagOutOfBand = 1;
inline constexpr int kFlagPeek = 2;

bool SetNonBlocking(int fd, bool on, int& error);
bool BytesWaiting(int fd, int& count, int& error);

struct Readiness {
    int fd;
    bool wantRead, wantWrite, wantExcept;
    bool read, write, except;   // out
};
// Waits up to TIMEOUTMS (-1: no limit) for any wanted readiness; returns how many entries are
// ready in any way, or -1.
int WaitReady(std::vector<Readiness>& entries, int timeoutMs, int& error);

// IPv4 addresses of NAME in network order and its canonical name; false when it has none.
bool ResolveHost(const char* name, std::vector<uint32_t>& addresses, std::string& canonical);

} // namespace hostnet
