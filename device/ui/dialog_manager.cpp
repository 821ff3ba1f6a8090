// device/ui/dialog_manager.cpp: the "Dialog" window class, dialogs from templates, the modal
// loop with its headless presses, EndDialog.
#include "device/ui/dialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "device/base/api_edge.h"
#include "device/base/device_settings.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/ui/answer_queue.h"
#include "device/ui/dialog_driver.h"
#include "device/ui/dialog_script.h"
#include "device/ui/shell_chrome.h"
#include "device/win/window_api.h"

namespace {

// Builds dialogs from templates and runs the modal ones until something ends them.
// CreateFromTemplate makes the window, attaches a DialogState and the program's procedure to its
// extra slots, adds the items and sends WM_INITDIALOG; the modal calls then enter RunModal. Window
// messages pass through DefDlgProcW, which asks the program's procedure first and falls back to
// DefaultHandling. EndDialog only records a result and raises a flag, which the loop polls between
// messages, scripted presses and driver requests. Who frees the state depends on whether the
// dialog is modal, so creation, WM_NCDESTROY and the loop must agree on it.
constexpr const char16_t* kDialogClass = u"Dialog";
constexpr int kStateSlot = DLGWINDOWEXTRA;         // the manager's slot after the three of the platform
constexpr auto kIdleStep = std::chrono::milliseconds(5);
constexpr int kPressPollSteps = 10;                // the script is read every 10 idle steps

// What the manager keeps per dialog. A modeless dialog's window owns it (freed at WM_NCDESTROY);
// a modal dialog's belongs to its loop, which outlives the window even when something else
// destroys the dialog (its owner going away).
struct DialogState {
    std::string name;                              // template id or name, for the log
    bool modal = false;
    bool destroyed = false;                        // modal: the window is gone
    // Polled by RunModal. Writers store the result before raising it, so a loop that sees it set
    // reads the final result.
    std::atomic<bool> ended {false};
    std::atomic<INT_PTR> result {0};
    // Owned here and deleted at WM_NCDESTROY; the items are only handed the handle.
    HFONT font = nullptr;                          // the template's DS_SETFONT font, the dialog's
};

std::mutex s_modalLock;                            // guards s_modal
std::vector<HWND> s_modal;                         // open modal dialogs, innermost last

DialogState* StateOf(HWND hdlg)
{
    // Null while CreateWindowExW is still running and again after WM_NCDESTROY, so message
    // handlers must allow for it.
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(hdlg, kStateSlot));
}

bool IsDialog(HWND hwnd)
{
    WCHAR cls[16] = {};
    // The class is compared before the slot is read, since a window of another class need not have
    // that slot.
    return GetClassNameW(hwnd, cls, 16) > 0 && std::u16string_view(cls) == kDialogClass && StateOf(hwnd);
}

std::string NameOf(LPCWSTR name)
{
    // A template name may be an integer id carried in the pointer, which must not be read as a
    // string: id 101 is logged as "101".
    if (IS_INTRESOURCE(name))
        return std::to_string(reinterpret_cast<uintptr_t>(name));
    return LogField(name);
}

std::string HandleText(HWND hwnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

LRESULT DefaultHandling(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        // Closing a dialog is its Cancel button.
        SendMessageW(hdlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hdlg, IDCANCEL)));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(StateOf(hdlg) ? StateOf(hdlg)->font : nullptr);
    case WM_NCDESTROY:
        if (DialogState* state = StateOf(hdlg); state && state->font) {
            DeleteObject(state->font);
            state->font = nullptr;
        }
        // The loop still reads a modal state, so it is only marked here. A result already set by
        // EndDialog stays; a dialog destroyed without one counts as cancelled.
        if (DialogState* state = StateOf(hdlg); state && state->modal) {
            if (!state->ended)
                state->result = IDCANCEL;
            state->destroyed = true;
            state->ended = true;
        } else {
            // Also reached without a state, when the window goes before one was attached; deleting
            // null does nothing.
            delete state;
        }
        // Later lookups then find null instead of a pointer to freed memory.
        SetWindowLongPtrW(hdlg, kStateSlot, 0);
        return 0;
    case DM_GETDEFID:
        return 0;
    }
    return DefWindowProcW(hdlg, msg, wParam, lParam);
}

