// device/base/mapped_record.h: a small record in run/ that every process of the device maps
// (the clock, change counters).
// 1. The file is made on first use, one process at a time (flock), and its first four bytes
//    hold the record's magic; a new file or one without the magic is initialised by INIT.
// 2. Every Get() checks that the file still holds the whole record: a file cut short or
//    overwritten from outside (its magic gone) is grown back and initialised anew, so no read runs past the end
//    of the file (which would end the process with SIGBUS).
// 3. The mapping is dropped when the device stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class MappedRecord {
public:
    using Init = void (*)(void* record);
    MappedRecord(const char* name, size_t size, uint32_t magic, Init init)
        : m_name(name), m_size(size), m_magic(magic), m_init(init)
    {
    }
    MappedRecord(const MappedRecord&) = delete;
    MappedRecord& operator=(const MappedRecord&) = delete;

    // The record, whole; nullptr when run/NAME cannot be made or mapped.
    void* Get();

private:
    void Unmap();   // callers hold m_lock
    bool Repair();  // the file locked, whole and initialised; callers hold m_lock

    const char* m_name;
    size_t m_size;
    uint32_t m_magic;
    Init m_init;
    std::mutex m_lock;     // guards the members below
    int m_fd = -1;
    void* m_map = nullptr;
    bool m_hookAdded = false;
};
