// Debug output lands in the device's debug log.
#include "device/sys/debug_output.h"

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"

namespace {

using DebugOutput = DeviceFolderTest;

// Checks that Korean text arrives as UTF-8, that a trailing CR LF ends up as a single line feed
// and that a null string adds no line, hence two line ends for three calls.
TEST_F(DebugOutput, WritesOneUtf8LinePerCall)
{
    OutputDebugStringW(u"날씨 갱신 시작\r\n");
    OutputDebugStringW(nullptr);
    OutputDebugStringW(u"done");
    std::string log = ReadDeviceLog("debug");
    EXPECT_NE(std::string::npos, log.find("] 날씨 갱신 시작\n"));
    EXPECT_NE(std::string::npos, log.find("] done\n"));
    EXPECT_EQ(2, std::count(log.begin(), log.end(), '\n'));
}

} // namespace
