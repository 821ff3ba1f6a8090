// Module resources, image lists with a mask colour, icons, missing resources.
#include <dlfcn.h>

#include "device/base/device_log.h"
#include "device/gdi/display_list.h"
#include "device/gdi/gdi_objects.h"
#include "device/gdi/module_resources.h"
#include "device/gdi/tests/gdi_test_support.h"

namespace {

using gditest::Canvas;

// Loads bitmaps, icons and image lists by name or number through a module handle, draws them on a
// Canvas and compares the pixels. Where the origin of a blit matters, a DisplayList is attached to
// the destination context first and then tells the resource name and image index. Other tests
// check that unknown names, wrong kinds, dead handles and malformed text fail without drawing. The
// last one loads a second module to show that lookups stay within the module asked for.
constexpr COLORREF kMask = 0x808000;       // RGB(0, 128, 128)
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

HINSTANCE ThisModule()
{
    // The function's own address lies inside this test binary, which is how the binary's instance
    // is found.
    return ModuleInstanceOf(reinterpret_cast<const void*>(&ThisModule));
}

TEST(Images, MaskedImageListDrawsTransparently)
{
    // A null instance and the program's own handle must reach the same resources, so the whole
    // test runs once with each.
    for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), ThisModule()}) {
        // The strip is cut into images 4 pixels wide. The name is in lower case here but recorded
        // as TEST_MARKS below, so the lookup must ignore case.
        HIMAGELIST list = ImageList_LoadImage(instance, u"test_marks", 4, 0, kMask, IMAGE_BITMAP, 0);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(3, ImageList_GetImageCount(list));
        Canvas c(6, 6, kYellow);
        auto recorded = std::make_shared<DisplayList>();
        Gdi::SetDcRecorder(c.dc(), recorded);
        ASSERT_TRUE(ImageList_Draw(list, 1, c.dc(), 1, 1, ILD_TRANSPARENT));
        // The green cross; its mask-coloured pixels leave the yellow.
        EXPECT_EQ("......\n"
                  "..#.#.\n"
                  "...#..\n"
                  "...#..\n"
                  "..#.#.\n"
                  "......\n", c.Picture(kYellow));
        // Image 1 is drawn at (1, 1), so this is its column 1, row 0.
        EXPECT_EQ(kGreen, c.At(2, 1));
        ASSERT_TRUE(ImageList_Draw(list, 0, c.dc(), 1, 1, ILD_NORMAL));
        EXPECT_EQ(kRed, c.At(1, 1));
        EXPECT_EQ(kYellow, c.At(2, 2));     // no background colour: transparent too
        ASSERT_EQ(2u, recorded->Blits().size());
        EXPECT_EQ("TEST_MARKS", recorded->Blits()[0].source);
        EXPECT_EQ(1, recorded->Blits()[0].imageIndex);
        EXPECT_EQ(1, recorded->Blits()[0].dest.left);
        // Three images have the indices 0 to 2; 3 is the first one past the end.
        EXPECT_FALSE(ImageList_Draw(list, 3, c.dc(), 0, 0, ILD_NORMAL));
        EXPECT_TRUE(ImageList_Destroy(list));
        // The first call ended the handle's life, so a second destroy must report failure.
        EXPECT_FALSE(ImageList_Destroy(list));
    }
}

TEST(Images, BitmapsLoadByNameOrNumberAndBlitWithTheirName)
{
    HBITMAP bar = LoadBitmapW(nullptr, MAKEINTRESOURCE(101));
    ASSERT_NE(nullptr, bar);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bar);
    Canvas c(10, 4);
    auto recorded = std::make_shared<DisplayList>();
    Gdi::SetDcRecorder(c.dc(), recorded);
    // Five by two pixels at (1, 1) cover x 1 to 5 and y 1 to 2: (5, 2) below is the last copied
    // pixel and (6, 1) is just outside.
    BitBlt(c.dc(), 1, 1, 5, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(kYellow, c.At(1, 1));
    EXPECT_EQ(RGB(0, 0, 0), c.At(5, 2));
    EXPECT_EQ(RGB(255, 255, 255), c.At(6, 1));
    ASSERT_EQ(1u, recorded->Blits().size());
    EXPECT_EQ("TEST_BAR", recorded->Blits()[0].source);
    // The bitmap leaves the context before either is deleted, as a selected bitmap must not be
    // deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bar);
    HANDLE byName = LoadImageW(nullptr, u"TEST_BAR", IMAGE_BITMAP, 0, 0, 0);
    EXPECT_NE(nullptr, byName);
    DeleteObject(byName);
}

