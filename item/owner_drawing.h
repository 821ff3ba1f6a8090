// item/owner_drawing.h: the owner section as the Today item's owner panel and the settings
// program's owner-page preview draw it: the picture (decoded by the platform's IMGDECMP), its
// rectangle at the size percentage on the left or the right, its frame, the owner text and the
// hint line shown when there is neither text nor picture.
// 1. An OwnerPicture owns its bitmap and the memory context the bitmap is selected into; it is
//    empty (no bitmap) when loading failed. ReleaseOwnerPicture empties it.
// 2. Layout and drawing only read their arguments; the same layout serves the height answer and
//    every paint until the section or the picture changes.
#pragma once

#include <string_view>

#include "device/base/wintypes.h"

inline constexpr DWORD kOwnerPictureMaxBytes = 524288;   // 512 KB
inline constexpr int kOwnerMaxHeight = 100;
inline constexpr char16_t kOwnerTooLargeText[] = u"이미지 크기는 512KB 이내로 해주십시오";
inline constexpr char16_t kOwnerTooLargeTitle[] = u"이미지 용량 제한";
inline constexpr char16_t kOwnerHintLine[] = u"  소유자 정보를 설정합니다.";

struct OwnerPicture {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;                   // memory context holding the bitmap
    HGDIOBJ oldBitmap = nullptr;
    int width = 0;                      // natural size of the decoded bitmap
    int height = 0;

    bool Present() const { return bitmap != nullptr; }
};

// The owner section's fields as the drawing uses them.
struct OwnerSection {
    bool noPicture = false;
    int sizePercent = 100;              // 11..100
    bool frame = true;
    COLORREF frameColor = 0xFF0000;
    bool pictureLeft = true;
    std::u16string_view text;           // lines separated by CR LF
};

enum class PictureLoad { Loaded, NoFile, TooLarge, Undecodable };

// Reads PATH (shared for reading) and decodes it through IMGDECMP.dll (ordinal 1) into a bitmap at
// the screen's depth, scale 100, at most 240 x 320 (larger pictures come out scaled down). An
// earlier picture in PICTURE is released first. A file above kOwnerPictureMaxBytes is not read:
// TooLarge, and the caller tells the user. Every result but Loaded leaves PICTURE empty.
PictureLoad LoadOwnerPicture(LPCWSTR path, OwnerPicture& picture);
// Takes over a bitmap decoded elsewhere (selected into a new memory context); false and an
// empty picture when BITMAP is null or no context can be made. The picture then owns BITMAP.
bool AdoptOwnerPicture(HBITMAP bitmap, OwnerPicture& picture);
void ReleaseOwnerPicture(OwnerPicture& picture);

struct OwnerLayout {
    RECT picture {};                    // empty without a picture to show
    int height = 21;                    // the section's height, at most kOwnerMaxHeight
};

// The picture rectangle and the section height. HDC measures the owner text in its selected
// font (lines only at the text's own line ends).
OwnerLayout LayOutOwner(HDC hdc, const OwnerSection& section, const OwnerPicture& picture);
// Draws the section into HDC (origin at the section's top-left) for a client WIDTH (at most 240
// is used) in the context's text colour and font; the context keeps what it had selected.
void DrawOwner(HDC hdc, int width, const OwnerSection& section, const OwnerPicture& picture,
               const OwnerLayout& layout);
