// tools/noonlit-settings/settings_access.h: where the tool reads and writes a settings file. A path
// that starts with a backslash is a device path, opened through the device's file API in the device
// named by NOONLIT_DEVICE (so the programs' share modes apply); any other path is a host file.
#pragma once

#include <string>
#include <vector>

#include "settings/envfile/env_layout.h"
#include "tools/noonlit-settings/settings_report.h"

bool IsDevicePath(const std::string& path);
// The whole file. False with ERROR when it cannot be opened (missing, held exclusively).
[[nodiscard]] bool ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// A new default file as CREATOR makes it, replacing an old one; nothing is left on failure.
[[nodiscard]] bool CreateSettingsFile(const std::string& path, EnvCreator creator, std::string& error);
// Applies every assignment to a well-formed settings file and writes the sections they touch.
[[nodiscard]] bool ChangeSettingsFile(const std::string& path, const std::vector<std::string>& assignments,
                                      std::string& error);
