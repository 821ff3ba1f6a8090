// device/db/object_store.h: the object-store databases: records of typed properties in databases
// with up to four sort orders, seeks, reads, writes and change reports to windows.
// Every database, record and registration lives in the device's store.db, so all processes of a
// device see the same databases; handles belong to the process that opened them.
#pragma once

#include "device/base/winerror.h"
#include "device/base/wintypes.h"

#ifndef ERROR_DUP_NAME
#define ERROR_DUP_NAME 52L
#endif

using CEOID = DWORD;
using PCEOID = CEOID*;
using CEPROPID = DWORD;
using PCEPROPID = CEPROPID*;

// The volume a call addresses. Only the object store (all zero) exists on this device; the invalid
// GUID (all 0xFF) means "every mounted volume", which is the object store as well.
struct CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
};
using PCEGUID = CEGUID*;
#define CREATE_SYSTEMGUID(pguid) ((pguid)->Data1 = (pguid)->Data2 = (pguid)->Data3 = (pguid)->Data4 = 0)
#define CREATE_INVALIDGUID(pguid) \
    ((pguid)->Data1 = (pguid)->Data2 = (pguid)->Data3 = (pguid)->Data4 = 0xFFFFFFFFu)

// Value types: the low word of a property id.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65
#define TypeFromPropID(propid) LOWORD(propid)

struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
};
using CEBLOB = _CEBLOB;

union CEVALUNION {
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

// wFlags
#define CEDB_PROPNOTFOUND 0x0100
#define CEDB_PROPDELETE 0x0200

struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;   // unused, 0
    WORD wFlags;
    CEVALUNION val;
};
using PCEPROPVAL = CEPROPVAL*;

#define CEDB_MAXDBASENAMELEN 32
#define CEDB_MAXSORTORDER 4
#define CEDB_MAXDATABLOCKSIZE 4092
#define CEDB_MAXPROPDATASIZE 65471
#define CEDB_MAXRECORDSIZE (128 * 1024)
#define CEDB_MAXNUMRECORDS 0xFFFF

// Sort order flags
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_CASEINSENSITIVE 0x00000002
#define CEDB_SORT_UNKNOWNFIRST 0x00000004
#define CEDB_SORT_GENERICORDER 0x00000008

struct SORTORDERSPEC {
    CEPROPID propid;
    DWORD dwFlags;
};

// CEDBASEINFO dwFlags
#define CEDB_VALIDNAME 0x0001
#define CEDB_VALIDTYPE 0x0002
#define CEDB_VALIDSORTSPEC 0x0004
#define CEDB_VALIDMODTIME 0x0008
#define CEDB_VALIDDBFLAGS 0x0010
#define CEDB_VALIDCREATE (CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC | CEDB_VALIDDBFLAGS)
#define CEDB_NOCOMPRESS 0x00010000

struct CEDBASEINFO {
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    WORD wNumRecords;     // at most 0xFFFF even when the database holds more
    WORD wNumSortOrder;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPEC rgSortSpecs[CEDB_MAXSORTORDER];
};
using PCEDBASEINFO = CEDBASEINFO*;

// CeOpenDatabaseEx dwFlags
#define CEDB_AUTOINCREMENT 0x00000001

// CENOTIFYREQUEST dwFlags: 0 asks for the DB_CEOID_* messages; CEDB_EXNOTIFICATION is not offered.
#define CEDB_EXNOTIFICATION 0x00000001

struct CENOTIFYREQUEST {
    DWORD dwSize;
    HWND hwnd;
    DWORD dwFlags;
    HANDLE hHeap;
    DWORD dwParam;
};
using PCENOTIFYREQUEST = CENOTIFYREQUEST*;

// Change reports, posted with the object's oid in wParam and its parent's oid in lParam.
#define DB_CEOID_CREATED 0x0401
#define DB_CEOID_DATABASE_DELETED 0x0402
#define DB_CEOID_RECORD_DELETED 0x0403
#define DB_CEOID_CHANGED 0x0406

// Seek types
#define CEDB_SEEK_CEOID 0x00000001
#define CEDB_SEEK_BEGINNING 0x00000002
#define CEDB_SEEK_END 0x00000004
#define CEDB_SEEK_CURRENT 0x00000008
#define CEDB_SEEK_VALUESMALLER 0x00000010
#define CEDB_SEEK_VALUEFIRSTEQUAL 0x00000020
#define CEDB_SEEK_VALUEGREATER 0x00000040
#define CEDB_SEEK_VALUENEXTEQUAL 0x00000080
#define CEDB_SEEK_VALUEGREATEROREQUAL 0x00000200
#define CEDB_SEEK_VALUESMALLEROREQUAL 0x00000400

