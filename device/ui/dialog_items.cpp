// device/ui/dialog_items.cpp: the calls on a dialog's items by control id.
#include <string>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

#ifndef ERROR_CONTROL_ID_NOT_FOUND
// Serves a dialog's direct children by control id: GetDlgItem finds the window, and the text,
// number, check and message calls build on it, then act through window text or button messages.
// Nothing is cached, so each call searches again. An exception does not leave these calls; it ends
// in FailedAtEdge with the call's failure value.
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
try {
    // Only direct children are searched; with duplicate ids the first in sibling order wins.
    for (HWND w = GetWindow(hDlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (static_cast<int>(GetWindowLongPtrW(w, GWL_ID)) == nIDDlgItem)
            return w;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

int WINAPI GetDlgCtrlID(HWND hWnd)
try {
    return static_cast<int>(GetWindowLongPtrW(hWnd, GWL_ID));
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString)
try {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SetWindowTextW(item, lpString) : FALSE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax)
try {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // A missing control leaves an empty string, so the caller does not read stale text.
        if (lpString && cchMax > 0)
            lpString[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
try {
    // 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    std::string digits = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
} catch (...) {
    return FailedAtEdge(FALSE);
}

// Leading blanks are skipped; the whole rest must be digits (after one '-' when signed).
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
try {
    if (lpTranslated)
        *lpTranslated = FALSE;
    WCHAR text[32] = {};
    // Zero length can mean an empty control or a missing one; an empty text goes on and fails at
    // the end-of-text check below.
    if (!GetDlgItemTextW(hDlg, nIDDlgItem, text, 32) && !GetDlgItem(hDlg, nIDDlgItem))
        return 0;
    const WCHAR* p = text;
    while (*p == u' ')
        ++p;
    bool negative = bSigned && *p == u'-';
    if (negative)
        ++p;
    if (!*p)
        return 0;
    int64_t value = 0;
    for (; *p; ++p) {
        if (*p < u'0' || *p > u'9')
            return 0;
        value = value * 10 + (*p - u'0');
        // Testing after each digit keeps value far from int64 overflow. The signed limit admits
        // 2147483648 because "-2147483648" is valid; without the minus it is refused below.
        if (value > (bSigned ? 0x80000000LL : 0xFFFFFFFFLL))
            return 0;
    }
    if (negative)
        value = -value;
    else if (bSigned && value > 0x7FFFFFFF)
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    // "-5" comes back as 4294967291; a signed caller casts it to int.
    return static_cast<UINT>(value);
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
} catch (...) {
    return FailedAtEdge<LRESULT>(0);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
try {
    HWND item = GetDlgItem(hDlg, nIDButton);
    if (!item)
        return FALSE;
    SendMessageW(item, BM_SETCHECK, uCheck, 0);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton)
try {
    // A missing control gives 0, the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
} catch (...) {
    return FailedAtEdge<UINT>(0);
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
try {
    BOOL found = FALSE;
    // Both ends are included and gaps in the ids are skipped. With 10 to 12 and 11 chosen, 10 and
    // 12 are cleared; a choice outside the range clears them all and returns FALSE.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (HWND item = GetDlgItem(hDlg, id)) {
            SendMessageW(item, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
            found = found || id == nIDCheckButton;
        }
    }
    return found;
} catch (...) {
    return FailedAtEdge(FALSE);
}
