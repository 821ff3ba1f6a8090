// pim/store/db_store.cpp: opening and closing the store's databases and its notification windows.
#include "pim/store/db_store.h"

#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "pim/frame/library.h"
#include "pim/store/record_props.h"
#include "pim/store/store_messages.h"

namespace {

// Opening registers the window class, then opens the category databases and whatever else the
// kinds mask asks for, stopping at the first failure. Pocket Outlook databases must already exist,
// while a missing extension database is created on the spot. Each open database is kept as an oid
// and handle pair: the oid serves to look up the record count, the handle to seek and read.
// Closing resets both, along with the cached appointment span.
constexpr WCHAR kNotifyClass[] = u"NOTIWND";

// Extension databases: one sort order, ascending on the key.
constexpr DWORD kCttExtType = 5097;
constexpr CEPROPID kCttExtKey = 0x50110003;
constexpr DWORD kCateExtType = 6663;
constexpr CEPROPID kCateExtKey = 0x60110003;

// A class left registered (its windows outlive the store) stays in use, so a failed registration
// is not an error.
void RegisterNotifyClass()
{
    UnregisterClassW(kNotifyClass, LibraryInstance());   // clears a leftover; failure is normal
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = LibraryNotifyProc();
    wc.hInstance = LibraryInstance();
    wc.lpszClassName = kNotifyClass;
    RegisterClassW(&wc);
}

HWND CreateNotifyWindow(HWND host)
{
    return CreateWindowExW(0, kNotifyClass, u"", WS_CHILD, 0, 0, 0, 0, host, nullptr,
                           LibraryInstance(), nullptr);
}

void ShowExtMessage(const WCHAR* text)
{
    ShowStoreMessage(text, u"연락처", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// VisitRecords takes this count as its number of seeks, so a failure here fails the whole walk.
bool DatabaseRecordCount(CEOID db, DWORD& count)
{
    CEGUID guid;
    CREATE_SYSTEMGUID(&guid);
    CEOIDINFO info{};
    if (!CeOidGetInfoEx(&guid, db, &info) || info.wObjType != OBJTYPE_DATABASE)
        return false;
    count = info.infDatabase.wNumRecords;
    return true;
}

CkDbStore::~CkDbStore()
{
    Close();
}

bool CkDbStore::OpenOutlookDb(Db& db, const WCHAR* name, HWND reports)
{
    CEGUID guid;
    // The invalid GUID makes the open search all mounted volumes for the name; with oid 0 the call
    // looks up by name and hands back the oid.
    CREATE_INVALIDGUID(&guid);
    CENOTIFYREQUEST request{};
    request.dwSize = sizeof(request);
    request.hwnd = reports;
    CEOID oid = 0;
    HANDLE handle = CeOpenDatabaseEx(&guid, &oid, const_cast<LPWSTR>(name), 0, 0,
                                     reports ? &request : nullptr);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return false;
    // DB is filled only on success, so after a failed open its handle stays null and CloseDb skips
    // it.
    db.oid = oid;
    db.handle = handle;
    return true;
}

bool CkDbStore::OpenExtDb(Db& db, const WCHAR* name, DWORD type, CEPROPID key)
{
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    CEOID oid = 0;
    // Opening on the key's sort order is what lets a record be sought by its category or contact
    // oid.
    HANDLE handle = CeOpenDatabaseEx(&guid, &oid, const_cast<LPWSTR>(name), key, 0, nullptr);
    if (handle && handle != INVALID_HANDLE_VALUE) {
        db.oid = oid;
        db.handle = handle;
        return true;
    }
    if (!handle) {
        ShowExtMessage(u"연락처 확장 정보를 가져올 수 없습니다[4]");
        return false;
    }
    // Only a database that does not exist leads on to creation; any other error ends here. The
    // bracketed number tells the failed step: 4 for a null handle, 3 for another open error, 2 for
    // opening the database just created.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        ShowExtMessage(u"연락처 확장 정보를 가져올 수 없습니다[3]");
        return false;
    }

    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    CopyText(info.szDbaseName, name);
    info.dwDbaseType = type;
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0].propid = key;
    info.rgSortSpecs[0].dwFlags = 0;
    CEGUID store;
    CREATE_SYSTEMGUID(&store);
    oid = CeCreateDatabaseEx(&store, &info);
    if (!oid)
        return false;
    // The new database is opened by the oid from its creation, so no name is passed.
    handle = CeOpenDatabaseEx(&store, &oid, nullptr, key, 0, nullptr);
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        ShowExtMessage(u"연락처 확장 정보를 가져올 수 없습니다[2]");
        return false;
    }
    db.oid = oid;
    db.handle = handle;
    return true;
}

bool CkDbStore::Open(uint32_t kindMask, HWND host)
{
    RegisterNotifyClass();
    if (!OpenOutlookDb(m_categories, u"\\Categories Database", host))
        return false;
    if (!OpenExtDb(m_cateExt, u"DaylarkCateExtDB", kCateExtType, kCateExtKey))
        return false;
    if (kindMask & kKindAppointments) {
        // The window has to exist before the open, which puts its handle into the notification
        // request.
        m_aptWindow = CreateNotifyWindow(host);
        if (!OpenOutlookDb(m_appointments, u"Appointments Database", m_aptWindow))
            return false;
    }
    // Appointments bring in the tasks database as well, so a mask of kKindAppointments alone makes
    // two windows and opens four databases.
    if (kindMask & (kKindTasks | kKindAppointments)) {
        m_tskWindow = CreateNotifyWindow(host);
        if (!OpenOutlookDb(m_tasks, u"Tasks Database", m_tskWindow))
            return false;
    }
    if (kindMask & kKindContacts) {
        m_cttWindow = CreateNotifyWindow(host);
        if (!OpenOutlookDb(m_contacts, u"Contacts Database", m_cttWindow))
            return false;
        if (!OpenExtDb(m_cttExt, u"DaylarkCttExtDB", kCttExtType, kCttExtKey))
            return false;
    }
    return true;
}

void CkDbStore::CloseDb(Db& db)
{
    if (db.handle)
        CloseHandle(db.handle);
    // Clearing the handle keeps the destructor's Close from closing it again after an explicit
    // one.
    db.handle = nullptr;
    db.oid = 0;
}

bool CkDbStore::Close()
{
    UnregisterClassW(kNotifyClass, LibraryInstance());   // fails while a window of it lives
    CloseDb(m_categories);
    CloseDb(m_cateExt);
    CloseDb(m_appointments);
    CloseDb(m_tasks);
    CloseDb(m_contacts);
    CloseDb(m_cttExt);
    // Back to "not known", so a span measured on the closed databases is not carried into a later
    // Open.
    m_longestAptTicks = -1;
    return true;
}
