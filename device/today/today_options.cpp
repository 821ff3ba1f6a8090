// device/today/today_options.cpp: the options dialog of an item (ordinal 241).
#include "device/today/today_options.h"

#include <algorithm>
#include <string>

#include "device/base/codepage.h"
#include "device/base/device_log.h"
#include "device/sys/module.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"

namespace Today {
namespace {

// Used when the item's DLL has no template 500: the whole screen below the navigation bar.
const DialogTemplate kEmptyOptions = {IDD_TODAY_CUSTOM, u"", WS_POPUP, 0, 0, 26, 240, 294, nullptr, 0};

// The item's procedure of the open options dialog. The dialog is modal and one at a time, so one
// procedure at a time is called through the trampoline below.
PFNCUSTOMOPTIONSDLGPROC s_itemProc = nullptr;

// Bridges two signatures: the item's procedure returns BOOL, a dialog procedure INT_PTR. FALSE
// tells the dialog that the message was not handled.
INT_PTR CALLBACK OptionsTrampoline(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return s_itemProc ? s_itemProc(hdlg, msg, wParam, lParam) : FALSE;
}

void Log(const std::u16string& name, const std::string& what)
{
    WriteDeviceLog("today", WideToUtf8(name) + ": " + what);
}

// Cuts the text to leave room for the terminator: with capacity 32, a name of 40 characters keeps
// its first 31. The capacity must be at least 1, or the subtraction wraps.
void CopyText(WCHAR* out, size_t capacity, const std::u16string& text)
{
    size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

// Fields not set here stay zero, so hwndCustom is null and the item can tell that it has no
// window.
TODAYLISTITEM RecordOf(const TodayItemEntry& entry, HMODULE module)
{
    TODAYLISTITEM record {};
    CopyText(record.szName, MAX_ITEMNAME, entry.name);
    record.tlit = tlitCustom;
    record.dwOrder = entry.order;
    record.fEnabled = entry.enabled ? TRUE : FALSE;
    record.fOptions = entry.options ? TRUE : FALSE;
    record.grfFlags = entry.flags;
    CopyText(record.szDLLPath, MAX_PATH, entry.dll);
    record.hinstDLL = module;
    return record;
}

} // namespace

// Blocks until the dialog ends and returns its result, or -1 when it is refused or the library or
// its procedure cannot be had. A null record is allowed.
INT_PTR RunItemOptions(const TodayItemEntry& entry, TODAYLISTITEM* record, HWND owner)
{
    // The modal loop keeps dispatching messages, so a second request can arrive while a dialog is
    // open. Replacing s_itemProc then would send the open dialog's messages to another library.
    if (s_itemProc) {
        Log(entry.name, "options refused: another item's options are open");
        return -1;
    }
    // Takes a reference of its own, which keeps the procedure's code loaded throughout the dialog
    // even if the item is unloaded meanwhile. Every return after success must release it.
    HMODULE module = LoadLibraryW(entry.dll.c_str());
    if (!module) {
        Log(entry.name, "options: library " + WideToUtf8(entry.dll) + " not loaded");
        return -1;
    }
    auto proc = reinterpret_cast<PFNCUSTOMOPTIONSDLGPROC>(
        GetProcAddressW(module, MAKEINTRESOURCE(ORDINAL_CUSTOMITEMOPTIONSDLGPROC)));
    if (!proc) {
        Log(entry.name, "options: library has no ordinal 241");
        FreeLibrary(module);
        return -1;
    }
    TODAYLISTITEM own = RecordOf(entry, module);
    // The local record may live on the stack because both dialog calls below return only after the
    // dialog has ended.
    TODAYLISTITEM* param = record ? record : &own;
    bool hasTemplate = FindDialogTemplate(module, MAKEINTRESOURCE(IDD_TODAY_CUSTOM)) != nullptr;
    Log(entry.name, hasTemplate ? "options" : "options (the library has no template 500: an empty dialog)");
    // Must be set before the dialog is created, since WM_INITDIALOG already goes through the
    // trampoline.
    s_itemProc = proc;
    INT_PTR result = hasTemplate
        ? DialogBoxParamW(module, MAKEINTRESOURCE(IDD_TODAY_CUSTOM), owner, OptionsTrampoline,
                          reinterpret_cast<LPARAM>(param))
        : DialogBoxIndirectParamW(module, &kEmptyOptions, owner, OptionsTrampoline, reinterpret_cast<LPARAM>(param));
    // Cleared before the library is released, so the pointer never refers to unloaded code; it
    // also lets the next request in.
    s_itemProc = nullptr;
    FreeLibrary(module);
    Log(entry.name, "options ended with " + std::to_string(result));
    return result;
}

// Registering the same string gives the same number in every process of the session, so the
// requesting process and the shell agree on it. The static registers it once per process.
UINT OptionsRequestMessage()
{
    static const UINT message = RegisterWindowMessageW(u"NoonlitTodayItemOptions");
    return message;
}

} // namespace Today
