// item/layout.cpp: stacking, painting and tapping the shown panels.
#include "item/layout.h"

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"

namespace {

// Stacks the laid-out panels one under another in list order, measuring and painting them, passing
// on taps and invalidating their window areas. TotalHeight stores each panel's height in its list
// entry; the other functions only read that stored value, so it must run before them, and again
// after a change that alters a height.
constexpr int kItemWidth = 240;

} // namespace

int TotalHeight()
{
    TodaySettings& settings = Settings();
    int total = 0;
    for (int i = 0; i < kEnvItemCount; ++i) {
        if (!settings.IsLaidOut(i))
            continue;
        EnvItemEntry& entry = settings.items.entries[i];
        entry.nHeight = settings.PanelOf(entry.nKind)->Height();
        total += entry.nHeight + 1;
    }
    return total;
}

void PaintItem(HWND hwnd, HDC hdc)
{
    TodaySettings& settings = Settings();
    const ItemState& item = Item();
    RECT client {};
    GetClientRect(hwnd, &client);
    int y = 0;
    bool first = true;
    for (int i = 0; i < kEnvItemCount; ++i) {
        if (!settings.IsLaidOut(i))
            continue;
        const EnvItemEntry& entry = settings.items.entries[i];
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, item.textColor);
        // The origin moves before the clip is set because IntersectClipRect takes logical
        // coordinates. The null region drops the previous panel's clip, which intersecting could
        // only shrink further.
        SetViewportOrgEx(hdc, 0, y, nullptr);
        SelectClipRgn(hdc, nullptr);
        IntersectClipRect(hdc, 0, 0, kItemWidth, entry.nHeight + 3);
        if (!first && item.penB) {
            HGDIOBJ old = SelectObject(hdc, item.penB);
            const POINT line[2] = {{5, 0}, {client.right - 5, 0}};
            Polyline(hdc, line, 2);
            SelectObject(hdc, old);
        }
        first = false;
        settings.PanelOf(entry.nKind)->Paint(hwnd, hdc);
        y += entry.nHeight;
    }
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    SelectClipRgn(hdc, nullptr);
}

void TapItem(HWND hwnd, POINT pt)
{
    TodaySettings& settings = Settings();
    HDC hdc = GetDC(hwnd);
    int offset = 0;
    for (int i = 0; i < kEnvItemCount; ++i) {
        if (!settings.IsLaidOut(i))
            continue;
        const EnvItemEntry& entry = settings.items.entries[i];
        SetViewportOrgEx(hdc, 0, offset, nullptr);
        // Every laid-out panel gets the call, not just the one under the point, so a panel must
        // reject points outside its own area.
        settings.PanelOf(entry.nKind)->Tap(pt, hdc);
        offset += entry.nHeight;
        pt.y -= entry.nHeight + 1;
    }
    ReleaseDC(hwnd, hdc);
}

void InvalidatePanel(int kind, const RECT* rc)
{
    HWND hwnd = Item().window;
    if (!hwnd)
        return;
    if (kind == 0) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    TodaySettings& settings = Settings();
    int sum = 0;
    for (int i = 0; i < kEnvItemCount; ++i) {
        if (!settings.IsLaidOut(i))
            continue;
        const EnvItemEntry& entry = settings.items.entries[i];
        if (entry.nKind == kind) {
            // RC comes in panel coordinates: with 42 pixels of panels above, a top of 3 becomes 45
            // in the window. A kind that is not laid out never gets here, and nothing is
            // invalidated.
            RECT area = rc ? RECT {rc->left, rc->top + sum, rc->right, rc->bottom + sum}
                           : RECT {0, sum, kItemWidth, sum + entry.nHeight};
            InvalidateRect(hwnd, &area, TRUE);
            return;
        }
        sum += entry.nHeight;
    }
}