// CeReadRecordPropsEx dwFlags
#define CEDB_ALLOWREALLOC 0x00000001

// Object information
#define OBJTYPE_INVALID 0
#define OBJTYPE_FILE 1
#define OBJTYPE_DIRECTORY 2
#define OBJTYPE_DATABASE 3
#define OBJTYPE_RECORD 4

struct CEFILEINFO {
    DWORD dwAttributes;
    CEOID oidParent;
    WCHAR szFileName[MAX_PATH];
    FILETIME ftLastChanged;
    DWORD dwLength;
};
struct CEDIRINFO {
    DWORD dwAttributes;
    CEOID oidParent;
    WCHAR szDirName[MAX_PATH];
};
struct CERECORDINFO {
    CEOID oidParent;
};
struct CEOIDINFO {
    WORD wObjType;
    WORD wPad;
    union {
        CEFILEINFO infFile;
        CEDIRINFO infDirectory;
        CEDBASEINFO infDatabase;
        CERECORDINFO infRecord;
    };
};
using PCEOIDINFO = CEOIDINFO*;

// The oid of the new database, or 0: ERROR_DUP_NAME (the name exists, compared without case),
// ERROR_INVALID_PARAMETER (no name, more than four sort orders, a blob or unknown sort type),
// ERROR_DISK_FULL (the store could not be written). Names longer than 31 characters are cut.
CEOID WINAPI CeCreateDatabaseEx(PCEGUID pguid, CEDBASEINFO* pInfo);
// Opens by *poid, or by name when *poid is 0 (then *poid receives the oid). propid 0 takes the first
// sort order; a propid that is none of the database's sort orders fails (ERROR_INVALID_PARAMETER).
// A missing database gives INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (by name) or
// ERROR_INVALID_HANDLE (by oid). With pRequest and its hwnd set, every record change of the
// database is posted to hwnd, from whichever process and handle it came. The seek pointer starts at
// the first record.
HANDLE WINAPI CeOpenDatabaseEx(PCEGUID pguid, PCEOID poid, LPWSTR lpszName, CEPROPID propid,
                               DWORD dwFlags, CENOTIFYREQUEST* pRequest);
// The oid of the record the pointer lands on, 0 when there is none (the pointer is then past the
// end; ERROR_NO_MORE_ITEMS). Value seeks take a CEPROPVAL* in dwValue of the sort property's type.
// lpdwIndex (may be NULL) receives the record's position in the sort order; asking for it costs a
// count of the records before it.
CEOID WINAPI CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                              LPDWORD lpdwIndex);
CEOID WINAPI CeSeekDatabase(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, LPDWORD lpdwIndex);
// Reads the record at the pointer. rgPropID NULL reads every property (*lpcPropID receives the count).
// hHeap is not used: buffers come from LocalAlloc and are freed with LocalFree.
CEOID WINAPI CeReadRecordPropsEx(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID,
                                 CEPROPID* rgPropID, LPBYTE* lplpBuffer, LPDWORD lpcbBuffer,
                                 HANDLE hHeap);
CEOID WINAPI CeReadRecordProps(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID* rgPropID,
                               LPBYTE* lplpBuffer, LPDWORD lpcbBuffer);
// oidRecord 0 creates a record; otherwise the listed properties replace or join the record's and
// CEDB_PROPDELETE entries remove theirs. The seek pointer does not move.
CEOID WINAPI CeWriteRecordProps(HANDLE hDatabase, CEOID oidRecord, WORD cPropID, CEPROPVAL* rgPropVal);
BOOL WINAPI CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord);
BOOL WINAPI CeDeleteDatabaseEx(PCEGUID pguid, CEOID oid);
BOOL WINAPI CeDeleteDatabase(CEOID oid);
// Databases (with their record count) and records; anything else: FALSE, ERROR_INVALID_HANDLE.
BOOL WINAPI CeOidGetInfoEx(PCEGUID pguid, CEOID oid, CEOIDINFO* poidInfo);
BOOL WINAPI CeOidGetInfo(CEOID oid, CEOIDINFO* poidInfo);
