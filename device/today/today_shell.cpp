// device/today/today_shell.cpp: the shell's windows, the loading and unloading of items, the
// layout and the poll.
#include "device/today/today_shell.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/db/local_memory.h"
#include "device/ipc/device_processes.h"
#include "device/sys/module.h"
#include "device/sys/system_time.h"
#include "device/today/today_items.h"
#include "device/today/today_options.h"
#include "device/today/today_screen.h"
#include "device/today/today_scroll.h"
#include "device/today/today_theme.h"
#include "device/win/window_api.h"
#include "device/win/window_manager.h"

namespace Today {
namespace {

// Runs the Today screen as three nested windows: the desktop paints the bars, the view clips and
// scrolls, and the host is the parent handed to each item. Registry entries become LoadedItem
// records; items write their height into the record, PollItems notices a change, and LayOut places
// the item windows and sets the scroll range. All of this shares the one Shell behind s_shell,
// which StartShell creates and StopShell deletes, so the window procedures test it before using
// it. Other programs reach the shell through registered messages sent or posted to the desktop
// window. Reloads wait while an item's code or options dialog may be in use.
constexpr const char16_t* kDesktopClass = u"DesktopExplorerWindow";
constexpr const char16_t* kViewClass = u"DesktopExplorerView";
constexpr const char16_t* kHostClass = u"TodayHost";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kClockTimer = 2;
constexpr UINT kDeferredReload = WM_APP + 1;
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// The record lives on the heap because the item is given its address at initialization and again
// with the host's messages; growing or moving the vector must not change that address. The
// rectangle is in the host's coordinates, so scrolling leaves it as it is.
struct LoadedItem {
    std::unique_ptr<TODAYLISTITEM> record;
    HMODULE module = nullptr;
    RECT rect {};
};

struct Shell {
    HINSTANCE instance = nullptr;
    HWND desktop = nullptr;
    HWND view = nullptr;
    HWND host = nullptr;
    std::vector<LoadedItem> items;
    OnClose onClose = OnClose::Stop;
    int itemCalls = 0;                 // calls into item code under way on this thread
    // No real minute has this value, so the first clock tick always repaints.
    WORD clockMinute = 0xFFFF;
    bool optionsOpen = false;          // an item's options dialog runs its loop on this thread
    bool reloadAfterOptions = false;   // a reload request came while it was open
    int content = 0;                   // the items' height
    int scroll = 0;                    // the item area's position, [0, LastScrollPosition]
    bool dragging = false;             // the stylus holds the scroll bar's thumb
    int dragStart = 0, dragStartY = 0;
};

Shell* s_shell = nullptr;

void Log(const std::u16string& name, const std::string& what)
{
    WriteDeviceLog("today", WideToUtf8(name) + ": " + what);
}

// Cuts the text to capacity - 1 characters and always terminates it: a 40-character name in the
// 32-character szName keeps 31. The capacity must be at least 1, or the subtraction wraps.
void CopyName(WCHAR* out, size_t capacity, const std::u16string& text)
{
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

// The count is raised for as long as the item handles the message, which lets OnReloadRequest see
// that item code is further up the stack.
LRESULT CallItem(HWND hwnd, UINT msg, TODAYLISTITEM* record)
{
    ++s_shell->itemCalls;
    LRESULT result = SendMessageW(hwnd, msg, reinterpret_cast<WPARAM>(record), 0);
    --s_shell->itemCalls;
    return result;
}

int AreaHeight()
{
    return kScreenHeight - kTitleBarHeight - kMenuBarHeight;
}

bool Scrolls()
{
    return s_shell->content > AreaHeight();
}

// The items give up the bar's 13 pixels when they scroll: 227 instead of 240. The result depends
// on content, so that must be up to date first.
int ItemWidth()
{
    return Scrolls() ? kScreenWidth - kScrollBarWidth : kScreenWidth;
}

ScrollBarParts BarParts()
{
    return ScrollBarPartsFor(SIZE {kScreenWidth, AreaHeight()}, s_shell->content, s_shell->scroll);
}

// The host is as tall as the items and moved up by the position; the view clips it. Moving the
// host and repainting the view (which has no WS_CLIPCHILDREN) repaints every item in its place.
void PlaceHost()
{
    // At scroll 40 the host's top is at -40 in the view. Its height never drops below the area's,
    // so the host still covers the view when the items are short.
    MoveWindow(s_shell->host, 0, -s_shell->scroll, ItemWidth(), std::max(AreaHeight(), s_shell->content), TRUE);
    InvalidateRect(s_shell->view, nullptr, TRUE);
}

void ScrollTo(int pos)
{
    // Callers pass positions past either end, such as scroll - kScrollLine at the top, and rely on
    // this clamp. An unchanged position repaints nothing.
    pos = std::clamp(pos, 0, LastScrollPosition(AreaHeight(), s_shell->content));
    if (pos == s_shell->scroll)
        return;
    s_shell->scroll = pos;
    PlaceHost();
}

// Takes two passes because the width of every item depends on the total height. Heights 100, 120
// and 80 add up to 300; in an area of 268 that scrolls, so the items are 227 wide at y 0, 100 and
// 220, and the last position is 32. The old scroll position is clamped because the content may
// have shrunk.
void LayOut()
{
    int content = 0;
    for (const LoadedItem& item : s_shell->items)
        content += static_cast<int>(item.record->cyp);
    s_shell->content = content;
    s_shell->scroll = std::clamp(s_shell->scroll, 0, LastScrollPosition(AreaHeight(), content));
    int y = 0;
    for (LoadedItem& item : s_shell->items) {
        int height = static_cast<int>(item.record->cyp);
        item.rect = RECT {0, y, ItemWidth(), y + height};
        MoveWindow(item.record->hwndCustom, 0, y, ItemWidth(), height, TRUE);
        y += height;
    }
    PlaceHost();
}

// Entries that are disabled or not custom are passed over without a log line. Each failure after
// the library is loaded frees it again; on success the reference is kept in LoadedItem until
// UnloadItems.
void LoadItem(const TodayItemEntry& entry)
{
    if (entry.type != tlitCustom || !entry.enabled)
        return;
    HMODULE module = LoadLibraryW(entry.dll.c_str());
    if (!module) {
        Log(entry.name, "library " + WideToUtf8(entry.dll) + " not loaded; item skipped");
        return;
    }
    auto init = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(
        GetProcAddressW(module, MAKEINTRESOURCE(ORDINAL_INITIALIZECUSTOMITEM)));
    if (!init) {
        Log(entry.name, "library has no ordinal 240; item skipped");
        FreeLibrary(module);
        return;
    }
    auto record = std::make_unique<TODAYLISTITEM>();
    *record = TODAYLISTITEM {};
    // The record is filled before the item's entry point runs, since the item receives it there.
    // The height stays 0 until the item writes it, and hwndCustom is known only from the return
    // value.
    CopyName(record->szName, MAX_ITEMNAME, entry.name);
    record->tlit = tlitCustom;
    record->dwOrder = entry.order;
    record->fEnabled = TRUE;
    record->fOptions = entry.options ? TRUE : FALSE;
    record->grfFlags = entry.flags;
    CopyName(record->szDLLPath, MAX_PATH, entry.dll);
    record->hinstDLL = module;
    ++s_shell->itemCalls;
    HWND hwnd = init(record.get(), s_shell->host);
    --s_shell->itemCalls;
    if (!hwnd) {
        Log(entry.name, "made no window; item skipped");
        FreeLibrary(module);
        return;
    }
    record->hwndCustom = hwnd;
    Log(entry.name, "loaded");
    s_shell->items.push_back(LoadedItem {std::move(record), module, {}});
}

void UnloadItems()
{
    // The list is emptied before any item is called, so a poll or layout that runs during the
    // unloading finds no half-destroyed items. The local vector keeps the records alive to the end
    // of the function.
    std::vector<LoadedItem> items = std::move(s_shell->items);
    s_shell->items.clear();
    for (LoadedItem& item : items) {
        TODAYLISTITEM* record = item.record.get();
        CallItem(record->hwndCustom, WM_TODAYCUSTOM_CLEARCACHE, record);
        // The window goes before the library, because its window procedure is the item's code and
        // must still be mapped while the window is destroyed.
        DestroyWindow(record->hwndCustom);
        FreeLibrary(item.module);
        // Checked last, so an item that frees its cache on CLEARCACHE must also set the pointer to
        // null, or the block is freed twice.
        if (record->prgbCachedData)
            LocalFree(record->prgbCachedData);
        Log(record->szName, "unloaded");
    }
}

void LoadItems()
{
    for (const TodayItemEntry& entry : ReadTodayItems())
        LoadItem(entry);
    // Each item gets one refresh call before the first layout, so that it can write its height.
    // The results are not needed, as LayOut repaints the whole view anyway.
    for (LoadedItem& item : s_shell->items)
        CallItem(item.record->hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, item.record.get());
    LayOut();
}

// Reloads at once only for a message sent from another thread while no item call is under way;
// that sender's call then returns with the new items in place. Otherwise the reload is posted, or
// noted for ShowItemOptions to carry out.
void OnReloadRequest()
{
    // While an item's options are open its dialog procedure is in use: reload when they close.
    if (s_shell->optionsOpen) {
        s_shell->reloadAfterOptions = true;
        return;
    }
    // From this thread an item's code may be on the stack: reload from the message loop.
    if (!InSendMessage() || s_shell->itemCalls > 0)
        PostMessageW(s_shell->desktop, kDeferredReload, 0, 0);
    else
        ReloadItems();
}

void OnClockTick()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The timer ticks every second, but the title bar is repainted only when the minute changes.
    if (now.wMinute == s_shell->clockMinute)
        return;
    s_shell->clockMinute = now.wMinute;
    RECT bar = TitleBarRect();
    InvalidateRect(s_shell->desktop, &bar, FALSE);
}

void CloseShell()
{
    // Read before StopShell, which deletes the Shell that holds it.
    bool quit = s_shell->onClose == OnClose::StopAndQuit;
    StopShell();
    if (quit)
        PostQuitMessage(0);
}

void OnDesktopPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    PaintTitleBar(hdc, now);
    PaintMenuBar(hdc);
    EndPaint(hwnd, &ps);
}

void OnOptionsRequest(WPARAM index)
{
    std::vector<TodayItemEntry> entries = ReadTodayItems();
    // The index counts in a fresh read of the registry, so it can be out of range if items were
    // removed after the request was posted. From here on the name identifies the item.
    if (index >= entries.size()) {
        WriteDeviceLog("today", "options request for item " + std::to_string(index) + ": no such item");
        return;
    }
    ShowItemOptions(entries[index].name);
}

void OnDeferredReload()
{
    // Tested again because a dialog may have opened after the message was posted; its modal loop
    // would deliver the reload while the item's DLL is in use.
    if (s_shell->optionsOpen)
        s_shell->reloadAfterOptions = true;
    else
        ReloadItems();
}

void OnKey(WPARAM key)
{
    if (key == VK_UP)
        ScrollTo(s_shell->scroll - kScrollLine);
    else if (key == VK_DOWN)
        ScrollTo(s_shell->scroll + kScrollLine);
}

LRESULT OnItemAreaSnapshot()
{
    std::optional<Surface> area = RenderItemArea();
    // The reply is 1 only when the image was both rendered and saved; RequestItemAreaPng tests for
    // exactly that value.
    return area && SavePng(*area, ItemAreaPngPath()) ? 1 : 0;
}

LRESULT OnPollAndPaint()
{
    PollItems();
    // Paints now instead of waiting for the message loop, so the sender gets its reply after the
    // update.
    UpdateWindow(s_shell->desktop);
    return 1;
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Registered messages get their numbers at run time and cannot be case labels, so they are
    // compared before the switch.
    if (msg == OptionsRequestMessage()) {
        if (s_shell)
            OnOptionsRequest(wParam);
        return 0;
    }
    if (msg == ItemAreaSnapshotMessage())
        return s_shell ? OnItemAreaSnapshot() : 0;
    if (msg == PollAndPaintMessage())
        return s_shell ? OnPollAndPaint() : 0;
    switch (msg) {
    case WM_PAINT:        OnDesktopPaint(hwnd); return 0;
    case WM_ERASEBKGND:   return 1;        // the bars and the view cover everything
    case WM_TIMER:        if (wParam == kClockTimer && s_shell) OnClockTick(); return 0;
    case WM_WININICHANGE: if (wParam == kReloadRequest && s_shell) OnReloadRequest(); return 0;
    case kDeferredReload: if (s_shell) OnDeferredReload(); return 0;
    case WM_KEYDOWN:      if (s_shell) OnKey(wParam); return 0;
    // Handled here and not passed on, because the default handling would destroy the window
    // without unloading the items or deleting the Shell.
    case WM_CLOSE:        if (s_shell) CloseShell(); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The watermark is drawn by screen row so that it lines up across windows. With the view at 26 and
// a scroll of 40, the host's top is -14.
int ScreenTopOf(HWND hwnd)
{
    POINT origin {0, 0};
    ClientToScreen(hwnd, &origin);
    return origin.y;
}

BOOL DrawWatermarkFor(const TODAYDRAWWATERMARKINFO* info)
{
    if (!info || !info->hdc)
        return FALSE;
    // Adding rc.top makes a partial redraw match its surroundings: for an item window at screen
    // row 126, a rectangle starting at 10 takes the watermark from row 136.
    DrawTodayWatermark(info->hdc, info->rc, ScreenTopOf(info->hwnd) + info->rc.top);
    return TRUE;
}

BOOL EraseWithWatermark(HWND hwnd, HDC hdc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    DrawTodayWatermark(hdc, client, ScreenTopOf(hwnd));
    return TRUE;
}

void OnViewPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    // The bar goes over the watermark that the erase has drawn, in the strip that ItemWidth leaves
    // free of items.
    if (s_shell && Scrolls())
        PaintScrollBar(hdc, BarParts());
    EndPaint(hwnd, &ps);
}

// A press on the scroll bar: the arrows scroll a line, the trough a page, the thumb follows
// the stylus until it is lifted.
void OnViewPress(HWND hwnd, POINT pt)
{
    if (!Scrolls())
        return;
    switch (ScrollPressAt(BarParts(), pt)) {
    case ScrollPress::None:     return;
    case ScrollPress::LineUp:   ScrollTo(s_shell->scroll - kScrollLine); return;
    case ScrollPress::LineDown: ScrollTo(s_shell->scroll + kScrollLine); return;
    case ScrollPress::PageUp:   ScrollTo(s_shell->scroll - AreaHeight()); return;
    case ScrollPress::PageDown: ScrollTo(s_shell->scroll + AreaHeight()); return;
    case ScrollPress::Thumb:    break;
    }
    // Position and y at the press are kept, and each move is computed from them, so rounding
    // errors do not add up during the drag.
    s_shell->dragging = true;
    s_shell->dragStart = s_shell->scroll;
    s_shell->dragStartY = pt.y;
    // Capture keeps moves and the lift coming here when the stylus leaves the view; without it a
    // drag could stay active after the lift.
    SetCapture(hwnd);
}

void OnViewDrag(POINT pt)
{
    if (s_shell->dragging)
        ScrollTo(DraggedPosition(BarParts(), AreaHeight(), s_shell->content, s_shell->dragStart,
                                 s_shell->dragStartY, pt.y));
}

void OnViewLift()
{
    if (!s_shell->dragging)
        return;
    s_shell->dragging = false;
    ReleaseCapture();
}

// The halves are signed: during a captured drag above the view, 0xFFFB has to become -5, not
// 65531.
POINT PointOf(LPARAM lParam)
{
    return POINT {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:   return EraseWithWatermark(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:        OnViewPaint(hwnd); return 0;
    case WM_LBUTTONDOWN:  if (s_shell) OnViewPress(hwnd, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE:    if (s_shell) OnViewDrag(PointOf(lParam)); return 0;
    case WM_LBUTTONUP:    if (s_shell) OnViewLift(); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Items send their colour and watermark requests to their parent, which is this window. The poll
// timer runs here, the clock timer on the desktop.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TODAYM_GETCOLOR:      return static_cast<LRESULT>(TodayColor(static_cast<DWORD>(wParam)));
    case TODAYM_DRAWWATERMARK: return DrawWatermarkFor(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
    case WM_ERASEBKGND:        return EraseWithWatermark(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_TIMER:             if (wParam == kPollTimer && s_shell) PollItems(); return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterShellClass(HINSTANCE instance, const char16_t* name, WNDPROC proc)
{
    WNDCLASSW wc {};
    // No background brush is set, so erasing is left to the window procedures, which draw the
    // watermark.
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    UnregisterClassW(name, instance);       // left from an earlier shell of this process
    return RegisterClassW(&wc) != 0;
}

} // namespace

// Returns the desktop window, or nullptr when a shell is already running or a class or window
// cannot be made. The timers need the calling thread to run a message loop afterwards.
HWND StartShell(HINSTANCE instance, OnClose onClose)
{
    if (s_shell)
        return nullptr;
    JoinDeviceProcesses();   // the items' windows and reports reach the device's other programs
    if (!RegisterShellClass(instance, kDesktopClass, DesktopProc) ||
        !RegisterShellClass(instance, kViewClass, ViewProc) ||
        !RegisterShellClass(instance, kHostClass, HostProc))
        return nullptr;
    // Set before the windows are created, because their procedures receive messages during
    // creation and the handles are stored in it.
    s_shell = new Shell;
    s_shell->instance = instance;
    s_shell->onClose = onClose;
    int areaHeight = kScreenHeight - kTitleBarHeight - kMenuBarHeight;
    s_shell->desktop = CreateWindowExW(0, kDesktopClass, u"Desktop", WS_VISIBLE, 0, 0, kScreenWidth,
                                       kScreenHeight, nullptr, nullptr, instance, nullptr);
    if (s_shell->desktop)
        s_shell->view = CreateWindowExW(0, kViewClass, u"", WS_CHILD | WS_VISIBLE, 0, kTitleBarHeight,
                                        kScreenWidth, areaHeight, s_shell->desktop, nullptr, instance, nullptr);
    if (s_shell->view)
        s_shell->host = CreateWindowExW(0, kHostClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, kScreenWidth,
                                        areaHeight, s_shell->view, nullptr, instance, nullptr);
    // Each window is made only if its parent exists, so a missing host stands for a failure at any
    // level. Destroying the desktop takes its children with it.
    if (!s_shell->host) {
        if (s_shell->desktop)
            DestroyWindow(s_shell->desktop);
        delete s_shell;
        s_shell = nullptr;
        return nullptr;
    }
    SetTimer(s_shell->host, kPollTimer, kPollMs, nullptr);
    SetTimer(s_shell->desktop, kClockTimer, 1000, nullptr);
    LoadItems();
    return s_shell->desktop;
}

void StopShell()
{
    if (!s_shell)
        return;
    // Items go first: unloading them uses s_shell and their windows, which are destroyed along
    // with the desktop. A second call does nothing.
    UnloadItems();
    DestroyWindow(s_shell->desktop);
    delete s_shell;
    s_shell = nullptr;
}

// Rebuilds the whole list and invalidates every record and window handle taken from it. The scroll
// position survives as far as LayOut's clamp allows. No item code may be running when this is
// called.
void ReloadItems()
{
    if (!s_shell)
        return;
    UnloadItems();
    LoadItems();
}

void PollItems()
{
    if (!s_shell)
        return;
    bool relayout = false;
    for (size_t i = 0; i < s_shell->items.size(); ++i) {
        TODAYLISTITEM* record = s_shell->items[i].record.get();
        DWORD before = record->cyp;
        LRESULT redraw = CallItem(record->hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, record);
        // Height is compared apart from the item's answer, so an item that grows from 20 to 40 but
        // returns 0 is still laid out again. One layout after the loop serves all changes.
        if (record->cyp != before)
            relayout = true;
        if (redraw)
            InvalidateRect(record->hwndCustom, nullptr, TRUE);
    }
    if (relayout)
        LayOut();
}

// The list is a copy, but its record pointers and window handles hold only until the items are
// next unloaded. The rectangles do not include the scroll offset.
std::vector<ShownItem> ShownItems()
{
    std::vector<ShownItem> out;
    if (!s_shell)
        return out;
    for (const LoadedItem& item : s_shell->items)
        out.push_back(ShownItem {item.record->szName, item.record->hwndCustom, item.rect, item.record.get()});
    return out;
}

HWND HostWindow()
{
    return s_shell ? s_shell->host : nullptr;
}

int ScrollPosition()
{
    return s_shell ? s_shell->scroll : 0;
}

// The view shows one area's height at a time: each step scrolls to the next one, paints at once
// and copies the view's rows; the last step stands at the largest position.
std::optional<Surface> RenderItemArea()
{
    if (!s_shell)
        return std::nullopt;
    int area = AreaHeight();
    int total = std::max(area, s_shell->content);
    int width = ItemWidth();
    int saved = s_shell->scroll;
    Surface out(width, total);
    // With 600 of content and an area of 268 the steps are 0, 268 and 536, and ScrollTo clamps the
    // last to 332.
    for (int pos = 0; pos < total; pos += area) {
        ScrollTo(pos);
        // Needed because ScrollTo repaints nothing when the position stays the same, as on the
        // first pass at the top.
        InvalidateRect(s_shell->view, nullptr, TRUE);
        UpdateWindow(s_shell->desktop);
        // Held only while the desktop's surface is found and read; it is released at the end of
        // each pass, before the next scroll and paint.
        std::scoped_lock lock(User::Lock());
        User::Window* desktop = User::Find(s_shell->desktop);
        if (!desktop || !desktop->surface)
            return std::nullopt;
        for (int row = pos; row < std::min(total, pos + area); ++row) {
            // The pixels come from the desktop's surface, hence the title bar's height. Row 536 at
            // scroll 332 is read from 26 + 536 - 332 = 230.
            int y = kTitleBarHeight + row - s_shell->scroll;
            if (y >= 0 && y < desktop->surface->Height())
                std::copy_n(desktop->surface->Row(y), std::min(width, desktop->surface->Width()), out.Row(row));
        }
    }
    ScrollTo(saved);
    InvalidateRect(s_shell->view, nullptr, TRUE);
    UpdateWindow(s_shell->desktop);
    return out;
}

UINT ItemAreaSnapshotMessage()
{
    // Registering the same string gives the same number in every process, so a sender and the
    // shell agree without sharing anything else.
    static UINT message = RegisterWindowMessageW(u"NoonlitTodayItemArea");
    return message;
}

std::filesystem::path ItemAreaPngPath()
{
    return DeviceRunFolder() / "today-items.png";
}

// Blocks until the shell has answered. False means no desktop window was found, or the image was
// not rendered or saved.
bool RequestItemAreaPng()
{
    HWND desktop = FindWindowW(kDesktopClass, nullptr);
    return desktop && SendMessageW(desktop, ItemAreaSnapshotMessage(), 0, 0) == 1;
}

UINT PollAndPaintMessage()
{
    static UINT message = RegisterWindowMessageW(u"NoonlitTodayPollAndPaint");
    return message;
}

// Returns true once the shell has polled its items and painted, so a caller can look at the screen
// straight afterwards.
bool RequestPollAndPaint()
{
    HWND desktop = FindWindowW(kDesktopClass, nullptr);
    return desktop && SendMessageW(desktop, PollAndPaintMessage(), 0, 0) == 1;
}

namespace {

bool SameItemName(const std::u16string& a, const std::u16string& b)
{
    // Only a to z are folded: "mail" matches "MAIL", while accented letters must match exactly.
    // The size test comes first because std::equal takes its length from a alone.
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

} // namespace

// Blocks until the dialog closes and returns its result, or -1 when the item is unknown, not
// custom or has no options. Works without a shell too, then with no record and no owner window.
INT_PTR ShowItemOptions(const std::u16string& name)
{
    std::vector<TodayItemEntry> entries = ReadTodayItems();
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const TodayItemEntry& e) { return SameItemName(e.name, name); });
    if (entry == entries.end() || entry->type != tlitCustom) {
        Log(name, "options: no custom item of that name");
        return -1;
    }
    if (!entry->options) {
        Log(entry->name, "options: the item has none (Options is not 1)");
        return -1;
    }
    if (!s_shell)
        return RunItemOptions(*entry, nullptr, nullptr);
    TODAYLISTITEM* record = nullptr;
    // The record stays null for an item that is not loaded, such as a disabled one; RunItemOptions
    // then fills its own from the entry.
    for (LoadedItem& item : s_shell->items)
        if (SameItemName(item.record->szName, entry->name))
            record = item.record.get();
    s_shell->optionsOpen = true;
    ++s_shell->itemCalls;
    INT_PTR result = RunItemOptions(*entry, record, s_shell->desktop);
    // The dialog's message loop can deliver WM_CLOSE to the desktop, and that deletes the Shell,
    // so it is tested again before the count and flags are touched.
    if (!s_shell)
        return result;                 // the shell was closed meanwhile
    --s_shell->itemCalls;
    s_shell->optionsOpen = false;
    if (s_shell->reloadAfterOptions) {
        s_shell->reloadAfterOptions = false;
        ReloadItems();
    }
    return result;
}

// True means only that the request was queued, not that a dialog opened. The index counts all
// entries, disabled ones included, because OnOptionsRequest looks it up in the same unfiltered
// list.
bool RequestItemOptions(const std::u16string& name)
{
    std::vector<TodayItemEntry> entries = ReadTodayItems();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!SameItemName(entries[i].name, name))
            continue;
        HWND desktop = FindWindowW(kDesktopClass, nullptr);
        return desktop && PostMessageW(desktop, OptionsRequestMessage(), i, 0);
    }
    return false;
}

} // namespace Today
