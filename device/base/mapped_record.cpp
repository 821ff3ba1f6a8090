// device/base/mapped_record.cpp: mapping, checking and rebuilding a record of run/.
//
// A read of a mapping past the end of its file raises SIGBUS. The handler installed with the
// first mapping turns such a page of one of these records into a page of zeros (private to the
// process) and lets the read go on: the record then lacks its magic, and the next Get() maps the
// file afresh and rebuilds it. Other SIGBUS go to the handler that was there before.
#include "device/base/mapped_record.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/device_folder.h"

namespace {

constexpr size_t kMappings = 8;
struct Mapping {
    std::atomic<uintptr_t> begin {0};
    std::atomic<uintptr_t> end {0};
};
std::array<Mapping, kMappings> s_mappings;   // what the handler may replace; written under locks
struct sigaction s_previous {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (const Mapping& m : s_mappings) {
        if (at >= m.begin.load() && at < m.end.load()) {
            void* base = reinterpret_cast<void*>(at & ~(page - 1));
            if (mmap(base, page, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED)
                return;
        }
    }
    if (s_previous.sa_flags & SA_SIGINFO) {
        s_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (s_previous.sa_handler != SIG_DFL && s_previous.sa_handler != SIG_IGN) {
        s_previous.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandler()
{
    static bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &s_previous) == 0;
    }();
    (void)installed;
}

void Register(void* map, size_t size)
{
    static std::mutex lock;
    std::scoped_lock guard(lock);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(map);
    for (Mapping& m : s_mappings) {
        if (m.begin.load() == begin)
            return;
        if (m.begin.load() == 0) {
            m.end.store(begin + size);
            m.begin.store(begin);
            return;
        }
    }
}

void Unregister(void* map)
{
    for (Mapping& m : s_mappings)
        if (m.begin.load() == reinterpret_cast<uintptr_t>(map)) {
            m.begin.store(0);
            m.end.store(0);
        }
}

} // namespace

bool MappedRecord::Whole() const
{
    auto* head = static_cast<std::atomic<uint32_t>*>(m_map);
    auto* tail = reinterpret_cast<std::atomic<uint32_t>*>(static_cast<char*>(m_map) + m_tail);
    return head->load(std::memory_order_acquire) == m_magic && tail->load(std::memory_order_acquire) == m_magic;
}

bool MappedRecord::Repair()
{
    flock(m_fd, LOCK_EX);   // one process rebuilds; the others see the result
    struct stat st {};
    bool whole = fstat(m_fd, &st) == 0 && st.st_size >= static_cast<off_t>(m_size);
    if (!whole && ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        flock(m_fd, LOCK_UN);
        return false;
    }
    // A new mapping of the file, over the old one where there was one (a page the handler
    // replaced is the file's again).
    void* map = mmap(m_map, m_size, PROT_READ | PROT_WRITE, MAP_SHARED | (m_map ? MAP_FIXED : 0), m_fd, 0);
    if (map == MAP_FAILED) {
        flock(m_fd, LOCK_UN);
        return false;
    }
    m_map = map;
    Register(m_map, m_size);
    if (!whole || !Whole()) {
        std::memset(static_cast<char*>(m_map) + sizeof(uint32_t), 0, m_size - sizeof(uint32_t));
        m_init(m_map);
        reinterpret_cast<std::atomic<uint32_t>*>(static_cast<char*>(m_map) + m_tail)->store(m_magic);
        static_cast<std::atomic<uint32_t>*>(m_map)->store(m_magic, std::memory_order_release);
    }
    flock(m_fd, LOCK_UN);
    return true;
}

void* MappedRecord::Get()
{
    std::scoped_lock lock(m_lock);
    if (m_map) {
        // The common case: both copies of the magic are there.
        if (Whole())
            return m_map;
        return Repair() ? m_map : nullptr;
    }
    InstallHandler();
    std::filesystem::path path = DeviceRunFolder() / m_name;
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return nullptr;
    if (!Repair()) {
        Unmap();
        return nullptr;
    }
    if (!m_hookAdded) {
        m_hookAdded = true;
        AddDeviceStopHook([this] {
            std::scoped_lock stopLock(m_lock);
            Unmap();
        });
    }
    return m_map;
}

void MappedRecord::Unmap()
{
    if (m_map) {
        Unregister(m_map);
        munmap(m_map, m_size);
    }
    if (m_fd >= 0)
        close(m_fd);
    m_map = nullptr;
    m_fd = -1;
}
