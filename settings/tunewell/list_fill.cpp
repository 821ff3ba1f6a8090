// settings/tunewell/list_fill.cpp: filling the pages' drop-down lists.
#include "settings/tunewell/list_fill.h"

#include "device/ui/commctrl.h"
#include "device/windows.h"

void FillDropList(HWND hdlg, int id, std::span<const std::u16string_view> texts, int selected)
{
    for (std::u16string_view text : texts) {
        const std::u16string line(text);
        SendDlgItemMessageW(hdlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendDlgItemMessageW(hdlg, id, CB_SETCURSEL, WPARAM(selected), 0);
}

int DropListSelection(HWND hdlg, int id)
{
    const LRESULT index = SendDlgItemMessageW(hdlg, id, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : int(index);
}
