// item/power_popup.cpp: the power and memory popup.
#include "item/power_popup.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "device/fs/file_api.h"
#include "device/gdi/gdi_api.h"
#include "device/sys/module.h"
#include "device/sys/power_status.h"
#include "device/ui/dialog.h"
#include "device/ui/shell_chrome.h"
#include "device/win/window_api.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/fit_text.h"
#include "item/program_launch.h"

namespace {

constexpr COLORREF kMaskColor = 0x808000;
constexpr double kMegabyte = 1048576.0;
constexpr int kCards = 3;
constexpr int kCardRows[kCards] = {124, 160, 196};
constexpr WORD kFindFirstCard = 7;
constexpr WORD kFindNextCard = 8;
constexpr char16_t kTitle[] = u"전원 및 메모리 정보";

using FindFirstCard = HANDLE (*)(LPWIN32_FIND_DATAW);
using FindNextCard = BOOL (*)(HANDLE, LPWIN32_FIND_DATAW);

// Tap rectangles: power, memory, card 1..3 (all zero when the card is missing).
enum Row { kPowerRow, kMemoryRow, kFirstCardRow, kRows = kFirstCardRow + kCards };

struct PowerPopup {
    HIMAGELIST images = nullptr;        // IDB_BITMAP_SYSINFO: 0 power, 1 memory, 2..4 cards
    HBITMAP bars = nullptr;             // IDB_BITMAP_SYSINFO_BAR: three 110 x 14 strips
    HDC barsDc = nullptr;
    HGDIOBJ oldBars = nullptr;
    std::array<RECT, kRows> rows {};
    std::array<std::u16string, kCards> cardPaths;
};

PowerPopup* StateOf(HWND hdlg)
{
    return reinterpret_cast<PowerPopup*>(GetWindowLongPtrW(hdlg, DWLP_USER));
}

void DrawAt(HDC hdc, const std::u16string& text, int x, int y)
{
    RECT rc {x, y, x, y};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

void DrawRowName(HDC hdc, const char16_t* name, int left, int right, int y)
{
    RECT rc {left, y, right, y};
    DrawTextW(hdc, name, -1, &rc, DT_CENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

std::u16string Megabytes(double bytes)
{
    return WideFormat(u"%.2f MB", bytes / kMegabyte);
}

void PaintPower(HDC hdc, PowerPopup& state, int d)
{
    ImageList_Draw(state.images, 0, hdc, 10, d + 5, ILD_TRANSPARENT);
    DrawRowName(hdc, u"전원", 10, 42, d + 38);
    state.rows[kPowerRow] = RECT {8, d + 3, 44, d + 54};
    SYSTEM_POWER_STATUS_EX status {};
    GetSystemPowerStatusEx(&status, TRUE);
    std::u16string text;
    int value = 0;
    if (status.ACLineStatus == AC_LINE_ONLINE) {
        text = u"충전중";
        value = 100;
    } else if (status.BatteryLifePercent == BATTERY_PERCENTAGE_UNKNOWN) {
        text = u"확인 중...";
    } else {
        text = WideFormat(u"%d %%", status.BatteryLifePercent);
        value = status.BatteryLifePercent;
    }
    DrawBar(hdc, state.barsDc, text.c_str(), 60, d + 12, value, 0);
    DrawAt(hdc, u"메인", 178, d + 13);
    const int backup = std::min<int>(status.BackupBatteryLifePercent, 100);
    DrawBar(hdc, state.barsDc, WideFormat(u"%d %%", backup).c_str(), 60, d + 31, backup, 0);
    DrawAt(hdc, u"백업", 178, d + 32);
}

int UsedPercent(double used, double total)
{
    return total > 0 ? static_cast<int>(used / total * 100) : 0;
}

void PaintMemory(HDC hdc, PowerPopup& state, int d)
{
    ImageList_Draw(state.images, 1, hdc, 10, d + 58, ILD_TRANSPARENT);
    DrawRowName(hdc, u"메모리", 11, 43, d + 88);
    state.rows[kMemoryRow] = RECT {8, d + 56, 45, d + 104};
    MEMORYSTATUS memory {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    const double used = static_cast<double>(memory.dwTotalPhys) - memory.dwAvailPhys;
    const std::u16string program = WideFormat(u"프로그램: %.2f MB", used / kMegabyte);
    DrawBar(hdc, state.barsDc, program.c_str(), 60, d + 65, UsedPercent(used, memory.dwTotalPhys), 1);
    DrawAt(hdc, Megabytes(memory.dwTotalPhys), 178, d + 66);
    STORE_INFORMATION store {};
    GetStoreInformation(&store);
    const double stored = static_cast<double>(store.dwStoreSize) - store.dwFreeSize;
    const std::u16string storage = WideFormat(u"저 장 소: %.2f MB", stored / kMegabyte);
    DrawBar(hdc, state.barsDc, storage.c_str(), 60, d + 84, UsedPercent(stored, store.dwStoreSize), 1);
    DrawAt(hdc, Megabytes(store.dwStoreSize), 178, d + 85);
}

void PaintCard(HDC hdc, PowerPopup& state, int k, int d, const WIN32_FIND_DATAW* card)
{
    const int o = kCardRows[k];
    ImageList_Draw(state.images, k + 2, hdc, 10, d + o, ILD_TRANSPARENT);
    state.rows[kFirstCardRow + k] = RECT {8, d + o - 2, 42, d + o + 33};
    ULARGE_INTEGER total {}, free {};
    const std::u16string path = card ? WideFormat(u"\\%s", card->cFileName) : std::u16string();
    if (!card || !GetDiskFreeSpaceExW(path.c_str(), nullptr, &total, &free)) {
        DrawAt(hdc, u"없음", 60, d + o + 1);
        DrawBar(hdc, state.barsDc, nullptr, 60, d + o + 15, 0, 2);
        DrawAt(hdc, u"0.00 MB", 178, d + o + 16);
        state.cardPaths[k].clear();
        state.rows[kFirstCardRow + k] = RECT {};
        return;
    }
    state.cardPaths[k] = path;
    DrawAt(hdc, card->cFileName, 60, d + o + 1);
    const float share = total.QuadPart ? static_cast<float>(free.QuadPart) / static_cast<float>(total.QuadPart) : 1.0f;
    const int value = static_cast<int>(100.0f - share * 100.0f);
    const double used = static_cast<double>(total.QuadPart - free.QuadPart);
    DrawBar(hdc, state.barsDc, Megabytes(used).c_str(), 60, d + o + 15, value, 2);
    DrawAt(hdc, Megabytes(static_cast<double>(total.QuadPart)), 178, d + o + 16);
}

// The three card rows, from the platform's storage card search (Note_prj.dll, ordinals 7 and 8).
void PaintCards(HDC hdc, PowerPopup& state, int d)
{
    HMODULE cards = LoadLibraryW(u"Note_prj.dll");
    auto findFirst = cards ? reinterpret_cast<FindFirstCard>(GetProcAddressW(cards, MAKEINTRESOURCE(kFindFirstCard)))
                           : nullptr;
    auto findNext = cards ? reinterpret_cast<FindNextCard>(GetProcAddressW(cards, MAKEINTRESOURCE(kFindNextCard)))
                          : nullptr;
    WIN32_FIND_DATAW data {};
    HANDLE search = findFirst ? findFirst(&data) : INVALID_HANDLE_VALUE;
    bool present = search != INVALID_HANDLE_VALUE;
    for (int k = 0; k < kCards; ++k) {
        if (k > 0 && present)
            present = findNext && findNext(search, &data);
        PaintCard(hdc, state, k, d, present ? &data : nullptr);
    }
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    if (cards)
        FreeLibrary(cards);
}

void PaintPage(HWND hdlg, HDC hdc, PowerPopup& state)
{
    RECT client {};
    GetClientRect(hdlg, &client);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0xFF));
    RECT title {2, client.top + 5, client.right - 2, client.top + 23};
    DrawTextW(hdc, kTitle, -1, &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    const int d = client.top + 28;
    const POINT line[2] = {{0, d}, {240, d}};
    Polyline(hdc, line, 2);
    SetTextColor(hdc, RGB(0, 0, 0));
    PaintPower(hdc, state, d);
    PaintMemory(hdc, state, d);
    PaintCards(hdc, state, d);
    SelectObject(hdc, oldPen);
}

BOOL OnInitDialog(HWND hdlg)
{
    SHINITDLGINFO init {SHIDIM_FLAGS, hdlg, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&init);
    SHMENUBARINFO bar {};
    bar.cbSize = sizeof bar;
    bar.hwndParent = hdlg;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&bar);               // the popup works without one
    auto state = std::make_unique<PowerPopup>();
    const HINSTANCE instance = Item().instance;
    state->images = ImageList_LoadBitmap(instance, u"IDB_BITMAP_SYSINFO", 32, 0, kMaskColor);
    state->bars = LoadBitmapW(instance, u"IDB_BITMAP_SYSINFO_BAR");
    state->barsDc = state->bars ? CreateCompatibleDC(nullptr) : nullptr;
    if (state->barsDc)
        state->oldBars = SelectObject(state->barsDc, state->bars);
    SetWindowLongPtrW(hdlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state.release()));
    return TRUE;
}

void OnPaint(HWND hdlg)
{
    PAINTSTRUCT ps {};
    HDC hdc = BeginPaint(hdlg, &ps);
    PowerPopup* state = StateOf(hdlg);
    if (hdc && state)
        PaintPage(hdlg, hdc, *state);
    EndPaint(hdlg, &ps);
}

bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void OnTap(HWND hdlg, POINT pt)
{
    PowerPopup* state = StateOf(hdlg);
    if (!state)
        return;
    for (int row = 0; row < kRows; ++row) {
        const RECT& rc = state->rows[row];
        if (!Contains(rc, pt))
            continue;
        HDC hdc = GetDC(hdlg);
        ShowTapFeedback(hdc, rc);
        ReleaseDC(hdlg, hdc);
        InvalidateRect(hdlg, nullptr, TRUE);
        if (row == kPowerRow) {
            const bool own = FileExists(u"\\Windows\\MyCPL.cpl");
            StartProgram(u"\\Windows\\ctlpnl.exe", own ? u"MyCPL.cpl,2" : u"cplmain.cpl,3");
        } else if (row == kMemoryRow) {
            StartProgram(u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,4,0");
        } else {
            StartProgram(u"\\Windows\\fexplore.exe", state->cardPaths[row - kFirstCardRow]);
        }
        return;
    }
}

void OnDestroy(HWND hdlg)
{
    std::unique_ptr<PowerPopup> state(StateOf(hdlg));
    SetWindowLongPtrW(hdlg, DWLP_USER, 0);
    if (!state)
        return;
    if (state->images)
        ImageList_Destroy(state->images);
    if (state->barsDc) {
        SelectObject(state->barsDc, state->oldBars);
        DeleteDC(state->barsDc);
    }
    if (state->bars)
        DeleteObject(state->bars);
}

} // namespace

void DrawBar(HDC hdc, HDC bars, LPCWSTR text, int x, int y, int value, int style)
{
    const POINT outline[5] = {{x, y}, {x, y + 17}, {x + 113, y + 17}, {x + 113, y}, {x, y}};
    Polyline(hdc, outline, 5);
    const int width = std::clamp(value * 110 / 100, 0, 110);
    if (style < 0 || style > 2)
        style = 0;
    if (width > 0 && bars)
        BitBlt(hdc, x + 2, y + 2, width, 14, bars, 0, 14 * style, SRCCOPY);
    if (text && text[0]) {
        RECT rc {x + 2, y + 1, x + 113, y + 17};
        DrawTextW(hdc, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

INT_PTR CALLBACK PowerPopupProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:  return OnInitDialog(hdlg);
    case WM_PAINT:       OnPaint(hdlg); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(hdlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN: OnTap(hdlg, POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return TRUE;
    case WM_DESTROY:     OnDestroy(hdlg); return TRUE;
    }
    return FALSE;
}

void OpenPowerPopup(HWND owner)
{
    DialogBoxParamW(Item().instance, MAKEINTRESOURCE(IDD_POWER_MEMORY), owner, PowerPopupProc, 0);
}
