// device/ui/tests/controls_fixture.h: a dialog with every control, hosted in the device, and
// what its procedure saw of their notifications; taps through the stylus.
#pragma once

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "device/testing/device_folder_test.h"
#include "device/ui/commctrl.h"
#include "device/ui/dialog.h"
#include "device/win/input.h"
#include "device/win/window_api.h"

namespace ctltest {

enum : int {
    kName = 1001, kCombo, kOwner, kCheck, kIcon, kList, kTree, kListBox, kMemo, kBar, kTabs, kLabel, kPlain
};

// One notification: the control id and its code (WM_COMMAND's or WM_NOTIFY's).
struct Event {
    int id;
    UINT code;
    bool operator==(const Event&) const = default;
};

struct Seen {
    std::vector<Event> events;
    std::vector<NMLISTVIEW> listChanges;          // LVN_ITEMCHANGED
    std::vector<NMTREEVIEWW> treeChanges;         // TVN_SELCHANGED, TVN_ITEMEXPANDING/ED
    std::vector<NMITEMACTIVATE> clicks;           // NM_CLICK of the list view
    std::vector<DRAWITEMSTRUCT> draws;            // WM_DRAWITEM
    std::vector<std::pair<int, int>> scrolls;     // WM_VSCROLL from the SCROLLBAR: code, pos
    std::map<UINT, LRESULT> answers;              // WM_NOTIFY codes answered with a result
    HBRUSH labelBrush = nullptr;                  // WM_CTLCOLORSTATIC answer for kLabel
};

Seen*& Current();

INT_PTR CALLBACK HostProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam);

class ControlsTest : public DeviceFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Item(int id) const { return GetDlgItem(m_dlg, id); }
    LRESULT Send(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageW(Item(id), msg, wParam, lParam);
    }
    // A tap (down and up) at client point X, Y of HWND, then the messages it caused.
    static void Tap(HWND hwnd, int x, int y);
    static void Drag(HWND hwnd, POINT from, POINT to);
    static void Pump();
    std::vector<Event> EventsOf(int id) const;

    HWND m_dlg = nullptr;
    Seen m_seen;
};

} // namespace ctltest
