// device/ui/dialog_requests.cpp: the driver's requests in store.db, both sides.
// Table dialog_request: id, pid and hwnd of the dialog, the request, state (0 queued, 1 taken,
// 2 done), and when done the outcome's code and reply.
#include <chrono>
#include <thread>

#include <unistd.h>

#include "device/base/store.h"
#include "device/ui/dialog_driver.h"
#include "device/ui/dialog_script.h"
#include "device/win/window_api.h"

namespace {

// Passes requests to a dialog that may belong to another process, using one table as the queue.
// The sender inserts a row and polls it by id; the thread that runs the dialog takes the oldest
// row for its own pid and window, carries it out and writes the outcome into the same row. The
// sender deletes the row once it has read the answer, or withdraws it while it is still queued. A
// thread-local id links the serving function with the early answer, so that one request is not
// answered twice.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS dialog_request (id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL, "
    "hwnd INTEGER NOT NULL, request TEXT NOT NULL, state INTEGER NOT NULL DEFAULT 0, code INTEGER, reply TEXT)";
// The SQL texts below spell these values as plain numbers, so a change here must be made there
// too.
constexpr int kQueued = 0, kTaken = 1, kDone = 2;
constexpr int kMaxPumped = 10000;              // messages run after one request, at most
constexpr auto kPollStep = std::chrono::milliseconds(10);

thread_local int64_t t_serving = 0;            // the request this thread carries out, 0: none

Store* RequestStore()
{
    Store* store = Store::Get();
    return store && store->EnsureSchema("dialog_request", kSchema) ? store : nullptr;
}

int64_t HandleValue(HWND hwnd)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(hwnd));
}

// Takes the oldest queued request for HDLG of this process: its id and text.
std::optional<std::pair<int64_t, std::string>> Take(Store& store, HWND hdlg)
{
    // Selecting and marking share one transaction, so the row is handed out only after the change
    // to state 1 is committed; if either fails, nothing is returned.
    Transaction transaction(store);
    if (!transaction.Ok())
        return std::nullopt;
    std::pair<int64_t, std::string> taken;
    {
        Statement select(store, "SELECT id, request FROM dialog_request WHERE pid = ? AND hwnd = ? AND state = 0 "
                                "ORDER BY id LIMIT 1");
        select.Bind(1, static_cast<int64_t>(getpid())).Bind(2, HandleValue(hdlg));
        if (select.Step() != Statement::Result::Row)
            return std::nullopt;
        taken = {select.Int(0), select.Text(1)};
    }
    Statement mark(store, "UPDATE dialog_request SET state = 1 WHERE id = ?");
    mark.Bind(1, taken.first);
    if (!mark.Run() || !transaction.Commit())
        return std::nullopt;
    return taken;
}

void Answer(Store& store, int64_t id, const DriverOutcome& outcome)
{
    Transaction transaction(store);
    Statement done(store, "UPDATE dialog_request SET state = 2, code = ?, reply = ? WHERE id = ?");
    done.Bind(1, static_cast<int64_t>(outcome.code)).Bind(2, outcome.reply).Bind(3, id);
    // If this fails the row stays in state 1, and a sender still waiting reports StillRunning at
    // its deadline.
    if (!transaction.Ok() || !done.Run() || !transaction.Commit())
        Dialogs::Log("the answer to driver request " + std::to_string(id) + " cannot be stored");
}

// Runs the messages the request caused, so its answer comes after their effects.
void RunCausedMessages()
{
    MSG msg;
    for (int n = 0; n < kMaxPumped && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        // PeekMessageW has removed the quit message, so it is posted again with its exit code;
        // otherwise the loop that waits for it would not end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));   // the modal loop sees it next
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

void ServeDialogRequests(HWND hdlg)
{
    Store* store = RequestStore();
    if (!store)
        return;
    std::optional<std::pair<int64_t, std::string>> request = Take(*store, hdlg);
    if (!request)
        return;
    Dialogs::Log("driver request " + std::to_string(request->first) + ": " + request->second);
    t_serving = request->first;
    DriverOutcome outcome = DriveDialog(hdlg, request->second);
    RunCausedMessages();
    // The id is gone when AnswerServedRequestEarly ran during the two calls above; a second answer
    // would then overwrite the first or miss a row the sender has deleted.
    if (t_serving == request->first)
        Answer(*store, request->first, outcome);
    t_serving = 0;
}

void AnswerServedRequestEarly(const std::string& opened)
{
    Store* store = RequestStore();
    if (!t_serving || !store)
        return;
    Answer(*store, t_serving, DriverOutcome {DriverCode::Done, "done; it opened " + opened});
    // Tells ServeDialogRequests, further up this thread's stack, that the answer is out.
    t_serving = 0;
}

DriverReply SendDialogRequest(DWORD pid, HWND hdlg, const std::string& request, int waitMs)
{
    DriverReply reply;
    Store* store = RequestStore();
    if (!store)
        return reply;
    int64_t id = 0;
    {
        Transaction transaction(*store);
        Statement insert(*store, "INSERT INTO dialog_request (pid, hwnd, request) VALUES (?, ?, ?)");
        insert.Bind(1, static_cast<int64_t>(pid)).Bind(2, HandleValue(hdlg)).Bind(3, request);
        if (!transaction.Ok() || !insert.Run())
            return reply;
        // SQLite keeps this id per connection, so inserts by other processes do not affect it.
        Statement last(*store, "SELECT last_insert_rowid()");
        if (last.Step() != Statement::Result::Row)
            return reply;
        id = last.Int(0);
        if (!transaction.Commit())
            return reply;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // With waitMs 0 the row is still read once before the deadline counts.
    while (true) {
        int state = kQueued;
        {
            Statement select(*store, "SELECT state, code, reply FROM dialog_request WHERE id = ?");
            select.Bind(1, id);
            if (select.Step() != Statement::Result::Row)
                return reply;
            state = static_cast<int>(select.Int(0));
            if (state == kDone) {
                reply.status = RequestStatus::Done;
                reply.outcome.code = static_cast<DriverCode>(select.Int(1));
                reply.outcome.reply = select.Text(2);
            }
        }
        if (state == kDone) {
            Statement remove(*store, "DELETE FROM dialog_request WHERE id = ?");
            remove.Bind(1, id);
            (void)remove.Run();                // a leftover row is never taken again
            return reply;
        }
        if (std::chrono::steady_clock::now() >= until) {
            // The delete matches only a row still queued, which settles the race with Take: one
            // changed row means the request will not run. Otherwise, if the state read above was
            // still 0, Take got in between, and the loop reads again to learn whether the row is
            // taken or done.
            Statement withdraw(*store, "DELETE FROM dialog_request WHERE id = ? AND state = 0");
            withdraw.Bind(1, id);
            if (withdraw.Run() && store->Changes() == 1) {
                reply.status = RequestStatus::NotTaken;
                return reply;
            }
            if (state == kTaken) {
                reply.status = RequestStatus::StillRunning;
                return reply;
            }
        }
        std::this_thread::sleep_for(kPollStep);
    }
}
