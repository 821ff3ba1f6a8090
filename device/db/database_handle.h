// device/db/database_handle.h: the kernel object behind a handle of CeOpenDatabaseEx.
// Owns its seek pointer and its change-report registration; CloseHandle destroys it, which
// removes the registration. A handle of an earlier device (before StopDevice) stays in the table
// but answers ERROR_INVALID_HANDLE.
#pragma once

#include "device/base/handle_table.h"
#include "device/db/cursor.h"

class DatabaseHandle : public KernelObject {
public:
    DatabaseHandle(CEOID db, int slot, SortSpec sort, bool autoIncrement, uint64_t epoch)
        : m_db(db), m_cursor(db, slot, sort), m_autoIncrement(autoIncrement), m_epoch(epoch)
    {
    }
    ~DatabaseHandle() override;

    CEOID Database() const { return m_db; }
    RecordCursor& Cursor() { return m_cursor; }
    bool AutoIncrement() const { return m_autoIncrement; }
    uint64_t Epoch() const { return m_epoch; }
    int64_t Registration() const { return m_registration; }
    void SetRegistration(int64_t id) { m_registration = id; }

private:
    CEOID m_db;
    RecordCursor m_cursor;
    bool m_autoIncrement;
    uint64_t m_epoch;
    int64_t m_registration = 0;
};
