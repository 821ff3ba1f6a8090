// device/base/mapped_record.h: a small record in run/ that every process of the device maps
// (the clock, change counters).
// 1. The file is made on first use, one process at a time (flock), and its first four bytes
//    hold the record's magic; a new file or one without the magic is initialised by INIT.
// 2. Every Get() checks the magic at the start and its copy past the record: a file overwritten
//    from outside, or cut short (its bytes past the end read as zeros; pages wholly past it would
//    raise SIGBUS, which the .cpp turns into zeros too), is grown back, mapped afresh and
//    initialised anew. No read of the record ends the process.
// 3. The mapping is dropped when the device stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

class MappedRecord {
public:
    using Init = void (*)(void* record);
    // The file holds the SIZE bytes of the record, then the magic again (at a 4-byte boundary):
    // a file cut anywhere loses that copy.
    MappedRecord(const char* name, size_t size, uint32_t magic, Init init)
        : m_name(name), m_tail((size + 3) & ~size_t(3)), m_size(m_tail + sizeof(uint32_t)), m_magic(magic),
          m_init(init)
    {
    }
    MappedRecord(const MappedRecord&) = delete;
    MappedRecord& operator=(const MappedRecord&) = delete;

    // The record, whole; nullptr when run/NAME cannot be made or mapped.
    void* Get();

private:
    void Unmap();   // callers hold m_lock
    bool Repair();  // the file locked, whole and initialised; callers hold m_lock

    bool Whole() const;   // both copies of the magic are there; callers hold m_lock

    const char* m_name;
    size_t m_tail;   // offset of the magic's second copy
    size_t m_size;   // of the file
    uint32_t m_magic;
    Init m_init;
    std::mutex m_lock;     // guards the members below
    int m_fd = -1;
    void* m_map = nullptr;
    bool m_hookAdded = false;
};

// The mapped record of type RECORD, one per process, made on first use and never unmapped by
// the process itself (rule 3 above still holds). RECORD is a standard-layout struct that starts
// with its uint32_t magic and names its file and magic:
//   static constexpr const char* kFile = "clock";
//   static constexpr uint32_t kMagic = 0x4B434C4E;
// and may give `static void Init(RECORD&)` for a new record (a new file is all zeros but the
// magic). nullptr when run/kFile cannot be made or mapped.
template<typename Record>
Record* SharedRecord()
{
    static_assert(std::is_standard_layout_v<Record> && offsetof(Record, magic) == 0);
    static MappedRecord* mapped =
        new MappedRecord(Record::kFile, sizeof(Record), Record::kMagic, [](void* record) {
            if constexpr (requires(Record& r) { Record::Init(r); })
                Record::Init(*static_cast<Record*>(record));
        });
    return static_cast<Record*>(mapped->Get());
}
