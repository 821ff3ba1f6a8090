// tools/device-install/package_installer.cpp: installing and removing a package.
#include "tools/device-install/package_installer.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"
#include "device/ipc/desktop_window.h"
#include "device/platform/ce_setup.h"
#include "device/reg/registry.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/ui/dialog.h"

namespace {

// Puts a described package on the device and takes it off again, keeping enough on the device to
// undo the work later. InstallPackage checks the host files, loads the setup library, writes files
// and registry values, saves the description text as the package's record and lets the library's
// exit hook have the last word. UninstallPackage starts from a name alone: it reads that record,
// parses it again and hands the result to RemoveContents, which InstallPackage also uses to roll
// back. Both sides find the record and the library through RecordPath, so the path scheme must
// stay the same for packages already installed.
std::u16string RecordPath(const std::u16string& name, const char16_t* extension)
{
    return u"\\Windows\\AppMgr\\" + name + extension;
}

// Whatever is not HKLM or HKCU ends up as HKEY_CLASSES_ROOT, so this relies on the parser refusing
// other root names.
HKEY RootOf(const std::string& root)
{
    if (root == "HKLM")
        return HKEY_LOCAL_MACHINE;
    if (root == "HKCU")
        return HKEY_CURRENT_USER;
    return HKEY_CLASSES_ROOT;
}

bool IsElf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and so counts as an ordinary file.
    return in.read(magic, 4) && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// A host program or library becomes a link file; other files are copied.
bool PutFile(const std::filesystem::path& host, const std::u16string& device)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec))
        return false;
    if (IsElf(host))
        return WriteLinkFile(device, host);
    ResolvedPath target = ResolveDevicePath(device);
    if (!target.Ok() || target.IsRoot())
        return false;
    if (!MakePrivateFolders(target.host.parent_path()) ||
        !std::filesystem::copy_file(host, target.host, std::filesystem::copy_options::overwrite_existing, ec))
        return false;
    KeepPrivate(target.host);
    return true;
}

bool PutValue(const PackageValue& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(RootOf(value.root), value.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // An empty name is passed as null, which addresses the key's default value; RemoveContents
    // uses the same mapping to delete it.
    LONG rc = RegSetValueExW(key, value.name.empty() ? nullptr : value.name.c_str(), 0, value.type,
                             value.data.data(), static_cast<DWORD>(value.data.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// Deletes the key when nothing is left in it.
void DropKeyIfEmpty(const PackageValue& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(RootOf(value.root), value.key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // Both counts start at 1, so a query that fails without filling them in leaves the key looking
    // occupied, and it is not deleted.
    DWORD subkeys = 1, values = 1;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    if (subkeys == 0 && values == 0)
        RegDeleteKeyW(RootOf(value.root), value.key.c_str());
}

// Works from the description and not from a list of what was really written. An item that is not
// there is passed over, which is why the same call serves an uninstall and the rollback of a
// partial installation.
void RemoveContents(const PackageDescription& package)
{
    for (const PackageFile& file : package.files)
        DeleteFileW(file.device.c_str());
    for (const PackageValue& value : package.values) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(RootOf(value.root), value.key.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, value.name.empty() ? nullptr : value.name.c_str());
            RegCloseKey(key);
        }
    }
    // Runs once per value, so a key may come up again. With two values under Software\Sample, the
    // first call deletes the emptied key and the second fails to open it and returns.
    for (const PackageValue& value : package.values)
        DropKeyIfEmpty(value);
    RemoveDirectoryW(package.installDir.c_str());   // stays when something else is in it
}

// Owns the loaded library for the length of one install or uninstall, so an early return unloads
// it too. Hook answers null both when there is no library and when the library lacks the export,
// so a caller needs just one test before calling.
struct SetupLibrary {
    HMODULE module = nullptr;
    ~SetupLibrary()
    {
        if (module)
            FreeLibrary(module);
    }
    template<typename T>
    T Hook(const char* name) const
    {
        return module ? reinterpret_cast<T>(GetProcAddress(module, name)) : nullptr;
    }
};

bool SaveRecord(const std::u16string& name, const std::string& text)
{
    ResolvedPath path = ResolveDevicePath(RecordPath(name, u".pkg"));
    if (!MakePrivateFolders(path.host.parent_path()))
        return false;
    std::ofstream out(path.host, std::ios::binary | std::ios::trunc);
    KeepPrivate(path.host);
    out << text;
    return static_cast<bool>(out.flush());
}

void Note(const std::string& line)
{
    WriteDeviceLog("install", line);
}

// The host files the package names (its setup library and its files) that SOURCE lacks.
std::vector<std::filesystem::path> MissingHostFiles(const PackageDescription& package,
                                                    const std::filesystem::path& source)
{
    std::vector<std::string> names;
    if (!package.setup.empty())
        names.push_back(package.setup);
    for (const PackageFile& file : package.files)
        names.push_back(file.host);
    std::vector<std::filesystem::path> missing;
    // The search goes on past the first gap so that the error can list all absent files in one
    // attempt.
    for (const std::string& name : names) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(source / name, ec))
            missing.push_back(source / name);
    }
    return missing;
}

} // namespace

