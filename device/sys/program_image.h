// device/sys/program_image.h: which host file runs for a device program or library file.
// A device file under root/ is either
//   - a host ELF file (it runs or loads as it is), or
//   - a link file: UTF-8 text whose first line is "#noonlit-link" and whose second line is the
//     absolute host path of the ELF file (installers and the sample device put build outputs
//     from build/bin and build/lib onto a device this way).
// Device names follow the platform: ".exe" (programs) or ".dll" (libraries) is added to a name
// without an extension; a bare name is looked for in the given folders, then in \Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/base/wintypes.h"

inline constexpr const char* kLinkFileMarker = "#noonlit-link";

struct ProgramImage {
    std::u16string devicePath;         // "\Program Files\Noonlit\Tunewell.exe"
    std::filesystem::path hostFile;    // the ELF file to run or load
};

// Finds the device file NAME names. FOLDERS are device folders searched for a bare name before
// \Windows. nullopt with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME or
// ERROR_BAD_FORMAT (neither ELF nor a valid link) in ERROR.
std::optional<ProgramImage> FindProgramImage(std::u16string_view name, std::u16string_view defaultExtension,
                                             const std::vector<std::u16string>& folders, DWORD& error);

// Writes a link file at device path DEVICEPATH to HOSTFILE (folders are made as needed).
[[nodiscard]] bool WriteLinkFile(std::u16string_view devicePath, const std::filesystem::path& hostFile);
