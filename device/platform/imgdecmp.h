// device/platform/imgdecmp.h: the platform's picture decoder, IMGDECMP.dll: ordinal 1 (also by
// name) DecompressImageIndirect.
// 1. The picture is read whole through the caller's pfnGetData, in pieces of at most
//    dwBufferMax bytes into pbBuffer (the caller's scratch buffer; a buffer of the library's own
//    when it has none), until it answers 0. At most kMaxPictureBytes are read.
// 2. BMP, GIF and JPEG are decoded (device/platform/imgdecmp/image_decoding.h); the picture is
//    scaled by iScale percent, then scaled down, keeping its aspect, to fit iMaxWidth x
//    iMaxHeight, into a new 32-bit device bitmap compatible with hdc, which *phBM receives (the
//    caller deletes it). iBitDepth is not used: device bitmaps have 32 bits.
// 3. GIF transparency: transparent pixels take crTransparentOverride, or white when it is
//    (COLORREF)-1.
// 4. pfnImageProgress, when given, is called once with bComplete TRUE after a bitmap was made.
//    No IImageRender is made: *ppImageRender, when asked for, is set to NULL.
// 5. Failure: an error HRESULT and *phBM NULL: E_INVALIDARG (no phBM, no pfnGetData, dwSize too
//    small), IMGDECOMP_E_NOIMAGE (not a picture it reads, corrupt, too large), E_OUTOFMEMORY.
#pragma once

#include "device/base/winerror.h"
#include "device/base/wintypes.h"

#define IMGDECOMP_E_NOIMAGE (static_cast<HRESULT>(0x800B0100u))

struct IImageRender;

using GETDATAFUNC = DWORD (*)(LPSTR szBuffer, DWORD dwBufferMax, LPARAM lParam);
using IMAGEPROGRESSFUNC = void (*)(IImageRender* pRender, BOOL bComplete, LPARAM lParam);

struct DecompressImageInfo {
    DWORD dwSize;                      // sizeof(DecompressImageInfo)
    BYTE* pbBuffer;                    // scratch buffer for the reads
    DWORD dwBufferMax;                 // its size
    DWORD dwBufferCurrent;             // set to 0 by the caller; the bytes of the last read after
    HBITMAP* phBM;                     // receives the bitmap
    IImageRender** ppImageRender;      // optional
    int iBitDepth;
    LPARAM lParam;                     // passed to both callbacks
    HDC hdc;                           // reference context
    int iScale;                        // percent, 1-100
    int iMaxWidth;
    int iMaxHeight;
    GETDATAFUNC pfnGetData;
    IMAGEPROGRESSFUNC pfnImageProgress;
    COLORREF crTransparentOverride;    // (COLORREF)-1: none
};

inline constexpr DWORD kMaxPictureBytes = 8 * 1024 * 1024;

using PFNDECOMPRESSIMAGEINDIRECT = HRESULT (*)(DecompressImageInfo* pParams);
extern "C" HRESULT DecompressImageIndirect(DecompressImageInfo* pParams);
