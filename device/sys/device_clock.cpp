// device/sys/device_clock.cpp: the mapped clock record.
//
// run/clock layout (host byte order, one record):
//   offset size meaning
//   0      4    magic 'NLCK'
//   4      4    sequence (odd while being written)
//   8      4    mode (ClockMode)
//   12     4    reserved
//   16     8    fixed time, 100-ns ticks since 1601 UTC (Fixed)
//   24     8    offset, 100-ns ticks (Offset)
//   32     172  TIME_ZONE_INFORMATION
#include "device/sys/device_clock.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/mapped_record.h"

namespace {

// Keeps the device's time in one mapped record, so a clock set in one process changes what the
// others read. The setters hand a small change function to Write, which puts it between two
// sequence increments under a file lock and then runs this process's listeners. Readers copy the
// fields and compare the sequence before and after. Listeners live in process memory, so other
// processes notice a change through ClockSequence. Without a record, time comes from the host
// clock, the zone is Korea's and changes are dropped.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

// Every process maps these same bytes, so field order and sizes are a contract between them; the
// fields before zone fill 32 bytes without padding.
struct ClockRecord {
    static constexpr const char* kFile = "clock";
    static constexpr uint32_t kMagic = 0x4B434C4E;   // 'NLCK'
    static void Init(ClockRecord& record);

    uint32_t magic;
    std::atomic<uint32_t> sequence;
    uint32_t mode;
    uint32_t reserved;
    int64_t fixedTicks;
    int64_t offsetTicks;
    TIME_ZONE_INFORMATION zone;
};

struct ClockState {
    std::mutex lock;                     // guards listeners
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 1;
};

// Allocated once and never freed, so code that runs during process exit can still use the lock and
// the list.
ClockState& State()
{
    static ClockState* state = new ClockState;
    return *state;
}

// Copies at most 31 units, so the terminator fits the 32-unit name fields; a longer name is cut.
void CopyName(WCHAR* out, const char16_t* name)
{
    size_t i = 0;
    for (; name[i] && i < 31; ++i)
        out[i] = name[i];
    out[i] = 0;
}

void ClockRecord::Init(ClockRecord& record)
{
    record.sequence.store(0);
    record.mode = static_cast<uint32_t>(ClockMode::Host);
    record.fixedTicks = 0;
    record.offsetTicks = 0;
    record.zone = KoreaTimeZone();
}

ClockRecord* Record()
{
    return SharedRecord<ClockRecord>();
}

struct Snapshot {
    ClockMode mode = ClockMode::Host;
    int64_t fixedTicks = 0;
    int64_t offsetTicks = 0;
};

// Waiting on an odd sequence and retrying after a changed one count towards the same limit, so the
// loop ends even if writers never pause.
Snapshot Read()
{
    ClockRecord* record = Record();
    if (!record)
        return {};
    // A writer killed mid-change leaves the sequence odd; after a bounded wait read anyway.
    for (int spins = 0;; ++spins) {
        uint32_t before = record->sequence.load(std::memory_order_acquire);
        if ((before & 1) && spins < 100000)
            continue;
        Snapshot s {static_cast<ClockMode>(record->mode), record->fixedTicks, record->offsetTicks};
        // Keeps the field reads above from moving past the second sequence load, which would let a
        // torn copy pass the comparison.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (record->sequence.load(std::memory_order_relaxed) == before || spins >= 100000)
            return s;
    }
}

template<typename Change>
void Write(Change change)
{
    ClockRecord* record = Record();
    if (!record)
        return;
    std::filesystem::path path = DeviceRunFolder() / "clock";
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        flock(fd, LOCK_EX);   // writers of all processes take turns
    record->sequence.fetch_add(1, std::memory_order_acq_rel);
    change(*record);
    record->sequence.fetch_add(1, std::memory_order_release);
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
    }
    // The listeners run from a copy with the lock released, because the mutex is not recursive and
    // a listener may add or remove listeners. One removed meanwhile by another thread can still be
    // called this once.
    std::vector<std::pair<int, std::function<void()>>> listeners;
    {
        ClockState& state = State();
        std::scoped_lock lock(state.lock);
        listeners = state.listeners;
    }
    for (auto& listener : listeners)
        listener.second();
}

} // namespace

int64_t HostNowTicks()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    // One second after the Unix epoch gives 116444736000000000 + 10000000 = 116444736010000000.
    return kUnixEpochTicks + static_cast<int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
}

