// pim/store/db_store.h: CkDbStore, the library's access to the Pocket Outlook object-store
// databases and to its own two extension databases.
// 1. One instance lives from the library's initialisation (for appointments, tasks or contacts)
//    to its termination; every database handle stays open in between. Loaders neither open nor
//    close a database and keep no state between calls.
// 2. Opened always: "\Categories Database" (change reports to the host window) and
//    DaylarkCateExtDB. With appointments: "Appointments Database"; with tasks or appointments:
//    "Tasks Database"; with contacts: "Contacts Database" and DaylarkCttExtDB. Each Pocket Outlook
//    database of a kind reports its changes to a hidden window of class "NOTIWND" made for it.
// 3. The loaders only add nodes to the caller's containers; each node is its own heap block made
//    with new (free it with delete). A false result leaves what was added; the caller discards it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/db/object_store.h"
#include "device/win/window_api.h"
#include "pim/store/day_slot.h"
#include "pimvale/containers.h"
#include "pimvale/frame.h"
#include "pimvale/nodes.h"
#include "pimvale/records.h"

// Bits of the kinds mask.
constexpr uint32_t kKindTasks = ENV_KIND_TASKS;
constexpr uint32_t kKindAppointments = ENV_KIND_APPOINTMENTS;
constexpr uint32_t kKindContacts = ENV_KIND_CONTACTS;
constexpr uint32_t kKindAnniversaries = ENV_KIND_ANNIVERSARIES;

// The fields of a contact's extension record; a write carries those whose flag is set.
struct CttExt {
    bool bNames = false;        // 0x5012001F last name, 0x5013001F first name
    bool bCompany = false;      // 0x5014001F
    bool bPicture = false;      // 0x50300041 (a count of 0 writes no picture into a new record)
    std::u16string lastName;
    std::u16string firstName;
    std::u16string company;
    std::vector<BYTE> picture;
    bool bHasPicture = false;   // after a read: the record holds a picture
};

class CkDbStore {
public:
    CkDbStore() = default;
    CkDbStore(const CkDbStore&) = delete;
    CkDbStore& operator=(const CkDbStore&) = delete;
    ~CkDbStore();

    // True when every database the mask needs is open. A Pocket Outlook database that cannot be
    // opened fails without a message; the extension databases show their numbered messages.
    bool Open(uint32_t kindMask, HWND host);
    bool Close();   // always true

    // Non-recurring appointments whose span touches (year, month) into SLOTS[1..31], on each of
    // their days there, each day in day-list order.
    bool LoadMonthApt(int year, int month, AptDaySlot* slots);
    // The month load seeks back by the longest duration of a non-recurring appointment. It is
    // taken in the recurring load's pass over the whole database (or in a pass of its own when
    // a month is loaded first) and then only raised: whoever learns that appointment OID was
    // written (its change report, the library's own write) notes it. A deleted or shortened
    // appointment leaves it as it is, so it is never below the longest one held.
    void NoteAptChange(uint32_t oid);
    // The day-list node of appointment OID as the month load builds it; false when the store has
    // no such record or it cannot be read.
    bool ReadAptNode(uint32_t oid, _stAptNode& node);
    // Every recurring appointment as a _stRecurrUnit (pattern part zero), in database order.
    bool LoadRecurApt(CkPtrList& list);
    // Tasks as _stTskNode into TASKS, recurring tasks as _stRecurrUnit into RECURRING.
    bool LoadTasks(CkPtrArray& tasks, CkPtrList& recurring);
    bool LoadContacts(CkPtrArray& contacts);
    bool LoadCategories(CkPtrArray& categories);
    // Raises LARGEST to the largest bit index any record of "\Categories Database" holds,
    // retired ones included; false when the database cannot be read.
    bool LargestCategoryBit(int32_t& largest);
    // A page of the appointments whose location equals LOCATION, latest start first; see
    // PVL_ReadPNTAPT.
    int ReadPlaceApt(int backward, CEOID startOid, int& moreForward, int& moreBackward,
                     CkPtrList& list, const WCHAR* location, int count);

