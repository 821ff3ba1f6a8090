// IMGDECMP's DecompressImageIndirect over arbitrary bytes: a bitmap that fits 240 x 320 or an
// error with no bitmap, never a crash. The first byte chooses the read size of the callback.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device/gdi/gdi_api.h"
#include "device/platform/imgdecmp.h"

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t at;
};

DWORD GetData(LPSTR buffer, DWORD max, LPARAM lParam)
{
    auto* source = reinterpret_cast<Source*>(lParam);
    DWORD n = static_cast<DWORD>(std::min<size_t>(max, source->size - source->at));
    if (n > 0)
        std::memcpy(buffer, source->data + source->at, n);
    source->at += n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BYTE buffer[5120];
    Source source {data, size, 0};
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(0x1);
    DecompressImageInfo info {};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer;
    info.dwBufferMax = size > 0 && data[0] % 2 ? 5120 : 7;    // whole pieces or tiny ones
    info.phBM = &bitmap;
    info.lParam = reinterpret_cast<LPARAM>(&source);
    info.iScale = 100;
    info.iMaxWidth = 240;
    info.iMaxHeight = 320;
    info.pfnGetData = GetData;
    info.crTransparentOverride = static_cast<COLORREF>(-1);
    HRESULT hr = DecompressImageIndirect(&info);
    if (hr < 0) {
        if (bitmap)
            std::abort();                  // a failure leaves no bitmap
        return 0;
    }
    BITMAP bm {};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth < 1 || bm.bmHeight < 1 || bm.bmWidth > 240 ||
        bm.bmHeight > 320)
        std::abort();
    DeleteObject(bitmap);
    return 0;
}
