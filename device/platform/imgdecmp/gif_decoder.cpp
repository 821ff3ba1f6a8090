// device/platform/imgdecmp/gif_decoder.cpp: the first image of a GIF file, over giflib, drawn on
// its logical screen; transparent pixels and the screen around the image take one colour.
#include "device/platform/imgdecmp/image_decoders.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace {

// Decodes a GIF held in memory into 0xRRGGBB pixels. DecodeGif opens giflib over a Reader, which
// Read advances as the library asks for bytes, and walks the records in file order. Extensions
// before the image may set the transparent index; at the image descriptor the sizes are checked,
// ReadRows fetches the colour indexes, and the palette turns them into pixels. A failure on the
// way gives nullopt, and GifCloser closes the library's handle on whichever path is left.
struct Reader {
    std::span<const uint8_t> data;
    size_t at = 0;
};

int Read(GifFileType* gif, GifByteType* out, int want)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    // Caps the request at what is left: with 10 bytes remaining, a request for 255 copies 10. The
    // short count tells giflib that the data ended. Since at cannot pass the size, the subtraction
    // does not wrap.
    size_t n = std::min(static_cast<size_t>(std::max(want, 0)), reader->data.size() - reader->at);
    std::memcpy(out, reader->data.data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The transparent index a graphic control extension gives, or -1.
int TransparentIndex(GifFileType* gif, int code, GifByteType* block)
{
    int transparent = -1;
    // block[0] is the length, bit 0 of block[1] says whether a transparent index is given, and
    // block[4] holds it. It must be read now, as the loop below replaces block.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
        transparent = block[4];
    // Drains the remaining sub-blocks so that the next read starts at a record. A read error
    // returns -2, apart from -1 for no transparency.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return -2;
    }
    return transparent;
}

bool ReadRows(GifFileType* gif, std::vector<GifPixelType>& indexes, int width, int height, bool interlaced)
{
    // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    auto row = [&](int y) { return DGifGetLine(gif, indexes.data() + static_cast<size_t>(y) * width, width) == GIF_OK; };
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y))
                return false;
        return true;
    }
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            if (!row(y))
                return false;
    return true;
}

} // namespace

std::optional<DecodedImage> DecodeGif(std::span<const uint8_t> data, uint32_t transparentColour)
{
    // Declared before gif, so it is destroyed after it: giflib keeps the pointer to it as
    // UserData.
    Reader reader {data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, Read, &error));
    if (!gif)
        return std::nullopt;
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            return std::nullopt;           // no image in the file
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return std::nullopt;
            int index = TransparentIndex(gif.get(), code, block);
            if (index == -2)
                return std::nullopt;
            // Other extensions, such as comments, leave the index alone, while a later graphic
            // control block without transparency resets it to -1, which no pixel index equals.
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = index;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return std::nullopt;
        const GifImageDesc& desc = gif->Image;
        // The image's own palette takes precedence over the screen's.
        const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        int64_t w = desc.Width, h = desc.Height;
        // Checked before the buffers are allocated, so a header cannot ask for more than the
        // limits.
        if (!colours || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels ||
            desc.Left < 0 || desc.Top < 0)
            return std::nullopt;
        // The screen, unless the image does not fit on it: then the image alone.
        int64_t sw = gif->SWidth, sh = gif->SHeight;
        // An image 100 wide at left 10 on a screen 100 wide would reach 110, so it is returned
        // alone, at its own size and from 0, 0.
        bool onScreen = desc.Left + w <= sw && desc.Top + h <= sh && sw <= kMaxImageSide && sh <= kMaxImageSide &&
                        sw * sh <= kMaxImagePixels;
        int left = onScreen ? desc.Left : 0, top = onScreen ? desc.Top : 0;
        DecodedImage image;
        image.width = static_cast<int>(onScreen ? sw : w);
        image.height = static_cast<int>(onScreen ? sh : h);
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, transparentColour);
        std::vector<GifPixelType> indexes(static_cast<size_t>(w * h));
        if (!ReadRows(gif.get(), indexes, static_cast<int>(w), static_cast<int>(h), desc.Interlace))
            return std::nullopt;
        for (int64_t y = 0; y < h; ++y) {
            for (int64_t x = 0; x < w; ++x) {
                int index = indexes[static_cast<size_t>(y * w + x)];
                // Skipping leaves the fill colour from assign in place.
                if (index == transparent)
                    continue;
                uint32_t pixel = 0;
                // An index beyond the palette becomes black instead of reading past its end.
                if (index < colours->ColorCount) {
                    const GifColorType& c = colours->Colors[index];
                    pixel = static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
                }
                image.pixels[static_cast<size_t>((top + y) * image.width + left + x)] = pixel;
            }
        }
        return image;
    }
}
