// What the device says about itself: the platform type with the buffer rules, and the version.
#include "device/sys/system_info.h"

#include <gtest/gtest.h>

#include "device/base/last_error.h"
#include "device/base/winerror.h"

namespace {

// "PocketPC" is 8 characters and needs a ninth for its terminator, so size 9 is the smallest that
// succeeds and 8 must fail without writing a shortened text.
TEST(SystemInfo, PlatformTypeFitsOnlyWithItsTerminator)
{
    struct Case {
        UINT action;
        UINT size;
        // When false, a null pointer is passed in place of the text buffer.
        bool buffer;
        DWORD error;                   // 0: succeeds
    };
    // The null-buffer row has a sufficient size and the 0x7777 row a large buffer, so each fails
    // for one reason only.
    const Case cases[] = {
        {SPI_GETPLATFORMTYPE, 9, true, 0},
        {SPI_GETPLATFORMTYPE, 260, true, 0},
        {SPI_GETPLATFORMTYPE, 8, true, ERROR_INSUFFICIENT_BUFFER},   // no room for the terminator
        {SPI_GETPLATFORMTYPE, 0, true, ERROR_INSUFFICIENT_BUFFER},
        {SPI_GETPLATFORMTYPE, 9, false, ERROR_INVALID_PARAMETER},
        {SPI_GETOEMINFO, 2, true, ERROR_INSUFFICIENT_BUFFER},
        {0x7777, 260, true, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.size);
        WCHAR text[260];
        // Filling with a marker character makes even a single written character show up after a
        // failure.
        std::fill(std::begin(text), std::end(text), u'#');
        SetLastError(0);
        EXPECT_EQ(c.error == 0, SystemParametersInfoW(c.action, c.size, c.buffer ? text : nullptr, 0) != FALSE);
        EXPECT_EQ(c.error, GetLastError());
        if (c.error == 0)
            EXPECT_EQ(std::u16string(u"PocketPC"), text);
        else
            EXPECT_EQ(u'#', text[0]);                               // a failure writes nothing
    }
    WCHAR oem[64] = {};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 64, oem, 0));
    // Only a non-empty text is required, so the OEM name can change without breaking this test.
    EXPECT_NE(0, oem[0]);
}

TEST(SystemInfo, VersionIsWindowsCeThreeZero)
{
    OSVERSIONINFOW version {};
    // The caller must state the record's size before the call. The unsized record below leaves it
    // at 0 and is refused with its major version still 0.
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_EQ(3u, version.dwMajorVersion);
    EXPECT_EQ(0u, version.dwMinorVersion);
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_CE), version.dwPlatformId);
    EXPECT_EQ(0, version.szCSDVersion[0]);
    OSVERSIONINFOW unsized {};
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&unsized));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(0u, unsized.dwMajorVersion);
    EXPECT_FALSE(GetVersionExW(nullptr));
}

} // namespace
