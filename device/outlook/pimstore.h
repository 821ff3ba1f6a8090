// device/outlook/pimstore.h: the Pocket Outlook object model as the module \Windows\pimstore.dll
// serves it: identifiers, enumerations and interfaces (vtable order = declaration order).
// Every getter returns an HRESULT and writes its out-parameter; strings come back as BSTRs the
// caller frees (SysFreeString or IPOutlookApp::SysFreeString); dates are local OLE dates, with
// 949998.0 (4501-01-01) for "no date"; VARIANT_TRUE is -1. Collections count from 1.
// CLSID_Application, IID_IPOutlookApp, IID_IFolder and IID_IAppointment are the platform's values;
// the other interface ids are this device's own.
#pragma once

#include "device/com/bstr.h"
#include "device/com/com_base.h"
#include "device/com/variant_time.h"
#include "device/db/object_store.h"
#include "device/sys/device_clock.h"

// {05058F23-20BE-11D2-8F18-0000F87A4335}
inline constexpr CLSID CLSID_Application = {0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {05058F22-20BE-11D2-8F18-0000F87A4335}
inline constexpr IID IID_IPOutlookApp = {0x05058F22, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {05058F20-20BE-11D2-8F18-0000F87A4335}
inline constexpr IID IID_IFolder = {0x05058F20, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// {5B43F691-202C-11D2-8F18-0000F87A4335}
inline constexpr IID IID_IAppointment = {0x5B43F691, 0x202C, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
// This device's own: {4E4F4F4E-504D-0001-8000-00000000000n}
#define NOONLIT_POOM_IID(n) {0x4E4F4F4E, 0x504D, 0x0001, {0x80, 0, 0, 0, 0, 0, 0, n}}
inline constexpr IID IID_IPOutlookItemCollection = NOONLIT_POOM_IID(1);
inline constexpr IID IID_ITask = NOONLIT_POOM_IID(2);
inline constexpr IID IID_IContact = NOONLIT_POOM_IID(3);
inline constexpr IID IID_IRecurrencePattern = NOONLIT_POOM_IID(4);
inline constexpr IID IID_IExceptions = NOONLIT_POOM_IID(5);
inline constexpr IID IID_IException = NOONLIT_POOM_IID(6);
inline constexpr IID IID_IRecipients = NOONLIT_POOM_IID(7);
inline constexpr IID IID_IRecipient = NOONLIT_POOM_IID(8);
inline constexpr IID IID_IItemTags = NOONLIT_POOM_IID(9);
#undef NOONLIT_POOM_IID

enum OlDefaultFolders {
    olFolderCalendar = 9,
    olFolderContacts = 10,
    olFolderTasks = 13,
    olFolderCities = 101,
    olFolderInfrared = 102,
};
enum OlItemType { olAppointmentItem = 1, olContactItem = 2, olTaskItem = 3, olCityItem = 102 };
enum OlRecurrenceType {
    olRecursOnce = -1,
    olRecursDaily = 0,
    olRecursWeekly = 1,
    olRecursMonthly = 2,
    olRecursMonthNth = 3,
    olRecursYearly = 5,
    olRecursYearNth = 6,
};
enum OlDaysOfWeek {
    olSunday = 1,
    olMonday = 2,
    olTuesday = 4,
    olWednesday = 8,
    olThursday = 16,
    olFriday = 32,
    olSaturday = 64,
};
enum OlImportance { olImportanceLow = 0, olImportanceNormal = 1, olImportanceHigh = 2 };
enum OlSensitivity { olNormal = 0, olPersonal = 1, olPrivate = 2, olConfidential = 3 };
enum OlBusyStatus { olFree = 0, olTentative = 1, olBusy = 2, olOutOfOffice = 3 };

class IPOutlookApp;
class IFolder;
class IPOutlookItemCollection;
class IRecurrencePattern;
class IExceptions;
class IException;
class IRecipients;
class IRecipient;
class IAppointment;
class ITask;
class IContact;

#define POOM_GETPUT(Name, Type)                 \
    virtual HRESULT get_##Name(Type* value) = 0; \
    virtual HRESULT put_##Name(Type value) = 0;

class IPOutlookApp : public IDispatch {
public:
    virtual HRESULT Logon(LONG hWnd) = 0;   // 0: no window; needed before everything else
    virtual HRESULT Logoff() = 0;
    virtual HRESULT get_Version(BSTR* version) = 0;
    virtual HRESULT GetDefaultFolder(int olFolder, IFolder** folder) = 0;
    virtual HRESULT CreateItem(int olItemType, IDispatch** item) = 0;   // stored on Save
    virtual HRESULT GetItemFromOid(LONG oid, IDispatch** item) = 0;
    POOM_GETPUT(HomeCity, IDispatch*)                                    // cities: E_NOTIMPL
    POOM_GETPUT(VisitingCity, IDispatch*)
    POOM_GETPUT(CurrentCityIndex, LONG)
    virtual HRESULT ReceiveFromInfrared() = 0;
    virtual HRESULT get_OutlookCompatible(VARIANT_BOOL* compatible) = 0;
    virtual HRESULT GetTimeZoneFromIndex(int index, IDispatch** zone) = 0;
    virtual HRESULT GetTimeZoneInformationFromIndex(int index, TIME_ZONE_INFORMATION* zone) = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;
    virtual HRESULT SysFreeString(BSTR text) = 0;
    virtual HRESULT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) = 0;
    virtual HRESULT SystemTimeToVariantTime(SYSTEMTIME* time, DATE* date) = 0;

protected:
    ~IPOutlookApp() = default;
};

class IFolder : public IDispatch {
public:
    virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;
    virtual HRESULT get_DefaultItemType(int* type) = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;
    // Infrared folder only: queue an item, then send every queued item (written to log/beam.log
    // as vCalendar or vCard).
    virtual HRESULT AddItemToInfraredFolder(int olItem, IDispatch* item) = 0;
    virtual HRESULT SendToInfrared() = 0;
    virtual HRESULT ReceiveFromInfrared(IPOutlookItemCollection** items) = 0;

protected:
    ~IFolder() = default;
};

class IPOutlookItemCollection : public IDispatch {
public:
    virtual HRESULT Add(IDispatch** item) = 0;          // a new item of the folder's type
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT Find(BSTR restriction, IDispatch** item) = 0;   // E_NOTIMPL
    virtual HRESULT FindNext(IDispatch** item) = 0;                 // E_NOTIMPL
    virtual HRESULT Item(int index, IDispatch** item) = 0;          // in the database's order
    virtual HRESULT Remove(int index) = 0;
    virtual HRESULT Restrict(BSTR restriction, IPOutlookItemCollection** items) = 0;   // E_NOTIMPL
    virtual HRESULT Sort(BSTR property, VARIANT_BOOL descending) = 0;                  // E_NOTIMPL
    POOM_GETPUT(IncludeRecurrences, VARIANT_BOOL)
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;        // E_NOTIMPL
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IPOutlookItemCollection() = default;
};

// The pattern of an appointment or a task. Changes take effect when the owning item is saved.
class IRecurrencePattern : public IDispatch {
public:
    POOM_GETPUT(RecurrenceType, LONG)
    POOM_GETPUT(PatternStartDate, DATE)
    POOM_GETPUT(StartTime, DATE)
    POOM_GETPUT(EndTime, DATE)
    POOM_GETPUT(PatternEndDate, DATE)
    POOM_GETPUT(NoEndDate, VARIANT_BOOL)
    POOM_GETPUT(Occurrences, LONG)
    POOM_GETPUT(Interval, LONG)          // 1..999
    POOM_GETPUT(DayOfWeekMask, LONG)     // OlDaysOfWeek bits
    POOM_GETPUT(DayOfMonth, LONG)        // 1..31
    POOM_GETPUT(Instance, LONG)          // 1..5, 5 = the last
    POOM_GETPUT(Duration, LONG)          // minutes
    POOM_GETPUT(MonthOfYear, LONG)       // 1..12
    virtual HRESULT get_Exceptions(IExceptions** exceptions) = 0;   // appointments only
    // The occurrence on the local date of DATE (the pattern's start time); E_INVALIDARG when the
    // pattern has none that day. Saving it makes or updates an exception; deleting it records a
    // deleted one.
    virtual HRESULT GetOccurrence(DATE date, IAppointment** occurrence) = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IRecurrencePattern() = default;
};

class IExceptions : public IDispatch {
public:
    virtual HRESULT Item(int index, IException** exception) = 0;
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;   // E_NOTIMPL
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IExceptions() = default;
};

class IException : public IDispatch {
public:
    // S_FALSE and no item for a deleted occurrence.
    virtual HRESULT get_AppointmentItem(IAppointment** appointment) = 0;
    virtual HRESULT get_OriginalDate(DATE* date) = 0;
    virtual HRESULT get_Deleted(VARIANT_BOOL* deleted) = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IException() = default;
};

class IRecipients : public IDispatch {
public:
    virtual HRESULT Add(BSTR name, IRecipient** recipient) = 0;
    virtual HRESULT Item(int index, IRecipient** recipient) = 0;
    virtual HRESULT Remove(int index) = 0;
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;   // E_NOTIMPL
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IRecipients() = default;
};

class IRecipient : public IDispatch {
public:
    POOM_GETPUT(Address, BSTR)
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IRecipient() = default;
};

// Ink notes travel as CEBLOBs: a getter's bytes come from LocalAlloc and are the caller's to
// LocalFree (count 0 and no bytes when there is none); a putter copies them.
class IAppointment : public IDispatch {
public:
    virtual HRESULT ClearRecurrencePattern() = 0;
    virtual HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) = 0;
    virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
    POOM_GETPUT(Subject, BSTR)
    POOM_GETPUT(Location, BSTR)
    POOM_GETPUT(Categories, BSTR)        // names separated by commas
    POOM_GETPUT(Start, DATE)
    POOM_GETPUT(Duration, LONG)          // minutes
    POOM_GETPUT(End, DATE)
    POOM_GETPUT(AllDayEvent, VARIANT_BOOL)
    POOM_GETPUT(BusyStatus, LONG)
    POOM_GETPUT(Sensitivity, LONG)
    POOM_GETPUT(Body, BSTR)
    virtual HRESULT get_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT put_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT get_Recipients(IRecipients** recipients) = 0;
    POOM_GETPUT(MeetingStatus, LONG)
    POOM_GETPUT(ReminderSet, VARIANT_BOOL)
    POOM_GETPUT(ReminderSoundFile, BSTR)
    POOM_GETPUT(ReminderMinutesBeforeStart, LONG)
    POOM_GETPUT(ReminderOptions, LONG)
    virtual HRESULT get_Oid(LONG* oid) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Send() = 0;
    virtual HRESULT Delete() = 0;
    virtual HRESULT Cancel() = 0;
    virtual HRESULT Copy(IAppointment** copy) = 0;
    virtual HRESULT Display() = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IAppointment() = default;
};

class ITask : public IDispatch {
public:
    virtual HRESULT GetRecurrencePattern(IRecurrencePattern** pattern) = 0;
    virtual HRESULT ClearRecurrencePattern() = 0;
    virtual HRESULT SkipRecurrence() = 0;
    virtual HRESULT get_IsRecurring(VARIANT_BOOL* recurring) = 0;
    POOM_GETPUT(Subject, BSTR)
    POOM_GETPUT(Categories, BSTR)
    POOM_GETPUT(StartDate, DATE)
    POOM_GETPUT(DueDate, DATE)
    POOM_GETPUT(DateCompleted, DATE)
    POOM_GETPUT(Complete, VARIANT_BOOL)
    POOM_GETPUT(Importance, LONG)
    POOM_GETPUT(Sensitivity, LONG)
    POOM_GETPUT(TeamTask, VARIANT_BOOL)
    POOM_GETPUT(ReminderSet, VARIANT_BOOL)
    POOM_GETPUT(ReminderTime, DATE)
    POOM_GETPUT(ReminderOptions, LONG)
    POOM_GETPUT(ReminderSoundFile, BSTR)
    POOM_GETPUT(Body, BSTR)
    virtual HRESULT get_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT put_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT get_Oid(LONG* oid) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;
    virtual HRESULT Copy(ITask** copy) = 0;
    virtual HRESULT Display() = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~ITask() = default;
};

// The text properties of a contact, in getter order; POOM_CONTACT_TEXT(X) is applied to each.
#define POOM_CONTACT_TEXTS(X)                                                                       \
    X(FirstName) X(MiddleName) X(LastName) X(Suffix) X(Title) X(FileAs) X(CompanyName)              \
    X(Department) X(JobTitle) X(OfficeLocation) X(AssistantName) X(Spouse) X(Children)            \
    X(Email1Address) X(Email2Address) X(Email3Address) X(WebPage) X(Categories)                     \
    X(MobileTelephoneNumber) X(PagerNumber) X(BusinessTelephoneNumber)                              \
    X(Business2TelephoneNumber) X(HomeTelephoneNumber) X(Home2TelephoneNumber)                      \
    X(CarTelephoneNumber) X(RadioTelephoneNumber) X(AssistantTelephoneNumber) X(BusinessFaxNumber)  \
    X(HomeFaxNumber) X(HomeAddressStreet) X(HomeAddressCity) X(HomeAddressState)                    \
    X(HomeAddressPostalCode) X(HomeAddressCountry) X(BusinessAddressStreet) X(BusinessAddressCity)  \
    X(BusinessAddressState) X(BusinessAddressPostalCode) X(BusinessAddressCountry)                  \
    X(OtherAddressStreet) X(OtherAddressCity) X(OtherAddressState) X(OtherAddressPostalCode)        \
    X(OtherAddressCountry) X(Body)

class IContact : public IDispatch {
public:
#define POOM_CONTACT_TEXT(Name) POOM_GETPUT(Name, BSTR)
    POOM_CONTACT_TEXTS(POOM_CONTACT_TEXT)
#undef POOM_CONTACT_TEXT
    POOM_GETPUT(Birthday, DATE)
    POOM_GETPUT(Anniversary, DATE)
    virtual HRESULT get_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT put_BodyInk(CEBLOB* ink) = 0;
    virtual HRESULT get_Oid(LONG* oid) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;
    virtual HRESULT Copy(IContact** copy) = 0;
    virtual HRESULT Display() = 0;
    virtual HRESULT get_Application(IPOutlookApp** app) = 0;

protected:
    ~IContact() = default;
};

#undef POOM_GETPUT

// This device's own, on every appointment, task and contact: texts the item keeps for other
// programs under the tags 0x7F70001F..0x7F7F001F, written with the item when it is saved.
// E_INVALIDARG for another tag; GetTagText gives S_FALSE and NULL when the item has none.
class IItemTags : public IUnknown {
public:
    virtual HRESULT GetTagText(CEPROPID tag, BSTR* value) = 0;
    virtual HRESULT PutTagText(CEPROPID tag, BSTR value) = 0;

protected:
    ~IItemTags() = default;
};

// The module's exports (by name).
extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();
