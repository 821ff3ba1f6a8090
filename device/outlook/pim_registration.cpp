// device/outlook/pim_registration.cpp: the module's registration and installation.
#include "device/outlook/pim_registration.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/com/com_runtime.h"
#include "device/outlook/pim_tags.h"
#include "device/outlook/pimstore.h"
#include "device/reg/registry.h"

namespace {

// Puts the module on a device in three steps: copy the file, write its class key, create the
// databases. The path built here serves both registering and removing, so the two stay in step.
// One table supplies names and sort orders to the lookup, to single creation and to the pass over
// all four. A failing step ends the sequence with false and undoes nothing.
std::u16string ServerKey()
{
    WCHAR clsid[39];
    StringFromGUID2(CLSID_Application, clsid, 39);
    return u"CLSID\\" + std::u16string(clsid) + u"\\InprocServer32";
}

bool SetString(HKEY key, const char16_t* name, std::u16string_view value)
{
    // The copy guarantees a terminating NUL, which a view need not have; the byte count includes
    // it.
    std::u16string text(value);
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// The first row is also what a lookup of an unknown name returns.
const PocketOutlookDatabase kDatabases[] = {
    {kAppointmentsDb, {kTagStart, kTagSubject, kTagDuration, 0}},
    {kTasksDb, {kTagDueDate, kTagTaskStart, kTagImportance, kTagSubject}},
    {kContactsDb, {kTagFileAs, kTagLastName, kTagCompanyName, 0}},
    {kCategoriesDb, {kTagCategoryName, kTagCategoryBit, 0, 0}},
};

} // namespace

const PocketOutlookDatabase& PocketOutlookDatabaseOf(const char16_t* name)
{
    for (const PocketOutlookDatabase& db : kDatabases)
        if (std::u16string_view(db.name) == name)
            return db;
    return kDatabases[0];
}

CEOID CreatePocketOutlookDatabase(const char16_t* name)
{
    const PocketOutlookDatabase& db = PocketOutlookDatabaseOf(name);
    CEDBASEINFO info {};
    info.dwFlags = CEDB_VALIDCREATE;
    // copy() adds no terminator; the zeroed struct and the spare last element supply it.
    std::u16string_view(db.name).copy(info.szDbaseName, CEDB_MAXDBASENAMELEN - 1);
    for (CEPROPID sort : db.sorts) {
        if (!sort)
            break;
        // A tag's low word is its type: 0x0037001F ends in 0x001F, a string, so case is ignored;
        // 0x420D0040 is a time and gets no flag.
        DWORD flags = (sort & 0xFFFF) == CEVT_LPWSTR ? DWORD(CEDB_SORT_CASEINSENSITIVE) : 0;
        info.rgSortSpecs[info.wNumSortOrder++] = {sort, flags};
    }
    return CeCreateDatabaseEx(nullptr, &info);
}

bool CreatePocketOutlookDatabases()
{
    for (const PocketOutlookDatabase& db : kDatabases) {
        CEOID oid = 0;
        // Opened only to learn whether it exists, so existing records stay untouched.
        HANDLE h = CeOpenDatabaseEx(nullptr, &oid, const_cast<LPWSTR>(db.name), 0, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            continue;
        }
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        // A database that turns up between the probe and the creation counts as present.
        if (!CreatePocketOutlookDatabase(db.name) && GetLastError() != ERROR_DUP_NAME)
            return false;
    }
    return true;
}

bool WritePimstoreRegistration()
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, ServerKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    bool ok = SetString(key, nullptr, kPimstoreDevicePath) && SetString(key, u"ThreadingModel", u"Free");
    RegCloseKey(key);
    return ok;
}

bool RemovePimstoreRegistration()
{
    std::u16string key = ServerKey();
    // Cutting the suffix leaves the class key itself, CLSID\{...}, as the key to delete.
    key.resize(key.size() - std::u16string_view(u"\\InprocServer32").size());
    LONG result = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool InstallPimstore()
{
    std::filesystem::path folder = DeviceRootFolder() / "Windows";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::copy_file(NOONLIT_PIMSTORE_MODULE, folder / "pimstore.dll",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // ec holds the copy's result here, since copy_file resets it; a folder that could not be made
    // shows up as a failed copy.
    return !ec && WritePimstoreRegistration() && CreatePocketOutlookDatabases();
}
