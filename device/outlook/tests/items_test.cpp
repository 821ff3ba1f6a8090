// Tasks, contacts, categories, beaming, registration and bad calls of the object model.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/base/device_log.h"
#include "device/outlook/pim_registration.h"
#include "device/outlook/tests/pim_test_support.h"
#include "device/reg/registry.h"

namespace {

using namespace pimtest;
using ItemsTest = PimTest;

// Exercises the object model from outside and checks most results twice: through a newly loaded
// object and through the raw database record. Items are created from the fixture's logged-on
// m_app, filled, saved, and then found again by the oid that Save gave them. ReadStraight shows
// which tags and values a list loader would meet, while Reload shows what a client reads back.
// Other tests walk the category database, read the beam log, check registry keys and files, and
// pin the result codes of refused calls. Saving has to come before the oid is asked for, since
// both ways back need it.
int LocalYear(const CEPROPVAL* v)
{
    // The two 32-bit halves make one count of 100 ns ticks since 1601. Nine hours are 324000000000
    // ticks, and 94353120000000000 ticks are the 109205 days from 1601 to 30 December 1899, where
    // DATE counts from. Without the nine hours, local midnight of 1 January would be 15:00 of the
    // day before and give the wrong year.
    uint64_t ticks = (static_cast<uint64_t>(v->val.filetime.dwHighDateTime) << 32) | v->val.filetime.dwLowDateTime;
    SYSTEMTIME st{};
    // Korea: local = UTC + 9 h.
    VariantTimeToSystemTime(static_cast<double>(ticks + 324000000000ull - 94353120000000000ull) / 864000000000.0, &st);
    return st.wYear;
}

// Runs one whole save and reload for each importance, because the stored scale runs opposite to
// the importance itself: high is stored as 1, normal as 2, low as 3. The dates are never put, so
// the year 4501 comes from Save alone.
TEST_F(ItemsTest, TaskWithoutDatesStoresYear4501AndImportanceAsTheLoadersRead)
{
    struct Case { LONG importance; LONG stored; };
    for (Case c : {Case{olImportanceHigh, 1}, Case{olImportanceNormal, 2}, Case{olImportanceLow, 3}}) {
        Ref<IDispatch> item;
        ASSERT_EQ(S_OK, m_app->CreateItem(olTaskItem, item.Out()));
        Ref<ITask> task = As<ITask>(item.Get(), IID_ITask);
        BSTR subject = SysAllocString(u"보고서");
        task->put_Subject(subject);
        SysFreeString(subject);
        ASSERT_EQ(S_OK, task->put_Importance(c.importance));
        ASSERT_EQ(S_OK, task->put_Complete(VARIANT_TRUE));
        ASSERT_EQ(S_OK, task->Save());
        LONG oid = 0;
        task->get_Oid(&oid);

        Straight s;
        // Asks for six tags at once. A tag the record lacks does not fail the read; Find answers
        // null for it, which the recurring check below relies on.
        ASSERT_TRUE(ReadStraight(kTasksDb, oid,
                                 {kTagTaskRecurring, kTagSubject, kTagComplete, kTagImportance, kTagTaskStart, kTagDueDate},
                                 s));
        EXPECT_EQ(c.stored, s.Find(kTagImportance)->val.lVal);
        EXPECT_EQ(1, s.Find(kTagComplete)->val.iVal);
        EXPECT_EQ(4501, LocalYear(s.Find(kTagTaskStart)));
        EXPECT_EQ(4501, LocalYear(s.Find(kTagDueDate)));
        // A task that does not recur has no recurring tag at all, rather than one with the value
        // 0. The recurring test further down finds the tag with the value 1.
        EXPECT_EQ(nullptr, s.Find(kTagTaskRecurring));

        // The way back has to undo both translations: year 4501 becomes kNoDate again, and a
        // stored 1 becomes olImportanceHigh.
        Ref<ITask> back = Reload<ITask>(oid, IID_ITask);
        DATE due = 0;
        back->get_DueDate(&due);
        EXPECT_EQ(kNoDate, due);
        // Starts at -1 so that a getter that writes nothing cannot pass for one that returns a
        // real importance.
        LONG importance = -1;
        back->get_Importance(&importance);
        EXPECT_EQ(c.importance, importance);
    }
}

// Texts other programs keep on an item (an imported item's UID) are saved with it, under the
// module's own tags only.
TEST_F(ItemsTest, ItemTagsKeepTextsUnderTheModulesOwnTagsOnly)
{
    // The three item types go through the same steps, since each must offer IItemTags next to its
    // own interface.
    for (int type : {olAppointmentItem, olTaskItem, olContactItem}) {
        SCOPED_TRACE(type);
        Ref<IDispatch> item;
        ASSERT_EQ(S_OK, m_app->CreateItem(type, item.Out()));
        Ref<IItemTags> tags = As<IItemTags>(item.Get(), IID_IItemTags);
        ASSERT_TRUE(tags.Get());
        BSTR uid = SysAllocString(u"weekly@work.example");
        // A non-null start value shows that GetTagText itself clears the pointer when it answers
        // S_FALSE. The value 1 is never followed as an address.
        BSTR none = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(S_FALSE, tags->GetTagText(kTagExchangeUid, &none));
        EXPECT_EQ(nullptr, none);
        EXPECT_EQ(E_INVALIDARG, tags->PutTagText(kTagSubject, uid));        // not the module's own
        EXPECT_EQ(E_INVALIDARG, tags->PutTagText(0x7F700003, uid));         // not a text
        ASSERT_EQ(S_OK, tags->PutTagText(kTagExchangeUid, uid));
        // Freed before the item is saved, so PutTagText must have taken its own copy of the text
        // for the comparison below to hold.
        SysFreeString(uid);
        LONG oid = 0;
        // The text went in through IItemTags, but Save and get_Oid are called on the item's own
        // interface. The test passes only if both interfaces work on the same item.
        if (type == olAppointmentItem) {
            Ref<IAppointment> apt = As<IAppointment>(item.Get(), IID_IAppointment);
            ASSERT_EQ(S_OK, apt->Save());
            apt->get_Oid(&oid);
        } else if (type == olTaskItem) {
            Ref<ITask> task = As<ITask>(item.Get(), IID_ITask);
            ASSERT_EQ(S_OK, task->Save());
            task->get_Oid(&oid);
        } else {
            Ref<IContact> contact = As<IContact>(item.Get(), IID_IContact);
            ASSERT_EQ(S_OK, contact->Save());
            contact->get_Oid(&oid);
        }
        Ref<IDispatch> again;
        ASSERT_EQ(S_OK, m_app->GetItemFromOid(oid, again.Out()));
        Ref<IItemTags> back = As<IItemTags>(again.Get(), IID_IItemTags);
        BSTR text = nullptr;
        // Must be an ASSERT: building a u16string from a null text in the next line would be
        // undefined.
        ASSERT_EQ(S_OK, back->GetTagText(kTagExchangeUid, &text));
        EXPECT_EQ(std::u16string(u"weekly@work.example"), std::u16string(text));
        SysFreeString(text);
    }
}

TEST_F(ItemsTest, RecurringTaskKeepsItsPatternAndDates)
{
    Ref<IDispatch> item;
    ASSERT_EQ(S_OK, m_app->CreateItem(olTaskItem, item.Out()));
    Ref<ITask> task = As<ITask>(item.Get(), IID_ITask);
    task->put_StartDate(Date(2004, 6, 1));
    task->put_DueDate(Date(2004, 6, 2));
    {
        // The pattern reference ends with this block, before the task is saved. What was put on
        // the pattern must therefore already belong to the task.
        Ref<IRecurrencePattern> pattern;
        ASSERT_EQ(S_OK, task->GetRecurrencePattern(pattern.Out()));
        LONG type = 0;
        pattern->get_RecurrenceType(&type);
        EXPECT_EQ(olRecursOnce, type);   // empty until a type is set
        pattern->put_RecurrenceType(olRecursMonthly);
        pattern->put_Interval(1);
        pattern->put_DayOfMonth(1);
        pattern->put_PatternStartDate(Date(2004, 6, 1));
    }
    ASSERT_EQ(S_OK, task->Save());
    LONG oid = 0;
    task->get_Oid(&oid);
    Ref<ITask> back = Reload<ITask>(oid, IID_ITask);
    VARIANT_BOOL recurring = VARIANT_FALSE;
    back->get_IsRecurring(&recurring);
    EXPECT_EQ(VARIANT_TRUE, recurring);
    DATE due = 0;
    back->get_DueDate(&due);
    EXPECT_DOUBLE_EQ(Date(2004, 6, 2), due);
    // A pattern taken from the reloaded task, so the day of the month comes from the stored record
    // and not from the object that was filled above.
    Ref<IRecurrencePattern> pattern;
    ASSERT_EQ(S_OK, back->GetRecurrencePattern(pattern.Out()));
    LONG day = 0;
    pattern->get_DayOfMonth(&day);
    EXPECT_EQ(1, day);
    Straight s;
    ASSERT_TRUE(ReadStraight(kTasksDb, oid, {kTagTaskRecurring}, s));
    EXPECT_EQ(1, s.Find(kTagTaskRecurring)->val.iVal);
}

TEST_F(ItemsTest, ContactNamePartsAndNumbersSitUnderTheTagsListsRead)
{
    Ref<IDispatch> item;
    ASSERT_EQ(S_OK, m_app->CreateItem(olContactItem, item.Out()));
    Ref<IContact> contact = As<IContact>(item.Get(), IID_IContact);
    // Pairs a setter with the text to put and the tag it must be stored under. Tag 0 marks a text
    // that is left out of the raw read and checked only through the reloaded contact, as the city
    // is.
    struct Field { HRESULT (IContact::*put)(BSTR); const char16_t* value; CEPROPID tag; };
    const Field fields[] = {
        {&IContact::put_LastName, u"김", kTagLastName},
        {&IContact::put_FirstName, u"철수", kTagFirstName},
        {&IContact::put_MobileTelephoneNumber, u"+82 (10) 1234-5678", kTagMobilePhone},
        {&IContact::put_CompanyName, u"눈빛", kTagCompanyName},
        {&IContact::put_Email1Address, u"kim@example.com", kTagEmail1},
        {&IContact::put_HomeAddressCity, u"서울", 0},
    };
    for (const Field& f : fields) {
        BSTR v = SysAllocString(f.value);
        // Calls the setter through its member pointer, so one loop fills every field in the table.
        ASSERT_EQ(S_OK, (contact.Get()->*f.put)(v));
        SysFreeString(v);
    }
    contact->put_Birthday(Date(1970, 3, 1));
    ASSERT_EQ(S_OK, contact->Save());
    LONG oid = 0;
    contact->get_Oid(&oid);

    Straight s;
    std::vector<CEPROPID> tags;
    // Collects only the real tags. The 0 of the city is no property and must not reach the
    // database read.
    for (const Field& f : fields)
        if (f.tag)
            tags.push_back(f.tag);
    ASSERT_TRUE(ReadStraight(kContactsDb, oid, tags, s));
    for (const Field& f : fields) {
        if (f.tag) {
            // The text lies in the buffer that s owns, so it can be compared only while s lives.
            // The phone number must come back with its plus sign, brackets, spaces and hyphen
            // unchanged.
            EXPECT_EQ(std::u16string(f.value), s.Find(f.tag)->val.lpwstr);
        }
    }

    Ref<IContact> back = Reload<IContact>(oid, IID_IContact);
    BSTR city = nullptr;
    back->get_HomeAddressCity(&city);
    EXPECT_EQ(std::u16string(u"서울"), Wide(city));
    // Only the birthday was put. The anniversary must read as kNoDate, not as the 0 it starts with
    // here.
    DATE birthday = 0, anniversary = 0;
    back->get_Birthday(&birthday);
    back->get_Anniversary(&anniversary);
    EXPECT_DOUBLE_EQ(Date(1970, 3, 1), birthday);
    EXPECT_EQ(kNoDate, anniversary);
    // After Delete the oid gives E_INVALIDARG, the same answer BadCallsFailWithTheirResults
    // expects for an oid without an item.
    ASSERT_EQ(S_OK, back->Delete());
    Ref<IDispatch> gone;
    EXPECT_EQ(E_INVALIDARG, m_app->GetItemFromOid(oid, gone.Out()));
}

TEST_F(ItemsTest, CategoriesAreMadeOnceWithTheirOwnBits)
{
    // The two lists use different separators, a semicolon and a comma with a space, and share one
    // name. The first makes 업무 with bit 0 and 개인 with bit 1; the second finds 개인 again and adds
    // only 가족 with bit 2.
    for (const char16_t* cats : {u"업무;개인", u"개인, 가족"}) {
        Ref<IAppointment> apt = NewAppointment();
        BSTR c = SysAllocString(cats);
        apt->put_Categories(c);
        SysFreeString(c);
        ASSERT_EQ(S_OK, apt->Save());
    }
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(kCategoriesDb), 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::map<std::u16string, int> bits;
    // The handle was opened without auto-increment, so reading does not move on and the loop steps
    // one record itself. A seek past the last record returns 0 and ends it.
    for (CEOID at = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at;
         at = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        // Values come back in the order of these ids, which is why v[0], v[1] and v[2] are name,
        // bit and active flag.
        CEPROPID ids[] = {kTagCategoryName, kTagCategoryBit, kTagCategoryActive};
        WORD count = 3;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        ASSERT_NE(0u, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, nullptr));
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        // The map key is a copy of the name, so it outlasts the LocalFree of this record's buffer.
        bits[v[0].val.lpwstr] = v[1].val.iVal;
        EXPECT_EQ(1, v[2].val.iVal);
        LocalFree(buffer);
    }
    CloseHandle(h);
    EXPECT_EQ((std::map<std::u16string, int>{{u"업무", 0}, {u"개인", 1}, {u"가족", 2}}), bits);
}

