// device/ipc/message_transport.cpp: the listener of this process and the requests to others.
#include "device/ipc/message_transport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/ipc/shared_surfaces.h"
#include "device/win/input.h"
#include "device/win/window_api.h"
#include "device/win/window_manager.h"

namespace Ipc {
namespace {

constexpr uint32_t kMagic = 0x4E4C4950;    // "NLIP"
constexpr int kRequestTimeoutMs = 2000;    // a peer has this long to send its whole request
constexpr int kPollMs = 20;

enum class Kind : uint32_t { Post = 1, Send = 2, Surfaces = 3, Key = 4 };

// One request, as written on the socket (host byte order: both ends are one host).
struct Request {
    uint32_t magic = kMagic;
    uint32_t kind = 0;
    uint64_t hwnd = 0;
    uint32_t msg = 0;
    uint32_t reserved = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
};

struct Reply {
    uint32_t magic = kMagic;
    uint32_t delivered = 0;                // 1: the window was there
    int64_t result = 0;
};

struct Listener {
    std::mutex lock;                       // guards every member
    int fd = -1;
    int wake = -1;                         // eventfd that stops the thread
    std::thread thread;
    std::filesystem::path path;
    bool hookAdded = false;
};

Listener& L()
{
    static Listener* listener = new Listener;
    return *listener;
}

// The socket address of PATH. Paths too long for sockaddr_un go through the folder's open
// descriptor (/proc/self/fd/N/name), which DIRFD keeps open until the caller closes it.
bool AddressOf(const std::filesystem::path& path, sockaddr_un& address, int& dirFd)
{
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    dirFd = -1;
    std::string name = path.string();
    if (name.size() >= sizeof(address.sun_path)) {
        dirFd = open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return false;
        name = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.filename().string();
        if (name.size() >= sizeof(address.sun_path)) {
            close(dirFd);
            dirFd = -1;
            return false;
        }
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    return true;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads SIZE bytes, waiting at most TIMEOUT ms between pieces (-1: no limit, PUMP called
// every kPollMs while waiting).
template<typename Pump>
bool ReadAll(int fd, void* data, size_t size, int timeoutMs, Pump pump)
{
    char* p = static_cast<char*>(data);
    int waited = 0;
    while (size > 0) {
        pollfd pfd {fd, POLLIN, 0};
        int ready = poll(&pfd, 1, kPollMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0) {
            waited += kPollMs;
            if (timeoutMs >= 0 && waited >= timeoutMs)
                return false;
            pump();
            continue;
        }
        ssize_t n = recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
        waited = 0;
    }
    return true;
}

bool IsLocalWindow(HWND hwnd)
{
    return User::Find(hwnd) != nullptr;
}

// Hands the message to the owner thread as a send from another thread and waits for it.
std::optional<LRESULT> DeliverSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<MessageQueue> target;
    {
        std::scoped_lock lock(User::Lock());
        if (User::Window* window = User::Find(hwnd))
            target = window->queue;
    }
    if (!target)
        return std::nullopt;
    // The serving thread owns no windows: a queue of its own takes the answer.
    return User::SendAcrossThreads(*target, std::make_shared<MessageQueue>(0),
                                   MSG {hwnd, msg, wParam, lParam, 0, {}},
                                   User::IfGone::AnswerZero);
}

bool PeerIsSameUser(int fd)
{
    ucred cred {};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == getuid();
}

void Answer(int fd, const Request& request)
{
    HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.hwnd));
    Reply reply;
    if (static_cast<Kind>(request.kind) == Kind::Surfaces) {
        reply.delivered = PublishSurfaces() ? 1 : 0;
    } else if (static_cast<Kind>(request.kind) == Kind::Key) {
        HWND target = request.msg == WM_CHAR ? InjectChar(static_cast<char16_t>(request.wParam))
                                             : InjectKey(static_cast<UINT>(request.wParam));
        reply.delivered = target != nullptr;
        reply.result = static_cast<int64_t>(reinterpret_cast<uintptr_t>(target));
    } else if (static_cast<Kind>(request.kind) == Kind::Post) {
        reply.delivered = IsLocalWindow(hwnd) &&
            PostMessageW(hwnd, request.msg, static_cast<WPARAM>(request.wParam),
                         static_cast<LPARAM>(request.lParam));
    } else {
        std::optional<LRESULT> result = DeliverSend(hwnd, request.msg,
            static_cast<WPARAM>(request.wParam), static_cast<LPARAM>(request.lParam));
        reply.delivered = result.has_value();
        reply.result = result.value_or(0);
    }
    (void)WriteAll(fd, &reply, sizeof reply);   // a sender that left does not need the answer
    close(fd);
}

void Serve(int connection)
{
    Request request;
    if (!PeerIsSameUser(connection) ||
        !ReadAll(connection, &request, sizeof request, kRequestTimeoutMs, [] {}) ||
        request.magic != kMagic ||
        request.kind < static_cast<uint32_t>(Kind::Post) || request.kind > static_cast<uint32_t>(Kind::Key)) {
        WriteDeviceLog("ipc", "refused a malformed or foreign request");
        close(connection);
        return;
    }
    if (static_cast<Kind>(request.kind) != Kind::Send) {
        Answer(connection, request);
        return;
    }
    // A send waits for the owner thread; it must not hold up the listener.
    std::thread([connection, request] { Answer(connection, request); }).detach();
}

void ListenLoop(int fd, int wake)
{
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
                Serve(connection);
        }
    }
}

