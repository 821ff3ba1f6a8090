// device/base/device_settings.cpp: the device_setting table of store.db.
#include "device/base/device_settings.h"

#include <charconv>

#include "device/base/store.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS device_setting (name TEXT PRIMARY KEY, value TEXT NOT NULL)";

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
    Transaction transaction(*store);
    Statement upsert(*store, "INSERT INTO device_setting (name, value) VALUES (?, ?) "
                             "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    upsert.Bind(1, name).Bind(2, value);
    return transaction.Ok() && upsert.Run() && transaction.Commit();
}

bool DeleteDeviceSetting(std::string_view name)
{
    Store* store = SettingsStore();
    if (!store)
        return false;
    Transaction transaction(*store);
    Statement remove(*store, "DELETE FROM device_setting WHERE name = ?");
    remove.Bind(1, name);
    return transaction.Ok() && remove.Run() && transaction.Commit();
}

int64_t ReadDeviceSettingInt(std::string_view name, int64_t fallback)
{
    std::optional<std::string> text = ReadDeviceSetting(name);
    if (!text)
        return fallback;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    return ec == std::errc() && end == text->data() + text->size() ? value : fallback;
}
