// device/db/database_handle.cpp: a closing handle gives back its report registration.
#include "device/db/database_handle.h"

#include "device/db/change_reports.h"

DatabaseHandle::~DatabaseHandle()
{
    if (!m_registration || m_epoch != ObjectStoreEpoch())
        return;
    if (Store* store = ObjectStoreTables())
        UnregisterReportWindow(*store, m_registration);
}
