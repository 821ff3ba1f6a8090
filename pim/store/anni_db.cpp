// pim/store/anni_db.cpp: DaylarkAnniDB: open or create, the list and its loader, CloseAnniDb.
#include "pim/store/anni_db.h"

#include <new>

#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/db/object_store.h"
#include "device/win/window_api.h"
#include "pim/frame/library.h"
#include "pim/store/db_store.h"
#include "pim/store/record_props.h"
#include "pim/store/store_messages.h"

namespace {

// Keeps the anniversary database and an in-memory list of its records in step. CreateAnniList
// opens the database, creating it if it is not found, and LoadAnniList turns each record that has
// properties into a node. Insert and modify write to the database first and touch the list only
// when that succeeded, while delete drops the list's node whatever the database answers. The open
// handle, the database id and the notification window are shared by these functions: OpenAnniDb
// sets them and CloseAnniDb clears them.
constexpr WCHAR kNotifyClass[] = u"NOTIWNDANNI";
constexpr WCHAR kDbName[] = u"DaylarkAnniDB";
constexpr CEPROPID kMonth = 0x10310002;
constexpr CEPROPID kDay = 0x10320002;
constexpr CEPROPID kSolar = 0x10330002;
constexpr CEPROPID kSpecial = 0x10200002;
constexpr CEPROPID kTitle = 0x1034001F;
constexpr CEPROPID kHasYear = 0x10460002;
constexpr CEPROPID kYear = 0x10470002;
constexpr CEPROPID kEveryYear = 0x10480002;

CkPtrList* s_list = nullptr;
CEOID s_oid = 0;
HANDLE s_handle = nullptr;
HWND s_window = nullptr;
// Kept apart from s_list because the list outlives a failed open or load. DestroyAnniList need not
// reset it: with s_list null, the next CreateAnniList assigns it again.
bool s_created = false;     // the result of the list's creation: open and load

void ShowAnniMessage(const WCHAR* text)
{
    ShowStoreMessage(text, u"기념일", MB_OK | MB_ICONEXCLAMATION);
}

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

HANDLE OpenDb(CEGUID& guid, CEOID& oid, const WCHAR* name)
{
    CENOTIFYREQUEST request{};
    request.dwSize = sizeof(request);
    request.hwnd = s_window;
    // The flags are 0, without CEDB_AUTOINCREMENT, so reading a record does not move the seek
    // pointer and LoadAnniList has to step it. Without a window no change reports are requested.
    return CeOpenDatabaseEx(&guid, &oid, const_cast<LPWSTR>(name), kMonth, 0,
                            s_window ? &request : nullptr);
}

CEOID CreateDb()
{
    CEDBASEINFO info{};
    info.dwFlags = CEDB_VALIDCREATE;
    CopyText(info.szDbaseName, kDbName);
    info.dwDbaseType = kAnniDbType;
    info.wNumSortOrder = 3;
    // OpenDb asks to traverse the database by kMonth, so that tag has to be among the sort orders
    // declared here.
    info.rgSortSpecs[0].propid = kMonth;
    info.rgSortSpecs[1].propid = kDay;
    info.rgSortSpecs[2].propid = kSolar;
    CEGUID store;
    CREATE_SYSTEMGUID(&store);
    return CeCreateDatabaseEx(&store, &info);
}

// Opens DaylarkAnniDB by name, creating it when it does not exist, with change reports to a new
// "NOTIWNDANNI" window below HOST.
bool OpenAnniDb(HWND host)
{
    RegisterNotifyClass();
    s_window = CreateWindowExW(0, kNotifyClass, u"", WS_CHILD, 0, 0, 0, 0, host, nullptr,
                               LibraryInstance(), nullptr);
    CEGUID guid;
    CREATE_INVALIDGUID(&guid);
    CEOID oid = 0;
    HANDLE handle = OpenDb(guid, oid, kDbName);
    if (!handle) {
        ShowAnniMessage(u"기념일 정보를 가져올 수 없습니다[4]");
        return false;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // Only a missing database leads to creation. Any other open error ends here, so a database
        // that exists but cannot be opened is not created a second time.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            ShowAnniMessage(u"기념일 정보를 가져올 수 없습니다[3]");
            return false;
        }
        oid = CreateDb();
        if (!oid)
            return false;
        CREATE_SYSTEMGUID(&guid);
        // Opened by the id just received, without a name, in the system store where CreateDb put
        // it.
        handle = OpenDb(guid, oid, nullptr);
        if (!handle || handle == INVALID_HANDLE_VALUE) {
            ShowAnniMessage(u"기념일 정보를 가져올 수 없습니다[2]");
            return false;
        }
    }
    // Id and handle are set together and only on success, so a failed open leaves both at 0.
    s_oid = oid;
    s_handle = handle;
    return true;
}

