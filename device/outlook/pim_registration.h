// device/outlook/pim_registration.h: the object model's place on a device: its module file and its
// class registration.
#pragma once

#include "device/base/wintypes.h"
#include "device/db/object_store.h"

inline constexpr const char16_t* kPimstoreDevicePath = u"\\Windows\\pimstore.dll";

// Writes HKEY_CLASSES_ROOT\CLSID\{CLSID_Application}\InprocServer32 = \Windows\pimstore.dll with
// ThreadingModel "Free". False when the registry cannot be written.
bool WritePimstoreRegistration();
bool RemovePimstoreRegistration();
// Copies the built module to \Windows\pimstore.dll of the current device, registers it and makes
// the four Pocket Outlook databases when missing: what making a new device does. False when the
// file, the registration or a database cannot be written.
bool InstallPimstore();

// The Pocket Outlook databases of a device, with their sort orders as a new device has them (the
// first is the one the object model and list loaders read in).
struct PocketOutlookDatabase {
    const char16_t* name;
    CEPROPID sorts[4];   // 0 ends the list; text compares case-insensitively
};
const PocketOutlookDatabase& PocketOutlookDatabaseOf(const char16_t* name);
// Creates the database NAME (one of the four) with its sort orders; its oid, or 0 (with the last
// error; ERROR_DUP_NAME when it exists).
CEOID CreatePocketOutlookDatabase(const char16_t* name);
// Creates "Appointments Database", "Tasks Database", "Contacts Database" and "\Categories
// Database" where missing; false when one cannot be made.
bool CreatePocketOutlookDatabases();
