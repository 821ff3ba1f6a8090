// pimvale/ctt_detail.h: one contact as the planner shows and edits it, read from and written back
// to the Pocket Outlook object model, with its extension record in DaylarkCttExtDB (the picture and
// copies of the names and company, keyed by the contact's oid); writes bring the contact view up to
// date and enter the library's own-change list.
// A record is the caller's. Between PVL_GetCttDetail and PVL_ReleaseCttDetail it owns its note and
// picture bytes; only PVL_ReleaseCttDetail frees them, PVL_CleanCttDetail forgets them. A failing
// export returns 0 (or null) with the thread's last error set: ERROR_INVALID_PARAMETER for a null
// record or a picture the extension database cannot hold, ERROR_FILE_NOT_FOUND for an oid the
// store does not have, ERROR_WRITE_FAULT for a write the store refused (then nothing of it stays).
// Every export runs on the thread that initialised the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/base/wintypes.h"
#include "device/db/object_store.h"
#include "pimvale/export.h"
#include "pimvale/nodes.h"

// Change flags: the groups PVL_ModifyCttDetail writes (0x20000000 and 0x40000000 are not used).
inline constexpr uint32_t CTT_CHANGE_NAME = 0x1;           // last, first and middle name
inline constexpr uint32_t CTT_CHANGE_HOME_PHONE = 0x2;
inline constexpr uint32_t CTT_CHANGE_HOME2_PHONE = 0x4;
inline constexpr uint32_t CTT_CHANGE_EMAIL1 = 0x8;
inline constexpr uint32_t CTT_CHANGE_EMAIL2 = 0x10;
inline constexpr uint32_t CTT_CHANGE_EMAIL3 = 0x20;
inline constexpr uint32_t CTT_CHANGE_HOME_ADDRESS = 0x40;
inline constexpr uint32_t CTT_CHANGE_OTHER_ADDRESS = 0x80;
inline constexpr uint32_t CTT_CHANGE_BUSINESS_ADDRESS = 0x100;  // and the picture
inline constexpr uint32_t CTT_CHANGE_MOBILE_PHONE = 0x200;
inline constexpr uint32_t CTT_CHANGE_BUSINESS_PHONE = 0x400;
inline constexpr uint32_t CTT_CHANGE_BUSINESS2_PHONE = 0x800;
inline constexpr uint32_t CTT_CHANGE_ASSISTANT_PHONE = 0x1000;
inline constexpr uint32_t CTT_CHANGE_RADIO_PHONE = 0x2000;
inline constexpr uint32_t CTT_CHANGE_CAR_PHONE = 0x4000;
inline constexpr uint32_t CTT_CHANGE_BUSINESS_FAX = 0x8000;
inline constexpr uint32_t CTT_CHANGE_HOME_FAX = 0x10000;
inline constexpr uint32_t CTT_CHANGE_BIRTHDAY = 0x20000;
inline constexpr uint32_t CTT_CHANGE_ANNIVERSARY = 0x40000;
inline constexpr uint32_t CTT_CHANGE_COMPANY = 0x80000;
inline constexpr uint32_t CTT_CHANGE_DEPARTMENT = 0x100000;
inline constexpr uint32_t CTT_CHANGE_OFFICE = 0x200000;
inline constexpr uint32_t CTT_CHANGE_PAGER = 0x400000;
inline constexpr uint32_t CTT_CHANGE_JOB_TITLE = 0x800000;
inline constexpr uint32_t CTT_CHANGE_ASSISTANT = 0x1000000;
inline constexpr uint32_t CTT_CHANGE_CATEGORIES = 0x2000000;
inline constexpr uint32_t CTT_CHANGE_WEB_PAGE = 0x4000000;
inline constexpr uint32_t CTT_CHANGE_CHILDREN = 0x8000000;
inline constexpr uint32_t CTT_CHANGE_SPOUSE = 0x10000000;
inline constexpr uint32_t CTT_CHANGE_NOTE = 0x80000000;

