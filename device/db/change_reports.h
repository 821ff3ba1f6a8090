// device/db/change_reports.h: who hears about changes of a database, and how reports leave.
// 1. A handle opened with a report window registers one row in cedb_notify (pid, the process's
//    token, hwnd, database oid); closing the handle removes it. Two handles with the same window
//    get two reports.
// 2. After a write commits, the writing process reads the rows of the database and posts the
//    report to every window there, in whichever process it lives: rows of this process go to
//    PostChangeReport (PostMessageW), rows of other processes to the cross-process sink: the seam
//    for the process layer, which carries the report to the owner's queue (until it sets one,
//    those reports are not delivered). Rows of processes that are gone, and rows of an earlier
//    process with this pid, are removed when met.
// 3. The writer's own handle hears its own writes unless SetWriterReports(Skip) says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "device/base/store.h"
#include "device/db/object_store.h"

struct ChangeReport {
    int64_t registration = 0;   // the cedb_notify row
    int pid = 0;                // process that owns the window
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;          // the record's oid
    LPARAM lParam = 0;          // the database's oid
};

enum class WriterReports { Deliver, Skip };
void SetWriterReports(WriterReports choice);   // see object_store_choices.h

// The registration's row id; 0 when the store could not be written.
int64_t RegisterReportWindow(Store& store, HWND hwnd, CEOID db);
void UnregisterReportWindow(Store& store, int64_t registration);

// Posts msg (wParam = oid, lParam = db) to every registered window of db. writer is the
// registration of the writing handle (0: none).
void PostDatabaseChange(Store& store, CEOID db, UINT msg, CEOID oid, int64_t writer);

// Delivery to a window of this process.
void PostChangeReport(const ChangeReport& report);
// Delivery to a window of another process of the device; the sink says whether it got there.
using RemoteReportSink = std::function<bool(const ChangeReport&)>;
void SetRemoteReportSink(RemoteReportSink sink);

// Every report handed to delivery in this process, local or remote, for tests of who hears what.
void SetChangeReportObserver(std::function<void(const ChangeReport&)> observer);
