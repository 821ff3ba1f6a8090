// device/db/local_memory.h: the local heap: blocks that the platform hands out (record buffers,
// object-model blobs) and that their receivers give back with LocalFree.
// A block remembers its size; LocalReAlloc may move it. Nothing here is shared between processes.
#pragma once

#include "device/base/wintypes.h"

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

// NULL with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes);
// Grows or shrinks hMem, moving it when needed; LMEM_ZEROINIT zeroes the bytes added. NULL on
// failure, hMem then unchanged.
HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
// NULL on success. hMem must be NULL or a live block of LocalAlloc / LocalReAlloc; a block that
// carries no mark (already freed, or not ours) is given back with ERROR_INVALID_HANDLE.
HLOCAL WINAPI LocalFree(HLOCAL hMem);
SIZE_T WINAPI LocalSize(HLOCAL hMem);
