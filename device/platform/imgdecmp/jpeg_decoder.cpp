// device/platform/imgdecmp/jpeg_decoder.cpp: baseline and progressive JPEG, grey or colour, over
// libjpeg-turbo. A decoding error unwinds to the start with longjmp, so nothing with a
// destructor lives between setjmp and the library's calls.
#include "device/platform/imgdecmp/image_decoders.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf exit;
    bool truncated;                    // the data ended before the picture did
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

// Warnings of a readable file are ignored; a file cut short is refused (its rest would be grey).
void OnMessage(j_common_ptr info, int level)
{
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

// Decodes into IMAGE; false on any error. IMAGE's buffer is sized before the library writes into it.
bool Decode(std::span<const uint8_t> data, DecodedImage& image, std::vector<uint8_t>& row)
{
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    int64_t w = info.image_width, h = info.image_height;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    row.resize(static_cast<size_t>(image.width) * 3);
    while (info.output_scanline < info.output_height) {
        JDIMENSION y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x)
            out[x] = static_cast<uint32_t>(row[3 * x]) << 16 | static_cast<uint32_t>(row[3 * x + 1]) << 8 | row[3 * x + 2];
    }
    bool whole = info.output_scanline == info.output_height && !errors.truncated;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole;
}

} // namespace

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        return std::nullopt;
    DecodedImage image;
    std::vector<uint8_t> row;
    if (!Decode(data, image, row))
        return std::nullopt;
    return image;
}
