// IMGDECMP.dll as Tunewell and Noonview use it: loaded by its device name, ordinal 1, data
// through the read callback, scaled to fit, error and no bitmap for what it cannot read.
#include "device/platform/imgdecmp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "device/gdi/gdi_api.h"
#include "device/platform/tests/picture_files.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"

namespace {

using namespace picturetest;

// The caller's side: the picture in memory, handed out from a running offset.
struct Source {
    explicit Source(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
    std::vector<uint8_t> data;
    size_t at = 0;
    std::vector<DWORD> asked;          // dwBufferMax of each call
    std::vector<const char*> buffers;  // where each call was to copy to
    int progress = 0;
};

// Hands out at most MAX bytes from the running offset and moves it on. Once the offset reaches the
// end it returns 0, which ends the reading loop. A Source is therefore good for one decode only.
DWORD GetData(LPSTR buffer, DWORD max, LPARAM lParam)
{
    auto* source = reinterpret_cast<Source*>(lParam);
    source->asked.push_back(max);
    source->buffers.push_back(buffer);
    DWORD n = static_cast<DWORD>(std::min<size_t>(max, source->data.size() - source->at));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0)
        std::memcpy(buffer, source->data.data() + source->at, n);
    source->at += n;
    return n;
}

void Progress(IImageRender*, BOOL complete, LPARAM lParam)
{
    // Counts completed decodes only, so a test can expect exactly 1 after success and 0 after
    // failure.
    if (complete)
        ++reinterpret_cast<Source*>(lParam)->progress;
}

// Loads the library afresh for each test and keeps a memory DC, which serves both as the decoder's
// hdc and for reading pixels back.
class ImgDecmpTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        // The library is put in the device's Windows folder first, then loaded by its bare name as
        // a device program would do it.
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\IMGDECMP.dll", IMGDECMP));
        m_module = LoadLibraryW(u"IMGDECMP.dll");
        ASSERT_NE(nullptr, m_module);
        // MAKEINTRESOURCE(1) asks for the export by ordinal instead of by name.
        m_decode = reinterpret_cast<PFNDECOMPRESSIMAGEINDIRECT>(GetProcAddressW(m_module, MAKEINTRESOURCE(1)));
        ASSERT_NE(nullptr, m_decode);
        m_dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp; the base class goes last because the library was
        // loaded from its device folder.
        DeleteDC(m_dc);
        FreeLibrary(m_module);
        DeviceFolderTest::TearDown();
    }

    // Decodes as the settings program does: 5,120-byte buffer, scale 100, at most 240 x 320.
    HRESULT Decode(Source& source, HBITMAP& bitmap, int maxWidth = 240, int maxHeight = 320, int scale = 100,
                   COLORREF transparent = static_cast<COLORREF>(-1))
    {
        bitmap = reinterpret_cast<HBITMAP>(0x1);   // must come back NULL on failure
        DecompressImageInfo info {};
        // Anything below the full structure size is refused with E_INVALIDARG.
        info.dwSize = sizeof info;
        info.pbBuffer = m_buffer;
        info.dwBufferMax = sizeof m_buffer;
        info.phBM = &bitmap;
        info.iBitDepth = 16;
        // The same value reaches both callbacks, so GetData and Progress record into one Source.
        info.lParam = reinterpret_cast<LPARAM>(&source);
        info.hdc = m_dc;
        info.iScale = scale;
        info.iMaxWidth = maxWidth;
        info.iMaxHeight = maxHeight;
        info.pfnGetData = GetData;
        info.pfnImageProgress = Progress;
        info.crTransparentOverride = transparent;
        return m_decode(&info);
    }

    static std::pair<int, int> SizeOf(HBITMAP bitmap)
    {
        BITMAP bm {};
        // The size is read from the bitmap itself, so it shows what was really created.
        GetObjectW(bitmap, sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }

    COLORREF PixelOf(HBITMAP bitmap, int x, int y)
    {
        // The old bitmap is selected back before returning, because GDI does not delete a bitmap
        // that is still selected into a DC and the tests delete theirs right after.
        HGDIOBJ old = SelectObject(m_dc, bitmap);
        COLORREF c = GetPixel(m_dc, x, y);
        SelectObject(m_dc, old);
        return c;
    }

    HMODULE m_module = nullptr;
    PFNDECOMPRESSIMAGEINDIRECT m_decode = nullptr;
    HDC m_dc = nullptr;
    // Deliberately unlike the decoder's own 4096-byte buffer in size, so the recorded request
    // sizes tell the two apart.
    BYTE m_buffer[5120] = {};
};