LRESULT CALLBACK DialogWindowProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcW(hdlg, msg, wParam, lParam);
}

bool RegisterDialogClass()
{
    static std::mutex lock;
    // Makes the check and the registration one step, so two threads opening their first dialogs do
    // not both register the class.
    std::scoped_lock guard(lock);
    if (!RegisterBasicControls())
        return false;
    WNDCLASSW existing {};
    if (GetClassInfoW(nullptr, kDialogClass, &existing))
        return true;
    WNDCLASSW wc {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.cbWndExtra = DLGWINDOWEXTRA + 4;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = kDialogClass;
    return RegisterClassW(&wc) != 0;
}

HWND FirstTabStop(HWND hdlg)
{
    // Takes the first enabled child with WS_TABSTOP in sibling order; null means WM_INITDIALOG
    // gets no default and no focus is set.
    for (HWND w = GetWindow(hdlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if ((GetWindowLongPtrW(w, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(w))
            return w;
    return nullptr;
}

// The template's font: its face at its point size, or nullptr without DS_SETFONT.
HFONT TemplateFont(const DialogTemplate& t)
{
    if (!(t.style & DS_SETFONT) || !t.font || t.pointSize <= 0)
        return nullptr;
    LOGFONTW lf {};
    // Points to pixels at 96 per inch, rounded to nearest: 8 points give (768 + 36) / 72 = 11. The
    // negative sign asks for character height, not cell height.
    lf.lfHeight = -(t.pointSize * 96 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::u16string_view face(t.font);
    // The structure starts zeroed, so copying at most LF_FACESIZE - 1 units keeps the terminator.
    face.copy(lf.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
    return CreateFontIndirectW(&lf);
}

bool CreateItems(HWND hdlg, HINSTANCE instance, const DialogTemplate& t, HFONT font)
{
    for (size_t i = 0; i < t.itemCount; ++i) {
        const DialogItemTemplate& item = t.items[i];
        // The item's hidden field alone decides visibility; a WS_VISIBLE in its style is dropped
        // first.
        DWORD style = (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE);
        if (!item.hidden)
            style |= WS_VISIBLE;
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // compares.
        HWND control = CreateWindowExW(item.exStyle, item.cls, item.text ? item.text : u"", style, item.x, item.y,
                                       item.cx, item.cy, hdlg, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)),
                                       instance, nullptr);
        // Controls made so far stay under the dialog; the caller destroys it.
        if (!control)
            return false;
        if (font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, const std::string& name, HWND parent,
                        DLGPROC proc, LPARAM param, bool modal)
{
    if (!RegisterDialogClass()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Created hidden, so nothing shows before the items exist and WM_INITDIALOG has run.
    DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
    // Messages sent during this call find neither state nor procedure, so the program does not see
    // them and DefaultHandling takes them.
    HWND hdlg = CreateWindowExW(t.exStyle, kDialogClass, t.caption ? t.caption : u"", style, t.x, t.y, t.cx, t.cy,
                                parent, nullptr, instance, nullptr);
    if (!hdlg)
        return nullptr;
    auto* state = new DialogState;
    state->name = name;
    state->modal = modal;
    SetWindowLongPtrW(hdlg, kStateSlot, reinterpret_cast<LONG_PTR>(state));
    // Set before the items are created, so anything they send the dialog reaches the procedure
    // even ahead of WM_INITDIALOG.
    SetWindowLongPtrW(hdlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    state->font = TemplateFont(t);
    if (!CreateItems(hdlg, instance, t, state->font)) {
        // Kept because destroying the window may overwrite the last error.
        DWORD error = GetLastError();
        DestroyWindow(hdlg);
        // WM_NCDESTROY frees only a modeless state; no loop will run for this modal one, so it is
        // freed here.
        if (modal)
            delete state;
        SetLastError(error);
        return nullptr;
    }
    HWND first = FirstTabStop(hdlg);
    // A nonzero answer asks for the default focus. The procedure may have destroyed the dialog by
    // now, hence the window check.
    if (SendMessageW(hdlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(hdlg))
        SetFocus(first);
    if (!IsWindow(hdlg)) {
        if (modal)
            delete state;
        return nullptr;                            // the procedure destroyed it
    }
    // The window check above must come first, as a destroyed modeless dialog has already freed its
    // state. One that called EndDialog during WM_INITDIALOG stays hidden.
    if (!modal && (t.style & WS_VISIBLE) && !state->ended)
        ShowWindow(hdlg, SW_SHOW);
    return hdlg;
}

// The modal loop of rule 3 and 4; the dialog is destroyed when it returns.
INT_PTR RunModal(HWND hdlg, HWND owner)
{
    // Held for the whole loop, because the window's slot is cleared if the dialog is destroyed
    // meanwhile.
    DialogState* state = StateOf(hdlg);
    std::string name = state->name;
    {
        std::scoped_lock lock(s_modalLock);
        s_modal.push_back(hdlg);
    }
    // EnableWindow returns zero when the window was enabled before, so this is true only if this
    // loop did the disabling. An owner that was already disabled is left that way at the end.
    bool ownerDisabled = owner && IsWindowEnabled(owner) && !EnableWindow(owner, FALSE);
    // Ending the dialog in WM_INITDIALOG skips both showing it and the loop, and its result is
    // returned directly.
    if (!state->ended) {
        ShowWindow(hdlg, SW_SHOW);
        UpdateWindow(hdlg);
    }
    Dialogs::Log("open " + name + " " + HandleText(hdlg) + " owner=" + HandleText(owner));
    AnswerServedRequestEarly("dialog " + name);
    int64_t patience = ReadDeviceSettingInt("dialog.patience_ms", 0);
    auto idleSince = std::chrono::steady_clock::now();
    int steps = 0;
    while (!state->ended) {
        MSG msg;
        // The null filter takes messages for all windows of this thread, so modeless dialogs and
        // other windows keep working.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again so that the outer loop sees the quit too; nested modal loops unwind
                // one after another.
                PostQuitMessage(static_cast<int>(msg.wParam));
                Dialogs::Log("quit while " + name + " was open");
                EndDialog(hdlg, IDCANCEL);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            idleSince = std::chrono::steady_clock::now();
            continue;
        }
        // Counts idle passes only: the 1st, 11th, 21st and so on poll, about every 50 ms at 5 ms a
        // step.
        if (++steps % kPressPollSteps == 1) {
            if (std::optional<int> press = Dialogs::TakePress()) {
                Dialogs::Log("press " + std::to_string(*press) + " on " + name);
                PressDialogButton(hdlg, *press);
                idleSince = std::chrono::steady_clock::now();
                continue;
            }
            ServeDialogRequests(hdlg);
        }
        // Messages dispatched by this loop and scripted presses restart this clock. A patience of
        // zero or less waits without limit.
        auto idle = std::chrono::steady_clock::now() - idleSince;
        if (patience > 0 && idle >= std::chrono::milliseconds(patience)) {
            Dialogs::Log("abandoned " + name + " after " + std::to_string(patience) + " ms without input");
            EndDialog(hdlg, IDCANCEL);
            break;
        }
        std::this_thread::sleep_for(kIdleStep);
    }
    INT_PTR result = state->result;
    {
        std::scoped_lock lock(s_modalLock);
        std::erase(s_modal, hdlg);
    }
    // Done before the dialog goes, so the owner can take the activation back. The owner may itself
    // be gone by now.
    if (ownerDisabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // Copied first, since DestroyWindow below sets the flag as well and the log should mark only a
    // destruction from elsewhere.
    bool destroyed = state->destroyed;
    if (!destroyed)
        DestroyWindow(hdlg);
    // Must follow DestroyWindow, whose WM_NCDESTROY still writes to the state.
    delete state;
    Dialogs::Log("end " + name + " result=" + std::to_string(result) + (destroyed ? " (destroyed)" : ""));
    return result;
}

} // namespace

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
try {
    // An edit of a shell dialog raises the input panel as it takes the focus.
    if (Msg == WM_COMMAND && lParam && (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS))
        NoteEditFocus(reinterpret_cast<HWND>(lParam), HIWORD(wParam) == EN_SETFOCUS);
    // The navigation bar shows the dialog's caption.
    if (Msg == WM_SETTEXT)
        if (HWND bar = NavigationBarOf(hDlg))
            InvalidateRect(bar, nullptr, TRUE);
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hDlg, DWLP_DLGPROC))) {
        if (INT_PTR handled = proc(hDlg, Msg, wParam, lParam)) {
            // A dialog procedure's return normally means just "handled", with the real result in
            // DWLP_MSGRESULT. For these messages the return is itself the result, such as the
            // focus choice or a brush.
            if (Msg == WM_INITDIALOG || (Msg >= WM_CTLCOLORFIRST && Msg <= WM_CTLCOLORLAST))
                return handled;
            return GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
        }
    }
    return DefaultHandling(hDlg, Msg, wParam, lParam);
} catch (...) {
    return FailedAtEdge<LRESULT>(0);
}

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, const DialogTemplate* lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam)
try {
    if (!lpTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No loop runs for a modeless dialog; the caller's own message loop has to serve it.
    return CreateFromTemplate(hInstance, *lpTemplate, "(indirect)", hWndParent, lpDialogFunc, dwInitParam, false);
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam)
try {
    const DialogTemplate* t = FindDialogTemplate(hInstance, lpTemplateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateFromTemplate(hInstance, *t, NameOf(lpTemplateName), hWndParent, lpDialogFunc, dwInitParam, false);
} catch (...) {
    return FailedAtEdge<HWND>(nullptr);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, const DialogTemplate* lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam)
try {
    if (!lpTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND hdlg = CreateFromTemplate(hInstance, *lpTemplate, "(indirect)", hWndParent, lpDialogFunc, dwInitParam, true);
    // Creation also yields null when the procedure destroys the dialog in WM_INITDIALOG, so that
    // returns -1 too.
    return hdlg ? RunModal(hdlg, hWndParent) : -1;
} catch (...) {
    return FailedAtEdge<INT_PTR>(-1);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam)
try {
    const DialogTemplate* t = FindDialogTemplate(hInstance, lpTemplateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        Dialogs::Log("no template " + NameOf(lpTemplateName));
        return -1;
    }
    HWND hdlg = CreateFromTemplate(hInstance, *t, NameOf(lpTemplateName), hWndParent, lpDialogFunc, dwInitParam, true);
    return hdlg ? RunModal(hdlg, hWndParent) : -1;
} catch (...) {
    return FailedAtEdge<INT_PTR>(-1);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult)
try {
    if (!IsDialog(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DialogState* state = StateOf(hDlg);
    // A second call before the loop notices replaces the result: ending with 1 and then 2 in one
    // handler returns 2.
    state->result = nResult;
    state->ended = true;
    // A modeless dialog is hidden, not destroyed; its state lives until the program destroys the
    // window.
    if (!state->modal)
        ShowWindow(hDlg, SW_HIDE);
    return TRUE;
} catch (...) {
    return FailedAtEdge(FALSE);
}

bool PressDialogButton(HWND hdlg, int id)
{
    if (!IsWindow(hdlg))
        return false;
    // Posted, not sent, so true means queued and the click runs later from the message loop.
    // Without such a control the dialog gets the WM_COMMAND a button would have caused.
    if (HWND control = GetDlgItem(hdlg, id))
        return PostMessageW(control, BM_CLICK, 0, 0) != FALSE;
    return PostMessageW(hdlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0) != FALSE;
}

std::vector<HWND> OpenModalDialogs()
{
    std::scoped_lock lock(s_modalLock);
    // Returns a copy, so the caller works without the lock; a dialog in it may have closed since.
    return s_modal;
}
