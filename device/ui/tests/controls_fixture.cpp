// The controls test dialog: every control on one 240 x 268 page under the taskbar, with a
// template font of "Tahoma" at 9 points.
#include "device/ui/tests/controls_fixture.h"

#include "device/base/device_settings.h"
#include "device/gdi/gdi_api.h"

namespace ctltest {

namespace {

constexpr DWORD kBox = WS_BORDER | WS_TABSTOP;

const DialogItemTemplate kItems[] = {
    {u"STATIC", u"이름", kLabel, SS_LEFT, 0, 4, 5, 40, 16},
    {u"EDIT", u"", kName, ES_LEFT | ES_AUTOHSCROLL | kBox, 0, 48, 3, 188, 20},
    {u"STATIC", u"분류", -1, SS_LEFT, 0, 4, 29, 40, 16},
    {u"COMBOBOX", u"", kCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 0, 48, 27, 120, 100},
    {u"BUTTON", u"색", kOwner, BS_OWNERDRAW | WS_TABSTOP, 0, 176, 27, 60, 20},
    {u"BUTTON", u"알림 켜기", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 4, 52, 120, 16},
    {u"STATIC", u"CTL_FOLDER", kIcon, SS_ICON, 0, 216, 51, 16, 16},
    {u"STATIC", u"", kPlain, SS_LEFT, 0, 130, 52, 80, 16},
    {WC_LISTVIEWW, u"", kList, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | kBox, 0, 4, 72, 232, 70},
    {WC_TREEVIEWW, u"", kTree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | kBox, 0, 4, 146, 114, 70},
    {u"LISTBOX", u"", kListBox, LBS_NOTIFY | WS_VSCROLL | kBox, 0, 122, 146, 96, 70},
    {u"SCROLLBAR", u"", kBar, SBS_VERT, 0, 222, 146, 14, 70},
    {u"EDIT", u"", kMemo, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | kBox, 0, 4, 220, 232, 26},
    {WC_TABCONTROLW, u"", kTabs, TCS_BOTTOM, 0, 0, 248, 240, 20},
};

const DialogTemplate kHost {0, u"컨트롤", WS_POPUP | DS_SETFONT, 0, 0, 26, 240, 268,
                            NOONLIT_DIALOG_ITEMS(kItems), nullptr, u"Tahoma", 9};

} // namespace

Seen*& Current()
{
    static Seen* seen = nullptr;
    return seen;
}

INT_PTR CALLBACK HostProc(HWND hdlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Seen* seen = Current();
    if (!seen)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        seen->events.push_back(Event {LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        seen->events.push_back(Event {static_cast<int>(hdr->idFrom), hdr->code});
        if (hdr->code == LVN_ITEMCHANGED)
            seen->listChanges.push_back(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        if (hdr->code == NM_CLICK && hdr->idFrom == kList)
            seen->clicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        if (hdr->code == TVN_SELCHANGEDW || hdr->code == TVN_ITEMEXPANDINGW || hdr->code == TVN_ITEMEXPANDEDW)
            seen->treeChanges.push_back(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
        auto answer = seen->answers.find(hdr->code);
        SetWindowLongPtrW(hdlg, DWLP_MSGRESULT, answer == seen->answers.end() ? 0 : answer->second);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        seen->draws.push_back(*dis);
        // A colour swatch with a black frame, as a colour button would draw it.
        HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
        RECT inside {dis->rcItem.left + 2, dis->rcItem.top + 2, dis->rcItem.right - 2, dis->rcItem.bottom - 2};
        FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        FillRect(dis->hDC, &inside, brush);
        DeleteObject(brush);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        if (seen->labelBrush && reinterpret_cast<HWND>(lParam) == GetDlgItem(hdlg, kLabel)) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 160));
            return reinterpret_cast<INT_PTR>(seen->labelBrush);
        }
        return FALSE;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hdlg, kBar))
            seen->scrolls.emplace_back(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
        return TRUE;
    }
    return FALSE;
}

void ControlsTest::SetUp()
{
    DeviceFolderTest::SetUp();
    ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "5000"));
    INITCOMMONCONTROLSEX init {sizeof init, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    Current() = &m_seen;
    m_dlg = CreateDialogIndirectParamW(nullptr, &kHost, nullptr, HostProc, 0);
    ASSERT_NE(nullptr, m_dlg);
    ShowWindow(m_dlg, SW_SHOW);
    UpdateWindow(m_dlg);
    Pump();
    m_seen.events.clear();
}

void ControlsTest::TearDown()
{
    if (m_dlg)
        DestroyWindow(m_dlg);
    Pump();
    Current() = nullptr;
    if (m_seen.labelBrush)
        DeleteObject(m_seen.labelBrush);
    DeviceFolderTest::TearDown();
}

void ControlsTest::Pump()
{
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

void ControlsTest::Tap(HWND hwnd, int x, int y)
{
    POINT pt {x, y};
    ClientToScreen(hwnd, &pt);
    InjectStylus(StylusAction::Down, pt);
    Pump();
    InjectStylus(StylusAction::Up, pt);
    Pump();
}

void ControlsTest::Drag(HWND hwnd, POINT from, POINT to)
{
    ClientToScreen(hwnd, &from);
    ClientToScreen(hwnd, &to);
    InjectStylus(StylusAction::Down, from);
    Pump();
    InjectStylus(StylusAction::Move, to);
    Pump();
    InjectStylus(StylusAction::Up, to);
    Pump();
}

std::vector<Event> ControlsTest::EventsOf(int id) const
{
    std::vector<Event> out;
    for (const Event& e : m_seen.events)
        if (e.id == id)
            out.push_back(e);
    return out;
}

} // namespace ctltest