// Left half red, right half blue; bottom row green.
uint32_t Quarters(int x, int y, int w, int h)
{
    // Tested first, so green replaces red and blue along the whole bottom row.
    if (y == h - 1)
        return 0x00FF00;
    return x < w / 2 ? 0xFF0000 : 0x0000FF;
}

TEST_F(ImgDecmpTest, DecodesBmpGifAndJpegThroughTheReadCallback)
{
    // Six 24-bit pixels take 18 bytes, padded to 20 in the file, so row padding is exercised too.
    Source bmp {MakeBmp(6, 4, [](int x, int y) { return Quarters(x, y, 6, 4); })};
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(S_OK, Decode(bmp, bitmap));
    EXPECT_EQ((std::pair<int, int> {6, 4}), SizeOf(bitmap));
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap, 0, 0));
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap, 5, 0));
    // The file stores its bottom row first; green at y = 3 shows that the rows were turned the
    // right way up.
    EXPECT_EQ(RGB(0, 255, 0), PixelOf(bitmap, 2, 3));
    EXPECT_EQ(1, bmp.progress);
    DeleteObject(bitmap);

    // Palette entry 3 is blue and entry 1 red, so only the last column is blue.
    Source gif {MakeGif(5, 3, [](int x, int) { return x == 4 ? 3 : 1; })};
    ASSERT_EQ(S_OK, Decode(gif, bitmap));
    EXPECT_EQ((std::pair<int, int> {5, 3}), SizeOf(bitmap));
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap, 0, 2));
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap, 4, 1));
    DeleteObject(bitmap);

    Source jpeg {MakeJpeg(16, 8, [](int x, int y) { return Quarters(x, y, 16, 8); })};
    ASSERT_EQ(S_OK, Decode(jpeg, bitmap));
    EXPECT_EQ((std::pair<int, int> {16, 8}), SizeOf(bitmap));
    // JPEG is lossy, so red is checked within bounds, at a point away from the blue half and the
    // green bottom row.
    COLORREF red = PixelOf(bitmap, 2, 2);
    EXPECT_GT(GetRValue(red), 200);
    EXPECT_LT(GetBValue(red), 60);
    DeleteObject(bitmap);

    // Every read went into the caller's buffer, asking for its whole size.
    for (const Source* s : {&bmp, &gif, &jpeg}) {
        EXPECT_TRUE(std::all_of(s->asked.begin(), s->asked.end(), [](DWORD n) { return n == 5120; }));
        EXPECT_TRUE(std::all_of(s->buffers.begin(), s->buffers.end(),
                                [this](const char* b) { return b == reinterpret_cast<const char*>(m_buffer); }));
    }
}

TEST_F(ImgDecmpTest, LargerPicturesAreScaledDownToFitKeepingTheirAspect)
{
    struct Case { int width, height, maxWidth, maxHeight, scale, outWidth, outHeight; };
    // The limiting side is found by cross products. For 300 x 640, 300 * 320 = 96000 is below 640
    // * 240 = 153600, so the height decides and the width becomes 300 * 320 / 640 = 150.
    const Case cases[] = {
        {1000, 1000, 240, 320, 100, 240, 240},    // width limits
        {400, 100, 240, 320, 100, 240, 60},
        {300, 640, 240, 320, 100, 150, 320},      // height limits
        {100, 80, 240, 320, 100, 100, 80},        // fits: unchanged
        {100, 80, 240, 320, 50, 50, 40},          // the scale applies first
        {100, 80, 240, 320, 0, 100, 80},          // a scale outside 1-100 counts as 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.scale);
        // One flat colour at low quality is enough, as only the size is checked here.
        Source jpeg {MakeJpeg(c.width, c.height, [](int, int) { return 0x336699u; }, 50)};
        HBITMAP bitmap = nullptr;
        ASSERT_EQ(S_OK, Decode(jpeg, bitmap, c.maxWidth, c.maxHeight, c.scale));
        EXPECT_EQ((std::pair<int, int> {c.outWidth, c.outHeight}), SizeOf(bitmap));
        DeleteObject(bitmap);
    }
    // Scaling averages: a one-pixel checkerboard halved is grey.
    Source board {MakeBmp(480, 2, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; })};
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(S_OK, Decode(board, bitmap));
    EXPECT_EQ((std::pair<int, int> {240, 1}), SizeOf(bitmap));
    EXPECT_EQ(RGB(128, 128, 128), PixelOf(bitmap, 10, 0));
    DeleteObject(bitmap);
}

