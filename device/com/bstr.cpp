// device/com/bstr.cpp: a BSTR is one block: the byte length, the characters, a terminator.
#include "device/com/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

// The padding word comes first so that the length ends up directly before the text, and the
// header's 8 bytes keep the text 8-byte aligned.
struct alignas(8) BstrHeader {
    uint32_t pad;
    uint32_t bytes;   // the characters' byte count, right before them
};

BstrHeader* HeaderOf(BSTR bstr)
{
    return reinterpret_cast<BstrHeader*>(bstr) - 1;
}

} // namespace

BSTR WINAPI SysAllocStringLen(const OLECHAR* pch, UINT cch)
{
    // The largest accepted count gives 0x7FFFFFFE bytes, which still fits the 32-bit length field.
    if (cch > 0x3FFFFFFF)
        return nullptr;
    size_t bytes = static_cast<size_t>(cch) * sizeof(OLECHAR);
    auto* header = static_cast<BstrHeader*>(std::malloc(sizeof(BstrHeader) + bytes + sizeof(OLECHAR)));
    if (!header)
        return nullptr;
    header->pad = 0;
    header->bytes = static_cast<uint32_t>(bytes);
    auto* text = reinterpret_cast<OLECHAR*>(header + 1);
    if (pch)
        std::memcpy(text, pch, bytes);
    else
        std::memset(text, 0, bytes);
    text[cch] = 0;
    return text;
}

BSTR WINAPI SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    UINT length = 0;
    while (psz[length])
        ++length;
    return SysAllocStringLen(psz, length);
}

// The block began at the header, so that address goes to free; the text pointer itself must not.
void WINAPI SysFreeString(BSTR bstrString)
{
    if (bstrString)
        std::free(HeaderOf(bstrString));
}

// Reads the stored length instead of scanning, so NULs inside the text are counted.
UINT WINAPI SysStringLen(BSTR bstr)
{
    return bstr ? HeaderOf(bstr)->bytes / sizeof(OLECHAR) : 0;
}

UINT WINAPI SysStringByteLen(BSTR bstr)
{
    return bstr ? HeaderOf(bstr)->bytes : 0;
}