TEST(Images, IconsDrawTheirOpaquePixels)
{
    HICON icon = LoadIconW(nullptr, u"TEST_ICON");
    ASSERT_NE(nullptr, icon);
    Canvas c(4, 4, kRed);
    // Width and height 0 without a default-size flag mean the icon's own size, here 4 x 4. The
    // corners stay red because they are transparent.
    ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(".##.\n####\n####\n.##.\n", c.Picture(kRed));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
}

TEST(Images, MissingOrMalformedResourcesGiveNullHandlesThatDrawNothing)
{
    // Cleared first so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadBitmapW(nullptr, u"IDB_NOT_THERE"));
    EXPECT_EQ(1814u, GetLastError());
    EXPECT_EQ(nullptr, LoadBitmapW(nullptr, u"TEST_BROKEN"));
    EXPECT_EQ(nullptr, LoadIconW(nullptr, u"TEST_MARKS"));   // a bitmap, not an icon
    EXPECT_EQ(nullptr, LoadBitmapW(reinterpret_cast<HINSTANCE>(0x1000), u"TEST_BAR"));
    HIMAGELIST none = ImageList_LoadImage(nullptr, u"IDB_NOT_THERE", 16, 0, kMask, IMAGE_BITMAP, 0);
    EXPECT_EQ(nullptr, none);
    Canvas c(4, 4);
    EXPECT_FALSE(ImageList_Draw(none, 0, c.dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(0, ImageList_GetImageCount(none));
    HDC mem = CreateCompatibleDC(nullptr);
    // Selecting a null object fails and leaves the context with its default bitmap, so the blit
    // that follows has no source pixel for (3, 3).
    EXPECT_EQ(nullptr, SelectObject(mem, nullptr));
    BitBlt(c.dc(), 0, 0, 4, 4, mem, 0, 0, SRCCOPY);   // the 1 x 1 default bitmap at most
    DeleteDC(mem);
    EXPECT_EQ(RGB(255, 255, 255), c.At(3, 3));
}

TEST(Images, PixelArtParserRejectsBadInput)
{
    // In order: empty text, a row character outside the palette, zero width, a five-digit colour,
    // "none" in a bitmap, one row where two are due, no kind line, and an id of 0 in a text that
    // ends after its size.
    const char* bad[] = {
        "",
        "bitmap X\nsize 2 1\nx #000000\npixels\nxy\n",
        "bitmap X\nsize 0 1\n",
        "bitmap X\nsize 2 1\nx #00000\npixels\nxx\n",
        "bitmap X\nsize 2 1\nx none\npixels\nxx\n",
        "bitmap X\nsize 2 2\nx #000000\npixels\nxx\n",
        "size 1 1\nx #000000\npixels\nx\n",
        "bitmap X 0\nsize 1 1\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(ParsePixelArt(text).has_value()) << text;
    // The accepted counterpart: a comment line, a numeric id, a transparent entry in an icon, and
    // a row ending in CR. The row "x_" puts the colour at index 0 and the transparent pixel at
    // index 1.
    auto art = ParsePixelArt("; c\nicon I 7\nsize 2 1\n_ none\nx #102030\npixels\nx_\r\n");
    ASSERT_TRUE(art.has_value());
    EXPECT_EQ(7, art->id.value_or(0));
    EXPECT_EQ(0x102030u, art->pixels[0]);
    EXPECT_EQ(1, art->transparent[1]);
}

} // namespace

namespace {

// A loaded module's resources are found by the loader's handle or its base address, and only
// through its own HINSTANCE.
TEST(Images, ModulesFindTheirOwnResources)
{
    void* module = dlopen(NOONLIT_RESOURCE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    // The handle from dlopen serves directly as an instance; further down, the address of an
    // exported function leads to the same module by its base.
    auto instance = static_cast<HINSTANCE>(module);
    HBITMAP byHandle = LoadBitmapW(instance, MAKEINTRESOURCE(202));
    EXPECT_NE(nullptr, byHandle);
    DeleteObject(byHandle);
    HINSTANCE base = ModuleInstanceOf(dlsym(module, "ResourceModuleMarker"));
    HBITMAP byBase = LoadBitmapW(base, u"MODULE_ONLY");
    EXPECT_NE(nullptr, byBase);
    DeleteObject(byBase);
    EXPECT_EQ(nullptr, LoadBitmapW(nullptr, u"MODULE_ONLY"));    // not the program's
    EXPECT_EQ(nullptr, LoadBitmapW(instance, u"TEST_BAR"));      // not the module's
    dlclose(module);
}

} // namespace