TEST_F(ItemsTest, SendToInfraredWritesTheQueuedItemsToTheBeamLog)
{
    Ref<IAppointment> apt = NewAppointment();
    BSTR subject = SysAllocString(u"회의, 본사");
    apt->put_Subject(subject);
    SysFreeString(subject);
    apt->put_Start(Date(2004, 6, 4, 10, 0));
    ASSERT_EQ(S_OK, apt->Save());
    Ref<IFolder> infrared;
    ASSERT_EQ(S_OK, m_app->GetDefaultFolder(olFolderInfrared, infrared.Out()));
    // An appointment announced as a contact is refused. Only the correctly announced one that
    // follows is queued.
    EXPECT_EQ(E_INVALIDARG, infrared->AddItemToInfraredFolder(olContactItem, apt.Get()));
    ASSERT_EQ(S_OK, infrared->AddItemToInfraredFolder(olAppointmentItem, apt.Get()));
    ASSERT_EQ(S_OK, infrared->SendToInfrared());
    std::string log = ReadDeviceLog("beam");
    EXPECT_NE(std::string::npos, log.find("BEGIN:VCALENDAR"));
    // The comma in the subject must arrive with a backslash before it, because a bare comma
    // separates values in iCalendar text.
    EXPECT_NE(std::string::npos, log.find("SUMMARY;CHARSET=UTF-8:회의\\, 본사"));
    // 10:00 local time on 4 June 2004 is 01:00 UTC, nine hours earlier, and the trailing Z marks
    // UTC.
    EXPECT_NE(std::string::npos, log.find("DTSTART:20040604T010000Z"));
    EXPECT_NE(std::string::npos, log.find("END:VCALENDAR"));
}

