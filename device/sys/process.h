// device/sys/process.h: programs of the device as host processes.
// CreateProcessW follows the device: LPAPPLICATIONNAME is the program (".exe" is added to a name
// without an extension; a bare name is looked for in \Windows, then the root), LPCOMMANDLINE is the
// arguments only and reaches the program's WinMain whole, exactly as given ("" included). The
// program runs with the device folder, its own device path and the command line in its environment
// (NOONLIT_DEVICE, NOONLIT_MODULE_PATH, NOONLIT_COMMAND_LINE); the entry bridge (device_winmain)
// reads them. Security attributes, inheritance, environment and current folder are not used (the
// device has none of them).
#pragma once

#include "device/base/handle_table.h"
#include "device/base/wintypes.h"

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

// FALSE with ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (no such program), ERROR_BAD_FORMAT
// (not a program), ERROR_INVALID_PARAMETER. hProcess and hThread both wait for the program's end;
// close both.
BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                           BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                           LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
// WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT after DWMILLISECONDS (host time;
// INFINITE waits for ever), WAIT_FAILED for a handle that cannot be waited on.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// STILL_ACTIVE while the program runs; then the value its WinMain returned (all 32 bits).
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD WINAPI GetCurrentProcessId();
