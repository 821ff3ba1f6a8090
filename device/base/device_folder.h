// device/base/device_folder.h: which device this process belongs to, and where its parts live.
// A device is a host folder: root/ (the device's file system), store.db (registry, databases and the
// shared tables), run/ (per-process sockets, surfaces, the clock) and log/ (what a person reads).
// The folder comes from NOONLIT_DEVICE, else ~/.local/share/noonlit/device; StartDevice picks
// another (tests, tools) and exports it to NOONLIT_DEVICE so started programs share it.
#pragma once

#include <filesystem>
#include <functional>

// Makes FOLDER this process's device, creating its structure. False when it cannot be created.
[[nodiscard]] bool StartDevice(const std::filesystem::path& folder);
// Leaves the device: every area drops its per-device state (store connection, registry handles,
// windows) through the hooks below. The next use starts the default device again.
void StopDevice();

// Creates the structure on first use; never fails (falls back to a temporary folder). A copy: another
// thread may stop or change the device meanwhile.
std::filesystem::path DeviceFolder();
// The device in use, without starting one: empty when none is.
std::filesystem::path ActiveDeviceFolder();
std::filesystem::path DeviceRootFolder();   // root/
std::filesystem::path DeviceRunFolder();    // run/
std::filesystem::path DeviceLogFolder();    // log/

// Creates FOLDER and its missing parents as the owner's only (0700), as every folder of a device
// is made: it holds a person's calendar and contacts. False when one cannot be made.
bool MakePrivateFolders(const std::filesystem::path& folder);
// Makes FILE the owner's only (0600); for device files written through host streams.
void KeepPrivate(const std::filesystem::path& file);

// Called by StopDevice, most recently added first. Areas register their reset once.
void AddDeviceStopHook(std::function<void()> hook);
