// item/owner_drawing.cpp: loading, laying out and drawing the owner section.
#include "item/owner_drawing.h"

#include <algorithm>
#include <vector>

#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/platform/imgdecmp.h"
#include "device/sys/module.h"

namespace {

constexpr DWORD kDecoderScratch = 5120;
constexpr int kMaxPictureWidth = 240;
constexpr int kMaxPictureHeight = 320;
constexpr WORD kDecompressOrdinal = 1;

// The picture file in memory and the decoder's running read offset into it.
struct PictureSource {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t offset = 0;
};

// Called by the decoder whenever it wants more of the file. Asked for 5120 bytes each time, a file
// of 12,000 bytes yields 5120, 5120 and 1760, then 0 for the end.
DWORD CALLBACK GetPictureData(LPSTR buffer, DWORD want, LPARAM param)
{
    auto* source = reinterpret_cast<PictureSource*>(param);
    const size_t left = source->bytes->size() - source->offset;
    const DWORD count = static_cast<DWORD>(std::min<size_t>(want, left));
    std::copy_n(source->bytes->data() + source->offset, count, reinterpret_cast<uint8_t*>(buffer));
    source->offset += count;
    return count;
}

void CALLBACK PictureProgress(IImageRender*, BOOL, LPARAM)
{
    // Decoding always goes on.
}

// The whole file, or false when it cannot be opened or read; TOOLARGE is set for a file above
// the limit (nothing is read then).
bool ReadPictureFile(LPCWSTR path, std::vector<uint8_t>& bytes, bool& tooLarge)
{
    tooLarge = false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    bool ok = size != 0xFFFFFFFF || high == 0;
    if (ok && (high != 0 || size > kOwnerPictureMaxBytes)) {
        tooLarge = true;
        ok = false;
    }
    if (ok) {
        bytes.assign(size, 0);
        DWORD read = 0;
        // An empty file succeeds without a read and is left for the decoder to refuse; a read that
        // returns fewer bytes than the size counts as a failure.
        ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

// The decoder library is held only for this call. The bitmap is a GDI object, so it outlives
// FreeLibrary and belongs to the caller. The result is nullptr when the library, its entry or the
// decoding fails.
HBITMAP DecodePicture(const std::vector<uint8_t>& bytes)
{
    HMODULE decoder = LoadLibraryW(u"IMGDECMP.dll");
    if (!decoder)
        return nullptr;
    auto decompress = reinterpret_cast<PFNDECOMPRESSIMAGEINDIRECT>(
        GetProcAddressW(decoder, MAKEINTRESOURCE(kDecompressOrdinal)));
    HBITMAP bitmap = nullptr;
    if (decompress) {
        std::vector<BYTE> scratch(kDecoderScratch);
        PictureSource source {&bytes, 0};
        HDC screen = CreateCompatibleDC(nullptr);   // a context like the screen's
        DecompressImageInfo info {};
        info.dwSize = sizeof info;
        info.pbBuffer = scratch.data();
        info.dwBufferMax = kDecoderScratch;
        info.phBM = &bitmap;
        info.iBitDepth = GetDeviceCaps(screen, BITSPIXEL);
        // Comes back as PARAM in GetPictureData; the source and the scratch buffer must live until
        // decompress returns.
        info.lParam = reinterpret_cast<LPARAM>(&source);
        info.hdc = screen;
        info.iScale = 100;
        info.iMaxWidth = kMaxPictureWidth;
        info.iMaxHeight = kMaxPictureHeight;
        info.pfnGetData = GetPictureData;
        info.pfnImageProgress = PictureProgress;
        info.crTransparentOverride = static_cast<COLORREF>(-1);
        // A failed decode may still have left a bitmap behind, which would leak if it weren't
        // deleted here.
        if (decompress(&info) != S_OK && bitmap) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
        DeleteDC(screen);
    }
    FreeLibrary(decoder);
    return bitmap;
}

// Multiplies before scaling down and cuts the fraction off: 50 percent of 75 is 37.
int Scaled(int percent, int size)
{
    return static_cast<int>(static_cast<float>(percent * size) * 0.01f);
}

bool ShowsPicture(const OwnerSection& section, const OwnerPicture& picture)
{
    return !section.noPicture && picture.Present();
}

void DrawOutline(HDC hdc, int left, int top, int right, int bottom)
{
    const POINT outline[5] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    Polyline(hdc, outline, 5);
}

// Keeps the picture out of the section's last 5 rows. With rc.bottom 65 and a section height of
// 60, drawing stops above y = 55 and the frame's inner bottom line lies at 55, so the frame closes
// around what is visible.
void DrawPicture(HDC hdc, const OwnerSection& section, const OwnerPicture& picture, const OwnerLayout& layout,
                 const RECT& rc)
{
    const bool clipped = layout.height < rc.bottom + 5;
    const int saved = SaveDC(hdc);
    if (clipped)
        IntersectClipRect(hdc, 0, 0, 240, layout.height - 5);
    // At 100 percent RC has the bitmap's own size, so a plain copy is enough.
    if (section.sizePercent == 100)
        BitBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, picture.dc, 0, 0, SRCCOPY);
    else
        StretchBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, picture.dc, 0, 0, picture.width,
                   picture.height, SRCCOPY);
    RestoreDC(hdc, saved);               // the frame is drawn without the picture's clipping
    if (!section.frame)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, section.frameColor);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    const int b = clipped ? layout.height - 5 : rc.bottom;
    DrawOutline(hdc, rc.left, rc.top, rc.right, b);
    // A second outline one pixel further out makes the frame two pixels thick.
    DrawOutline(hdc, rc.left - 1, rc.top - 1, rc.right + 1, b + 1);
    // A pen can't be deleted properly while it is selected, so the old one goes back first.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
}

} // namespace

