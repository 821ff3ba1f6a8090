// settings/tunewell/page_state.h: a page's own state, kept in the dialog's DWLP_USER slot.
// The page makes it on WM_INITDIALOG (AttachPageState) and gives it back on WM_DESTROY
// (DetachPageState); in between StateOf finds it. Messages before and after find none.
#pragma once

#include <memory>

#include "device/ui/dialog.h"
#include "device/win/window_api.h"

template<typename T>
T* PageStateOf(HWND hdlg)
{
    return reinterpret_cast<T*>(GetWindowLongPtrW(hdlg, DWLP_USER));
}

template<typename T>
T* AttachPageState(HWND hdlg, std::unique_ptr<T> state)
{
    SetWindowLongPtrW(hdlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state.get()));
    return state.release();
}

template<typename T>
std::unique_ptr<T> DetachPageState(HWND hdlg)
{
    std::unique_ptr<T> state(PageStateOf<T>(hdlg));
    SetWindowLongPtrW(hdlg, DWLP_USER, 0);
    return state;
}
