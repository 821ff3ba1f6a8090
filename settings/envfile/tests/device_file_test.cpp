// The file object: what each open flag does with a missing or existing file, and how reads count.
#include "settings/envfile/device_file.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/testing/device_folder_test.h"

namespace {

const std::u16string kPath = u"\\Temp\\file.bin";

class DeviceFileTest : public DeviceFolderTest {
protected:
    void TearDown() override
    {
        // The fault setting is shared by all DeviceFile objects, so it is switched off here, or a
        // test that stopped early would pass it on to the next one.
        SetDeviceFileWriteFault(-1);
        DeviceFolderTest::TearDown();
    }

    // Returns void because the ASSERT macros need it; a failure ends only this helper, and the
    // calling test runs on.
    static void Put(std::string_view text)
    {
        DeviceFile file;
        ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeWrite | DeviceFile::kModeCreate)) << GetLastError();
        ASSERT_TRUE(file.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
    }

    static std::string Contents()
    {
        DeviceFile file;
        // The marker keeps a file that cannot be opened apart from an empty one, which gives "".
        if (!file.Open(kPath, DeviceFile::kModeRead | DeviceFile::kShareDenyNone))
            return "<missing>";
        std::string text(file.Length(), '\0');
        // Cutting the text to the count read makes a short read show up as a shorter string.
        text.resize(file.Read({reinterpret_cast<uint8_t*>(text.data()), text.size()}));
        return text;
    }
};

TEST_F(DeviceFileTest, CreationFlagsDecideWhatHappensToTheFile)
{
    DeviceFile file;
    // Without kModeCreate a missing file stays missing, and the object remains closed.
    EXPECT_FALSE(file.Open(kPath, DeviceFile::kModeReadWrite));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_FALSE(file.IsOpen());

    Put("old contents");
    // kModeNoTruncate turns creation into opening when the file exists, so its 12 bytes survive.
    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeReadWrite | DeviceFile::kModeCreate | DeviceFile::kModeNoTruncate));
    EXPECT_EQ(12u, file.Length());
    file.Close();
    EXPECT_EQ("old contents", Contents());

    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeReadWrite));
    // Writing overwrites in place: three bytes from offset 4 replace "con", and the length stays
    // 12.
    ASSERT_TRUE(file.Seek(4));
    ASSERT_TRUE(file.Write({reinterpret_cast<const uint8_t*>("NEW"), 3}));
    file.Close();
    EXPECT_EQ("old NEWtents", Contents());

    // Without kModeNoTruncate the file is emptied by the open itself, before anything is written.
    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeWrite | DeviceFile::kModeCreate));
    EXPECT_EQ(0u, file.Length());
    file.Close();
    EXPECT_EQ("", Contents());
}

TEST_F(DeviceFileTest, ReadCountsWhatArrivedAndStopsAtTheEnd)
{
    Put("0123456789");
    DeviceFile file;
    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeRead));
    uint8_t buffer[8] = {};
    ASSERT_TRUE(file.Seek(6));
    // Ten bytes less the six skipped leave four, although the buffer has room for eight. A short
    // count is the normal result at the end of the file.
    EXPECT_EQ(4u, file.Read(buffer));
    EXPECT_EQ('6', buffer[0]);
    EXPECT_EQ(0u, file.Read(buffer));
    ASSERT_TRUE(file.Seek(20));   // past the end: allowed, nothing to read
    EXPECT_EQ(0u, file.Read(buffer));
    EXPECT_FALSE(file.Write({buffer, 1}));   // opened for reading only
    file.Close();
    // On a closed object the calls report nothing read, failure or length 0.
    EXPECT_EQ(0u, file.Read(buffer));
    EXPECT_FALSE(file.Seek(0));
    EXPECT_EQ(0u, file.Length());
}

TEST_F(DeviceFileTest, SharingModesLetOnlyCompatibleOpenersIn)
{
    Put("x");
    struct Case { UINT first, second; bool opens; };
    // Sharing is checked in both directions: the second opener must be allowed by the first, and
    // must itself tolerate the first. The last row fails on the second ground, since the first
    // opener denies nothing.
    const Case cases[] = {
        {DeviceFile::kModeRead | DeviceFile::kShareExclusive, DeviceFile::kModeRead | DeviceFile::kShareDenyNone, false},
        {DeviceFile::kModeRead | DeviceFile::kShareDenyWrite, DeviceFile::kModeRead | DeviceFile::kShareDenyNone, true},
        {DeviceFile::kModeRead | DeviceFile::kShareDenyWrite, DeviceFile::kModeReadWrite | DeviceFile::kShareDenyNone, false},
        {DeviceFile::kModeRead | DeviceFile::kShareDenyRead, DeviceFile::kModeRead | DeviceFile::kShareDenyNone, false},
        {DeviceFile::kModeRead | DeviceFile::kShareDenyNone, DeviceFile::kModeReadWrite | DeviceFile::kShareDenyNone, true},
        {DeviceFile::kModeRead | DeviceFile::kShareDenyNone, DeviceFile::kModeReadWrite | DeviceFile::kShareExclusive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        DeviceFile first, second;
        ASSERT_TRUE(first.Open(kPath, c.first));
        EXPECT_EQ(c.opens, second.Open(kPath, c.second));
        // The last error is compared only after a refusal, as a successful open need not set it.
        if (!c.opens) {
            EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
        }
    }
}

TEST_F(DeviceFileTest, WriteFaultFailsTheWritesAfterTheCount)
{
    DeviceFile file;
    ASSERT_TRUE(file.Open(kPath, DeviceFile::kModeWrite | DeviceFile::kModeCreate));
    // The number is how many further writes succeed: "a" uses up the one allowed, and "b" fails.
    SetDeviceFileWriteFault(1);
    EXPECT_TRUE(file.Write({reinterpret_cast<const uint8_t*>("a"), 1}));
    EXPECT_FALSE(file.Write({reinterpret_cast<const uint8_t*>("b"), 1}));
    EXPECT_EQ(DWORD(ERROR_DISK_FULL), GetLastError());
    SetDeviceFileWriteFault(-1);
    EXPECT_TRUE(file.Write({reinterpret_cast<const uint8_t*>("c"), 1}));
    file.Close();
    // The failed write left neither a byte nor a gap, so "c" follows "a" directly.
    EXPECT_EQ("ac", Contents());
}

} // namespace
