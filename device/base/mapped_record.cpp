// device/base/mapped_record.cpp: mapping, checking and rebuilding a record of run/.
#include "device/base/mapped_record.h"

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/device_folder.h"

bool MappedRecord::Repair()
{
    flock(m_fd, LOCK_EX);   // one process rebuilds; the others see the result
    struct stat st {};
    bool whole = fstat(m_fd, &st) == 0 && st.st_size >= static_cast<off_t>(m_size);
    if (!whole && ftruncate(m_fd, static_cast<off_t>(m_size)) != 0) {
        flock(m_fd, LOCK_UN);
        return false;
    }
    if (!m_map) {
        void* map = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (map == MAP_FAILED) {
            flock(m_fd, LOCK_UN);
            return false;
        }
        m_map = map;
    }
    auto* magic = static_cast<std::atomic<uint32_t>*>(m_map);
    if (!whole || magic->load(std::memory_order_acquire) != m_magic) {
        std::memset(static_cast<char*>(m_map) + sizeof(uint32_t), 0, m_size - sizeof(uint32_t));
        m_init(m_map);
        magic->store(m_magic, std::memory_order_release);
    }
    flock(m_fd, LOCK_UN);
    return true;
}

void* MappedRecord::Get()
{
    std::scoped_lock lock(m_lock);
    if (m_map) {
        struct stat st {};
        // The common case: one fstat, no lock. A short file is rebuilt before anything reads it.
        if (fstat(m_fd, &st) == 0 && st.st_size >= static_cast<off_t>(m_size) &&
            static_cast<std::atomic<uint32_t>*>(m_map)->load(std::memory_order_acquire) == m_magic)
            return m_map;
        return Repair() ? m_map : nullptr;
    }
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
    if (m_map)
        munmap(m_map, m_size);
    if (m_fd >= 0)
        close(m_fd);
    m_map = nullptr;
    m_fd = -1;
}
