// item/fit_text.cpp: FitText and the tap feedback.
#include "item/fit_text.h"

#include "device/base/wstring.h"
#include "device/gdi/gdi_api.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Shortens text to a pixel width and flashes a tapped rectangle. Shortened results share one
// static buffer, so each must be used before the next FitText call, and from one thread.
constexpr int kFitBufferChars = 128;
WCHAR s_fitBuffer[kFitBufferChars];
const WCHAR kDots[] = u"...";

int TextWidth(HDC hdc, LPCWSTR text, int length)
{
    SIZE size {};
    // A failed measurement counts as width 0, so the text passes as fitting.
    if (!GetTextExtentPoint32W(hdc, text, length, &size))
        return 0;
    return size.cx;
}

} // namespace

LPCWSTR FitText(HDC hdc, LPCWSTR text, int width, int* keptWidth)
{
    if (!text || !text[0])
        return text;
    const int length = lstrlenW(text);
    const int whole = TextWidth(hdc, text, length);
    if (whole <= width) {
        if (keptWidth)
            *keptWidth = whole;
        return text;
    }
    lstrcpynW(s_fitBuffer, text, kFitBufferChars);
    const int dots = TextWidth(hdc, kDots, 3);
    // Tries the longest prefix first: with width 50 and dots 9 wide, the first one of at most 41
    // wins.
    for (int k = std::min(length - 1, kFitBufferChars - 1); k >= 1; --k) {
        const int kept = TextWidth(hdc, s_fitBuffer, k);
        if (kept + dots <= width) {
            if (keptWidth)
                *keptWidth = kept;
            lstrcpynW(s_fitBuffer + k, kDots, kFitBufferChars - k);
            return s_fitBuffer;
        }
    }
    // Not even one character fits; keptWidth stays as the caller set it.
    lstrcpynW(s_fitBuffer, kDots, kFitBufferChars);
    return s_fitBuffer;
}

void ShowTapFeedback(HDC hdc, const RECT& rc)
{
    const POINT outline[5] = {
        {rc.left, rc.top}, {rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top}, {rc.left, rc.top}};
    const int oldRop = SetROP2(hdc, R2_NOT);
    Polyline(hdc, outline, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Inverting the same pixels again restores them.
    Polyline(hdc, outline, 5);
    SetROP2(hdc, oldRop);
}
