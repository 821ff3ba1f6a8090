// tools/noonlit-settings/settings_report.h: the settings file's sections as a person reads them
// (text) and as a program reads them (JSON), and the plain fields that `set` may change.
#pragma once

#include <string>
#include <string_view>

#include "settings/envfile/env_layout.h"

// Text report: header line, then each section with its fields, the eight weather records and the
// shortcuts in use. FILE_SIZE and HEADER describe the file the settings came from.
std::string SettingsText(const EnvSettings& s, size_t fileSize);
// JSON object with the keys items, schedule, weather, owner, alarm and shortcuts.
std::string SettingsJson(const EnvSettings& s);

// What was wrong with an assignment that ApplySetting refused.
enum class SettingFault { Usage, Range };

// Applies ASSIGNMENT ("owner.text=...", "schedule.fontSize=2", "items.0.shown=0") to S. False with
// ERROR naming the field (and FAULT set) when the field is unknown, or the value is not a number
// or outside the field's range (font size 0 to 2, a region id of the region table, ...).
// SECTION is the section the field belongs to, so the caller writes that section alone.
[[nodiscard]] bool ApplySetting(EnvSettings& s, std::string_view assignment, EnvSection& section,
                                std::string& error, SettingFault* fault = nullptr);
// The names ApplySetting knows, one per line, for --help.
std::string SettingNames();
