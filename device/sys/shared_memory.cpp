// device/sys/shared_memory.cpp: named mappings as POSIX shared memory objects.
//
// Object layout (the first page is ours, the caller's bytes follow):
//   offset size meaning
//   0      4    magic 'NLSM'
//   4      4    references: handles and views of every process (one per CreateFileMappingW)
//   8      8    size of the caller's part, bytes
//   16     4    1 once the last reference went and the name was removed
//   4096   size the mapping's bytes
// References change under flock on the object; the creator holds the lock from before the header
// exists, and an opener that finds no header yet tries again.
#include "device/sys/shared_memory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"

namespace {

constexpr uint32_t kMagic = 0x4D534C4E;   // 'NLSM'
// The caller's bytes start one 4096-byte block into the object, so a view's file offset is this
// plus the caller's offset. With 4096-byte pages the sum stays page-aligned, as mmap requires.
constexpr off_t kHeaderSize = 4096;

// Every process maps its own reading of this layout onto the same bytes, so field order and widths
// must stay alike in all programs that share an object. The 64-bit size falls on offset 8 without
// padding before it.
struct Header {
    uint32_t magic;
    uint32_t references;
    uint64_t size;
    uint32_t dead;
};

// This process's reference to one object; the last reference of all processes removes it.
class Segment {
public:
    // Takes ownership of the descriptor and, for a named object, of one reference already counted
    // in the header. A copy of a Segment would give both back twice, so it is only passed around
    // by shared_ptr.
    Segment(int fd, std::string name, uint64_t size, bool writable)
        : m_fd(fd), m_name(std::move(name)), m_size(size), m_writable(writable) {}
    ~Segment()
    {
        if (!m_name.empty()) {
            // The count is read, lowered and written back under the exclusive lock; otherwise two
            // processes leaving together could both read 2 and both write 1, and the name would
            // never be removed.
            flock(m_fd, LOCK_EX);
            Header header {};
            if (pread(m_fd, &header, sizeof header, 0) == sizeof header && header.references > 0) {
                // Going from 1 to 0 marks the object dead and unlinks the name before the lock is
                // released. A process that opened the old object just before the unlink gets the
                // lock afterwards, sees the mark and retries, instead of joining an object nobody
                // else can find.
                if (--header.references == 0) {
                    header.dead = 1;
                    shm_unlink(m_name.c_str());
                }
                ssize_t ignored = pwrite(m_fd, &header, sizeof header, 0);
                (void)ignored;
            }
            flock(m_fd, LOCK_UN);
        }
        close(m_fd);
    }
    int Fd() const { return m_fd; }
    uint64_t Size() const { return m_size; }
    bool Writable() const { return m_writable; }

private:
    int m_fd;
    std::string m_name;   // empty: private, no name to remove
    uint64_t m_size;
    bool m_writable;
};

// What a mapping handle stands for in the handle table. It shares its Segment with the views made
// from it, so one CreateFileMappingW counts once in the header however many views follow.
class MappingObject : public KernelObject {
public:
    explicit MappingObject(std::shared_ptr<Segment> segment) : m_segment(std::move(segment)) {}
    const std::shared_ptr<Segment>& Get() const { return m_segment; }

private:
    std::shared_ptr<Segment> m_segment;
};

struct View {
    std::shared_ptr<Segment> segment;   // a view keeps its object alive after CloseHandle
    size_t length;
};

// Finds a view's length and Segment from its address alone, which is all UnmapViewOfFile is given.
struct ViewTable {
    std::mutex lock;                    // guards views
    std::map<const void*, View> views;
};

ViewTable& Views()
{
    // Allocated once and never deleted, so views can still be unmapped while static objects are
    // being destroyed at exit.
    static auto* table = new ViewTable;
    return *table;
}

// Writes two digits per byte, so "Ab" gives "4162". A name containing slashes or other special
// characters thus stays a single valid object name, and case differences survive.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// 64-bit FNV-1a: XOR the byte in, then multiply, with wraparound intended. Processes must compute
// the same value to meet at the same object, so changing it separates old and new programs.
uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The host object name of NAME on this device.
std::string ObjectName(LPCWSTR name)
{
    // The hash of the device folder keeps equal names on different devices apart; the second part
    // identifies the name itself.
    std::string utf8 = WideToUtf8(std::u16string_view(name, wcslen(name)));
    char device[24];
    std::snprintf(device, sizeof device, "%016llx", static_cast<unsigned long long>(Fnv1a(DeviceFolder().string())));
    std::string part = Hex(utf8);
    // 160 digits are 80 bytes of UTF-8. A longer name is replaced by its hash, and the leading
    // 'h', which is no hex digit, keeps it from matching a short name's digits.
    if (part.size() > 160) {
        char hashed[24];
        std::snprintf(hashed, sizeof hashed, "h%016llx", static_cast<unsigned long long>(Fnv1a(utf8)));
        part = hashed;
    }
    return "/noonlit-" + std::string(device) + "-" + part;
}

// Creates or joins the named object; nullptr with the last error set on failure.
std::shared_ptr<Segment> OpenNamed(const std::string& name, uint64_t size, bool writable, bool& existed)
{
    // Each attempt either creates, joins or finds the object in passing between states. With 500
    // microseconds after an unready or dead object, 2000 attempts wait about one second before
    // ERROR_BUSY.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        // O_EXCL lets exactly one process be the creator. Even a read-only mapping opens the
        // object for writing, because its reference has to be written into the header.
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool created = fd >= 0;
        if (!created && errno == EEXIST)
            fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;   // removed between the two opens
            SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        flock(fd, LOCK_EX);
        Header header {};
        if (created) {
            header = Header {kMagic, 1, size, 0};
            // ftruncate extends the new object with zeros, so the caller's part starts out zeroed
            // and only the header needs writing.
            if (ftruncate(fd, kHeaderSize + static_cast<off_t>(size)) != 0 ||
                pwrite(fd, &header, sizeof header, 0) != sizeof header) {
                // The name goes before the lock does, so later openers start afresh rather than
                // waiting on an object that will never get a header.
                shm_unlink(name.c_str());
                flock(fd, LOCK_UN);
                close(fd);
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
        } else {
            // An opener can win the lock before the creator takes it; it then reads too few bytes
            // or a zero magic. It must let go of the lock so that the creator can finish.
            bool ready = pread(fd, &header, sizeof header, 0) == sizeof header && header.magic == kMagic;
            if (!ready || header.dead) {
                flock(fd, LOCK_UN);
                close(fd);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                continue;
            }
            ++header.references;
            ssize_t ignored = pwrite(fd, &header, sizeof header, 0);
            (void)ignored;
        }
        flock(fd, LOCK_UN);
        existed = !created;
        // The size comes from the header, so a joiner gets the first creator's size, not the one
        // it asked for. Writability is kept per call.
        return std::make_shared<Segment>(fd, name, header.size, writable);
    }
    SetLastError(ERROR_BUSY);
    return nullptr;
}

// Uses the same header offset as a named object so that MapViewOfFile needs no special case. The
// header stays zero, and the empty name tells the Segment to skip reference counting.
std::shared_ptr<Segment> OpenPrivate(uint64_t size, bool writable)
{
    int fd = memfd_create("noonlit-mapping", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kHeaderSize + static_cast<off_t>(size)) != 0) {
        if (fd >= 0)
            close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return std::make_shared<Segment>(fd, std::string(), size, writable);
}

HANDLE Create(HANDLE hFile, DWORD flProtect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR lpName)
{
    uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    if (hFile != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);   // file-backed mappings are not part of this device
        return nullptr;
    }
    // Sizes from 1 byte to 2 GiB inclusive pass; sizeHigh 1 with sizeLow 0 is 4 GiB and is
    // refused.
    if (size == 0 || size > (1ull << 31) || (flProtect != PAGE_READONLY && flProtect != PAGE_READWRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool writable = flProtect == PAGE_READWRITE;
    bool existed = false;
    std::shared_ptr<Segment> segment = lpName && *lpName ? OpenNamed(ObjectName(lpName), size, writable, existed)
                                                         : OpenPrivate(size, writable);
    if (!segment)
        return nullptr;
    HANDLE handle;
    {
        std::scoped_lock lock(Kernel::Lock());
        handle = Kernel::Handles().Insert(std::make_unique<MappingObject>(std::move(segment)));
    }
    // The last error is set on success too, since it is the only way a caller learns whether it
    // made the object or joined one.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

} // namespace

HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCWSTR lpName)
{
    try {
        return Create(hFile, flProtect, dwMaximumSizeHigh, dwMaximumSizeLow, lpName);
    } catch (...) {
        return FailedAtEdge<HANDLE>(nullptr);
    }
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap)
{
    // The shared_ptr is copied under the kernel lock, so another thread closing the handle cannot
    // destroy the Segment while the view is being made.
    std::shared_ptr<Segment> segment;
    {
        std::scoped_lock lock(Kernel::Lock());
        if (auto* mapping = Kernel::Handles().Find<MappingObject>(hFileMappingObject))
            segment = mapping->Get();
    }
    if (!segment) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !segment->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // For 10000 bytes, offset 4096 and count 0 this gives 5904. The min keeps an offset past the
    // end from wrapping the subtraction; such an offset gives 0 and is refused below.
    uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : segment->Size() - std::min(offset, segment->Size());
    // The offset is compared with the size first, so the subtraction in the last test cannot wrap.
    if (offset % static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) != 0 || offset >= segment->Size() ||
        length > segment->Size() - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* address = mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, segment->Fd(),
                         kHeaderSize + static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ViewTable& table = Views();
    std::scoped_lock lock(table.lock);
    table.views.emplace(address, View {std::move(segment), static_cast<size_t>(length)});
    return address;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress)
{
    // Destroying the last Segment may wait for another process's flock, which should not hold up
    // this process's other views.
    std::shared_ptr<Segment> segment;   // released after the table's lock
    {
        ViewTable& table = Views();
        std::scoped_lock lock(table.lock);
        auto it = table.views.find(lpBaseAddress);
        if (it == table.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // Unmapping and erasing happen under one lock: the system may hand the freed address to
        // another thread's mmap at once, and that thread's entry must not meet the old one.
        munmap(const_cast<void*>(lpBaseAddress), it->second.length);
        segment = std::move(it->second.segment);
        table.views.erase(it);
    }
    return TRUE;
}
