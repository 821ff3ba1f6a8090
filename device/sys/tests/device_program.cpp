// A device program for the process tests, started through CreateProcessW. It records what it
// received under HKLM\Software\NoonlitTest and acts on its command line:
//   "EXITCODE"  returns 0x12345678 (more than the host's 8-bit exit status carries)
//   "SHM"       reads the first DWORD of the shared memory "DLSHARED" (16 bytes) into SharedSeen
//               and writes 0xCAFEBABE after it
//   "SLEEP"     sleeps 5 s (the test ends it early)
//   otherwise   returns the command line's length
#include <cstring>

#include <unistd.h>

#include "device/base/handle_table.h"
#include "device/base/wstring.h"
#include "device/reg/registry_values.h"
#include "device/sys/module.h"
#include "device/sys/shared_memory.h"
#include "device/sys/winmain.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int)
{
    const char16_t* key = u"Software\\NoonlitTest";
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(hInstance, path, MAX_PATH);
    if (!WriteRegistryString(HKEY_LOCAL_MACHINE, key, u"CommandLine", lpCmdLine) ||
        !WriteRegistryString(HKEY_LOCAL_MACHINE, key, u"ModulePath", path) ||
        !WriteRegistryDword(HKEY_LOCAL_MACHINE, key, u"PrevInstance", hPrevInstance ? 1 : 0))
        return -1;
    if (lstrcmpW(lpCmdLine, u"EXITCODE") == 0)
        return 0x12345678;
    if (lstrcmpW(lpCmdLine, u"SLEEP") == 0) {
        sleep(5);
        return 0;
    }
    if (lstrcmpW(lpCmdLine, u"SHM") == 0) {
        HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, u"DLSHARED");
        auto* bytes = static_cast<DWORD*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!bytes)
            return -2;
        if (!WriteRegistryDword(HKEY_LOCAL_MACHINE, key, u"SharedSeen", bytes[0]))
            return -3;
        bytes[1] = 0xCAFEBABE;
        UnmapViewOfFile(bytes);
        CloseHandle(mapping);
        return 0;
    }
    return lstrlenW(lpCmdLine);
}
