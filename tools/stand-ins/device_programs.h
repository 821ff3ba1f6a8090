// tools/stand-ins/device_programs.h: what every new device gets (noonlit-device create,
// noonlit-emu boot): the device's own programs and platform libraries as link files to this
// build's outputs, and the object model module.
#pragma once

#include <iosfwd>

// On the current device: \Windows\explorer.exe (the Today shell), the stand-ins
// (\Windows\Daylark.exe, Roamchart.exe, Chimewell.exe, ctlpnl.exe, fexplore.exe) with the maker's
// programs' paths under HKCU\Software\Varnow\<name>\Path "EXE", the platform libraries
// (\Windows\Note_prj.dll, IMGDECMP.dll, COMMDLG.DLL) and \Windows\pimstore.dll with its COM
// registration, and the default Start menu: shortcuts to Daylark, Chimewell and Roamchart in
// \Windows\Start Menu and to the file explorer and control panel ("File Explorer.lnk",
// "Settings.lnk") in its Programs folder, each written only when no file has its name, and the
// default file associations (text files, pictures and folders open in fexplore). A program
// or library this build lacks is left out. Running it again rewrites the same entries. False (with the reason in ERR) when something cannot be written.
bool InstallDevicePrograms(std::ostream& err);
