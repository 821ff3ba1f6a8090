// tools/device-install/package_installer.h: the device's package installer.
// Install: nothing is written unless every host file it names exists (the missing ones are
// named). The setup library (when the package names one) is put on the device as
// \Windows\AppMgr\NAME.dll and its Install_Init called (CANCEL stops before anything else is
// written); then the files (a host program or library becomes a link file, anything else is
// copied), the registry values, Install_Exit with the failure counts (UNINSTALL takes the package
// off again). The description is kept as \Windows\AppMgr\NAME.pkg for the uninstall.
// Uninstall: Uninstall_Init (CANCEL stops), the files, the values and the keys left empty, the
// installation folder when empty, Uninstall_Exit, then the kept description and setup library.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "tools/device-install/package_description.h"

// SOURCE is the host folder the package's host files are relative to. False (with the reason in
// ERR) when a setup hook cancelled or something could not be installed.
bool InstallPackage(const PackageDescription& package, const std::string& descriptionText,
                    const std::filesystem::path& source, std::ostream& out, std::ostream& err);
// InstallPackage for a person at the device: a setup library may open the settings program at
// the end and wait for it. With no Today screen running nobody can see or close it, so its dialog
// is closed with OK (said on ERR) and a press it did not take is not left for a later dialog.
bool InstallPackageAtTheDevice(const PackageDescription& package, const std::string& descriptionText,
                               const std::filesystem::path& source, std::ostream& out, std::ostream& err);
bool UninstallPackage(const std::u16string& name, std::ostream& out, std::ostream& err);

// noonlit-device's "install PACKAGE [--from DIR]" and "uninstall NAME"; ARGS after the command.
int InstallCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
