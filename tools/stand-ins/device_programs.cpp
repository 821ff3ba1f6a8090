// tools/stand-ins/device_programs.cpp: putting the device's programs and libraries on a device.
#include "tools/stand-ins/device_programs.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "device/base/codepage.h"
#include "device/base/winerror.h"
#include "device/outlook/pim_registration.h"
#include "device/reg/registry.h"
#include "device/fs/file_api.h"
#include "device/sys/file_association.h"
#include "device/sys/program_image.h"
#include "device/sys/shell_folders.h"

namespace {

// "NAME=>HOSTFILE|..." of the programs and libraries this build made, each for \Windows\NAME
// (CMake writes it).
constexpr std::string_view kBuilt = NOONLIT_DEVICE_PROGRAMS;

// The maker's programs say where they live, as their own installers would.
constexpr const char* kMakersPrograms[] = {"Daylark", "Roamchart", "Chimewell"};

bool WriteProgramPath(const std::u16string& name, const std::u16string& device)
{
    std::u16string key = u"Software\\Varnow\\" + name + u"\\Path";
    HKEY h = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExW(h, u"EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(device.c_str()),
                             static_cast<DWORD>((device.size() + 1) * sizeof(char16_t)));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// "\Windows\Daylark.exe" -> "Daylark" when it is one of the maker's programs, else empty.
std::u16string MakersProgram(std::string_view device)
{
    for (const char* name : kMakersPrograms)
        if (device == std::string("\\Windows\\") + name + ".exe")
            return Utf8ToWide(name);
    return {};
}

// The default Start menu: a shortcut per stand-in, in the Start menu itself or in its Programs.
struct StartMenuEntry {
    int folder;                        // CSIDL_STARTMENU or CSIDL_PROGRAMS
    const char16_t* name;              // the shortcut's file name
    const char* program;               // the program in \Windows
};
constexpr StartMenuEntry kStartMenu[] = {
    {CSIDL_STARTMENU, u"Daylark.lnk", "Daylark.exe"},
    {CSIDL_STARTMENU, u"Chimewell.lnk", "Chimewell.exe"},
    {CSIDL_STARTMENU, u"Roamchart.lnk", "Roamchart.exe"},
    {CSIDL_PROGRAMS, u"File Explorer.lnk", "fexplore.exe"},
    {CSIDL_PROGRAMS, u"Settings.lnk", "ctlpnl.exe"},
};

// Writes the shortcut unless a file of that name is there already (a person's own stays).
bool WriteStartMenuShortcut(const StartMenuEntry& entry)
{
    WCHAR folder[MAX_PATH] = {};
    SHGetSpecialFolderPath(nullptr, folder, entry.folder, TRUE);
    if (!folder[0])
        return false;
    std::u16string path = std::u16string(folder) + u"\\" + entry.name;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    std::string command = std::string("\"\\Windows\\") + entry.program + "\"";
    std::string contents = std::to_string(command.size()) + "#" + command;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == contents.size();
}

} // namespace

bool InstallDevicePrograms(std::ostream& err)
{
    std::string_view rest = kBuilt;
    while (!rest.empty()) {
        size_t end = std::min(rest.find('|'), rest.size());
        std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        size_t arrow = entry.find("=>");
        if (arrow == std::string_view::npos)
            continue;
        std::string device = "\\Windows\\" + std::string(entry.substr(0, arrow));
        std::filesystem::path host(std::string(entry.substr(arrow + 2)));
        std::error_code ec;
        if (!std::filesystem::exists(host, ec))
            continue;                      // not built: the device runs without it
        if (!WriteLinkFile(Utf8ToWide(device), host)) {
            err << device << " cannot be written\n";
            return false;
        }
        if (std::u16string name = MakersProgram(device); !name.empty() && !WriteProgramPath(name, Utf8ToWide(device))) {
            err << "the path of " << WideToUtf8(name) << " cannot be written\n";
            return false;
        }
    }
    if (!WriteDefaultFileAssociations()) {
        err << "the file associations cannot be written\n";
        return false;
    }
    for (const StartMenuEntry& entry : kStartMenu)
        if (!WriteStartMenuShortcut(entry)) {
            err << "the Start menu shortcut " << WideToUtf8(entry.name) << " cannot be written\n";
            return false;
        }
    if (!InstallPimstore()) {
        err << "\\Windows\\pimstore.dll cannot be installed\n";
        return false;
    }
    return true;
}
