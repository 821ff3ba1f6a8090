// device/ui/menu_bar.cpp: SHCreateMenuBar with its templates, and the CE command bar calls.
#include <mutex>
#include <vector>

#include "device/base/api_edge.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/module_resources.h"
#include "device/ui/button_bar.h"
#include "device/ui/shell_chrome.h"
#include "device/ui/shell_chrome_state.h"
#include "device/win/window_api.h"

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

namespace {

// One module's set of templates. Only the pointer is kept, so the array must stay alive until it
// is unregistered.
struct RegisteredTemplates {
    // Identifies the registration: UnregisterMenuBarTemplates must be given the same address.
    const void* anchor;
    HINSTANCE instance;
    const MenuBarTemplate* templates;
    size_t count;
};

std::mutex s_templatesLock;                        // guards s_templates
std::vector<RegisteredTemplates> s_templates;

// The template ID of INSTANCE's module, else of any module (programs name their own module
// in several ways: NULL, the loader's handle, the base address).
const MenuBarTemplate* FindMenuBarTemplate(HINSTANCE instance, UINT id)
{
    std::scoped_lock lock(s_templatesLock);
    // The first pass accepts only the caller's module, the second any module. So a program's own
    // template wins when two modules use the same ID. The pointer returned leads into the
    // registrant's array and is used after the lock is released.
    for (bool exact : {true, false})
        for (const RegisteredTemplates& r : s_templates) {
            if (exact && r.instance != instance)
                continue;
            for (size_t i = 0; i < r.count; ++i)
                if (r.templates[i].id == id)
                    return &r.templates[i];
        }
    return nullptr;
}

} // namespace

void RegisterMenuBarTemplates(const void* anchor, const MenuBarTemplate* templates, size_t count)
{
    std::scoped_lock lock(s_templatesLock);
    s_templates.push_back(RegisteredTemplates {anchor, ModuleInstanceOf(anchor), templates, count});
}

void UnregisterMenuBarTemplates(const void* anchor)
{
    std::scoped_lock lock(s_templatesLock);
    // Removes every entry registered under this anchor.
    std::erase_if(s_templates, [&](const RegisteredTemplates& r) { return r.anchor == anchor; });
}

