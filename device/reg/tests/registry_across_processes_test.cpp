// The registry between two real processes of one device, and across a restart.
#include "device/reg/registry_values.h"

#include <gtest/gtest.h>

#include "device/testing/child_process.h"
#include "device/testing/device_folder_test.h"

namespace {

using RegistryAcrossProcesses = DeviceFolderTest;

// The peer is given the key and value names in another case than the one written here, so the
// lookup must ignore case in the second process too.
TEST_F(RegistryAcrossProcesses, AWriteInOneIsReadByTheOther)
{
    ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\Noonlit", u"Shown", 7));
    ChildProcess reader({NOONLIT_REG_PEER, "get", "SOFTWARE\\noonlit", "shown"});
    EXPECT_EQ("7", reader.ReadLine().value_or("no answer"));

    // The waiter polls for up to 5 s for the value 8 while Shown starts at 7, so it answers only
    // after the write further down. Reading "done" from the writer first puts the two processes in
    // order: 42 is stored before this process asks for it.
    ChildProcess waiter({NOONLIT_REG_PEER, "wait", "Software\\Noonlit", "Shown", "8"});
    ChildProcess writer({NOONLIT_REG_PEER, "set", "Software\\Noonlit", "Written", "42"});
    EXPECT_EQ("done", writer.ReadLine().value_or("no answer"));
    EXPECT_EQ(std::optional<DWORD>(42), ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\Noonlit", u"Written"));
    ASSERT_TRUE(WriteRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\Noonlit", u"Shown", 8));
    EXPECT_EQ("seen", waiter.ReadLine().value_or("no answer"));
}

TEST_F(RegistryAcrossProcesses, ARestartLosesNothing)
{
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Name", u"홍길동"));
    // Stopping and starting on the same folder makes the read depend on what was kept there; it
    // also asks in another case.
    StopDevice();
    ASSERT_TRUE(StartDevice(m_folder));
    EXPECT_EQ(std::optional<std::u16string>(u"홍길동"),
              ReadRegistryString(HKEY_CURRENT_USER, u"controlpanel\\owner", u"NAME"));
}

} // namespace