TEST_F(ItemsTest, BadCallsFailWithTheirResults)
{
    Ref<IDispatch> item;
    EXPECT_EQ(E_INVALIDARG, m_app->CreateItem(7, item.Out()));
    // Neither a high oid that no item has nor 0, the oid of an unsaved item, may be answered with
    // an object.
    EXPECT_EQ(E_INVALIDARG, m_app->GetItemFromOid(0x7FFFFFF0, item.Out()));
    EXPECT_EQ(E_INVALIDARG, m_app->GetItemFromOid(0, item.Out()));
    Ref<IFolder> folder;
    EXPECT_EQ(E_INVALIDARG, m_app->GetDefaultFolder(11, folder.Out()));
    Ref<IAppointment> apt = NewAppointment();
    EXPECT_EQ(E_INVALIDARG, apt->put_BusyStatus(9));
    // 700000 days before 30 December 1899 lies before the year 100, where the range of DATE
    // begins.
    EXPECT_EQ(E_INVALIDARG, apt->put_Start(-700000.0));
    EXPECT_EQ(E_FAIL, apt->Delete());   // never saved
    Ref<IAppointment> plain = NewAppointment();
    Ref<IRecurrencePattern> pattern;
    // Asking a plain appointment for its pattern succeeds. The refusal comes only when an
    // occurrence is wanted.
    ASSERT_EQ(S_OK, plain->GetRecurrencePattern(pattern.Out()));
    Ref<IAppointment> occurrence;
    EXPECT_EQ(E_INVALIDARG, pattern->GetOccurrence(Date(2004, 6, 4), occurrence.Out()));   // not recurring
    // Once logged off, creating an item and logging off again both give E_FAIL. The Logon at the
    // end shows the same object can start a new session, and leaves it logged on as SetUp did.
    ASSERT_EQ(S_OK, m_app->Logoff());
    EXPECT_EQ(E_FAIL, m_app->CreateItem(olAppointmentItem, item.Out()));
    EXPECT_EQ(E_FAIL, m_app->Logoff());
    ASSERT_EQ(S_OK, m_app->Logon(0));
}

