// device/sys/process.cpp: starting device programs, process objects and waits.
// A child's exit code travels back whole over a pipe: the entry bridge writes WinMain's 32-bit
// result to the descriptor named by NOONLIT_EXIT_FD before it exits; a program that ends without
// writing it (a crash, a host program) reports its host exit status.
#include "device/sys/process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/waitable.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/sys/process_table.h"
#include "device/sys/program_image.h"

// Starts device programs as host child processes and lets callers wait for them, read their exit
// code or kill them through handles. Create finds the host file, opens a pipe for the exit code,
// spawns the child and puts two handles on one shared ProcessState into the kernel table. The
// child is reaped without blocking, whenever a wait, an exit code query or the state's destructor
// looks at it; whichever comes first fixes the exit code for all later callers. Children still
// running when their state goes are kept in a list that the next start works through.
extern char** environ;

namespace {

constexpr int kExitFd = 3;   // where the child finds the exit-code pipe

// One started program, shared by its process and thread handles.
class ProcessState : public WaitTarget {
public:
    ProcessState(pid_t pid, int exitPipe) : m_pid(pid), m_exitPipe(exitPipe)
    {
        // The descriptor becomes readable when the child ends, which lets WaitFor sleep in poll.
        // If the call fails it stays -1 and WaitFor falls back to short sleeps.
        m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    }
    ~ProcessState() override
    {
        // A child that still runs must be waited for later, or it would stay a zombie after its
        // end; its exit code is then discarded.
        if (!Reap(false))
            LeaveToReaper(m_pid);
        if (m_pidfd >= 0)
            close(m_pidfd);
        if (m_exitPipe >= 0)
            close(m_exitPipe);
    }

    // Alternates between a reap attempt and a short sleep until the child ends or the time is up.
    // A timeout of 120 ms sleeps about 50, 50 and 20 ms; a timeout of 0 only checks.
    bool WaitFor(DWORD timeoutMs) override
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (Reap(false))
                return true;
            int slice = 50;   // wake now and then, in case another thread reaped meanwhile
            if (timeoutMs != INFINITE) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                // One last look, so a child that ended during the final sleep does not count as a
                // timeout.
                if (left.count() <= 0)
                    return Reap(false);
                slice = static_cast<int>(std::min<int64_t>(left.count(), slice));
            }
            if (m_pidfd >= 0) {
                pollfd pfd {m_pidfd, POLLIN, 0};
                poll(&pfd, 1, slice);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(slice, 2)));
            }
        }
    }

    // True once the program ended (its exit code is then known).
    bool Reap(bool block)
    {
        // The lock covers both waitpid and the stored result: a child can be reaped only once, so
        // a second thread must find m_ended set instead of calling waitpid again.
        std::scoped_lock lock(m_lock);
        if (m_ended)
            return true;
        int status = 0;
        pid_t rc = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (rc != m_pid)
            return false;
        m_ended = true;
        uint32_t code = 0;
        // A code given to Terminate comes first, then a complete 4-byte value from the pipe, then
        // the host status. An empty or closed pipe fails the size test and falls through.
        if (m_terminated) {
            code = m_terminateCode;
        } else if (m_exitPipe >= 0 && read(m_exitPipe, &code, sizeof code) == sizeof code) {
            // the bridge's full exit code
        } else {
            // The host status holds just the low 8 bits of an exit code. A death by signal is
            // reported as 128 plus its number, so SIGSEGV (11) gives 139.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        m_exitCode = code;
        WriteDeviceLog("process", "end pid " + std::to_string(m_pid) + " exit code " + std::to_string(code));
        return true;
    }
    DWORD ExitCode()
    {
        // Reap takes and releases m_lock itself; the mutex is not recursive, so it must not be
        // held here yet.
        if (!Reap(false))
            return STILL_ACTIVE;
        std::scoped_lock lock(m_lock);
        return m_exitCode;
    }
    bool Terminate(UINT code)
    {
        // Reaping needs the same lock, so while m_ended is false the child still holds its pid and
        // the signal cannot reach a later process that was given the same number.
        std::scoped_lock lock(m_lock);
        if (m_ended)
            return false;
        m_terminated = true;
        m_terminateCode = code;
        return kill(m_pid, SIGKILL) == 0;
    }
    pid_t Pid() const { return m_pid; }

    // Children whose handles were closed while they ran are reaped at the next start.
    static void LeaveToReaper(pid_t pid)
    {
        std::scoped_lock lock(ReaperLock());
        Orphans().push_back(pid);
    }
    static void ReapOrphans()
    {
        std::scoped_lock lock(ReaperLock());
        // Zero means still running and keeps the entry. A reaped child and a failed waitpid both
        // drop it, so a pid is not retried for ever.
        std::erase_if(Orphans(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }

private:
    static std::mutex& ReaperLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<pid_t>& Orphans()
    {
        static auto* orphans = new std::vector<pid_t>;
        return *orphans;
    }

    pid_t m_pid;
    // The read end of the exit-code pipe, owned by this object and closed in the destructor.
    int m_exitPipe;
    int m_pidfd = -1;
    std::mutex m_lock;   // guards the members below
    bool m_ended = false;
    bool m_terminated = false;
    UINT m_terminateCode = 0;
    DWORD m_exitCode = 0;
};

// The handle table's entry for a started program. The process and thread handles each have their
// own object, but both share one state, which lives on until the last handle and the last waiter
// let go.
class ProcessObject : public WaitableObject {
public:
    explicit ProcessObject(std::shared_ptr<ProcessState> state) : m_state(std::move(state)) {}
    std::shared_ptr<WaitTarget> Target() override { return m_state; }
    ProcessState& State() { return *m_state; }

private:
    std::shared_ptr<ProcessState> m_state;
};

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Copies the host environment without the four variables set below. A device program that starts
// another has them itself, and the child would otherwise get two entries for each name.
std::vector<std::string> ChildEnvironment(const ProgramImage& image, const std::string& commandLine)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("NOONLIT_DEVICE=") || entry.starts_with("NOONLIT_MODULE_PATH=") ||
            entry.starts_with("NOONLIT_COMMAND_LINE=") || entry.starts_with("NOONLIT_EXIT_FD="))
            continue;
        env.emplace_back(entry);
    }
    env.push_back("NOONLIT_DEVICE=" + DeviceFolder().string());
    env.push_back("NOONLIT_MODULE_PATH=" + WideToUtf8(image.devicePath));
    env.push_back("NOONLIT_COMMAND_LINE=" + commandLine);
    env.push_back("NOONLIT_EXIT_FD=" + std::to_string(kExitFd));
    return env;
}