void FreeNodes(CkPtrList& list)
{
    while (!list.IsEmpty())
        delete static_cast<_stAnniversaryNode*>(list.RemoveHead());
}

int DateKey(const _stAnniversaryNode& node)
{
    // Days stay below 32, so the month always decides first: 31 January gives 63, 1 February gives
    // 65. Year and solar or lunar kind do not count.
    return node.nMonth * 32 + node.nDay;
}

// Inserts a loaded NODE after the last node whose date is smaller, so that among equal dates a
// record read later stands first.
void InsertLoaded(CkPtrList& list, _stAnniversaryNode* node)
{
    // Walks from the tail, because records arrive sorted by month and their place is usually near
    // the end. GetPrev moves pos on, so here keeps the position of the node compared. With 3/1
    // (97) and 3/5 (101) listed, another 3/1 passes both and becomes the head.
    for (void* pos = list.GetTailPosition(); pos;) {
        void* here = pos;
        if (DateKey(*static_cast<const _stAnniversaryNode*>(list.GetPrev(pos))) < DateKey(*node)) {
            list.InsertAfter(here, node);
            return;
        }
    }
    list.AddHead(node);
}

void NodeFromRecord(_stAnniversaryNode& node, CEOID oid, const RecordProps& props)
{
    // Needed because the loader allocates the node without initialising it, and dwChange and the
    // this-year fields are not set below.
    node = _stAnniversaryNode{};
    node.dwOid = oid;
    node.nMonth = props.Int(kMonth);
    node.nDay = props.Int(kDay);
    node.bSolar = !props.Has(kSolar) || props.IsOne(kSolar) ? 1 : 0;
    node.bSpecial = props.IsOne(kSpecial) ? 1 : 0;
    const WCHAR* title = props.Text(kTitle);
    CopyText(node.szTitle, title && title[0] ? title : u"제목없음");
    node.bHasYear = props.IsOne(kHasYear) ? 1 : 0;
    node.nYear = props.Int(kYear);
    node.bEveryYear = !props.Has(kEveryYear) || props.IsOne(kEveryYear) ? 1 : 0;
}

// Before the first node with a later date: after those of the same date.
void InsertWritten(CkPtrList& list, _stAnniversaryNode* node)
{
    // The strict comparison passes over equal dates: with 3/1 and 3/5 listed, a new 3/1 goes
    // between them.
    for (void* pos = list.GetHeadPosition(); pos;) {
        void* here = pos;
        if (DateKey(*static_cast<const _stAnniversaryNode*>(list.GetNext(pos))) > DateKey(*node)) {
            list.InsertBefore(here, node);
            return;
        }
    }
    list.AddTail(node);
}

void* FindOid(const CkPtrList& list, uint32_t oid)
{
    for (void* pos = list.GetHeadPosition(); pos;) {
        void* here = pos;
        if (static_cast<const _stAnniversaryNode*>(list.GetNext(pos))->dwOid == oid)
            return here;
    }
    return nullptr;
}

} // namespace

bool EnsureAnniList()
{
    // Tested before anything is created, so no window or database is opened when anniversaries are
    // not served.
    if (!(LibraryEnv().dwKindMask & kKindAnniversaries)) {
        SetLastError(102);
        return false;
    }
    if (!s_list)
        CreateAnniList();
    return s_list && s_created;
}

void CreateAnniList()
{
    if (s_list)
        return;
    s_list = new (std::nothrow) CkPtrList(10);
    if (!s_list) {
        s_created = false;
        return;
    }
    // The load runs only after a successful open. If just the load fails, the database stays open
    // until CloseAnniDb.
    s_created = OpenAnniDb(LibraryClientWindow()) && LoadAnniList();
}

bool DestroyAnniList()
{
    CloseAnniDb();
    if (s_list) {
        FreeNodes(*s_list);
        delete s_list;
        s_list = nullptr;
    }
    return true;
}

bool AnniListExists()
{
    return s_list != nullptr;
}

