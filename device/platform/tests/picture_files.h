// device/platform/tests/picture_files.h: small BMP, GIF and JPEG files made in memory for the
// picture decoder's tests (the GIF and JPEG through the libraries' encoders).
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace picturetest {

using PixelAt = std::function<uint32_t(int x, int y)>;   // 0x00RRGGBB

// Appends V low byte first, as BMP fields are stored: 54 becomes 36 00 00 00 in hex.
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 24-bit bottom-up BMP.
inline std::vector<uint8_t> MakeBmp(int width, int height, const PixelAt& pixel)
{
    // BMP rows are padded to a multiple of 4 bytes: 6 pixels make 18 bytes, and (18 + 3) / 4 * 4 =
    // 20.
    uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out {'B', 'M'};
    // The pixels start after a 14-byte file header and a 40-byte info header, hence 54 here and in
    // the offset field below.
    Put32(out, 54 + stride * static_cast<uint32_t>(height));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    // Two 16-bit fields: one plane, 24 bits per pixel.
    out.push_back(1); out.push_back(0); out.push_back(24); out.push_back(0);
    // The remaining six fields of the info header may all be zero; a compression of 0 is BI_RGB,
    // uncompressed.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    // A positive height means bottom-up, so the last row is written first.
    for (int y = height - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixel(x, y);
            // BMP stores blue, green, red, the low byte of the pixel first.
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        out.resize(start + stride, 0);
    }
    return out;
}

// The write callback of giflib, which takes any count other than N as a failed write. UserData is
// the vector given to EGifOpen.
inline int WriteToVector(GifFileType* gif, const GifByteType* bytes, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// A GIF with a four-colour palette (black, red, green, blue); INDEX gives each pixel's entry;
// TRANSPARENT (or -1) marks one entry transparent.
inline std::vector<uint8_t> MakeGif(int width, int height, const std::function<int(int, int)>& index,
                                    int transparent = -1)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // The number of colours must be a power of two, or giflib returns no map.
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Selects GIF89a, the version that defines the transparency extension used below.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    if (transparent >= 0) {
        // Bit 0 of the first byte switches transparency on, the next two are the delay, and the
        // last is the transparent entry. The block applies to the image that follows it, so it
        // must be written before the image descriptor.
        GifByteType gce[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = static_cast<GifPixelType>(index(x, y));
        EGifPutLine(gif, row.data(), width);
    }
    // Closing writes the trailer into the vector, so it must come before the return. The map is
    // freed separately because giflib keeps its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Uses libjpeg's standard error handler, which ends the process on a fatal error, so no failure is
// returned to the caller.
inline std::vector<uint8_t> MakeJpeg(int width, int height, const PixelAt& pixel, int quality = 90)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, which must therefore be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // Each jpeg_write_scanlines call advances next_scanline, which drives the loop.
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixel(x, y);
            row[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(p >> 16);
            row[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(p >> 8);
            row[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // BUFFER and SIZE are final only after jpeg_finish_compress. The library allocated the memory
    // but leaves freeing it to the caller, so it is copied and then freed.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace picturetest