TEST_F(ItemsTest, RegistrationNamesTheModuleAndInstallationPutsItOnTheDevice)
{
    ASSERT_EQ(S_OK, DllRegisterServer());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT,
                                           u"CLSID\\{05058F23-20BE-11D2-8F18-0000F87A4335}\\InprocServer32", 0,
                                           KEY_READ, &key));
    WCHAR path[64] = {};
    DWORD size = sizeof path;
    // A null value name reads the key's default value. The size goes in as bytes, not characters;
    // the 21 characters and their terminator need 44 of the 128.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(path), &size));
    EXPECT_EQ(std::u16string(u"\\Windows\\pimstore.dll"), path);
    RegCloseKey(key);
    ASSERT_EQ(S_OK, DllUnregisterServer());
    // Opens the class key itself, not the InprocServer32 below it, so the whole branch must be
    // gone.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{05058F23-20BE-11D2-8F18-0000F87A4335}",
                                                  0, KEY_READ, &key));
    // The class was unregistered just above, so the key found afterwards can only come from
    // InstallPimstore.
    ASSERT_TRUE(InstallPimstore());
    EXPECT_TRUE(std::filesystem::exists(DeviceRootFolder() / "Windows" / "pimstore.dll"));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT,
                                           u"CLSID\\{05058F23-20BE-11D2-8F18-0000F87A4335}\\InprocServer32", 0,
                                           KEY_READ, &key));
    RegCloseKey(key);
}