    // Category writes (cate_ext.cpp). INSERT writes NODE's name, bit index and active 1 as a new
    // category and sets its id, then its extension when the text is not empty. WRITE puts the
    // extension fields NODE's change flags name into its extension record (made when missing).
    // RETIRE marks the category's record not active (it stays) and drops its extension record;
    // REVIVE marks it active again.
    bool InsertCategory(_stCateNode* node);
    bool WriteCateExt(const _stCateNode* node);
    bool RetireCategory(uint32_t id);
    bool ReviveCategory(uint32_t id);

    // Contact writes (ctt_ext.cpp): the name text 0x4013001F of contact OID in "Contacts
    // Database" (with FIRSTNAME, when given, as 0x3A06001F in the same write); and its extension
    // record in DaylarkCttExtDB: found by the contact's oid, read, written (a new record with
    // every field, or into RECORD the fields EXT names, the key always), deleted.
    bool WriteContactNameText(uint32_t oid, const WCHAR* nameText, const WCHAR* firstName);
    CEOID FindCttExt(uint32_t oid);
    bool ReadCttExt(CEOID record, CttExt& ext);
    bool WriteCttExt(CEOID record, uint32_t oid, const CttExt& ext);
    bool DeleteCttExt(uint32_t oid);

    HWND AptWindow() const { return m_aptWindow; }
    HWND TskWindow() const { return m_tskWindow; }
    HWND CttWindow() const { return m_cttWindow; }
    HANDLE CateExtDb() const { return m_cateExt.handle; }
    HANDLE CttExtDb() const { return m_cttExt.handle; }

private:
    struct Db {
        CEOID oid = 0;
        HANDLE handle = nullptr;
    };

    bool OpenOutlookDb(Db& db, const WCHAR* name, HWND reports);
    bool OpenExtDb(Db& db, const WCHAR* name, DWORD type, CEPROPID key);
    // NAMES[i]: the surname followed by the given name of CONTACTS[FIRST + i].
    bool MergeCttExt(CkPtrArray& contacts, int first, const std::vector<std::u16string>& names);
    bool MergeCateExt(CkPtrArray& categories);
    static void CloseDb(Db& db);
    bool LongestAptSpan(int64_t& ticks);

    Db m_categories;
    Db m_cateExt;
    Db m_appointments;
    Db m_tasks;
    Db m_contacts;
    Db m_cttExt;
    HWND m_aptWindow = nullptr;
    HWND m_tskWindow = nullptr;
    HWND m_cttWindow = nullptr;
    int64_t m_longestAptTicks = -1;   // -1: not known
};

// The hidden notification windows of the store and of the anniversary database: a class of the
// library's instance whose procedure is LibraryNotifyProc(), and a child of HOST of that class.
// A class left registered (its windows outlive the store) stays in use, so a failed registration
// is not an error.
void RegisterNotifyClass(const WCHAR* className);
HWND CreateNotifyWindow(const WCHAR* className, HWND host);

// Record count of the database with oid DB; false when its information cannot be had.
bool DatabaseRecordCount(CEOID db, DWORD& count);

// Calls VISIT() for each record of the database DB (open as HANDLE), in database order, with the
// handle's seek pointer on that record. VISIT returns false to stop the walk as failed. False
// when the database is not open, its count cannot be had, a seek fails or VISIT failed.
template <typename Visit>
bool VisitRecords(HANDLE handle, CEOID db, Visit visit)
{
    DWORD count = 0;
    if (!handle || !DatabaseRecordCount(db, count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        const CEOID at = i == 0 ? CeSeekDatabaseEx(handle, CEDB_SEEK_BEGINNING, 0, 1, nullptr)
                                : CeSeekDatabaseEx(handle, CEDB_SEEK_CURRENT, 1, 1, nullptr);
        if (!at || !visit())
            return false;
    }
    return true;
}
