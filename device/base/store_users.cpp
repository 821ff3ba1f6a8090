// device/base/store_users.cpp: run/store-users, the shared lock whose text is the state.
#include "device/base/store_users.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct Users {
    std::mutex lock;                  // guards the members
    int fd = -1;                      // run/store-users, flocked shared while joined
    bool first = false;               // this process holds the lock exclusively (it checks)
    bool exitHandler = false;
};

Users& U()
{
    static Users* users = new Users;
    return *users;
}

std::string BootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id.empty() ? "unknown" : id;
}

// The state is the text of run/store-users itself: read and replaced in place.
std::string ReadState(int fd)
{
    char text[128];
    ssize_t got = pread(fd, text, sizeof text, 0);
    std::string state(text, got > 0 ? static_cast<size_t>(got) : 0);
    return state.substr(0, state.find('\n'));
}

void WriteState(int fd, const std::string& text)
{
    std::string line = text + "\n";
    if (pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size()))
        (void)!ftruncate(fd, static_cast<off_t>(line.size()));
}

void LeaveLocked(Users& u)
{
    if (u.fd < 0)
        return;
    if (flock(u.fd, LOCK_EX | LOCK_NB) == 0 && ReadState(u.fd) == "open")
        WriteState(u.fd, "clean " + BootId());   // the last one out
    flock(u.fd, LOCK_UN);
    close(u.fd);
    u.fd = -1;
}

} // namespace

bool JoinStoreUsers(const std::filesystem::path& runFolder)
{
    Users& u = U();
    std::scoped_lock lock(u.lock);
    LeaveLocked(u);
    u.fd = open((runFolder / "store-users").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (u.fd < 0)
        return true;   // no record of the users: check every time
    if (!u.exitHandler) {
        u.exitHandler = std::atexit(LeaveStoreUsers) == 0;
    }
    bool check = false;
    u.first = flock(u.fd, LOCK_EX | LOCK_NB) == 0;   // kept exclusive until StoreChecked
    if (u.first) {
        check = ReadState(u.fd) != "clean " + BootId();
    } else {
        flock(u.fd, LOCK_SH);   // waits while the first one checks
        check = ReadState(u.fd) == "suspect";
    }
    return check;
}

void StoreChecked(bool opened)
{
    Users& u = U();
    std::scoped_lock lock(u.lock);
    if (u.fd < 0)
        return;
    if (!opened) {
        flock(u.fd, LOCK_UN);   // the state stays as it was: what it asked for is still to do
        close(u.fd);
        u.fd = -1;
        return;
    }
    if (u.first)
        WriteState(u.fd, "open");
    u.first = false;
    flock(u.fd, LOCK_SH);   // an exclusive lock becomes shared
}

void LeaveStoreUsers()
{
    Users& u = U();
    std::scoped_lock lock(u.lock);
    LeaveLocked(u);
}

void MarkStoreSuspect()
{
    Users& u = U();
    std::scoped_lock lock(u.lock);
    if (u.fd >= 0)
        WriteState(u.fd, "suspect");
}
