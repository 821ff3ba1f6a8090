// IMGDECMP.dll: DecompressImageIndirect (ordinal 1) over the picture decoders.
#include <algorithm>
#include <vector>

#include "device/base/api_edge.h"
#include "device/gdi/gdi_api.h"
#include "device/platform/imgdecmp.h"
#include "device/platform/imgdecmp/image_decoding.h"
#include "device/sys/module.h"

namespace {

// Pulls an encoded picture through the caller's callback, decodes it to 0x00RRGGBB pixels, scales
// it down and hands back a GDI bitmap. The exported function checks the arguments and clears the
// outputs, then Decompress runs the steps in order. *phBM is set only once the bitmap exists, so a
// failing call leaves it null.
constexpr DWORD kOwnBuffer = 4096;

// Reads the picture whole through the caller's callback; false past kMaxPictureBytes.
bool ReadPicture(DecompressImageInfo& info, std::vector<uint8_t>& out)
{
    // Without a usable caller buffer this one stands in; it must outlive the loop because buffer
    // points into it.
    std::vector<uint8_t> own;
    BYTE* buffer = info.pbBuffer;
    DWORD size = info.dwBufferMax;
    if (!buffer || size == 0) {
        own.resize(kOwnBuffer);
        buffer = own.data();
        size = kOwnBuffer;
    }
    // Only a return of 0 ends the picture; a short read does not. With the own buffer, 10000 bytes
    // may arrive as 4096, 4096, 1808 and then 0.
    for (;;) {
        DWORD got = info.pfnGetData(reinterpret_cast<LPSTR>(buffer), size, info.lParam);
        if (got == 0)
            return true;
        got = std::min(got, size);             // a callback that claims more than it could copy
        info.dwBufferCurrent = got;
        if (out.size() + got > kMaxPictureBytes)
            return false;
        out.insert(out.end(), buffer, buffer + got);
    }
}

HBITMAP BitmapOf(const DecodedImage& image, HDC hdc)
{
    BITMAPINFO bmi {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = image.width;
    // A negative height makes the section top-down, matching the row order of DecodedImage. At 32
    // bits a row needs no padding, so one straight copy fills it.
    bmi.bmiHeader.biHeight = -image.height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<uint32_t*>(bits));
    return bitmap;
}

// Swaps red and blue, since a COLORREF is 0x00BBGGRR: 0x00112233 becomes 0x332211.
constexpr uint32_t PixelOfColour(COLORREF c)
{
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

HRESULT Decompress(DecompressImageInfo& info)
{
    std::vector<uint8_t> data;
    if (!ReadPicture(info, data))
        return IMGDECOMP_E_NOIMAGE;
    // An override of -1 means none was given, and transparent pixels become white.
    uint32_t transparent = info.crTransparentOverride == static_cast<COLORREF>(-1)
                               ? 0xFFFFFF : PixelOfColour(info.crTransparentOverride);
    std::optional<DecodedImage> image = DecodeImage(data, transparent);
    if (!image)
        return IMGDECOMP_E_NOIMAGE;
    ImageSize size = FittedSize(image->width, image->height, info.iScale, info.iMaxWidth, info.iMaxHeight);
    HBITMAP bitmap = BitmapOf(ScaleDown(*image, size.width, size.height), info.hdc);
    if (!bitmap)
        return E_OUTOFMEMORY;
    *info.phBM = bitmap;
    // Called once, after *phBM is set, so the callback can already find the bitmap there.
    if (info.pfnImageProgress)
        info.pfnImageProgress(nullptr, TRUE, info.lParam);
    return S_OK;
}

} // namespace

extern "C" HRESULT DecompressImageIndirect(DecompressImageInfo* pParams)
{
    if (!pParams || pParams->dwSize < sizeof(DecompressImageInfo) || !pParams->phBM || !pParams->pfnGetData)
        return E_INVALIDARG;
    *pParams->phBM = nullptr;
    if (pParams->ppImageRender)
        *pParams->ppImageRender = nullptr;
    // The vectors can throw while growing, and no exception may cross the C interface.
    try {
        return Decompress(*pParams);
    } catch (...) {
        return StatusAtEdge(E_OUTOFMEMORY);
    }
}

NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(1, DecompressImageIndirect));
