// device/db/change_reports.cpp: registrations in store.db and the delivery of reports.
#include "device/db/change_reports.h"

#include "device/db/catalog.h"
#include "device/win/window_api.h"

#include <cerrno>
#include <mutex>
#include <random>
#include <signal.h>
#include <unistd.h>

namespace {

// Guarded by Store::Lock().
WriterReports s_writerReports = WriterReports::Deliver;
RemoteReportSink s_remoteSink;
std::function<void(const ChangeReport&)> s_observer;

// Tells this process's rows from those of an earlier process with the same pid, and from those
// of handles of an earlier device of this process.
int64_t ProcessToken()
{
    static const uint64_t base = [] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 31) ^ device();
    }();
    return static_cast<int64_t>((base ^ (ObjectStoreEpoch() * 0x9E3779B97F4A7C15ull)) >> 4);
}

bool ProcessIsGone(int pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

void DropRegistration(Store& store, int64_t id)
{
    Statement st(store, "DELETE FROM cedb_notify WHERE id = ?");
    st.Bind(1, id);
    (void)st.Run();   // a row left behind is met and dropped again next time
}

} // namespace

void SetWriterReports(WriterReports choice)
{
    std::scoped_lock lock(Store::Lock());
    s_writerReports = choice;
}

int64_t RegisterReportWindow(Store& store, HWND hwnd, CEOID db)
{
    Transaction tx(store);
    Statement st(store, "INSERT INTO cedb_notify(pid, token, hwnd, db) VALUES(?, ?, ?, ?)");
    st.Bind(1, static_cast<int64_t>(getpid())).Bind(2, ProcessToken());
    st.Bind(3, static_cast<int64_t>(reinterpret_cast<intptr_t>(hwnd))).Bind(4, static_cast<int64_t>(db));
    if (!tx.Ok() || !st.Run())
        return 0;
    int64_t id = store.LastInsertRowid();
    return tx.Commit() ? id : 0;
}

void UnregisterReportWindow(Store& store, int64_t registration)
{
    if (registration)
        DropRegistration(store, registration);
}

void PostDatabaseChange(Store& store, CEOID db, UINT msg, CEOID oid, int64_t writer)
{
    std::vector<ChangeReport> reports;
    std::vector<int64_t> stale;
    {
        Statement st(store, "SELECT id, pid, token, hwnd FROM cedb_notify WHERE db = ? ORDER BY id");
        st.Bind(1, static_cast<int64_t>(db));
        while (st.Step() == Statement::Result::Row) {
            ChangeReport report;
            report.registration = st.Int(0);
            report.pid = static_cast<int>(st.Int(1));
            int64_t token = st.Int(2);
            report.hwnd = reinterpret_cast<HWND>(static_cast<intptr_t>(st.Int(3)));
            report.msg = msg;
            report.wParam = oid;
            report.lParam = static_cast<LPARAM>(db);
            bool local = report.pid == getpid();
            if ((local && token != ProcessToken()) || (!local && ProcessIsGone(report.pid))) {
                stale.push_back(report.registration);
                continue;
            }
            if (report.registration == writer && s_writerReports == WriterReports::Skip)
                continue;
            reports.push_back(report);
        }
    }
    for (int64_t id : stale)
        DropRegistration(store, id);
    // Inside a longer transaction the reports leave when it commits, so no reader reloads before
    // the change is there; a rolled-back change is never reported.
    store.AfterCommit([reports = std::move(reports)] {
        for (const ChangeReport& report : reports) {
            if (s_observer)
                s_observer(report);
            if (report.pid == getpid())
                PostChangeReport(report);
            else if (s_remoteSink)
                (void)s_remoteSink(report);   // a window that went away meanwhile misses the report
        }
    });
}

void PostChangeReport(const ChangeReport& report)
{
    // A window destroyed without closing its handle simply misses the report.
    (void)PostMessageW(report.hwnd, report.msg, report.wParam, report.lParam);
}

void SetRemoteReportSink(RemoteReportSink sink)
{
    std::scoped_lock lock(Store::Lock());
    s_remoteSink = std::move(sink);
}

void SetChangeReportObserver(std::function<void(const ChangeReport&)> observer)
{
    std::scoped_lock lock(Store::Lock());
    s_observer = std::move(observer);
}
