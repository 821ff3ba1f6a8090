// device/platform/imgdecmp/image_decoding.cpp: the format by its first bytes; fitting and
// scaling down.
#include "device/platform/imgdecmp/image_decoding.h"

#include <algorithm>

#include "device/platform/imgdecmp/image_decoders.h"

// Picks a decoder by the leading bytes and offers the two steps that shrink its result. FittedSize
// works on numbers alone and ScaleDown on pixels, so a caller passes the decoded size to the first
// and its answer to the second. None of the three keeps state between calls. TRANSPARENT reaches
// only the GIF decoder, since the other two take no such colour.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> data, uint32_t transparent)
{
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBmp(data);
    if (data.size() >= 4 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8')
        return DecodeGif(data, transparent);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpeg(data);
    return std::nullopt;
}

ImageSize FittedSize(int width, int height, int scalePercent, int maxWidth, int maxHeight)
{
    // 64 bits, so that the products below cannot overflow an int.
    int64_t w = std::max(width, 1), h = std::max(height, 1);
    if (scalePercent >= 1 && scalePercent < 100) {
        w = std::max<int64_t>(1, w * scalePercent / 100);
        h = std::max<int64_t>(1, h * scalePercent / 100);
    }
    // The side that overflows most (w / maxW against h / maxH) sets the factor.
    if (maxWidth > 0 && w > maxWidth && (maxHeight <= 0 || w * maxHeight >= h * maxWidth)) {
        // h must be worked out before w is overwritten. 1000 x 500 into 240 x 320: 320000 >=
        // 120000, so the width decides and h becomes 500 * 240 / 1000 = 120.
        h = std::max<int64_t>(1, h * maxWidth / w);
        w = maxWidth;
    } else if (maxHeight > 0 && h > maxHeight) {
        w = std::max<int64_t>(1, w * maxHeight / h);
        h = maxHeight;
    }
    return ImageSize {static_cast<int>(w), static_cast<int>(h)};
}

DecodedImage ScaleDown(const DecodedImage& image, int width, int height)
{
    width = std::clamp(width, 1, std::max(image.width, 1));
    height = std::clamp(height, 1, std::max(image.height, 1));
    if (width == image.width && height == image.height)
        return image;
    DecodedImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        int64_t y0 = static_cast<int64_t>(y) * image.height / height;
        // Neighbouring bands share their bounds, so no source row is skipped or counted twice: 5
        // rows into 3 give 0-1, 1-3 and 3-5.
        int64_t y1 = std::max(y0 + 1, static_cast<int64_t>(y + 1) * image.height / height);
        for (int x = 0; x < width; ++x) {
            int64_t x0 = static_cast<int64_t>(x) * image.width / width;
            int64_t x1 = std::max(x0 + 1, static_cast<int64_t>(x + 1) * image.width / width);
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int64_t sy = y0; sy < y1; ++sy) {
                const uint32_t* row = image.pixels.data() + sy * image.width;
                for (int64_t sx = x0; sx < x1; ++sx, ++n) {
                    r += row[sx] >> 16 & 0xFF;
                    g += row[sx] >> 8 & 0xFF;
                    b += row[sx] & 0xFF;
                }
            }
            // Adding n / 2 rounds to the nearest value: two white and two black pixels give (510 +
            // 2) / 4 = 128.
            out.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>((r + n / 2) / n) << 16 | static_cast<uint32_t>((g + n / 2) / n) << 8 |
                static_cast<uint32_t>((b + n / 2) / n);
        }
    }
    return out;
}
