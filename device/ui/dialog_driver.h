// device/ui/dialog_driver.h: driving the front dialog from outside its program (noonlit-emu
// dialog, press, check, select, type, tab, tap), on the dialog and every child page under it.
// 1. A request is JSON: {"op": "tree"} | {"op": "press", "id": N} | {"op": "check", "id": N,
//    "on": bool} (for a list view with check boxes also "item": ROW) | {"op": "select", "id": N, "index": I} or {"op": "select", "id": N, "text": T}
//    (combo box, list box, list view; for a tree view a path "a/b/c" of item texts) |
//    {"op": "expand", "id": N, "text": PATH, "open": bool} (a tree view's item) |
//    {"op": "type", "id": N, "text": T} | {"op": "tab", "index": I} | {"op": "tap", "x": X, "y": Y}.
// 2. A control id is looked for in the whole tree under the dialog; when pages hold the same id,
//    the one whose pages are all visible wins.
// 3. Each action does what a person's tap would make the control do, notifications included:
//    a press clicks the button (BM_CLICK) or sends the dialog WM_COMMAND for IDOK and IDCANCEL
//    without a button; check clicks a check box or radio button until it shows the wanted state;
//    select sets the selection and tells the parent (CBN_SELCHANGE, LBN_SELCHANGE; a list view
//    and a tree view tell it themselves), opening tree folders on the way as a tap on their box
//    does (TVN_ITEMEXPANDING, TRUE refuses, and TVN_ITEMEXPANDED, each once per opening); on a
//    combo box whose list is open, select scrolls the row into the list and taps it there (the
//    combo then tells CBN_SELCHANGE when the row changed, and CBN_CLOSEUP); expand opens or
//    closes a tree item as a tap on its box does; type focuses the edit and replaces its text (the
//    edit tells EN_CHANGE); tab sends TCN_SELCHANGING (TRUE refuses), TCM_SETCURSEL and
//    TCN_SELCHANGE; tap is a stylus tap at a screen point.
// 4. Requests travel through store.db (table dialog_request): the tool queues one for the front
//    dialog's process and window; that dialog's modal loop takes it when idle (state taken),
//    carries it out, runs the messages it caused and answers (state done). A request that no
//    loop took in time is withdrawn, so it never acts later.
#pragma once

#include <string>

#include "device/base/wintypes.h"

enum class DriverCode { Done = 0, Failed = 1, BadInput = 2 };

struct DriverOutcome {
    DriverCode code = DriverCode::Done;
    std::string reply;                 // the tree as JSON for "tree"; else what happened or why not
};

// Carries out REQUEST on dialog HDLG of this process (rule 3); bad JSON or an unknown operation
// is BadInput.
DriverOutcome DriveDialog(HWND hdlg, const std::string& request);
// The tree of HDLG as JSON: {"class", "id", "text", "style", "enabled", "visible", per class
// "checked", "selection", "items", and "children"}. A tree view's items are {"text", "expanded",
// "button" (it shows an expand button), "items" when expanded}; a combo box whose list is open
// has "dropped": {"top": first shown row, "rows": rows shown}.
std::string DescribeDialog(HWND hdlg);

// Program side: takes and answers this process's oldest request for HDLG, if any. Called by the
// modal loop when it is idle.
void ServeDialogRequests(HWND hdlg);
// A request being carried out on this thread that opens a modal dialog counts as handled: the
// modal loop answers it (naming what OPENED) before the new dialog runs.
void AnswerServedRequestEarly(const std::string& opened);

// Tool side: queues REQUEST for dialog HDLG of process PID and waits up to WAITMS for it.
enum class RequestStatus { Done, NotTaken, StillRunning, StoreError };
struct DriverReply {
    RequestStatus status = RequestStatus::StoreError;
    DriverOutcome outcome;             // when Done
};
DriverReply SendDialogRequest(DWORD pid, HWND hdlg, const std::string& request, int waitMs);