int Connect(pid_t pid)
{
    sockaddr_un address;
    int dirFd;
    if (!AddressOf(SocketPathOf(pid), address, dirFd))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    if (dirFd >= 0)
        close(dirFd);
    return fd;
}

// Answers what other threads and processes send to this thread while it waits.
void PumpSentMessages()
{
    if (!User::QueueOf(User::CurrentThreadId()))
        return;                            // a thread without windows cannot be sent to
    MSG none;
    // Peeking delivers incoming sent messages; this filter matches nothing else.
    (void)PeekMessageW(&none, HWND_THREAD_ONLY, WM_CREATE, WM_CREATE, PM_NOREMOVE);
}

std::optional<Reply> Exchange(pid_t pid, Kind kind, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (pid <= 0)
        return std::nullopt;
    int fd = Connect(pid);
    if (fd < 0)
        return std::nullopt;
    Request request;
    request.kind = static_cast<uint32_t>(kind);
    request.hwnd = reinterpret_cast<uintptr_t>(hwnd);
    request.msg = msg;
    request.wParam = static_cast<int64_t>(wParam);
    request.lParam = static_cast<int64_t>(lParam);
    Reply reply;
    bool ok = WriteAll(fd, &request, sizeof request) &&
              ReadAll(fd, &reply, sizeof reply, -1, PumpSentMessages) && reply.magic == kMagic;
    close(fd);
    if (!ok)
        return std::nullopt;
    return reply;
}

// Removes the run/ files of FOR_PID, or with 0 those of processes that no longer run.
void RemoveRunFiles(const std::filesystem::path& run, pid_t forPid)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(run, ec)) {
        pid_t pid = ProcessOfRunFile(entry.path().filename().string());
        if (!pid)
            continue;
        bool remove = forPid ? pid == forPid : pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
        if (remove)
            std::filesystem::remove(entry.path(), ec);
    }
}

std::mutex s_exitLock;
std::filesystem::path s_exitRun;   // the run/ folder whose files this process removes at exit

void RemoveOwnRunFiles()
{
    std::scoped_lock lock(s_exitLock);
    if (!s_exitRun.empty())
        RemoveRunFiles(s_exitRun, getpid());
}

} // namespace

std::filesystem::path SocketPathOf(pid_t pid)
{
    return DeviceRunFolder() / ("ipc-" + std::to_string(pid) + ".sock");
}

bool StartListener()
{
    Listener& l = L();
    std::scoped_lock lock(l.lock);
    std::filesystem::path path = SocketPathOf(getpid());
    if (l.fd >= 0 && l.path == path)
        return true;
    if (l.fd >= 0) {
        // Another device: leave the old one first (outside its hook, which will not run now).
        (void)eventfd_write(l.wake, 1);
        l.thread.join();
        close(l.fd);
        close(l.wake);
        unlink(l.path.c_str());
        l.fd = -1;
    }
    sockaddr_un address;
    int dirFd;
    if (!AddressOf(path, address, dirFd))
        return false;
    unlink(path.c_str());                  // an earlier process with this pid left it
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              chmod(path.c_str(), 0600) == 0 && listen(fd, 32) == 0;
    if (dirFd >= 0)
        close(dirFd);
    int wake = ok ? eventfd(0, EFD_CLOEXEC) : -1;
    if (!ok || wake < 0) {
        WriteDeviceLog("ipc", "cannot listen on " + path.string() + ": " + std::strerror(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    RemoveRunFiles(DeviceRunFolder(), 0);   // what killed processes left behind
    {
        std::scoped_lock exitLock(s_exitLock);
        static bool atExit = std::atexit(RemoveOwnRunFiles) == 0;
        (void)atExit;
        if (!s_exitRun.empty() && s_exitRun != DeviceRunFolder())
            RemoveRunFiles(s_exitRun, getpid());   // the device this process left
        s_exitRun = DeviceRunFolder();
    }
    l.fd = fd;
    l.wake = wake;
    l.path = path;
    l.thread = std::thread(ListenLoop, fd, wake);
    if (!l.hookAdded) {
        l.hookAdded = true;
        AddDeviceStopHook(StopListener);
    }
    return true;
}

void StopListener()
{
    Listener& l = L();
    std::scoped_lock lock(l.lock);
    if (l.fd < 0)
        return;
    (void)eventfd_write(l.wake, 1);
    l.thread.join();
    close(l.fd);
    close(l.wake);
    RemoveRunFiles(l.path.parent_path(), getpid());   // the socket and the surfaces
    l.fd = -1;
    l.wake = -1;
}

bool PostToProcess(pid_t pid, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::optional<Reply> reply = Exchange(pid, Kind::Post, hwnd, msg, wParam, lParam);
    return reply && reply->delivered;
}

bool AskForSurfaces(pid_t pid)
{
    std::optional<Reply> reply = Exchange(pid, Kind::Surfaces, nullptr, 0, 0, 0);
    return reply && reply->delivered;
}

HWND KeyToProcess(pid_t pid, UINT msg, WPARAM wParam)
{
    std::optional<Reply> reply = Exchange(pid, Kind::Key, nullptr, msg, wParam, 0);
    if (!reply || !reply->delivered)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(reply->result));
}

std::optional<LRESULT> SendToProcess(pid_t pid, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::optional<Reply> reply = Exchange(pid, Kind::Send, hwnd, msg, wParam, lParam);
    if (!reply || !reply->delivered)
        return std::nullopt;
    return static_cast<LRESULT>(reply->result);
}

} // namespace Ipc