CkPtrList& AnniList()
{
    // One shared object for all callers, so nothing may be added to it.
    static CkPtrList empty(10);
    return s_list ? *s_list : empty;
}

HANDLE AnniDbHandle()
{
    return s_handle;
}

bool LoadAnniList()
{
    if (!s_list)
        return false;
    // Frees the old records before the database is checked, so a failed reload leaves the list
    // empty or partly filled, and pointers to the old nodes are invalid either way.
    FreeNodes(*s_list);
    DWORD count = 0;
    if (!s_handle || !DatabaseRecordCount(s_oid, count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        // The first seek goes to the beginning and each later one moves a single record on from
        // the current position; i only counts the rounds.
        const CEOID at = i == 0 ? CeSeekDatabaseEx(s_handle, CEDB_SEEK_BEGINNING, 0, 1, nullptr)
                                : CeSeekDatabaseEx(s_handle, CEDB_SEEK_CURRENT, 1, 1, nullptr);
        if (!at)
            return false;
        RecordProps props;
        const CEOID oid = props.Read(s_handle, {kMonth, kDay, kSolar, kSpecial, kTitle, kHasYear,
                                                kYear, kEveryYear});
        if (!oid)
            return false;
        if (!props.HasProps())
            continue;   // a record without properties makes no anniversary
        auto* node = new (std::nothrow) _stAnniversaryNode;
        if (!node)
            return false;
        NodeFromRecord(*node, oid, props);
        InsertLoaded(*s_list, node);
    }
    return true;
}

void CloseAnniDb()
{
    UnregisterClassW(kNotifyClass, LibraryInstance());
    if (s_handle)
        CloseHandle(s_handle);
    s_handle = nullptr;
    s_oid = 0;
    s_window = nullptr;     // a child of the client window: it ends with it
}

bool InsertAnniRecord(_stAnniversaryNode& node)
{
    TerminatedField title(node.szTitle);
    RecordWrite props;
    props.Short(kMonth, node.nMonth);
    props.Short(kDay, node.nDay);
    props.Flag(kSolar, node.bSolar);
    props.Flag(kSpecial, node.bSpecial);
    props.Text(kTitle, title.text);
    props.Flag(kHasYear, node.bHasYear);
    props.Short(kYear, node.nYear);
    props.Flag(kEveryYear, node.bEveryYear);
    props.Bookkeeping();
    const CEOID oid = props.Write(s_handle, 0);
    if (!oid)
        return false;
    // Set before the copy is made, since FindOid later finds the list's node by this id. If the
    // copy cannot be allocated, the record is still stored and the result is still true.
    node.dwOid = oid;
    if (s_list)
        if (auto* copy = new (std::nothrow) _stAnniversaryNode(node))
            InsertWritten(*s_list, copy);
    return true;
}

bool ModifyAnniRecord(const _stAnniversaryNode& node)
{
    TerminatedField title(node.szTitle);
    RecordWrite props;
    if (node.dwChange & 0x2) {
        props.Short(kMonth, node.nMonth);
        props.Short(kDay, node.nDay);
        props.Flag(kHasYear, node.bHasYear);
        props.Short(kYear, node.nYear);
        props.Flag(kEveryYear, node.bEveryYear);
    }
    if (node.dwChange & 0x8)
        props.Flag(kSolar, node.bSolar);
    if (node.dwChange & 0x10)
        props.Flag(kSpecial, node.bSpecial);
    if (node.dwChange & 0x1)
        props.Text(kTitle, title.text);
    props.Bookkeeping();
    // Id 0 makes Write add a new record, as InsertAnniRecord does, so a node without an id is
    // refused first.
    if (!node.dwOid || !props.Write(s_handle, node.dwOid))
        return false;
    if (s_list)
        if (void* pos = FindOid(*s_list, node.dwOid))
            *static_cast<_stAnniversaryNode*>(s_list->GetAt(pos)) = node;
    return true;
}

bool DeleteAnniRecord(const _stAnniversaryNode& node)
{
    if (s_handle)
        CeDeleteRecord(s_handle, node.dwOid);   // a failure is not reported
    void* pos = s_list ? FindOid(*s_list, node.dwOid) : nullptr;
    if (!pos)
        return false;
    // The list holds plain pointers, so pos stays valid after the record is freed.
    delete static_cast<_stAnniversaryNode*>(s_list->GetAt(pos));
    s_list->RemoveAt(pos);
    return true;
}