BOOL WINAPI SHCreateMenuBar(PSHMENUBARINFO pmbi)
try {
    // A larger cbSize is accepted, a smaller one is not, since the fields read below might then
    // lie outside the structure.
    if (!pmbi || pmbi->cbSize < sizeof(SHMENUBARINFO) || !IsWindow(pmbi->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MenuBarTemplate* tmpl = nullptr;
    // The template is looked up before the old bar is destroyed, so an unknown ID leaves the
    // window with the bar it had. An empty bar needs no template.
    if (!(pmbi->dwFlags & SHCMBF_EMPTYBAR)) {
        tmpl = FindMenuBarTemplate(pmbi->hInstRes, pmbi->nToolBarId);
        if (!tmpl) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return FALSE;
        }
    }
    if (!Shell::RegisterButtonBarClasses()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    HWND owner = pmbi->hwndParent;
    if (HWND old = MenuBarOf(owner))
        DestroyWindow(old);                        // one menu bar per window
    // A popup along the bottom edge of the screen. The window passed as parent becomes its owner,
    // so the system destroys the bar together with it.
    HWND bar = CreateWindowExW(WS_EX_TOPMOST, Shell::kMenuBarClass, u"", WS_POPUP, 0,
                               Shell::kScreenHeight - Shell::kMenuBarHeight, Shell::kScreenWidth,
                               Shell::kMenuBarHeight, owner, nullptr, pmbi->hInstRes, nullptr);
    if (!bar)
        return FALSE;
    // Stays empty without SHCMBF_COLORBK, which keeps "no colour given" apart from black, whose
    // value is 0.
    std::optional<COLORREF> background;
    if (pmbi->dwFlags & SHCMBF_COLORBK)
        background = pmbi->clrBk;
    Shell::SetMenuBarLook(bar, !(pmbi->dwFlags & SHCMBF_HIDESIPBUTTON), background);
    if (pmbi->nBmpId && pmbi->cBmpImages > 0)
        Shell::AddBarImages(bar, pmbi->hInstRes, pmbi->nBmpId, pmbi->cBmpImages, 16, 16);
    if (tmpl)
        SendMessageW(bar, TB_ADDBUTTONS, tmpl->count, reinterpret_cast<LPARAM>(tmpl->buttons));
    // Records the bar for the owner. MenuBarOf reads it from there, and so the next
    // SHCreateMenuBar for this window finds the bar it has to replace.
    Shell::ChangeChrome(owner, [&](Shell::Chrome& chrome) { chrome.menuBar = bar; });
    if (!(pmbi->dwFlags & SHCMBF_HIDDEN))
        ShowWindow(bar, SW_SHOWNOACTIVATE);
    // Filled in only on success; on the failure paths above the caller's field is left as it was.
    pmbi->hwndMB = bar;
    return TRUE;
} catch (...) {
    // Exceptions are caught here so that none leaves through the WINAPI boundary; the caller sees
    // an ordinary failure value.
    return FailedAtEdge(FALSE);
}

HWND MenuBarOf(HWND hwnd)
{
    // The recorded handle can outlast its window, for example after the program destroyed the bar
    // itself, so it is checked before it is handed out.
    std::optional<Shell::Chrome> chrome = Shell::ChromeOf(hwnd);
    return chrome && IsWindow(chrome->menuBar) ? chrome->menuBar : nullptr;
}

// Creates a visible child bar at the top left of the parent. The parent may be an ordinary window
// or a menu bar.
HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar)
try {
    if (!IsWindow(hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!Shell::RegisterButtonBarClasses()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    RECT client;
    GetClientRect(hwndParent, &client);
    // On a menu bar the command bar fills it but for the input panel button.
    int width = client.right - (Shell::IsButtonBar(hwndParent) ? 24 : 0);
    // For a child window the menu argument carries the control ID, hence the cast of idCmdBar.
    return CreateWindowExW(0, Shell::kCommandBarClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width, CMDBAR_HEIGHT,
                           hwndParent, reinterpret_cast<HMENU>(static_cast<intptr_t>(idCmdBar)), hInst, nullptr);
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

int WINAPI CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages, int iImageWidth,
                                int iImageHeight)
try {
    return Shell::AddBarImages(hwndCB, hInst, idBitmap, iNumImages, iImageWidth, iImageHeight);
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI CommandBar_AddButtons(HWND hwndCB, UINT uNumButtons, LPCTBBUTTON lpButtons)
try {
    // The message is sent only to a window known to be a button bar, as another class could give
    // the same message number a different meaning.
    if (!Shell::IsButtonBar(hwndCB)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return static_cast<BOOL>(SendMessageW(hwndCB, TB_ADDBUTTONS, uNumButtons, reinterpret_cast<LPARAM>(lpButtons)));
} catch (...) {
    return FailedAtEdge(FALSE);
}

int WINAPI CommandBar_Height(HWND hwndCB)
try {
    RECT rc {};
    // Answers 0 for a window that is no button bar, the same value as after a failure.
    if (!Shell::IsButtonBar(hwndCB) || !GetWindowRect(hwndCB, &rc))
        return 0;
    return rc.bottom - rc.top;
} catch (...) {
    return FailedAtEdge<int>(0);
}

BOOL WINAPI CommandBar_Show(HWND hwndCB, BOOL fShow)
try {
    if (!Shell::IsButtonBar(hwndCB))
        return FALSE;
    // Shows the bar without activating it, so the window in use stays active.
    ShowWindow(hwndCB, fShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

void WINAPI CommandBar_Destroy(HWND hwndCB)
try {
    // A handle that is no button bar is ignored, so this call cannot destroy an unrelated window.
    if (Shell::IsButtonBar(hwndCB))
        DestroyWindow(hwndCB);
} catch (...) {
    FailedAtEdge();
}