TEST_F(ItemsTest, ExtremeFileTimesWrittenByAnotherProgramReadAsNoDate)
{
    Ref<IAppointment> apt = NewAppointment();
    ASSERT_EQ(S_OK, apt->put_Start(Date(2027, 1, 2, 9)));
    ASSERT_EQ(S_OK, apt->put_Duration(60));
    ASSERT_EQ(S_OK, apt->Save());
    LONG oid = 0;
    apt->get_Oid(&oid);
    CEOID db = 0;
    HANDLE h = CeOpenDatabaseEx(nullptr, &db, const_cast<LPWSTR>(kAppointmentsDb), 0, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The values lie at the edges of 64-bit arithmetic: the largest signed number, the sign bit
    // alone, and all bits set. Adding nine hours of ticks to the first crosses the signed limit,
    // and to the last wraps past zero.
    for (uint64_t ticks : {0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull}) {
        CEPROPVAL start{};
        start.propid = kTagStart;
        start.val.filetime.dwLowDateTime = static_cast<DWORD>(ticks);
        start.val.filetime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        // Given an existing oid, the call changes that record and returns its oid; 0 would make a
        // new record. Only the start is replaced, the rest stays as Save wrote it, and get_End
        // must still answer kNoDate.
        ASSERT_EQ(CEOID(oid), CeWriteRecordProps(h, oid, 1, &start));
        Ref<IAppointment> back = Reload<IAppointment>(oid, IID_IAppointment);
        ASSERT_TRUE(back);
        DATE when = 0;
        EXPECT_EQ(S_OK, back->get_Start(&when));
        EXPECT_EQ(kNoDate, when) << std::hex << ticks;
        EXPECT_EQ(S_OK, back->get_End(&when));
        EXPECT_EQ(kNoDate, when) << std::hex << ticks;
    }
    CloseHandle(h);
}

} // namespace
