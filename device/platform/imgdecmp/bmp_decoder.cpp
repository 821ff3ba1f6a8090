// device/platform/imgdecmp/bmp_decoder.cpp: Windows bitmap files.
//   file header (14 bytes): 0 "BM", 2 file size, 6 reserved, 10 offset of the pixel rows
//   info header at 14: 0 header size (12: core header, 40, 52, 56, 108, 124)
//     core (12):  4 width (16 bits), 6 height (16), 8 planes, 10 bits per pixel; RGB palette
//     info (40+): 4 width (32), 8 height (32, negative: top-down), 12 planes, 14 bits per pixel,
//                 16 compression (0 BI_RGB, 3 BI_BITFIELDS), 32 colours used; BGRX palette
//   BI_BITFIELDS: red, green, blue masks after a 40-byte header (inside the larger ones).
//   Rows are padded to 4 bytes, bottom row first unless the height is negative.
#include "device/platform/imgdecmp/image_decoders.h"

#include <bit>

namespace {

uint32_t U16(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint32_t>(d[at] | d[at + 1] << 8);
}

uint32_t U32(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// The 8-bit value of a masked field (a mask of 0 gives 0).
uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = (value & mask) >> shift;
    if (bits >= 8)
        return v >> (bits - 8);
    return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

} // namespace

std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> d)
{
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return std::nullopt;
    uint64_t pixelsAt = U32(d, 10);
    uint32_t headerSize = U32(d, 14);
    bool core = headerSize == 12;
    if (!core && headerSize < 40)
        return std::nullopt;
    if (14 + static_cast<uint64_t>(headerSize) > d.size())
        return std::nullopt;
    int64_t width = core ? U16(d, 18) : static_cast<int32_t>(U32(d, 18));
    int64_t height = core ? U16(d, 20) : static_cast<int32_t>(U32(d, 22));
    uint32_t bpp = core ? U16(d, 24) : U16(d, 28);
    uint32_t compression = core ? 0 : U32(d, 30);
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels)
        return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return std::nullopt;
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32)))
        return std::nullopt;                     // RLE and embedded JPEG/PNG are not read

    uint32_t masks[3] = {0, 0, 0};
    if (compression == 3) {
        if (14 + 40 + 12 > d.size())
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(d, 14 + 40 + 4 * static_cast<size_t>(i));
    } else if (bpp == 16) {
        masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000; masks[1] = 0x00FF00; masks[2] = 0x0000FF;
    }

    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        uint64_t count = core ? 0 : U32(d, 46);
        if (count == 0 || count > (1u << bpp))
            count = 1u << bpp;
        size_t entry = core ? 3 : 4;
        size_t at = 14 + headerSize + (headerSize == 40 && compression == 3 ? 12 : 0);
        for (uint64_t i = 0; i < count; ++i, at += entry) {
            if (at + 3 > d.size())
                break;                           // a short palette: the rest is black
            palette.push_back(static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 1]) << 8 | d[at]);
        }
        palette.resize(size_t {1} << bpp, 0);
    }

    uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    if (pixelsAt > d.size() || stride * static_cast<uint64_t>(height) > d.size() - pixelsAt)
        return std::nullopt;
    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width * height));
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = d.data() + pixelsAt + stride * static_cast<uint64_t>(row);
        int64_t y = topDown ? row : height - 1 - row;
        uint32_t* out = image.pixels.data() + y * width;
        for (int64_t x = 0; x < width; ++x) {
            switch (bpp) {
            case 1:  out[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4:  out[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8:  out[x] = palette[src[x]]; break;
            case 24: out[x] = static_cast<uint32_t>(src[3 * x + 2]) << 16 | static_cast<uint32_t>(src[3 * x + 1]) << 8 | src[3 * x]; break;
            default: {
                uint32_t v = bpp == 16 ? static_cast<uint32_t>(src[2 * x] | src[2 * x + 1] << 8)
                                       : static_cast<uint32_t>(src[4 * x]) | static_cast<uint32_t>(src[4 * x + 1]) << 8 |
                                             static_cast<uint32_t>(src[4 * x + 2]) << 16 | static_cast<uint32_t>(src[4 * x + 3]) << 24;
                out[x] = Channel(v, masks[0]) << 16 | Channel(v, masks[1]) << 8 | Channel(v, masks[2]);
            }
            }
        }
    }
    return image;
}
