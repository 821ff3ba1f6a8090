// device/gdi/surface.cpp: pixel buffers and their PNG output (libpng).
#include "device/gdi/surface.h"

#include <algorithm>
#include <cstdio>

#include <png.h>

// Builds and resizes pixel buffers and turns them into PNG data. Negative sizes become 0, which
// gives an empty buffer. SavePng gets the complete image in memory from EncodePng before it opens
// the file, and EncodePng reports failure as an empty result. Pixels are stored row after row, so
// both resizing and encoding work through Row.
Surface::Surface(int width, int height, uint32_t fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * m_height, fill)
{
}

// Going from 4 x 3 to 2 x 5 copies two pixels of rows 0 to 2 and leaves rows 3 and 4 as FILL.
// Pointers taken from Row or Data before the call are no longer valid after it.
void Surface::Resize(int width, int height, uint32_t fill)
{
    Surface next(width, height, fill);
    for (int y = 0; y < std::min(m_height, next.m_height); ++y)
        std::copy_n(Row(y), std::min(m_width, next.m_width), next.Row(y));
    *this = std::move(next);
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp)
{
}

} // namespace

std::vector<uint8_t> EncodePng(const Surface& surface)
{
    std::vector<uint8_t> out;
    if (surface.Width() <= 0 || surface.Height() <= 0)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Created before setjmp, so a longjmp out of libpng does not skip its construction or
    // destruction.
    std::vector<png_byte> row(static_cast<size_t>(surface.Width()) * 3);
    volatile bool ok = false;              // set after setjmp, read after a longjmp
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        png_set_IHDR(png, info, surface.Width(), surface.Height(), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < surface.Height(); ++y) {
            const uint32_t* pixels = surface.Row(y);
            for (int x = 0; x < surface.Width(); ++x) {
                // The pixel 0x00112233 becomes the bytes 11, 22, 33; each cast keeps the low eight
                // bits.
                row[x * 3] = static_cast<png_byte>(pixels[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // An error can strike after some bytes were appended, so the partial image is dropped.
    if (!ok)
        out.clear();
    return out;
}

bool SavePng(const Surface& surface, const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes = EncodePng(surface);
    // Tested before fopen, which would already have cut an existing file to nothing.
    if (bytes.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first so that it happens even after a short write; buffered data may also
    // fail only here.
    return std::fclose(file) == 0 && ok;
}
