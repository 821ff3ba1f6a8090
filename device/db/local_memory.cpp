// device/db/local_memory.cpp: each block carries a header with a mark and its size, so LocalFree
// and LocalSize can tell a block of ours from any other pointer.
#include "device/db/local_memory.h"

#include <cstdlib>
#include <cstring>

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

constexpr uint64_t kMark = 0x4C4F43414C4D454Dull;   // "LOCALMEM"
constexpr uint64_t kFreedMark = 0x46524545444D454Dull;

// Takes exactly 16 bytes, so the caller's block at header + 1 keeps the alignment malloc gave, up
// to 16.
struct alignas(16) Header {
    uint64_t mark;
    uint64_t size;
};

Header* HeaderOf(HLOCAL block)
{
    if (!block)
        return nullptr;
    Header* header = static_cast<Header*>(block) - 1;
    return header->mark == kMark ? header : nullptr;
}

} // namespace

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes)
{
    // Exactly 2 GiB still passes. The limit also keeps sizeof(Header) + uBytes from wrapping where
    // SIZE_T has 32 bits.
    if (uBytes > (SIZE_T(1) << 31)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + uBytes));
    if (!header) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    header->mark = kMark;
    header->size = uBytes;
    if (uFlags & LMEM_ZEROINIT)
        std::memset(header + 1, 0, uBytes);
    return header + 1;
}

HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags)
{
    Header* header = HeaderOf(hMem);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (uBytes > (SIZE_T(1) << 31)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Read before realloc, since a move frees the old header. The mark is copied along with the
    // block, so only the size is set anew.
    uint64_t oldSize = header->size;
    auto* moved = static_cast<Header*>(std::realloc(header, sizeof(Header) + uBytes));
    if (!moved) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    moved->size = uBytes;
    // Zeroes just the added tail: growing 10 bytes to 24 clears bytes 10 to 23 and keeps the first
    // 10.
    if ((uFlags & LMEM_ZEROINIT) && uBytes > oldSize)
        std::memset(reinterpret_cast<BYTE*>(moved + 1) + oldSize, 0, uBytes - oldSize);
    return moved + 1;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem)
{
    if (!hMem)
        return nullptr;
    Header* header = HeaderOf(hMem);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    header->mark = kFreedMark;
    std::free(header);
    return nullptr;
}

// A live block of zero bytes gives 0 too, without touching the last error, so 0 alone does not
// mean failure.
SIZE_T WINAPI LocalSize(HLOCAL hMem)
{
    Header* header = HeaderOf(hMem);
    if (!header) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return header->size;
}
