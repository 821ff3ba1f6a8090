// device/pim/pim_registration.cpp: the module's registration and installation.
#include "device/pim/pim_registration.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "device/base/device_folder.h"
#include "device/base/winerror.h"
#include "device/com/com_runtime.h"
#include "device/pim/pimstore.h"
#include "device/reg/registry.h"

namespace {

// Puts the module into the device's Windows folder and registers it as the in-process server of
// CLSID_Application. Installing copies the file first and writes the registration only if the copy
// succeeded. Writing and removing the registration both start from the key path built here.
std::u16string ServerKey()
{
    // A GUID in braces takes 38 characters, and the terminating zero makes 39.
    WCHAR clsid[39];
    StringFromGUID2(CLSID_Application, clsid, 39);
    return u"CLSID\\" + std::u16string(clsid) + u"\\InprocServer32";
}

bool SetString(HKEY key, const char16_t* name, std::u16string_view value)
{
    std::u16string text(value);
    // The size of a REG_SZ value is in bytes and includes the terminating zero, so "Free" is
    // written as 10 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

} // namespace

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
    // Cuts the path back to the CLSID key, the parent of the server key.
    key.resize(key.size() - std::u16string_view(u"\\InprocServer32").size());
    LONG result = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    // A key that is already gone counts as removed, so the call can be repeated.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool InstallPimstore()
{
    std::filesystem::path folder = DeviceRootFolder() / "Windows";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::copy_file(NOONLIT_PIMSTORE_MODULE, folder / "pimstore.dll",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // copy_file sets ec anew, so it reports the copy alone; a folder that could not be made shows
    // up as a failed copy.
    return !ec && WritePimstoreRegistration();
}
