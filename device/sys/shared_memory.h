// device/sys/shared_memory.h: named shared memory of the device (POSIX shared memory, one
// namespace per device folder). Names are case-sensitive, as kernel object names are.
// 1. The first CreateFileMappingW of a name makes the object with the size asked; later ones get
//    the same object (its first size) and ERROR_ALREADY_EXISTS.
// 2. The object lives while any process holds a handle or a view; the last one gone removes it,
//    so a new first creator starts from zeros.
// 3. A mapping without a name is private to the handle's holder.
#pragma once

#include "device/base/handle_table.h"
#include "device/base/wintypes.h"

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// HFILE must be INVALID_HANDLE_VALUE (memory, not a file); the size must not be 0.
HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                                 DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName);
// DWNUMBEROFBYTESTOMAP 0 maps from the offset to the end. The offset is a multiple of the page size.
LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);
