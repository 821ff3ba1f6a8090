// tools/device-install/package_description.h: a package of the device's installer, described in a
// text file, one entry per line ('#' starts a comment line; blank lines are skipped):
//   name NAME                               the package's name (for uninstall NAME)
//   install-dir DEVICEPATH                  the installation folder, %InstallDir% below
//   setup HOSTFILE                          optional: the setup library (Install_Init ...)
//   file HOSTFILE => DEVICEPATH             a file of the package
//   reg ROOT\KEY | NAME | TYPE | VALUE      a registry value: ROOT HKLM, HKCU or HKCR; TYPE
//                                           string, dword (decimal or 0x hex) or binary (hex
//                                           bytes); NAME may be empty for the default value
// HOSTFILE is relative to the folder the installer takes files from (no "..", not absolute).
// DEVICEPATH is absolute (starts with '\'), may begin with %InstallDir%, and may not hold "."
// or ".." components, '/' or any of < > : " | ? *. Anything else, an unknown keyword or a second
// name, install-dir or setup, refuses the whole description with the line and the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/base/wintypes.h"

struct PackageFile {
    std::string host;                  // relative to the installer's source folder
    std::u16string device;             // %InstallDir% resolved
};

struct PackageValue {
    std::string root;                  // "HKLM", "HKCU" or "HKCR"
    std::u16string key;
    std::u16string name;
    DWORD type = 0;                    // REG_SZ, REG_DWORD or REG_BINARY
    std::vector<uint8_t> data;         // REG_SZ with its terminator
};

struct PackageDescription {
    std::u16string name;
    std::u16string installDir;
    std::string setup;                 // empty: no setup library
    std::vector<PackageFile> files;
    std::vector<PackageValue> values;
};

struct PackageParse {
    std::optional<PackageDescription> package;
    std::string error;                 // "line N: ..." when package is empty
};

PackageParse ParsePackageDescription(std::string_view text);
