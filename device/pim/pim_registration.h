// device/pim/pim_registration.h: the object model's place on a device: its module file and its
// class registration.
#pragma once

#include "device/base/wintypes.h"

inline constexpr const char16_t* kPimstoreDevicePath = u"\\Windows\\pimstore.dll";

// Writes HKEY_CLASSES_ROOT\CLSID\{CLSID_Application}\InprocServer32 = \Windows\pimstore.dll with
// ThreadingModel "Free". False when the registry cannot be written.
bool WritePimstoreRegistration();
bool RemovePimstoreRegistration();
// Copies the built module to \Windows\pimstore.dll of the current device and registers it: what
// making a new device does. False when the file or the registration cannot be written.
bool InstallPimstore();
