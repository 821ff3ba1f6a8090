// The paint cycle with erase, window contexts on top-level surfaces, the composed screen and
// a sample snapshot with Korean text, lines and images.
#include <filesystem>

#include "device/gdi/gdi_api.h"
#include "device/win/input.h"
#include "device/win/screen.h"
#include "device/win/tests/window_test_support.h"

namespace {

using namespace wintest;

// Paints real pixels and checks them three ways: through the paint state that PaintingProc stores
// in globals, through the composed screen, and through the display list recorded for one window.
// Windows get their pixels when Pump dispatches WM_PAINT, so a test pumps before it calls
// ComposeScreen. Recording has to be switched on before the drawing it should catch. The globals
// and the message log are reset in SetUp, since the procedures are plain functions without access
// to the fixture.
struct PaintSeen {
    BOOL fErase = FALSE;
    RECT rcPaint {};
    int paints = 0;
};
PaintSeen s_paint;
LRESULT s_eraseAnswer = -1;                // -1: default handling

// Logs each message before handling it, so WM_PAINT stands in the log ahead of the WM_ERASEBKGND
// that BeginPaint sends from inside it. Each paint copies the PAINTSTRUCT fields into s_paint and
// sets a red pixel at the client origin as a mark to look for on the screen.
LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Note(hwnd, msg, wParam, lParam);
    // An answer of 0 tells BeginPaint that the background was not erased, which it then reports in
    // fErase.
    if (msg == WM_ERASEBKGND && s_eraseAnswer >= 0)
        return s_eraseAnswer;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        ++s_paint.paints;
        s_paint.fErase = ps.fErase;
        s_paint.rcPaint = ps.rcPaint;
        SetPixel(hdc, 0, 0, RGB(255, 0, 0));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Surfaces : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        s_paint = PaintSeen {};
        s_eraseAnswer = -1;
        WNDCLASSW wc {};
        wc.lpfnWndProc = PaintingProc;
        wc.lpszClassName = u"Painted";
        // The default erase fills with this brush; black stands out from the white of a screen
        // without windows.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(RegisterClassW(&wc));
    }
    HWND MakePainted(DWORD style, int x, int y, int w, int h, HWND parent = nullptr)
    {
        return CreateWindowExW(0, u"Painted", u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
};

// Messages selects a range of numbers, so those between WM_PAINT and WM_ERASEBKGND are dropped
// here.
std::vector<UINT> PaintMessages()
{
    std::vector<UINT> out;
    for (const Seen& s : Messages(WM_PAINT, WM_ERASEBKGND))
        if (s.msg == WM_PAINT || s.msg == WM_ERASEBKGND)
            out.push_back(s.msg);
    return out;
}

TEST_F(Surfaces, PaintErasesFirstWhenAskedAndOnlyThen)
{
    HWND hwnd = MakePainted(WS_VISIBLE, 0, 0, 20, 10);
    Pump();
    EXPECT_EQ((std::vector<UINT> {WM_PAINT, WM_ERASEBKGND}), PaintMessages());
    EXPECT_FALSE(s_paint.fErase);          // erased by the default handling
    Surface screen = ComposeScreen();
    EXPECT_EQ(0xFF0000u, screen.Get(0, 0));
    EXPECT_EQ(0x000000u, screen.Get(5, 5));   // the class brush
    EXPECT_EQ(0xFFFFFFu, screen.Get(25, 5));  // no window there

    {
        // The inner block frees the lock before Pump: Note takes the same non-recursive mutex and
        // would block forever.
        std::scoped_lock lock(LogLock());
        Log().clear();
    }
    RECT part {2, 2, 6, 6};
    InvalidateRect(hwnd, &part, FALSE);
    Pump();
    // Invalidating with FALSE asks for no erase, so WM_ERASEBKGND is missing this time.
    EXPECT_EQ((std::vector<UINT> {WM_PAINT}), PaintMessages());
    EXPECT_EQ(2, s_paint.rcPaint.left);
    EXPECT_EQ(6, s_paint.rcPaint.bottom);
    EXPECT_EQ(0xFF0000u, ComposeScreen().Get(0, 0));   // outside rcPaint: kept

    s_eraseAnswer = 0;                     // the procedure did not erase
    InvalidateRect(hwnd, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(s_paint.fErase);
}

TEST_F(Surfaces, ChildContextsAreClippedToTheirAncestors)
{
    HWND top = MakePainted(WS_VISIBLE, 10, 10, 50, 50);
    // The child spans 50 to 80 on the screen (10 + 40, 30 wide) while its parent ends at 60, so
    // just 10 x 10 pixels of it can show.
    HWND child = Make(WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, top);
    Pump();
    HDC hdc = GetDC(child);
    ASSERT_NE(nullptr, hdc);
    RECT all {0, 0, 30, 30};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(child, hdc);
    Surface screen = ComposeScreen();
    EXPECT_EQ(0xFFFFFFu, screen.Get(55, 55));   // inside the parent
    EXPECT_EQ(0x000000u, screen.Get(49, 49));   // parent's own background
    EXPECT_EQ(0xFFFFFFu, screen.Get(65, 65));   // outside the parent: desktop, not the child
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(0xFFFFFFu, ComposeScreen().Get(15, 15));
    HDC hidden = GetDC(child);
    RECT box;
    // The child is still marked visible, but under a hidden parent its context gets an empty clip
    // region.
    EXPECT_EQ(NULLREGION, GetClipBox(hidden, &box));
    ReleaseDC(child, hidden);
}

TEST_F(Surfaces, RecordingAWindowSeesItsPaintInClientCoordinates)
{
    HWND top = MakePainted(WS_VISIBLE, 0, 26, 240, 100);
    HWND item = Make(WS_CHILD | WS_VISIBLE, 0, 20, 240, 60, top);
    Pump();
    auto list = RecordWindow(item);
    ASSERT_NE(nullptr, list);
    HDC hdc = GetDC(item);
    // The viewport origin moves the text from y 2 to 2 + 42 = 44. The list holds client
    // coordinates after this shift, without the window's own screen offset of 46.
    SetViewportOrgEx(hdc, 0, 42, nullptr);
    TextOutW(hdc, 3, 2, u"2004년 6월 4일[금]", 14);
    ReleaseDC(item, hdc);
    const DrawnText* t = list->FindText(u"2004년 6월 4일[금]");
    ASSERT_NE(nullptr, t) << list->Describe();
    EXPECT_EQ(3, t->pos.x);
    EXPECT_EQ(44, t->pos.y);
    StopRecordingWindow(item);
    // A made-up handle gives no list, so callers must test the result before using it.
    EXPECT_EQ(nullptr, RecordWindow(reinterpret_cast<HWND>(0x44440)));
}

TEST_F(Surfaces, TopLevelWindowsComposeInZOrder)
{
    HWND back = MakePainted(WS_VISIBLE, 0, 0, 240, 320);
    // A new top-level window goes to the front, so it hides back at (110, 110) until
    // SetForegroundWindow raises back.
    Make(WS_VISIBLE, 100, 100, 40, 40);   // in front; no background brush: stays white
    Pump();
    Surface screen = ComposeScreen();
    EXPECT_EQ(0xFFFFFFu, screen.Get(110, 110));
    EXPECT_EQ(0x000000u, screen.Get(90, 110));
    SetForegroundWindow(back);
    EXPECT_EQ(0x000000u, ComposeScreen().Get(110, 110));
}

// A sample window like the Today screen's schedule panel, written to the build folder.
LRESULT CALLBACK SampleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    // Each strip is cut into images of the given width, 16 and 4 pixels; the colour given as mask
    // is left out when drawing with ILD_TRANSPARENT.
    HIMAGELIST marks = ImageList_LoadImage(nullptr, u"SAMPLE_MARK", 16, 0, 0x808000, IMAGE_BITMAP, 0);
    HIMAGELIST bullets = ImageList_LoadImage(nullptr, u"SAMPLE_BULLETS", 4, 0, 0x808000, IMAGE_BITMAP, 0);
    HBITMAP bar = LoadBitmapW(nullptr, u"SAMPLE_BAR");
    LOGFONTW lf {};
    // Both fonts start from the system font's description and differ in weight alone.
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    HFONT normal = CreateFontIndirectW(&lf);
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectW(&lf);
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ oldFont = SelectObject(hdc, bold);
    HGDIOBJ oldPen = SelectObject(hdc, grey);
    SetBkMode(hdc, TRANSPARENT);
    ImageList_Draw(marks, 0, hdc, 3, 1, ILD_TRANSPARENT);
    RECT date {21, 2, 155, 19};
    DrawTextW(hdc, u"2004년 6월 4일[금]", -1, &date, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_LEFT);
    SelectObject(hdc, normal);
    POINT outline[5] = {{160, 6}, {160, 14}, {195, 14}, {195, 6}, {160, 6}};
    Polyline(hdc, outline, 5);
    // A bitmap is drawn by selecting it into a memory context and copying from there. It must be
    // deselected before the context goes, or the later DeleteObject would find it still in use.
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ oldBitmap = SelectObject(mem, bar);
    BitBlt(hdc, 162, 8, 25, 5, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    TextOutW(hdc, 199, 4, u"78%", 3);
    const char16_t* lines[] = {u"09:00 팀 회의 (3층 회의실)", u"12:30 점심 약속", u"보고서 제출",
                               u"어머니 생신 - 3일 남았습니다"};
    int y = 21;
    for (int i = 0; i < 4; ++i) {
        // The four rows use images 0, 0, 1 and 2: i / 2 gives 0, 0, 1 for the first three, and the
        // last row has its own.
        ImageList_Draw(bullets, i == 3 ? 2 : i / 2, hdc, 25, y + 6, ILD_TRANSPARENT);
        SetTextColor(hdc, i == 3 ? RGB(0, 128, 0) : RGB(0, 0, 0));
        RECT line {33, y, 237, y + 14};
        DrawTextW(hdc, lines[i], -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        y += 16;
    }
    // y has grown to 21 + 4 * 16 = 85 by now, so the closing line lies at 88.
    MoveToEx(hdc, 33, y + 3, nullptr);
    LineTo(hdc, 237, y + 3);
    // The old pen and font go back first, because a GDI object must not be deleted while selected
    // into a context.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldFont);
    DeleteObject(grey);
    DeleteObject(bold);
    DeleteObject(normal);
    DeleteObject(bar);
    ImageList_Destroy(marks);
    ImageList_Destroy(bullets);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST_F(Surfaces, SampleSnapshotWithKoreanTextLinesAndImages)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = SampleProc;
    wc.lpszClassName = u"Sample";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND desk = Make(WS_VISIBLE, 0, 0, 240, 320, nullptr, u"Desktop");
    HWND item = CreateWindowExW(0, u"Sample", u"VARNOWSUN", WS_CHILD | WS_VISIBLE, 0, 26, 240, 100,
                                desk, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, item);
    // Recording starts before Pump, which runs the window's first paint; the other way round the
    // list would miss it.
    auto list = RecordWindow(item);
    Pump();
    // One date, one percentage and four rows make six texts.
    EXPECT_EQ(6u, list->Texts().size()) << list->Describe();
    std::string blits;
    for (const DrawnBlit& b : list->Blits())
        blits += b.source + ":" + std::to_string(b.imageIndex) + " ";
    // Blits are listed in drawing order. The bar is a plain bitmap and not part of an image list,
    // so its index is -1.
    EXPECT_EQ("SAMPLE_MARK:0 SAMPLE_BAR:-1 SAMPLE_BULLETS:0 SAMPLE_BULLETS:0 SAMPLE_BULLETS:1 SAMPLE_BULLETS:2 ", blits);
    Surface screen = ComposeScreen();
    // The bar was copied to x 162 to 186 and y 8 to 12 of the window, which itself starts at
    // screen y 26; x 160 is the left edge of the outline.
    EXPECT_EQ(0x22AA22u, screen.Get(170, 26 + 10));   // the battery bar
    EXPECT_EQ(0x808080u, screen.Get(160, 26 + 10));   // its outline
    std::filesystem::path out = std::filesystem::path(NOONLIT_BUILD_DIR) / "gdi-sample.png";
    ASSERT_TRUE(SaveScreenPng(out));
    EXPECT_GT(std::filesystem::file_size(out), 500u);
}

} // namespace