int64_t DeviceNowTicks()
{
    Snapshot s = Read();
    switch (s.mode) {
    case ClockMode::Fixed: return s.fixedTicks;
    case ClockMode::Offset: return HostNowTicks() + s.offsetTicks;
    case ClockMode::Host: break;
    }
    return HostNowTicks();
}

ClockMode DeviceClockMode()
{
    return Read().mode;
}

void SetClockHost()
{
    Write([](ClockRecord& r) { r.mode = static_cast<uint32_t>(ClockMode::Host); });
}

void SetClockFixed(int64_t utcTicks)
{
    Write([utcTicks](ClockRecord& r) {
        r.mode = static_cast<uint32_t>(ClockMode::Fixed);
        r.fixedTicks = utcTicks;
    });
}

void SetClockOffset(int64_t offsetTicks)
{
    Write([offsetTicks](ClockRecord& r) {
        r.mode = static_cast<uint32_t>(ClockMode::Offset);
        r.offsetTicks = offsetTicks;
    });
}

// The mode is examined inside the change, under the writers' lock, so a step builds on the latest
// state. A Host clock turns into an Offset clock: 1500 ms gives a difference of 15000000 ticks.
void AdvanceClock(int64_t ms)
{
    Write([ms](ClockRecord& r) {
        switch (static_cast<ClockMode>(r.mode)) {
        case ClockMode::Fixed: r.fixedTicks += ms * 10000; break;
        case ClockMode::Offset: r.offsetTicks += ms * 10000; break;
        case ClockMode::Host:
            r.mode = static_cast<uint32_t>(ClockMode::Offset);
            r.offsetTicks = ms * 10000;
            break;
        }
    });
}

// A complete change adds 2, and an odd value means one is under way. Compare for inequality only,
// as the counter wraps; 0 is also the answer without a record.
uint32_t ClockSequence()
{
    ClockRecord* record = Record();
    return record ? record->sequence.load(std::memory_order_acquire) : 0;
}

int AddClockListener(std::function<void()> listener)
{
    ClockState& state = State();
    std::scoped_lock lock(state.lock);
    int id = state.nextListener++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoveClockListener(int id)
{
    ClockState& state = State();
    std::scoped_lock lock(state.lock);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

// Same retry scheme as Read, but it copies straight into the caller's structure, which may hold a
// mixed zone until the function returns.
void GetDeviceTimeZone(TIME_ZONE_INFORMATION& zone)
{
    ClockRecord* record = Record();
    if (!record) {
        zone = KoreaTimeZone();
        return;
    }
    for (int spins = 0;; ++spins) {
        uint32_t before = record->sequence.load(std::memory_order_acquire);
        if ((before & 1) && spins < 100000)
            continue;
        std::memcpy(&zone, &record->zone, sizeof zone);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (record->sequence.load(std::memory_order_relaxed) == before || spins >= 100000)
            return;
    }
}

void SetDeviceTimeZone(const TIME_ZONE_INFORMATION& zone)
{
    Write([&zone](ClockRecord& r) { std::memcpy(&r.zone, &zone, sizeof zone); });
}

TIME_ZONE_INFORMATION KoreaTimeZone()
{
    TIME_ZONE_INFORMATION zone {};
    // 09:00 in Korea plus -540 minutes is 00:00 UTC. The zeroed dates leave wMonth 0, so no
    // daylight rule applies.
    zone.Bias = -540;
    CopyName(zone.StandardName, u"Korea Standard Time");
    CopyName(zone.DaylightName, u"Korea Daylight Time");
    return zone;
}

TIME_ZONE_INFORMATION PacificTimeZone()
{
    TIME_ZONE_INFORMATION zone {};
    zone.Bias = 480;
    CopyName(zone.StandardName, u"Pacific Standard Time");
    CopyName(zone.DaylightName, u"Pacific Daylight Time");
    // Day 5 means the last such weekday of the month.
    zone.StandardDate = SYSTEMTIME {0, 10, 0, 5, 2, 0, 0, 0};
    zone.DaylightDate = SYSTEMTIME {0, 4, 0, 1, 2, 0, 0, 0};
    zone.StandardBias = 0;
    // Added to Bias while daylight time holds: 480 - 60 = 420 minutes, which is UTC-7.
    zone.DaylightBias = -60;
    return zone;
}
