// Arbitrary bytes as a driver request on one dialog (in a device of its own, made once): the
// driver answers every request with an outcome and the dialog stays a window; the messages a
// request caused are run after it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/ui/dialog_driver.h"
#include "device/win/window_api.h"

namespace {

const DialogItemTemplate kItems[] = {
    {u"BUTTON", u"check", 1001, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 4, 100, 20},
    {u"BUTTON", u"one", 1002, BS_AUTORADIOBUTTON | WS_GROUP, 0, 4, 28, 60, 20},
    {u"BUTTON", u"two", 1003, BS_AUTORADIOBUTTON, 0, 70, 28, 60, 20},
    {u"EDIT", u"", 1004, ES_LEFT | WS_BORDER | WS_GROUP, 0, 4, 52, 120, 20},
    {u"BUTTON", u"push", 1005, BS_PUSHBUTTON, 0, 4, 76, 60, 20},
    {u"STATIC", u"label", 1006, SS_LEFT, 0, 4, 100, 60, 16},
    {u"COMBOBOX", u"", 1007, CBS_DROPDOWNLIST | WS_VSCROLL, 0, 4, 120, 100, 80},
    {u"SysTreeView32", u"", 1008, TVS_HASBUTTONS | TVS_HASLINES, 0, 4, 144, 200, 100},
};
const DialogTemplate kTemplate {0, u"fuzz", WS_POPUP | WS_VISIBLE, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kItems)};

INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;                              // OK and Cancel leave the modeless dialog up
}

// The device of the run, removed when the run ends.
struct FuzzDevice {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("noonlit-fuzz-dialog-driver-" + std::to_string(getpid()));
    HWND dialog = nullptr;

    FuzzDevice()
    {
        std::filesystem::remove_all(folder);
        if (!StartDevice(folder))
            __builtin_trap();
        InitCommonControls();
        dialog = CreateDialogIndirectParamW(nullptr, &kTemplate, nullptr, Proc, 0);
        for (const char16_t* row : {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"})
            SendDlgItemMessageW(dialog, 1007, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        // A folder with a child folder, and an empty one that still shows its button.
        HTREEITEM root = Insert(TVI_ROOT, u"\\", 1);
        Insert(Insert(root, u"a", 1), u"b", 0);
        Insert(root, u"empty", 1);
    }
    HTREEITEM Insert(HTREEITEM parent, const char16_t* text, int children)
    {
        TVINSERTSTRUCTW in {};
        in.hParent = parent;
        in.hInsertAfter = TVI_SORT;
        in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendDlgItemMessageW(dialog, 1008, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    }
    ~FuzzDevice()
    {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        StopDevice();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

HWND Dialog()
{
    static FuzzDevice device;
    return device.dialog;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    HWND hdlg = Dialog();
    if (!hdlg)
        __builtin_trap();
    DriverOutcome outcome = DriveDialog(hdlg, std::string(reinterpret_cast<const char*>(data), size));
    if (outcome.code != DriverCode::Done && outcome.reply.empty())
        __builtin_trap();                      // a refusal always says why
    MSG msg;
    for (int n = 0; n < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
    if (!IsWindow(hdlg))
        __builtin_trap();
    return 0;
}
