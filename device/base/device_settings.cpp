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

#include "device/base/device_folder.h"
#include "device/base/mapped_record.h"
#include "device/base/store.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS device_setting (name TEXT PRIMARY KEY, value TEXT NOT NULL)";

struct SequenceRecord {
    static constexpr const char* kFile = "settings";
    static constexpr uint32_t kMagic = 0x54534C4E;   // 'NLST'

    uint32_t magic;
    std::atomic<uint32_t> sequence;
};

// The mapped record; nullptr when it cannot be had.
SequenceRecord* SequenceOfDevice()
{
    return SharedRecord<SequenceRecord>();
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
