// device/testing/store_faults.h: the faults a store meets from outside, for the tests of a busy
// or full store.
// StoreLocker: another process that runs SQL (a BEGIN ... that takes a lock) on its own
// connection to store.db and keeps the lock until Release() or the end of the test.
// FileSizeLimit: this process's file size limit (RLIMIT_FSIZE, SIGXFSZ ignored), so every write
// past the limit fails as on a full disk; the old limit comes back when it ends.
#pragma once

#include <filesystem>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class StoreLocker {
public:
    StoreLocker(const std::filesystem::path& db, const char* sql)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(release[1]);
            sqlite3* conn = nullptr;
            bool ok = sqlite3_open(db.c_str(), &conn) == SQLITE_OK &&
                      sqlite3_exec(conn, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
            char c = ok ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char c = 0;
        m_locked = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~StoreLocker() { Release(); }
    bool Locked() const { return m_locked; }
    void Release()
    {
        if (m_pid <= 0)
            return;
        (void)!write(m_release, "x", 1);
        close(m_release);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    sighandler_t m_oldHandler;
};
