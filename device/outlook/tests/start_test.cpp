// Starting the object model the way a client does: create the application object through COM;
// when that fails, load pimstore.dll, call its DllRegisterServer and create again.
#include <filesystem>

#include <gtest/gtest.h>

#include "device/base/device_folder.h"
#include "device/com/com_runtime.h"
#include "device/outlook/pim_registration.h"
#include "device/outlook/pimstore.h"
#include "device/reg/registry.h"
#include "device/sys/module.h"
#include "device/testing/device_folder_test.h"

namespace {

// Checks how the application class is found and started through COM, in good and broken
// installations. Each test gets its own device folder with COM initialised, installs the module,
// and then takes away or changes one part of the set-up. Create asks for the class as an
// in-process server, and its result code tells which step failed: registry lookup, module load or
// object creation. COM is initialised after the base SetUp and closed before the base TearDown,
// and a test that closes it early must open it again.
class StartTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    }
    void TearDown() override
    {
        CoUninitialize();
        DeviceFolderTest::TearDown();
    }
    HRESULT Create(IPOutlookApp** app)
    {
        return CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                reinterpret_cast<void**>(app));
    }
};

TEST_F(StartTest, RegisteredModuleIsCreatedAndLogsOn)
{
    ASSERT_TRUE(InstallPimstore());
    IPOutlookApp* app = nullptr;
    ASSERT_EQ(S_OK, Create(&app));
    EXPECT_EQ(S_OK, app->Logon(0));
    EXPECT_EQ(S_OK, app->Logoff());
    app->Release();
}

TEST_F(StartTest, UnregisteredModuleIsRepairedByItsOwnRegistrationEntry)
{
    ASSERT_TRUE(InstallPimstore());
    // Takes away only the registration and leaves the file, so creation fails while the module can
    // still be loaded by name.
    ASSERT_TRUE(RemovePimstoreRegistration());
    IPOutlookApp* app = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, Create(&app));
    EXPECT_EQ(nullptr, app);

    HMODULE module = LoadLibraryW(u"pimstore.dll");   // found in \Windows
    ASSERT_NE(nullptr, module);
    // The entry is looked up by its exported name, so no registration is needed to reach it.
    // Calling it writes the class key that the next Create depends on.
    auto registerServer = reinterpret_cast<DllRegisterServerProc>(GetProcAddress(module, "DllRegisterServer"));
    ASSERT_NE(nullptr, registerServer);
    EXPECT_EQ(S_OK, registerServer());
    ASSERT_EQ(S_OK, Create(&app));
    EXPECT_EQ(S_OK, app->Logon(0));
    app->Logoff();
    app->Release();
}

TEST_F(StartTest, MissingModuleFailsBothTheCreationAndTheLoad)
{
    ASSERT_TRUE(InstallPimstore());
    // The registration stays, so the class is found and only the load fails, with
    // CO_E_DLLNOTFOUND. Once the registration is removed too, the lookup fails first and the
    // result changes to REGDB_E_CLASSNOTREG.
    std::filesystem::remove(DeviceRootFolder() / "Windows" / "pimstore.dll");
    IPOutlookApp* app = nullptr;
    EXPECT_EQ(CO_E_DLLNOTFOUND, Create(&app));
    EXPECT_EQ(nullptr, LoadLibraryW(u"pimstore.dll"));
    ASSERT_TRUE(RemovePimstoreRegistration());
    EXPECT_EQ(REGDB_E_CLASSNOTREG, Create(&app));
}

TEST_F(StartTest, CreationChecksItsCallerAndTheServer)
{
    ASSERT_TRUE(InstallPimstore());
    IPOutlookApp* app = nullptr;
    IUnknown* outer = reinterpret_cast<IUnknown*>(&app);   // never called: refused first
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(CLSID_Application, outer, CLSCTX_INPROC_SERVER,
                                                      IID_IPOutlookApp, reinterpret_cast<void**>(&app)));
    // The class is registered only with an InprocServer32 key, so a request for a local server
    // finds nothing to start.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Application, nullptr, CLSCTX_LOCAL_SERVER,
                                                    IID_IPOutlookApp, reinterpret_cast<void**>(&app)));
    // Here class and module are both found, but the application object is no IFolder.
    EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IFolder,
                                              reinterpret_cast<void**>(&app)));
    // One check covers the three calls above: none may leave a pointer behind.
    EXPECT_EQ(nullptr, app);

    // A class whose module has no DllGetClassObject.
    std::filesystem::copy_file(NOONLIT_PLAIN_MODULE, DeviceRootFolder() / "Windows" / "plain.dll");
    // Must match the key text below. The first two bytes of the last member form the group 0102,
    // the other six the group 030405060708.
    const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{12345678-1234-1234-0102-030405060708}\\InprocServer32",
                                             0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const char16_t path[] = u"\\Windows\\plain.dll";
    // The size is in bytes and includes the terminator: 18 characters and one zero make 38.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path));
    RegCloseKey(key);
    IUnknown* unknown = nullptr;
    // The module loads, but it has no class entry to call, which is reported differently from a
    // file that is not there.
    EXPECT_EQ(CO_E_ERRORINDLL, CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                reinterpret_cast<void**>(&unknown)));

    CoUninitialize();
    EXPECT_EQ(CO_E_NOTINITIALIZED, Create(&app));
    // Balances the CoUninitialize in TearDown, which would otherwise have no matching
    // initialisation.
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
}

} // namespace