struct _stCttNodeDetail {
    uint32_t dwChange;          // CTT_CHANGE_ bits
    uint32_t dwReserved;        // 0 in a clean record; not used
    uint32_t dwOid;
    WCHAR szTitle[64];                   // read only
    WCHAR szFirstName[64];
    WCHAR szMiddleName[64];              // not written on insert
    WCHAR szLastName[64];
    WCHAR szSuffix[64];                  // neither read nor written
    WCHAR szBusinessTelephoneNumber[64];
    WCHAR szHomeTelephoneNumber[64];
    WCHAR szMobileTelephoneNumber[64];
    WCHAR szPagerNumber[64];
    WCHAR szCarTelephoneNumber[64];
    WCHAR szBusinessFaxNumber[64];
    WCHAR szEmail1Address[64];
    WCHAR szBusiness2TelephoneNumber[64];
    WCHAR szHome2TelephoneNumber[64];
    WCHAR szEmail2Address[64];
    WCHAR szEmail3Address[64];
    WCHAR szCompanyName[64];
    WCHAR szDepartment[64];
    WCHAR szOfficeLocation[64];
    WCHAR szJobTitle[64];
    WCHAR szSpouse[64];
    WCHAR szHomeFaxNumber[64];
    WCHAR szAssistantName[64];
    WCHAR szAssistantTelephoneNumber[64];
    WCHAR szChildren[64];
    WCHAR szWebPage[64];
    WCHAR szHomeAddressStreet[64];
    WCHAR szHomeAddressCity[64];
    WCHAR szHomeAddressState[64];
    WCHAR szHomeAddressPostalCode[64];
    WCHAR szHomeAddressCountry[64];
    WCHAR szOtherAddressStreet[64];
    WCHAR szOtherAddressCity[64];
    WCHAR szOtherAddressState[64];
    WCHAR szOtherAddressPostalCode[64];
    WCHAR szOtherAddressCountry[64];
    WCHAR szBusinessAddressStreet[64];
    WCHAR szBusinessAddressCity[64];
    WCHAR szBusinessAddressState[64];
    WCHAR szBusinessAddressPostalCode[64];
    WCHAR szBusinessAddressCountry[64];
    WCHAR szRadioTelephoneNumber[64];
    WCHAR szCategories[64];              // names separated by commas or semicolons
    CEBLOB stNote;              // the ink note; bytes from LocalAlloc, freed with LocalFree
    int32_t bHasBirthday;
    SYSTEMTIME stBirthday;      // local date
    int32_t bHasAnniversary;
    SYSTEMTIME stAnniversary;
    CEBLOB stPicture;           // from the extension record; LocalAlloc, zero-filled, count + 2
};

static_assert(offsetof(_stCttNodeDetail, szTitle) == 12);
static_assert(offsetof(_stCttNodeDetail, szCategories) == 12 + 42 * 128);

// Reads contact OID into DETAIL (cleaned first), its picture from the extension record.
PVL_API int PVL_GetCttDetail(_stCttNodeDetail* detail, CEOID oid);
// Fills only Title, FirstName, MiddleName, LastName, the birthday and the anniversary of contact
// OID into DETAIL, which is not cleaned first.
PVL_API int PVL_GetCttAnniInfo(_stCttNodeDetail* detail, CEOID oid);
// A copy of contact OID's picture into PICTURE (count 0 when its extension record has none; left
// untouched when the contact has no extension record); the caller frees the bytes with LocalFree.
PVL_API int PVL_GetCttExtPicture(CEOID oid, CEBLOB& picture);
// Frees the note and picture bytes, then cleans.
PVL_API int PVL_ReleaseCttDetail(_stCttNodeDetail* detail);
// All zero; 1.
PVL_API int PVL_CleanCttDetail(_stCttNodeDetail* detail);
// Writes the record as a new contact with its extension record, sets its oid and answers the
// contact view's record for it.
PVL_API _stCttNode* PVL_InsertCttDetail(_stCttNodeDetail* detail);
// Writes the groups the change flags name, and the extension fields they name, and answers the
// contact view's refilled record.
PVL_API _stCttNode* PVL_ModifyCttDetail(_stCttNodeDetail* detail);
// Deletes contact OID (the record's) and its extension record.
PVL_API int PVL_DeleteCttDetail(CEOID oid);
PVL_API int PVL_DeleteCttDetail(_stCttNodeDetail* detail);
