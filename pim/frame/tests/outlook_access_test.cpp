// Starting the object model: the registered path, the repair through the module's own
// registration with its three messages, the collections of each kinds mask, and the services.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "device/base/device_folder.h"
#include "device/outlook/pim_registration.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "pim/store/db_store.h"
#include "pim/store/outlook_access.h"
#include "pim/store/tests/store_test_support.h"

namespace {

using namespace storetest;

constexpr const WCHAR* kServerKey = u"CLSID\\{05058F23-20BE-11D2-8F18-0000F87A4335}\\InprocServer32";

// The presence of the server key is enough; the module path stored in it is not looked at.
bool IsRegistered()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Replaces a pimstore.dll that is already in the device's Windows folder, so the given module is
// the one found there.
void PlaceModule(const char* hostPath)
{
    const std::filesystem::path folder = DeviceRootFolder() / "Windows";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(hostPath, folder / "pimstore.dll",
                               std::filesystem::copy_options::overwrite_existing);
}

using OutlookAccessTest = OutlookStoreTest;

TEST_F(OutlookAccessTest, StartsARegisteredObjectModelAndTakesTheCollectionsOfTheMask)
{
    ASSERT_TRUE(InstallPimstore());
    struct Case { uint32_t mask; bool calendar, tasks, contacts; };
    const Case cases[] = {
        {kKindAppointments, true, true, false},     // appointments also take the tasks
        {kKindTasks, false, true, false},
        {kKindContacts, false, false, true},
        {kKindTasks | kKindAppointments | kKindContacts, true, true, true},
    };
    // Each mask gets a new access object, so a collection taken for one case can't show up in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CkOutlookAccess access;
        ASSERT_TRUE(access.Start(c.mask));
        EXPECT_NE(nullptr, access.App());
        EXPECT_EQ(c.calendar, access.CalendarItems() != nullptr);
        EXPECT_EQ(c.tasks, access.TaskItems() != nullptr);
        EXPECT_EQ(c.contacts, access.ContactItems() != nullptr);
        EXPECT_TRUE(access.Stop());
        // Stop lets go of the application object, so App must be null afterwards.
        EXPECT_EQ(nullptr, access.App());
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(OutlookAccessTest, RepairsAnUnregisteredObjectModelThroughItsOwnRegistration)
{
    ASSERT_TRUE(InstallPimstore());
    // The module file stays in place while its registration goes, which is the state Start can
    // repair.
    ASSERT_TRUE(RemovePimstoreRegistration());
    ASSERT_FALSE(IsRegistered());
    CkOutlookAccess access;
    ASSERT_TRUE(access.Start(kKindAppointments));
    // The key is back although the test didn't write it, so Start had the module register itself.
    EXPECT_TRUE(IsRegistered());
    EXPECT_NE(nullptr, access.CalendarItems());
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_TRUE(access.Stop());
}

// A module stays loaded for the life of the process, so each failing repair runs in a process
// of its own (the test program started again for this test alone).
class RepairFailureTest : public OutlookAccessTest {
protected:
    void ExpectMessage(const char* module, const char16_t* text)
    {
        // The threadsafe style starts the test program again for the child, so no module loaded by
        // an earlier test is present in it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The block runs in the child process, where failed expectations would not reach the
        // parent. The outcome therefore travels in the exit code: 0 when Start failed and exactly
        // one box appeared with the expected text, caption and type. std::_Exit runs no
        // destructors, so TearDown is called by hand first.
        EXPECT_EXIT(
            {
                if (module)
                    PlaceModule(module);
                CkOutlookAccess access;
                const bool started = access.Start(kKindTasks);
                const bool shown = ShownBoxes().size() == 1 && ShownBoxes()[0].text == text &&
                                   ShownBoxes()[0].caption == u"Outlook" &&
                                   ShownBoxes()[0].type == (MB_OK | MB_ICONEXCLAMATION);
                TearDown();
                std::_Exit(!started && shown ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
};

TEST_F(RepairFailureTest, ShowsMessageOneWithoutTheModule)
{
    // With a null module nothing is copied, so the repair finds no file to load.
    ExpectMessage(nullptr, u"Outlook data를 초기화 할 수 없습니다(1). OS 지원 여부를 확인하세요");
}

TEST_F(RepairFailureTest, ShowsMessageTwoWhenTheModuleHasNoRegistrationEntry)
{
    // This module loads but exports no DllRegisterServer, so the repair gets one step further than
    // without a file.
    ExpectMessage(PVL_FAKE_PIMSTORE_PLAIN,
                  u"Outlook data를 초기화 할 수 없습니다(2). OS 지원 여부를 확인하세요");
}

TEST_F(RepairFailureTest, ShowsMessageThreeWhenTheRegistrationRegistersNothing)
{
    // Here DllRegisterServer exists and returns 0, which is success, but the server key is still
    // missing afterwards. The return value alone must not count as a repair.
    ExpectMessage(PVL_FAKE_PIMSTORE_REGISTER,
                  u"Outlook data를 초기화 할 수 없습니다(3). OS 지원 여부를 확인하세요");
}

TEST_F(OutlookAccessTest, GivesNoPatternForAGoneItemAndConvertsDates)
{
    ASSERT_TRUE(InstallPimstore());
    CkOutlookAccess access;
    ASSERT_TRUE(access.Start(kKindTasks));
    // No item has this oid, so the lookup must give null and, as the last check shows, no message
    // box.
    EXPECT_EQ(nullptr, access.GetRecurPattern(0x7FFFFF));

    IDispatch* item = nullptr;
    ASSERT_EQ(S_OK, access.App()->CreateItem(olTaskItem, &item));
    ITask* task = nullptr;
    ASSERT_EQ(S_OK, item->QueryInterface(IID_ITask, reinterpret_cast<void**>(&task)));
    // Saved before its oid is read, so that GetRecurPattern can find the item by that number after
    // both interfaces are released.
    ASSERT_EQ(S_OK, task->Save());
    LONG oid = 0;
    task->get_Oid(&oid);
    task->Release();
    item->Release();
    IRecurrencePattern* pattern = access.GetRecurPattern(uint32_t(oid));
    ASSERT_NE(nullptr, pattern);
    // The pattern comes with a reference that belongs to the caller.
    pattern->Release();

    SYSTEMTIME time{};
    // An automation date counts days from 30 December 1899, and its fraction is the time of day:
    // .5 is 12:00.
    ASSERT_TRUE(access.ToSystemTime(38142.5, time));   // 2004-06-04 12:00
    EXPECT_EQ(2004, time.wYear);
    EXPECT_EQ(6, time.wMonth);
    EXPECT_EQ(4, time.wDay);
    EXPECT_EQ(12, time.wHour);
    BSTR text = SysAllocString(u"메모");
    // FreeString releases the text, so no SysFreeString may follow.
    EXPECT_TRUE(access.FreeString(text));
    EXPECT_TRUE(access.Stop());
    EXPECT_TRUE(ShownBoxes().empty());
}

} // namespace