TEST_F(ImgDecmpTest, TransparentGifPixelsTakeTheOverrideColour)
{
    // Pixel 0 uses entry 2, which MakeGif is told to mark transparent; without that mark it would
    // come out green.
    auto index = [](int x, int) { return x == 0 ? 2 : 1; };
    Source plain {MakeGif(2, 1, index, 2)};
    HBITMAP bitmap = nullptr;
    // No override is passed, so the transparent pixel is white while the opaque one keeps its red.
    ASSERT_EQ(S_OK, Decode(plain, bitmap));
    EXPECT_EQ(RGB(255, 255, 255), PixelOf(bitmap, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap, 1, 0));
    DeleteObject(bitmap);
    // A new Source is needed because the first one has been read to its end.
    Source over {MakeGif(2, 1, index, 2)};
    // Three different components, so swapped red and blue would be noticed.
    ASSERT_EQ(S_OK, Decode(over, bitmap, 240, 320, 100, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), PixelOf(bitmap, 0, 0));
    DeleteObject(bitmap);
}

TEST_F(ImgDecmpTest, CorruptPicturesGiveAnErrorAndNoBitmap)
{
    std::vector<uint8_t> bmp = MakeBmp(8, 8, [](int, int) { return 0x123456u; });
    std::vector<uint8_t> gif = MakeGif(8, 8, [](int x, int y) { return (x + y) % 4; });
    std::vector<uint8_t> jpeg = MakeJpeg(64, 64, [](int x, int) { return x < 32 ? 0xFF0000u : 0x00FF00u; });
    std::vector<uint8_t> hugeBmp = bmp;
    // The width lies at bytes 18 to 21, low byte first, after the 14-byte file header and the
    // 4-byte size of the info header.
    hugeBmp[18] = 0xFF; hugeBmp[19] = 0xFF; hugeBmp[20] = 0xFF; hugeBmp[21] = 0x7F;   // width 2^31 - 1
    std::vector<uint8_t> rle = bmp;
    // Byte 30 is the low byte of the compression field; the pixel data itself stays as it was.
    rle[30] = 1;                                                                    // BI_RLE8
    std::vector<uint8_t> badGif = gif;
    // The first half keeps the GIF signature, so the data still reaches the GIF decoder and must
    // fail there.
    for (size_t i = badGif.size() / 2; i < badGif.size(); ++i)
        badGif[i] = 0xFF;
    struct Case { const char* what; std::vector<uint8_t> data; };
    // The first two match no signature and are refused by DecodeImage itself; the others keep
    // theirs and must be refused by the decoder of their format.
    const Case cases[] = {
        {"nothing", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"BMP cut in half", std::vector<uint8_t>(bmp.begin(), bmp.begin() + static_cast<long>(bmp.size() / 2))},
        {"BMP of huge width", hugeBmp},
        {"RLE BMP", rle},
        {"GIF cut short", std::vector<uint8_t>(gif.begin(), gif.end() - 8)},
        {"GIF with garbage data", badGif},
        {"JPEG cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))},
        {"JPEG header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Source source {c.data};
        HBITMAP bitmap = nullptr;
        // Decode presets the handle to 0x1, so the null expected next proves that the library
        // cleared it.
        EXPECT_EQ(IMGDECOMP_E_NOIMAGE, Decode(source, bitmap));
        EXPECT_EQ(nullptr, bitmap);
        // Progress is reported only after a bitmap has been made.
        EXPECT_EQ(0, source.progress);
    }
}

TEST_F(ImgDecmpTest, RefusesCallsWithoutBitmapOrCallback)
{
    // Each call below breaks one condition and leaves the earlier ones repaired, so every refusal
    // has a single cause.
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info {};
    info.dwSize = sizeof info;
    info.phBM = &bitmap;
    EXPECT_EQ(E_INVALIDARG, m_decode(&info));                 // no pfnGetData
    info.pfnGetData = GetData;
    info.phBM = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_decode(&info));
    info.phBM = &bitmap;
    // Too small to cover the structure, although the pointers are now both valid.
    info.dwSize = 8;
    EXPECT_EQ(E_INVALIDARG, m_decode(&info));
    EXPECT_EQ(E_INVALIDARG, m_decode(nullptr));
    // The function is exported by name as well, and both lookups must give the same address.
    EXPECT_EQ(reinterpret_cast<FARPROC>(m_decode), GetProcAddress(m_module, "DecompressImageIndirect"));
}

} // namespace
