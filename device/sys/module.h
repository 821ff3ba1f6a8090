// device/sys/module.h: libraries of the device: loading by device path or bare name, exports by
// name and by ordinal, module file names.
// 1. A module is loaded once per process; LoadLibraryW of the same device file counts up, and
//    FreeLibrary unloads it when the count reaches zero.
// 2. A bare name is looked for in the program's folder, then \Windows; ".dll" is added to a name
//    without an extension.
// 3. DllMain, when the module exports it, is called with DLL_PROCESS_ATTACH after loading (FALSE
//    refuses the load: ERROR_DLL_INIT_FAILED) and DLL_PROCESS_DETACH before unloading.
// 4. GetProcAddress finds only the module's own exports, never those of libraries it depends on.
#pragma once

#include <string>

#include "device/base/wintypes.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
#define ERROR_DLL_INIT_FAILED 1114L

// A module's ordinal exports: one table per module, written once in one of its sources:
//   NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(240, InitializeCustomItem),
//                           NOONLIT_ORDINAL(241, CustomItemOptionsDlgProc));
// The named functions must be exported with C linkage (extern "C").
struct NoonlitOrdinalExport {
    WORD ordinal;
    const char* name;
};
#define NOONLIT_ORDINAL(ordinal, function) NoonlitOrdinalExport {ordinal, #function}
#define NOONLIT_ORDINAL_EXPORTS(...)                                                            \
    extern "C" __attribute__((visibility("default"), used)) const NoonlitOrdinalExport         \
        NoonlitOrdinalExports[] = {__VA_ARGS__, NoonlitOrdinalExport {0, nullptr}}

// A library's entry, declared here so definitions get C linkage and the loader finds them.
extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

// NULL with ERROR_MOD_NOT_FOUND (no such file), ERROR_BAD_FORMAT (not loadable),
// ERROR_DLL_INIT_FAILED.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// LPPROCNAME is a name or an ordinal (a value below 0x10000, as MAKEINTRESOURCE makes).
// NULL with ERROR_PROC_NOT_FOUND.
// The device's GetProcAddress takes a wide name; the narrow form serves host code.
FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
inline FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCWSTR lpProcName)
{
    return GetProcAddressW(hModule, lpProcName);
}
// NULL: the program. A name finds a loaded module by its file name (no loading).
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
// The module's device path (for NULL the program's). Returns the units copied without the
// terminator; a short buffer gets the cut, terminated name, nSize is returned and the last error
// is ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// The program's device path, as the entry bridge sets it ("\Windows\Tunewell.exe").
void SetProgramModulePath(std::u16string_view devicePath);
std::u16string ProgramModulePath();