bool InstallPackage(const PackageDescription& package, const std::string& descriptionText,
                    const std::filesystem::path& source, std::ostream& out, std::ostream& err)
{
    std::string name = WideToUtf8(package.name);
    // Nothing is written unless every host file is there.
    std::vector<std::filesystem::path> missing = MissingHostFiles(package, source);
    if (!missing.empty()) {
        err << name << " not installed: the package names host files that do not exist:\n";
        for (const std::filesystem::path& file : missing)
            err << "  " << file.string() << "\n";
        return false;
    }
    bool previously = ResolveDevicePath(RecordPath(package.name, u".pkg")).exists;
    SetupLibrary setup;
    // The setup library stays on the device only with an installation that took place; the one
    // of an earlier installation waits aside until then.
    const std::filesystem::path setupHost = ResolveDevicePath(RecordPath(package.name, u".dll")).host;
    std::filesystem::path setupAside = setupHost;
    setupAside += ".old";
    std::error_code ec;
    bool keptAside = !package.setup.empty() && std::filesystem::exists(setupHost, ec) &&
                     (std::filesystem::rename(setupHost, setupAside, ec), !ec);
    auto dropSetup = [&] {
        if (setup.module)
            FreeLibrary(std::exchange(setup.module, nullptr));
        if (package.setup.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove(setupHost, ignored);
        if (keptAside)
            std::filesystem::rename(setupAside, setupHost, ignored);
    };
    if (!package.setup.empty()) {
        std::u16string device = RecordPath(package.name, u".dll");
        if (!PutFile(source / package.setup, device) || !(setup.module = LoadLibraryW(device.c_str()))) {
            dropSetup();
            err << "the setup library " << package.setup << " cannot be loaded\n";
            return false;
        }
    }
    const std::u16string& dir = package.installDir;
    if (auto init = setup.Hook<pfnInstall_Init>("Install_Init")) {
        Note(name + ": Install_Init");
        if (init(nullptr, TRUE, previously ? TRUE : FALSE, dir.c_str()) == codeINSTALL_INIT_CANCEL) {
            dropSetup();
            err << "the setup library cancelled the installation of " << name << "\n";
            return false;
        }
    }
    if (keptAside)
        std::filesystem::remove(setupAside, ec);
    keptAside = false;
    WORD failedDirs = 0, failedFiles = 0, failedKeys = 0, failedValues = 0;
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        ++failedDirs;
    for (const PackageFile& file : package.files) {
        if (!PutFile(source / file.host, file.device)) {
            err << "file not installed: " << file.host << " => " << WideToUtf8(file.device) << "\n";
            ++failedFiles;
        }
    }
    for (const PackageValue& value : package.values) {
        if (!PutValue(value)) {
            err << "registry value not written: " << WideToUtf8(value.key) << " " << WideToUtf8(value.name) << "\n";
            ++failedValues;
        }
    }
    if (!SaveRecord(package.name, descriptionText)) {
        err << "the package record cannot be written\n";
        RemoveContents(package);
        return false;
    }
    if (auto exit = setup.Hook<pfnInstall_Exit>("Install_Exit")) {
        Note(name + ": Install_Exit");
        if (exit(nullptr, dir.c_str(), failedDirs, failedFiles, failedKeys, failedValues, 0) ==
            codeINSTALL_EXIT_UNINSTALL) {
            RemoveContents(package);
            DeleteFileW(RecordPath(package.name, u".pkg").c_str());
            dropSetup();
            err << "the setup library took " << name << " off again\n";
            return false;
        }
    }
    bool ok = failedDirs + failedFiles + failedKeys + failedValues == 0;
    Note(name + (ok ? ": installed" : ": installed with failures"));
    out << name << (ok ? " installed in " : " installed with failures in ") << WideToUtf8(dir) << "\n";
    return ok;
}

bool InstallPackageAtTheDevice(const PackageDescription& package, const std::string& descriptionText,
                               const std::filesystem::path& source, std::ostream& out, std::ostream& err)
{
    const bool hasSetup = !package.setup.empty();
    const bool headless = hasSetup && !GetDesktopWindow();
    if (headless) {
        if (!QueueDialogPress(IDOK)) {
            err << "the device's dialog queue cannot be written\n";
            return false;
        }
        err << "the Today screen is not running: a dialog the setup library opens is closed with OK\n";
    } else if (hasSetup) {
        err << "a dialog the setup library opens waits on the device's screen until it is closed\n";
    }
    err.flush();
    const bool installed = InstallPackage(package, descriptionText, source, out, err);
    if (headless)
        (void)ClearDialogPresses();
    return installed;
}

bool UninstallPackage(const std::u16string& name, std::ostream& out, std::ostream& err)
{
    ResolvedPath record = ResolveDevicePath(RecordPath(name, u".pkg"));
    std::ifstream in(record.host, std::ios::binary);
    if (!record.Ok() || !in) {
        err << "no package " << WideToUtf8(name) << " is installed\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    PackageParse parse = ParsePackageDescription(text.str());
    if (!parse.package) {
        err << "the record of " << WideToUtf8(name) << " is damaged: " << parse.error << "\n";
        return false;
    }
    // Refers into parse, which must therefore outlive all uses of package below.
    const PackageDescription& package = *parse.package;
    SetupLibrary setup;
    std::u16string setupPath = RecordPath(name, u".dll");
    // If the library does not load, module stays null, both hooks are skipped and the removal
    // still goes ahead.
    if (!package.setup.empty())
        setup.module = LoadLibraryW(setupPath.c_str());
    if (auto init = setup.Hook<pfnUninstall_Init>("Uninstall_Init")) {
        Note(WideToUtf8(name) + ": Uninstall_Init");
        // Returning here leaves the files, the values and the record as they were, so the
        // uninstall can be tried again.
        if (init(nullptr, package.installDir.c_str()) == codeUNINSTALL_INIT_CANCEL) {
            err << "the setup library cancelled the removal of " << WideToUtf8(name) << "\n";
            return false;
        }
    }
    RemoveContents(package);
    if (auto exit = setup.Hook<pfnUninstall_Exit>("Uninstall_Exit")) {
        Note(WideToUtf8(name) + ": Uninstall_Exit");
        exit(nullptr);
    }
    // The library is unloaded before its file is deleted. Setting module to null keeps the
    // destructor from freeing it a second time.
    if (setup.module) {
        FreeLibrary(setup.module);
        setup.module = nullptr;
    }
    DeleteFileW(setupPath.c_str());
    DeleteFileW(RecordPath(name, u".pkg").c_str());
    Note(WideToUtf8(name) + ": removed");
    out << WideToUtf8(name) << " removed\n";
    return true;
}
