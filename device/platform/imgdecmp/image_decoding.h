// device/platform/imgdecmp/image_decoding.h: pictures decoded from memory (BMP, GIF, JPEG) into
// 0x00RRGGBB pixels, and their scaling down. Pure functions over bytes; no device state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;      // 0x00RRGGBB, rows top to bottom
};

// Pictures larger than this are refused (a device has 240 x 320 pixels and a few MB of memory).
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = 16 * 1024 * 1024;

// The format is told by the first bytes ("BM", "GIF8", FF D8 FF). BMP: uncompressed 1, 4, 8, 16,
// 24 and 32 bits (BI_RGB, BI_BITFIELDS), bottom-up or top-down. GIF: the first image on its
// logical screen; TRANSPARENT colours its transparent pixels (and the screen around the image).
// JPEG: grey and colour. nullopt for anything else, short, corrupt or too large.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> data, uint32_t transparent);

// The size a WIDTH x HEIGHT picture gets: first SCALEPERCENT (1-100; other values count as
// 100), then, keeping the aspect, made to fit MAXWIDTH x MAXHEIGHT when it is larger (a limit
// of 0 or less does not limit). Never below 1 x 1.
struct ImageSize { int width; int height; };
ImageSize FittedSize(int width, int height, int scalePercent, int maxWidth, int maxHeight);

// The picture resampled to WIDTH x HEIGHT (not larger than it): each pixel the mean of the
// source pixels it covers.
DecodedImage ScaleDown(const DecodedImage& image, int width, int height);