// The earlier picture is released before anything is tried, so every result but Loaded leaves
// PICTURE empty. A file that can't be read counts as NoFile, just like a null or empty path.
PictureLoad LoadOwnerPicture(LPCWSTR path, OwnerPicture& picture)
{
    ReleaseOwnerPicture(picture);
    if (!path || !path[0])
        return PictureLoad::NoFile;
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadPictureFile(path, bytes, tooLarge))
        return tooLarge ? PictureLoad::TooLarge : PictureLoad::NoFile;
    HBITMAP bitmap = DecodePicture(bytes);
    if (!bitmap || !AdoptOwnerPicture(bitmap, picture))
        return PictureLoad::Undecodable;
    return PictureLoad::Loaded;
}

// Takes over BITMAP at once: on failure it is deleted here, and the caller must not touch it
// again. It must not be the bitmap PICTURE already holds, because the release would delete it
// first.
bool AdoptOwnerPicture(HBITMAP bitmap, OwnerPicture& picture)
{
    ReleaseOwnerPicture(picture);
    if (!bitmap)
        return false;
    BITMAP info {};
    // A bitmap that can't be described gets no DC, so the one test below covers both failures.
    HDC dc = GetObjectW(bitmap, sizeof info, &info) ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        DeleteObject(bitmap);
        return false;
    }
    picture.bitmap = bitmap;
    picture.dc = dc;
    picture.oldBitmap = SelectObject(dc, bitmap);
    picture.width = info.bmWidth;
    // A negative height marks rows stored from the top down; -80 becomes 80.
    picture.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

// The bitmap is selected out of the DC before either is deleted, since GDI won't delete a selected
// bitmap. The final reset makes a second call harmless.
void ReleaseOwnerPicture(OwnerPicture& picture)
{
    if (picture.dc) {
        if (picture.oldBitmap)
            SelectObject(picture.dc, picture.oldBitmap);
        DeleteDC(picture.dc);
    }
    if (picture.bitmap)
        DeleteObject(picture.bitmap);
    picture = OwnerPicture {};
}

// Works for a section 240 pixels wide and measures with the font selected in HDC, so DrawOwner
// needs the same font selected for the height to suit its text.
OwnerLayout LayOutOwner(HDC hdc, const OwnerSection& section, const OwnerPicture& picture)
{
    OwnerLayout layout;
    const bool shown = ShowsPicture(section, picture);
    if (shown) {
        const int w = Scaled(section.sizePercent, picture.width);
        const int h = Scaled(section.sizePercent, picture.height);
        // A 100 by 60 picture at 50 percent gives 5, 5, 55, 35 on the left or 185, 5, 235, 35 on
        // the right.
        layout.picture = section.pictureLeft ? RECT {5, 5, w + 5, h + 5} : RECT {235 - w, 5, 235, h + 5};
    }
    layout.height = layout.picture.bottom - layout.picture.top + 9;
    if (!section.text.empty()) {
        RECT rc {0, 0, 240, 0};
        // Only measures. Without DT_WORDBREAK lines end just at line breaks, so the room a picture
        // takes doesn't alter the text's height.
        const int textHeight = DrawTextW(hdc, section.text.data(), static_cast<int>(section.text.size()), &rc,
                                         DT_CALCRECT | DT_NOPREFIX);
        // The taller of the two decides: a picture 30 high asks for 39, and text 48 high raises
        // that to 54.
        layout.height = std::max(layout.height, textHeight + 6);
    }
    layout.height = std::min(layout.height, kOwnerMaxHeight);
    // Room for the hint line; DrawOwner draws it under the same condition, so the two tests must
    // change together.
    if (section.text.empty() && !shown)
        layout.height = 21;
    return layout;
}

// LAYOUT must come from LayOutOwner for the same section and picture. Drawing starts at the DC's
// origin, so the caller places the section by moving that.
void DrawOwner(HDC hdc, int width, const OwnerSection& section, const OwnerPicture& picture,
               const OwnerLayout& layout)
{
    const int c = std::min(width, 240);
    const bool shown = ShowsPicture(section, picture);
    if (section.text.empty() && !shown) {
        RECT rc {5, 4, c, 4};
        DrawTextW(hdc, kOwnerHintLine, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        return;
    }
    RECT rc = layout.picture;
    // The layout assumed 240 pixels. In a width of 200 a picture at 185 to 235 moves to 145 to
    // 195, keeping its size and the 5-pixel margin; at 240 it stays.
    if (!section.pictureLeft && rc.right >= c) {
        const int w = rc.right - rc.left;
        rc.right = c - 5;
        rc.left = rc.right - w;
    }
    int textX = 5;
    if (!section.noPicture) {
        if (picture.Present())
            DrawPicture(hdc, section, picture, layout, rc);
        textX = section.pictureLeft ? rc.right + 5 : 5;
    }
    if (section.text.empty())
        return;
    // With DT_NOCLIP and left alignment the rectangle gives only the starting point, so long lines
    // run on past its right edge.
    RECT text {textX, 4, 240, 4};
    DrawTextW(hdc, section.text.data(), static_cast<int>(section.text.size()), &text, DT_LEFT | DT_NOCLIP | DT_NOPREFIX);
}
