// device/base/device_settings.cpp: the device_setting table of store.db and the change sequence.
//
// run/settings layout (host byte order, one record):
//   offset size meaning
//   0      4    magic 'NLST'
//   4      4    change sequence, bumped after every committed write or delete
#include "device/base/device_settings.h"

#include <atomic>
#include <charconv>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/base/store.h"

namespace {

// Stores named text settings as rows in the device's store and signals changes to other processes
// through a counter in a small shared file mapping. Writes and deletes commit their transaction
// first and bump the counter second. Reads go to the store; DeviceSettingsSequence gives callers
// the number to compare before reusing an earlier result. The mapping is made on first use and
// dropped by a stop hook, so the next device gets its own.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS device_setting (name TEXT PRIMARY KEY, value TEXT NOT NULL)";
constexpr uint32_t kMagic = 0x54534C4E;   // 'NLST'

// Lives in memory shared between processes, so the order and size of the members must be the same
// in all of them.
struct SequenceRecord {
    uint32_t magic;
    std::atomic<uint32_t> sequence;
};

struct SequenceState {
    std::mutex lock;                       // guards record and hookAdded
    SequenceRecord* record = nullptr;      // this device's mapping, dropped when it stops
    bool hookAdded = false;
};

SequenceState& Sequence()
{
    static SequenceState* state = new SequenceState;
    return *state;
}

void UnmapSequence()
{
    SequenceState& state = Sequence();
    std::scoped_lock lock(state.lock);
    if (state.record)
        munmap(state.record, sizeof(SequenceRecord));
    state.record = nullptr;
}

// The mapped record, made on first use by one process at a time; nullptr when it cannot be had.
SequenceRecord* SequenceOfDevice()
{
    SequenceState& state = Sequence();
    std::scoped_lock lock(state.lock);
    if (state.record)
        return state.record;
    const std::filesystem::path path = DeviceRunFolder() / "settings";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    // One process at a time sizes and initialises the file; the next one waits here, finds the
    // magic set and leaves the running counter alone.
    flock(fd, LOCK_EX);
    struct stat st {};
    const bool fresh =
        fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(SequenceRecord));
    void* map = MAP_FAILED;
    if (!fresh || ftruncate(fd, sizeof(SequenceRecord)) == 0)
        map = mmap(nullptr, sizeof(SequenceRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        auto* record = static_cast<SequenceRecord*>(map);
        if (fresh || record->magic != kMagic) {
            record->sequence.store(0);
            record->magic = kMagic;
        }
        state.record = record;
    }
    flock(fd, LOCK_UN);
    // The mapping outlives the descriptor, so the file need not stay open.
    close(fd);
    if (state.record && !state.hookAdded) {
        // Registered hooks survive a stop, so the flag stays set and a later device does not add a
        // second one.
        state.hookAdded = true;
        AddDeviceStopHook(UnmapSequence);
    }
    return state.record;
}

void BumpSequence()
{
    // Release pairs with the acquire in DeviceSettingsSequence: a reader that sees the new number
    // queries the store after the commit that caused it.
    if (SequenceRecord* record = SequenceOfDevice())
        record->sequence.fetch_add(1, std::memory_order_release);
}

Store* SettingsStore()
{
    Store* store = Store::Get();
    if (!store || !store->EnsureSchema("device_setting", kSchema))
        return nullptr;
    return store;
}

} // namespace

std::optional<std::string> ReadDeviceSetting(std::string_view name)
{
    Store* store = SettingsStore();
    if (!store)
        return std::nullopt;
    Statement select(*store, "SELECT value FROM device_setting WHERE name = ?");
    select.Bind(1, name);
    if (select.Step() != Statement::Result::Row)
        return std::nullopt;
    return select.Text(0);
}

bool WriteDeviceSetting(std::string_view name, std::string_view value)
{
    Store* store = SettingsStore();
    if (!store)
        return false;
    bool ok = false;
    {
        Transaction transaction(*store);
        Statement upsert(*store, "INSERT INTO device_setting (name, value) VALUES (?, ?) "
                                 "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
        upsert.Bind(1, name).Bind(2, value);
        ok = transaction.Ok() && upsert.Run() && transaction.Commit();
    }
    if (ok)
        BumpSequence();
    return ok;
}

bool DeleteDeviceSetting(std::string_view name)
{
    Store* store = SettingsStore();
    if (!store)
        return false;
    bool ok = false;
    {
        Transaction transaction(*store);
        Statement remove(*store, "DELETE FROM device_setting WHERE name = ?");
        remove.Bind(1, name);
        ok = transaction.Ok() && remove.Run() && transaction.Commit();
    }
    if (ok)
        BumpSequence();
    return ok;
}

int64_t ReadDeviceSettingInt(std::string_view name, int64_t fallback)
{
    std::optional<std::string> text = ReadDeviceSetting(name);
    if (!text)
        return fallback;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be the number: "42" gives 42, while "42%", " 42", an empty value or one
    // beyond 64 bits gives the fallback.
    return ec == std::errc() && end == text->data() + text->size() ? value : fallback;
}

// The order matters to callers that keep values: if they take 7 and a write then makes it 8, they
// merely read once more, whereas taking the number last could file an old value under 8.
std::optional<uint32_t> DeviceSettingsSequence()
{
    SequenceRecord* record = SequenceOfDevice();
    if (!record)
        return std::nullopt;
    return record->sequence.load(std::memory_order_acquire);
}
