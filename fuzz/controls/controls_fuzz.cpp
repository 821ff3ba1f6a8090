// Random message sequences to one control of each class: the first byte picks the class, then
// every three bytes are one message from the class's table, with wParam and lParam drawn from
// values that matter (bad indexes, -1, null, real records and buffers, stale handles). Taps,
// scroll codes and characters come in between. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <new>
#include <vector>

#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/gdi/gdi_api.h"
#include "device/ui/commctrl.h"
#include "device/win/input.h"
#include "device/win/window_api.h"

namespace {

// Turns fuzzer input into messages for one control inside a parent window. The device and the
// parent's class are set up once per process by Start, while the windows and the Scratch memory
// are made anew for each input. The main loop takes three bytes at a time: the first picks an Op
// from the class's table or an input action, and Value turns the other two into parameters of the
// kinds the Op names. Tree item handles returned by the control are kept in Scratch and fed back
// in later messages, and Pump empties the queue between steps.
enum class Arg { Int, Text, Buffer, Record, Pointer };

// Describes the kinds of the two parameters, not their values; Value picks those from the input
// bytes.
struct Op {
    UINT msg;
    Arg w;
    Arg l;
};

struct ClassOps {
    const char16_t* cls;
    DWORD style;
    std::vector<Op> ops;
};

// Entries are chosen by position, modulo the table's size: with nine classes a first byte of 13
// gives index 4, the tree view. Adding or reordering classes or messages therefore changes what a
// saved input does.
const std::vector<ClassOps>& Classes()
{
    using A = Arg;
    static const std::vector<ClassOps> classes = {
        {u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL,
         {{CB_ADDSTRING, A::Int, A::Text}, {CB_INSERTSTRING, A::Int, A::Text}, {CB_DELETESTRING, A::Int, A::Int},
          {CB_SETCURSEL, A::Int, A::Int}, {CB_GETCURSEL, A::Int, A::Int}, {CB_GETLBTEXT, A::Int, A::Buffer},
          {CB_GETLBTEXTLEN, A::Int, A::Int}, {CB_SETITEMDATA, A::Int, A::Int}, {CB_GETITEMDATA, A::Int, A::Int},
          {CB_FINDSTRING, A::Int, A::Text}, {CB_FINDSTRINGEXACT, A::Int, A::Text}, {CB_SELECTSTRING, A::Int, A::Text},
          {CB_SHOWDROPDOWN, A::Int, A::Int}, {CB_RESETCONTENT, A::Int, A::Int}, {CB_GETDROPPEDCONTROLRECT, A::Int, A::Record},
          {WM_SETTEXT, A::Int, A::Text}}},
        {u"LISTBOX", LBS_NOTIFY | WS_VSCROLL,
         {{LB_ADDSTRING, A::Int, A::Text}, {LB_INSERTSTRING, A::Int, A::Text}, {LB_DELETESTRING, A::Int, A::Int},
          {LB_SETCURSEL, A::Int, A::Int}, {LB_GETTEXT, A::Int, A::Buffer}, {LB_GETTEXTLEN, A::Int, A::Int},
          {LB_SETITEMDATA, A::Int, A::Int}, {LB_GETITEMDATA, A::Int, A::Int}, {LB_FINDSTRING, A::Int, A::Text},
          {LB_SETTOPINDEX, A::Int, A::Int}, {LB_GETITEMRECT, A::Int, A::Record}, {LB_SETITEMHEIGHT, A::Int, A::Int},
          {LB_GETSEL, A::Int, A::Int}, {LB_SETSEL, A::Int, A::Int}, {LB_GETSELITEMS, A::Int, A::Buffer},
          {LB_ITEMFROMPOINT, A::Int, A::Int}, {LB_RESETCONTENT, A::Int, A::Int}}},
        {WC_TABCONTROLW, TCS_BOTTOM,
         {{TCM_INSERTITEMW, A::Int, A::Record}, {TCM_GETITEMW, A::Int, A::Record}, {TCM_SETITEMW, A::Int, A::Record},
          {TCM_DELETEITEM, A::Int, A::Int}, {TCM_SETCURSEL, A::Int, A::Int}, {TCM_GETITEMRECT, A::Int, A::Record},
          {TCM_ADJUSTRECT, A::Int, A::Record}, {TCM_HITTEST, A::Int, A::Record}, {TCM_SETCURFOCUS, A::Int, A::Int},
          {TCM_REMOVEIMAGE, A::Int, A::Int}, {TCM_DELETEALLITEMS, A::Int, A::Int}}},
        {WC_LISTVIEWW, LVS_REPORT,
         {{LVM_INSERTCOLUMNW, A::Int, A::Record}, {LVM_INSERTITEMW, A::Int, A::Record}, {LVM_SETITEMW, A::Int, A::Record},
          {LVM_GETITEMW, A::Int, A::Record}, {LVM_SETITEMTEXTW, A::Int, A::Record}, {LVM_GETITEMTEXTW, A::Int, A::Record},
          {LVM_DELETEITEM, A::Int, A::Int}, {LVM_SETITEMSTATE, A::Int, A::Record}, {LVM_GETITEMSTATE, A::Int, A::Int},
          {LVM_GETNEXTITEM, A::Int, A::Int}, {LVM_ENSUREVISIBLE, A::Int, A::Int}, {LVM_SETEXTENDEDLISTVIEWSTYLE, A::Int, A::Int},
          {LVM_SETCOLUMNWIDTH, A::Int, A::Int}, {LVM_DELETECOLUMN, A::Int, A::Int}, {LVM_GETITEMRECT, A::Int, A::Record},
          {LVM_HITTEST, A::Int, A::Record}, {LVM_FINDITEMW, A::Int, A::Record}, {LVM_GETCOLUMNW, A::Int, A::Record},
          {LVM_DELETEALLITEMS, A::Int, A::Int}, {LVM_SCROLL, A::Int, A::Int}}},
        {WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
         {{TVM_INSERTITEMW, A::Int, A::Record}, {TVM_DELETEITEM, A::Int, A::Pointer}, {TVM_EXPAND, A::Int, A::Pointer},
          {TVM_GETNEXTITEM, A::Int, A::Pointer}, {TVM_SELECTITEM, A::Int, A::Pointer}, {TVM_GETITEMW, A::Int, A::Record},
          {TVM_SETITEMW, A::Int, A::Record}, {TVM_ENSUREVISIBLE, A::Int, A::Pointer}, {TVM_GETITEMRECT, A::Int, A::Record},
          {TVM_HITTEST, A::Int, A::Record}, {TVM_SORTCHILDREN, A::Int, A::Pointer}, {TVM_SETITEMHEIGHT, A::Int, A::Int},
          {TVM_SETINDENT, A::Int, A::Int}}},
        {u"EDIT", ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL,
         {{EM_SETSEL, A::Int, A::Int}, {EM_GETSEL, A::Pointer, A::Pointer}, {EM_REPLACESEL, A::Int, A::Text},
          {EM_LIMITTEXT, A::Int, A::Int}, {EM_LINEINDEX, A::Int, A::Int}, {EM_LINELENGTH, A::Int, A::Int},
          {EM_LINEFROMCHAR, A::Int, A::Int}, {EM_GETLINE, A::Int, A::Buffer}, {EM_LINESCROLL, A::Int, A::Int},
          {EM_SCROLL, A::Int, A::Int}, {EM_POSFROMCHAR, A::Int, A::Int}, {EM_CHARFROMPOS, A::Int, A::Int},
          {EM_UNDO, A::Int, A::Int}, {WM_SETTEXT, A::Int, A::Text}, {EM_SETMARGINS, A::Int, A::Int}}},
        {u"SCROLLBAR", SBS_VERT,
         {{SBM_SETPOS, A::Int, A::Int}, {SBM_SETRANGE, A::Int, A::Int}, {SBM_SETSCROLLINFO, A::Int, A::Record},
          {SBM_GETSCROLLINFO, A::Int, A::Record}, {SBM_GETRANGE, A::Pointer, A::Pointer}, {SBM_ENABLE_ARROWS, A::Int, A::Int}}},
        {u"STATIC", SS_ICON,
         {{STM_SETICON, A::Int, A::Int}, {STM_SETIMAGE, A::Int, A::Int}, {STM_GETIMAGE, A::Int, A::Int},
          {WM_SETTEXT, A::Int, A::Text}}},
        {u"BUTTON", BS_OWNERDRAW,
         {{BM_SETCHECK, A::Int, A::Int}, {BM_SETSTATE, A::Int, A::Int}, {BM_CLICK, A::Int, A::Int},
          {BM_SETSTYLE, A::Int, A::Int}, {WM_SETTEXT, A::Int, A::Text}}},
    };
    return classes;
}

// Chosen by pick modulo 12, so 16 gives -1. The values mix small indexes with negative ones and
// ones around the 16-bit limit.
const intptr_t kInts[] = {0, 1, 2, 3, -1, -2, 7, 40, 0xFFFF, 0x10000, -0x10000, 12};
// Index 6 is a null pointer, so a Text parameter can also be missing altogether.
const char16_t* const kTexts[] = {u"", u"가", u"가나다", u"A", u"abc", u"매일 매주", nullptr, u"가나다라마바사아자차카타파하"};

// The records and buffers an lParam may point at, refilled from the input for each message.
struct Scratch {
    WCHAR buffer[1024];
    // Structures are built in here with placement new, so it must stay aligned for pointers and
    // larger than the largest of them.
    alignas(8) unsigned char record[256];
    // Handles stay here after their item is deleted, so later messages can carry stale ones.
    HTREEITEM items[8] {};
    int itemCount = 0;
};

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_NOTIFY is answered with 0 whatever the code; the other messages get the default handling.
    if (msg == WM_NOTIFY)
        return (reinterpret_cast<const NMHDR*>(lParam)->code & 1) ? 0 : 0;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Start()
{
    // The static runs the setup once, and a failure is remembered too: later inputs then return at
    // once instead of trying again.
    static const bool started = [] {
        // The process id keeps fuzzers running side by side out of each other's device folder.
        std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("noonlit-fuzz-controls-" + std::to_string(getpid()));
        if (!StartDevice(folder))
            return false;
        std::atexit([] {
            std::filesystem::path device = DeviceFolder();
            StopDevice();
            // With an error code, remove_all reports a failed removal without throwing, which
            // inside an exit handler would end the process.
            std::error_code ec;
            std::filesystem::remove_all(device, ec);
        });
        INITCOMMONCONTROLSEX init {sizeof init, ICC_WIN95_CLASSES};
        WNDCLASSW wc {};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"FuzzParent";
        return InitCommonControlsEx(&init) && RegisterClassW(&wc) != 0;
    }();
    return started;
}

void Pump()
{
    MSG msg;
    // The limit ends the loop even if handling a message keeps posting new ones. The null window
    // takes messages for the parent, the control and any other window of this thread.
    for (int n = 0; n < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
        DispatchMessageW(&msg);
}

// The result depends only on the kind, the byte, the message and what Scratch holds, so the same
// input replays the same way.
LPARAM Value(Arg kind, uint8_t pick, UINT msg, Scratch& s)
{
    switch (kind) {
    case Arg::Int:
        return static_cast<LPARAM>(kInts[pick % std::size(kInts)]);
    case Arg::Text:
        return reinterpret_cast<LPARAM>(kTexts[pick % std::size(kTexts)]);
    case Arg::Buffer:
        // Every fifth pick passes null. Otherwise the first word states a size of at most 63, far
        // below the buffer's 1024 characters: a pick of 71 gives 7.
        if (pick % 5 == 0)
            return 0;
        *reinterpret_cast<WORD*>(s.buffer) = static_cast<WORD>(pick % 64);   // EM_GETLINE's size
        return reinterpret_cast<LPARAM>(s.buffer);
    case Arg::Pointer:
        if (pick % 4 == 0)
            return 0;
        // Tree view messages take an item handle here, not memory. With four items stored, a pick
        // of 6 gives items[2]; with none stored it becomes the made-up handle 6.
        if (msg >= TV_FIRST && msg < TV_FIRST + 0x100) {
            if (pick % 4 == 1)
                return reinterpret_cast<LPARAM>(TVI_ROOT);
            if (s.itemCount > 0)
                return reinterpret_cast<LPARAM>(s.items[pick % s.itemCount]);
            return static_cast<LPARAM>(pick);          // a handle that was never given out
        }
        // The other messages with this kind, EM_GETSEL and SBM_GETRANGE, write numbers through the
        // pointer, so they get real memory.
        return reinterpret_cast<LPARAM>(s.record);
    case Arg::Record:
        break;
    }
    if (pick % 7 == 0)
        return 0;
    // The record's bytes: small values for counts, indexes and masks, text pointers that are
    // valid or null, the buffer with a size that may be too small.
    for (size_t i = 0; i < sizeof s.record; ++i)
        s.record[i] = static_cast<unsigned char>((pick * 31 + i * 7) % 5);
    // Messages that write a text get the buffer (or null), the others a constant text too.
    bool writes = msg == TCM_GETITEMW || msg == LVM_GETITEMW || msg == LVM_GETITEMTEXTW || msg == LVM_GETCOLUMNW ||
                  msg == TVM_GETITEMW;
    // Sets the fields that the item and column structures have in common. The length runs from -1
    // to 7, so it can be invalid, zero or too short, but not larger than the buffer.
    auto fill = [&](auto& r) {
        r.mask = pick;
        const char16_t* constant = kTexts[pick % std::size(kTexts)];
        // A message that writes text must not get a string literal, since writing to one would
        // crash the fuzzer through its own doing. A pick of 5 gives the buffer for LVM_GETITEMW
        // but a constant text for LVM_SETITEMW.
        r.pszText = pick % 3 == 0 ? nullptr
                    : pick % 3 == 1 || writes ? s.buffer
                                              : const_cast<LPWSTR>(constant ? constant : u"");
        r.cchTextMax = static_cast<int>(pick % 9) - 1;
    };
    if (msg == TCM_INSERTITEMW || msg == TCM_GETITEMW || msg == TCM_SETITEMW) {
        // The braces zero the structure, so fields not set below are 0 rather than filler bytes.
        // The filler remains for messages without a branch here, such as the hit tests.
        auto* r = new (s.record) TCITEMW {};
        fill(*r);
        if (msg != TCM_GETITEMW && !r->pszText)
            r->pszText = const_cast<LPWSTR>(u"탭");
    } else if (msg == LVM_INSERTCOLUMNW || msg == LVM_GETCOLUMNW) {
        auto* r = new (s.record) LVCOLUMNW {};
        fill(*r);
        r->cx = pick;
    } else if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100 && msg != LVM_GETITEMRECT && msg != LVM_HITTEST && msg != LVM_FINDITEMW) {
        // The column messages were taken by the branch above, and rectangles, hit tests and
        // searches use other structures, so what remains here takes an LVITEMW.
        auto* r = new (s.record) LVITEMW {};
        fill(*r);
        r->iItem = static_cast<int>(kInts[pick % std::size(kInts)]);
        r->iSubItem = pick % 4;
        r->state = pick;
        // The multiplication copies low bits upwards: a pick of 3 gives 0x3333, so the mask also
        // covers state bits above the low byte.
        r->stateMask = pick * 0x1111u;
    } else if (msg == LVM_FINDITEMW) {
        auto* r = new (s.record) LVFINDINFOW {};
        r->flags = pick;
        r->psz = kTexts[pick % std::size(kTexts)];
    } else if (msg == TVM_INSERTITEMW) {
        auto* r = new (s.record) TVINSERTSTRUCTW {};
        // The first insert goes under the root because no handle is stored yet. A pick of 7 with
        // two items gives the parent items[1] and, one line on, the made-up handle 7 as the item
        // to insert after.
        r->hParent = pick % 3 == 0 || s.itemCount == 0 ? TVI_ROOT : s.items[pick % s.itemCount];
        r->hInsertAfter = pick % 4 == 0 ? TVI_SORT : pick % 4 == 1 ? TVI_FIRST : pick % 4 == 2 ? TVI_LAST : reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(pick));
        fill(r->item);
        if (!r->item.pszText)
            r->item.pszText = const_cast<LPWSTR>(u"항목");
        r->item.cChildren = pick % 2;
    } else if (msg == TVM_GETITEMW || msg == TVM_SETITEMW) {
        auto* r = new (s.record) TVITEMW {};
        fill(*r);
        // Odd picks use a stored handle if there is one; the others pass the byte itself as a
        // handle.
        r->hItem = s.itemCount > 0 && pick % 2 ? s.items[pick % s.itemCount] : reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(pick));
        r->state = pick;
        r->stateMask = pick;
    } else if (msg == TVM_GETITEMRECT) {
        // TVM_GETITEMRECT reads the item's handle from the start of the rectangle that it then
        // fills, so the handle is copied there first.
        HTREEITEM item = s.itemCount > 0 ? s.items[pick % s.itemCount] : nullptr;
        std::memcpy(s.record, &item, sizeof item);
    } else if (msg == SBM_SETSCROLLINFO || msg == SBM_GETSCROLLINFO) {
        auto* r = new (s.record) SCROLLINFO {};
        // Every fifth pick states a wrong structure size. The limits are drawn separately, so they
        // can be reversed: a pick of 8 gives nMin 0xFFFF and nMax 2.
        r->cbSize = pick % 5 == 0 ? 3 : sizeof(SCROLLINFO);
        r->fMask = pick;
        r->nMin = static_cast<int>(kInts[pick % std::size(kInts)]);
        r->nMax = static_cast<int>(kInts[(pick / 3) % std::size(kInts)]);
        r->nPage = pick % 13;
        r->nPos = static_cast<int>(kInts[(pick / 5) % std::size(kInts)]);
    }
    return reinterpret_cast<LPARAM>(s.record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit of 1200 bytes allows at most 399 steps. Start comes last, so an input of the wrong
    // size does not set up the device.
    if (size < 1 || size > 3 * 400 || !Start())
        return 0;
    const ClassOps& c = Classes()[data[0] % Classes().size()];
    HWND parent = CreateWindowExW(0, u"FuzzParent", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND control = CreateWindowExW(0, c.cls, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, 4, 4, 200, 90, parent,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(100)), nullptr, nullptr);
    if (!control) {
        DestroyWindow(parent);
        return 0;
    }
    Scratch s {};
    // One or two bytes left over at the end are ignored. The loop also stops once a message has
    // led to the control's destruction.
    for (size_t i = 1; i + 2 < size && IsWindow(control); i += 3) {
        uint8_t which = data[i], a = data[i + 1], b = data[i + 2];
        if (which >= 240) {
            // Input between the messages: a tap, a drag, a scroll code or a character.
            POINT pt {4 + a % 210, 30 + b % 100};
            // The control covers x 4 to 203 and y 30 to 119 on the screen; the points reach 213
            // and 129, so some land on the parent. The queue is emptied after the press, so the
            // control handles it before the move or release.
            if (which == 240 || which == 241) {
                InjectStylus(StylusAction::Down, pt);
                Pump();
                if (which == 241)
                    InjectStylus(StylusAction::Move, POINT {pt.x, pt.y + 20});
                InjectStylus(StylusAction::Up, pt);
            } else if (which == 242) {
                // The codes 0 to 8 run from SB_LINEUP to SB_ENDSCROLL, and b is the thumb
                // position.
                SendMessageW(control, WM_VSCROLL, MAKEWPARAM(a % 9, b), 0);
            } else if (which == 243) {
                SendMessageW(control, WM_CHAR, a % 3 == 0 ? u'\r' : a % 3 == 1 ? u'\b' : static_cast<WPARAM>(u'가' + b), 0);
            } else {
                InvalidateRect(parent, nullptr, TRUE);
            }
            Pump();
            continue;
        }
        const Op& op = c.ops[which % c.ops.size()];
        WPARAM w = static_cast<WPARAM>(Value(op.w, a, op.msg, s));
        LPARAM l = Value(op.l, b, op.msg, s);
        // These take a small action code in wParam. The general integers lack several of them,
        // such as 9 (TVGN_CARET), so the code comes straight from the byte and lies between 0 and
        // 11.
        if (op.msg == TVM_EXPAND || op.msg == TVM_GETNEXTITEM || op.msg == TVM_SELECTITEM)
            w = a % 12;
        // Here wParam states how many ints the buffer can take. A byte allows at most 255, or 1020
        // bytes, which fits; a general integer such as 0x10000 would promise more room than there
        // is.
        if (op.msg == LB_GETSELITEMS)
            w = a % 1024;
        LRESULT result = SendMessageW(control, op.msg, w, l);
        // Keeps the first eight handles; a result of 0 means that the insert failed.
        if (op.msg == TVM_INSERTITEMW && result && s.itemCount < 8)
            s.items[s.itemCount++] = reinterpret_cast<HTREEITEM>(result);
        Pump();
    }
    UpdateWindow(parent);
    // Destroying the parent destroys the control with it. The last Pump clears what is still
    // queued, because the thread's queue lives on into the next input.
    DestroyWindow(parent);
    Pump();
    return 0;
}
