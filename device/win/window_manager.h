// device/win/window_manager.h: this process's classes, windows and message queues.
// 1. The manager owns every Window and WindowClass; an HWND owns nothing.
// 2. Window handles are device-wide values: blocks of handle numbers are taken from
//    store.db (window_handle_blocks: block -> owning pid), so a handle names one window on the
//    whole device and tells which process owns it. Values fit in 32 bits with the two low bits
//    clear (programs pass a handle through ULONG and set bit 0 as a flag).
// 3. Lock() guards the classes, the windows and the queue table. It is never held while a
//    window procedure runs or while a thread waits.
// 4. A window belongs to the thread that created it; its messages go to that thread's queue.
// 5. Siblings are kept in z-order, topmost first: children in creation order (GW_CHILD is the
//    first created), top-level windows with the newest or last activated in front.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/win/message_queue.h"
#include "device/win/win_constants.h"

class DisplayList;
class Surface;

namespace User {

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    HINSTANCE instance = nullptr;
    WNDCLASSW wc {};
    int windows = 0;                       // live windows of the class
};

// A scroll bar's numbers (SCROLLINFO's); the window's own bars and a SCROLLBAR control's.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = 0;               // ESB_*
};

struct Window {
    HWND hwnd = nullptr;
    WindowClass* cls = nullptr;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;                 // nullptr: top-level
    HWND owner = nullptr;
    std::vector<HWND> children;            // z-order, topmost first
    RECT rect {};                          // in the parent's client coordinates (or the screen's)
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<LONG_PTR> extra;           // cbWndExtra / sizeof(LONG) slots
    DWORD threadId = 0;
    std::shared_ptr<MessageQueue> queue;
    bool hasUpdate = false;
    RECT update {};                        // client coordinates, when hasUpdate
    bool erase = false;
    bool destroying = false;
    std::shared_ptr<Surface> surface;      // top-level windows: what the window draws into
    std::shared_ptr<DisplayList> recording; // what the window's contexts draw, when asked
    ScrollBarState bars[3];                // SB_HORZ, SB_VERT, SB_CTL
};

std::recursive_mutex& Lock();

// A window of another process as the window directory knows it.
struct RemoteWindowInfo {
    DWORD pid = 0;
    DWORD threadId = 0;
    HWND parent = nullptr;                 // nullptr: top-level
    HWND owner = nullptr;
    DWORD style = 0;
    std::u16string cls;
    std::u16string text;
};

// What the window directory answers for windows of other processes. The cross-process layer
// installs one; without it only this process's windows exist.
class RemoteWindows {
public:
    virtual ~RemoteWindows() = default;
    virtual bool IsWindow(HWND hwnd) = 0;
    virtual std::optional<RemoteWindowInfo> Describe(HWND hwnd) = 0;
    // GetWindow's relative (GW_CHILD, GW_HWNDNEXT, ...) of a window of another process.
    virtual HWND Related(HWND hwnd, UINT cmd) = 0;
    virtual bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual std::optional<LRESULT> Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // A top-level window of another process by class and text (nullptr: any), or nullptr.
    virtual HWND FindTopLevel(const char16_t* cls, const char16_t* text) = 0;
};
void SetRemoteWindows(RemoteWindows* remote);
RemoteWindows* Remote();

// Called, without Lock() held, after this process's windows changed: one was created or
// destroyed, or its text, style, visibility, place or z-order changed. The cross-process layer
// installs it to keep the window directory current.
using WindowChangeHook = void (*)();
void SetWindowChangeHook(WindowChangeHook hook);
void NoteWindowChange();

// This process's live window, or nullptr (never a window of another process).
Window* Find(HWND hwnd);
// The window's procedure, or nullptr for a handle that is not a live window of this process.
WNDPROC ProcOf(HWND hwnd);

WindowClass* FindClass(std::u16string_view name, HINSTANCE instance);
WindowClass* FindClassByAtom(ATOM atom);
bool SameName(std::u16string_view a, std::u16string_view b);   // ASCII letters fold
WindowClass* AddClass(const WNDCLASSW& wc);
bool RemoveClass(WindowClass* cls);

// Allocates a device-wide handle and adds the window; the manager owns it.
Window* AddWindow(std::unique_ptr<Window> window);
// Removes the window and gives it back (its handle becomes invalid).
std::unique_ptr<Window> RemoveWindow(HWND hwnd);
std::vector<HWND>& TopLevel();             // z-order, front first
// Moves the WS_EX_TOPMOST windows of the top-level list in front of the others, keeping the
// order within each group (the shell's bars and input panel stay above the programs).
void KeepTopmostInFront();
std::vector<HWND>& SiblingsOf(const Window& window);
std::vector<HWND> AllWindows();

// The pid that owns the handle's block (0: unknown handle); the window directory's seam.
DWORD OwnerProcessOf(HWND hwnd);

DWORD CurrentThreadId();
std::shared_ptr<MessageQueue> QueueOf(DWORD threadId);     // nullptr when the thread has none
std::shared_ptr<MessageQueue> CurrentQueue();              // made on first use
void WakeAllQueues();

// Screen position of the window's client area's top-left corner.
POINT ClientOrigin(const Window& window);
// (0, 0, width, height) of the client area: the window less its border and its scroll bars.
RECT ClientRect(const Window& window);
bool IsVisibleThroughAncestors(const Window& window);

// Calls a window procedure; an exception it throws is logged and the result is 0.
LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends to a window of this thread (or across threads); 0 for a handle that is not a window.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What a send across threads does when its window goes away before the answer.
enum class IfGone { KeepWaiting, AnswerZero };
// Sends MSG to TARGET, the queue of the thread that owns MSG's window, and waits for the
// procedure's answer; SELF is the sending thread's queue. While waiting, the sending thread
// answers what others send to SELF, so two threads sending to each other do not lock up. With
// IfGone::AnswerZero the wait ends with 0 once the window is no longer one of this process
// (destroyed, or its thread went away with it).
LRESULT SendAcrossThreads(MessageQueue& target, const std::shared_ptr<MessageQueue>& self,
                          const MSG& msg, IfGone ifGone);

} // namespace User