// Starts the host process; its pid, or -1 with errno set.
pid_t Spawn(const ProgramImage& image, const std::string& commandLine, int exitWriteEnd)
{
    std::vector<std::string> env = ChildEnvironment(image, commandLine);
    // These pointers lead into the strings of `env`, which must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string host = image.hostFile.string();
    char* argv[] = {host.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy at descriptor 3 is not close-on-exec, so it stays open in the child while the
    // pipe's original descriptors close there.
    posix_spawn_file_actions_adddup2(&actions, exitWriteEnd, kExitFd);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns its error instead of setting errno, which the caller reads.
        errno = rc;
        return -1;
    }
    return pid;
}

BOOL Create(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPPROCESS_INFORMATION lpProcessInformation)
{
    if (!lpApplicationName || !*lpApplicationName)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    std::optional<ProgramImage> image = FindProgramImage(lpApplicationName, u".exe", {}, error);
    if (!image)
        return Fail(error);
    ProcessState::ReapOrphans();
    std::string commandLine = lpCommandLine ? WideToUtf8(std::u16string_view(lpCommandLine, wcslen(lpCommandLine)))
                                            : std::string();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return Fail(ERROR_TOO_MANY_OPEN_FILES);
    pid_t pid = Spawn(*image, commandLine, pipeFds[1]);
    // The parent's write end has to go, or the pipe would never report end of file after the child
    // is gone.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_BAD_FORMAT);
    }
    // Reap reads while holding its lock. If a descendant of the child still has the write end
    // open, a blocking read on an empty pipe would hang there.
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    WriteDeviceLog("process", "start " + WideToUtf8(image->devicePath) + " pid " + std::to_string(pid) +
                                  " command line \"" + commandLine + "\"");
    // Registered at once, so the program is listed before its own bridge registers it.
    (void)RegisterDeviceProcess({pid, HostProcessStart(pid)}, image->devicePath);
    auto state = std::make_shared<ProcessState>(pid, pipeFds[0]);
    HANDLE process, thread;
    {
        std::scoped_lock lock(Kernel::Lock());
        process = Kernel::Handles().Insert(std::make_unique<ProcessObject>(state));
        thread = Kernel::Handles().Insert(std::make_unique<ProcessObject>(state));
    }
    if (lpProcessInformation) {
        *lpProcessInformation = PROCESS_INFORMATION {process, thread, static_cast<DWORD>(pid), static_cast<DWORD>(pid)};
    } else {
        // With nobody to receive the handles they are closed at once; the program runs on and its
        // pid goes to the orphan list.
        CloseHandle(process);
        CloseHandle(thread);
    }
    return TRUE;
}

} // namespace

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION lpProcessInformation)
{
    try {
        return Create(lpApplicationName, lpCommandLine, lpProcessInformation);
    } catch (...) {
        return FailedAtEdge(FALSE);
    }
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    std::shared_ptr<WaitTarget> target;
    {
        // The kernel lock is held for the lookup alone, so a long wait does not block other handle
        // work. The shared pointer keeps the target alive if the handle is closed during the wait.
        std::scoped_lock lock(Kernel::Lock());
        if (auto* object = Kernel::Handles().Find<WaitableObject>(hHandle))
            target = object->Target();
    }
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return target->WaitFor(dwMilliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    std::shared_ptr<WaitTarget> target;
    {
        std::scoped_lock lock(Kernel::Lock());
        if (auto* object = Kernel::Handles().Find<ProcessObject>(hProcess))
            target = object->Target();
    }
    if (!target || !lpExitCode)
        return Fail(target ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    *lpExitCode = static_cast<ProcessState&>(*target).ExitCode();
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    std::shared_ptr<WaitTarget> target;
    {
        std::scoped_lock lock(Kernel::Lock());
        if (auto* object = Kernel::Handles().Find<ProcessObject>(hProcess))
            target = object->Target();
    }
    if (!target)
        return Fail(ERROR_INVALID_HANDLE);
    // Both a program already known to have ended and a failed kill end up as ERROR_ACCESS_DENIED.
    if (!static_cast<ProcessState&>(*target).Terminate(uExitCode))
        return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
}

DWORD WINAPI GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}
