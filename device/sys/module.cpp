// device/sys/module.cpp: the process's table of loaded device libraries over dlopen.
#include "device/sys/module.h"

#include <cstring>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/fs/device_path.h"
#include "device/sys/program_image.h"

namespace {

// Maps the Windows library calls onto the dynamic linker, with one table entry and one reference
// count per loaded library. LoadLibraryW goes through Load, which finds the file, reuses the entry
// with the same device path or calls dlopen, and then runs the library's DllMain; FreeLibrary
// reverses this when the count reaches zero. Lookups by handle search the table, so a stray value
// is refused instead of reaching the linker. The running program has no entry: its handle and path
// are kept beside the table.
struct Module {
    void* handle;                  // dlopen's; also the HMODULE value
    std::u16string devicePath;
    std::string hostPath;          // the loaded object's name as the dynamic linker knows it
    int references;
};

// The lock must be recursive: a DllMain may call back into these functions on the same thread, and
// GetModuleFileNameW calls ProgramModulePath while holding it.
struct ModuleState {
    std::recursive_mutex lock;     // guards all members; held while DllMain runs (as the loader lock)
    std::vector<Module> modules;
    std::u16string programPath;
    void* programHandle = nullptr;
};

ModuleState& State()
{
    static ModuleState* state = new ModuleState;
    return *state;
}

// The pointer leads into the vector, so it is good only under the lock and until an entry is added
// or removed. The program's own handle is not in the table and gives null.
Module* Find(ModuleState& state, HMODULE hModule)
{
    for (Module& module : state.modules)
        if (module.handle == static_cast<void*>(hModule))
            return &module;
    return nullptr;
}

// SYMBOL of the object HANDLE itself, not of its dependencies.
void* OwnSymbol(void* handle, const char* symbol, const std::string& hostPath)
{
    void* address = dlsym(handle, symbol);
    if (!address)
        return nullptr;
    // dlsym on a handle also searches the library's dependencies. dladdr tells which object holds
    // the address, and another object's symbol is refused; otherwise a library without a DllMain
    // could run that of a library it links to.
    Dl_info info {};
    if (!dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    return hostPath == info.dli_fname ? address : nullptr;
}

std::string LoadedName(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return map->l_name;
}

// "\Windows\a.dll" gives "\Windows"; "\a.dll" and a bare name both give the root "\".
std::u16string FolderOf(const std::u16string& path)
{
    size_t slash = path.find_last_of(u'\\');
    return slash == std::u16string::npos || slash == 0 ? std::u16string(u"\\") : path.substr(0, slash);
}

std::u16string FileNameOf(std::u16string_view path)
{
    size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

HMODULE Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

HMODULE Load(LPCWSTR lpLibFileName)
{
    std::vector<std::u16string> folders;
    std::u16string program = ProgramModulePath();
    if (!program.empty())
        folders.push_back(FolderOf(program));
    DWORD error = 0;
    std::optional<ProgramImage> image = FindProgramImage(lpLibFileName, u".dll", folders, error);
    // Only a bad format is passed on as such; every other search failure is reported as a missing
    // module.
    if (!image)
        return Fail(error == ERROR_BAD_FORMAT ? ERROR_BAD_FORMAT : ERROR_MOD_NOT_FOUND);
    ModuleState& state = State();
    // Held from the table search through dlopen and DllMain, so two threads loading the same
    // library cannot both add an entry.
    std::scoped_lock lock(state.lock);
    for (Module& module : state.modules) {
        // A repeated load only raises the count; DllMain does not run again, and each load needs
        // its own FreeLibrary.
        if (SameDeviceName(module.devicePath, image->devicePath)) {
            ++module.references;
            return static_cast<HMODULE>(module.handle);
        }
    }
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(image->hostFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Fail(ERROR_BAD_FORMAT);
    // The entry goes in before DllMain runs, so a DllMain that asks for its own module by name or
    // handle finds it.
    state.modules.push_back(Module {handle, image->devicePath, LoadedName(handle), 1});
    auto entry = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(
        OwnSymbol(handle, "DllMain", state.modules.back().hostPath));
    if (entry && !entry(static_cast<HINSTANCE>(handle), DLL_PROCESS_ATTACH, nullptr)) {
        state.modules.pop_back();
        dlclose(handle);
        return Fail(ERROR_DLL_INIT_FAILED);
    }
    return static_cast<HMODULE>(handle);
}

} // namespace

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName)
{
    if (!lpLibFileName || !*lpLibFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    try {
        return Load(lpLibFileName);
    } catch (...) {
        return FailedAtEdge<HMODULE>(nullptr);
    }
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    ModuleState& state = State();
    std::scoped_lock lock(state.lock);
    Module* module = Find(state, hLibModule);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--module->references > 0)
        return TRUE;
    void* handle = module->handle;
    auto entry = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(OwnSymbol(handle, "DllMain", module->hostPath));
    if (entry)
        entry(static_cast<HINSTANCE>(handle), DLL_PROCESS_DETACH, nullptr);   // its result has no effect
    // The entry is looked up again by handle because DllMain may have loaded or freed libraries
    // and moved the vector's contents, leaving the module pointer stale. dlclose comes last, since
    // DllMain's code must still be mapped when it runs.
    std::erase_if(state.modules, [handle](const Module& m) { return m.handle == handle; });
    dlclose(handle);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    ModuleState& state = State();
    std::scoped_lock lock(state.lock);
    Module* module = Find(state, hModule);
    if (!module || !lpProcName) {
        SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const char* name = lpProcName;
    // A pointer value that fits in 16 bits is an ordinal and must not be read as a string.
    if (IS_INTRESOURCE(lpProcName)) {
        WORD ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpProcName));
        auto table = static_cast<const NoonlitOrdinalExport*>(
            OwnSymbol(module->handle, "NoonlitOrdinalExports", module->hostPath));
        name = nullptr;
        // The table ends at an entry with a null name. The loop does not stop at a match, so the
        // last of several equal ordinals wins. A library without a table leaves the name null and
        // ends in ERROR_PROC_NOT_FOUND.
        for (; table && table->name; ++table)
            if (table->ordinal == ordinal)
                name = table->name;
    }
    void* address = name ? OwnSymbol(module->handle, name, module->hostPath) : nullptr;
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName)
{
    // An ordinal has no text to convert and is passed on unchanged; a null name also goes through,
    // so that GetProcAddress sets the error.
    if (lpProcName && IS_INTRESOURCE(lpProcName))
        return GetProcAddress(hModule, reinterpret_cast<LPCSTR>(lpProcName));
    std::string name = lpProcName ? WideToUtf8(lpProcName) : std::string();
    return GetProcAddress(hModule, lpProcName ? name.c_str() : nullptr);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName)
{
    ModuleState& state = State();
    std::scoped_lock lock(state.lock);
    if (!lpModuleName) {
        // Opened once and kept, so each call returns the same handle and GetModuleFileNameW can
        // recognise it.
        if (!state.programHandle)
            state.programHandle = dlopen(nullptr, RTLD_NOW);
        return static_cast<HMODULE>(state.programHandle);
    }
    // Only file names are compared: a folder in the request is ignored, "tools" becomes
    // "tools.dll", and the earliest loaded match wins. The count is not raised, so the handle
    // lasts only as long as the loads behind it.
    std::u16string wanted = FileNameOf(lpModuleName);
    if (wanted.find(u'.') == std::u16string::npos)
        wanted += u".dll";
    for (const Module& module : state.modules)
        if (SameDeviceName(FileNameOf(module.devicePath), wanted))
            return static_cast<HMODULE>(module.handle);
    return Fail(ERROR_MOD_NOT_FOUND);
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::u16string path;
    {
        ModuleState& state = State();
        std::scoped_lock lock(state.lock);
        if (!hModule || static_cast<void*>(hModule) == state.programHandle) {
            path = ProgramModulePath();
        } else if (Module* module = Find(state, hModule)) {
            path = module->devicePath;
        } else {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equality is already too long, because the terminator needs a place. A path of 20 units with
    // nSize 10 yields 9 units and a terminator, and returns 10; a path that fits returns its
    // length, always below nSize.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), (nSize - 1) * sizeof(WCHAR));
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.data(), path.size() * sizeof(WCHAR));
    lpFilename[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

// A path set here before the first query takes the place of the one ProgramModulePath would work
// out; an empty one makes it work the path out again.
void SetProgramModulePath(std::u16string_view devicePath)
{
    ModuleState& state = State();
    std::scoped_lock lock(state.lock);
    state.programPath = devicePath;
}

std::u16string ProgramModulePath()
{
    ModuleState& state = State();
    std::scoped_lock lock(state.lock);
    if (state.programPath.empty()) {
        // A program started by CreateProcessW learns its path from NOONLIT_MODULE_PATH; any other
        // host program is named after its file: its device path when it lies under root/, else
        // \Windows\<file name>.
        if (const char* env = std::getenv("NOONLIT_MODULE_PATH"); env && *env) {
            state.programPath = Utf8ToWide(env);
        } else {
            char exe[4096];
            // readlink writes no terminator, so the string is built from the returned length.
            ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            std::string host = n > 0 ? std::string(exe, n) : std::string("program");
            state.programPath = HostToDevicePath(host);
            if (state.programPath.empty())
                state.programPath = u"\\Windows\\" + Utf8ToWide(std::filesystem::path(host).filename().string());
        }
    }
    return state.programPath;
}
