// Initialisation per thread and GUID text.
#include "device/com/com_runtime.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ComRuntime, InitialisationNestsPerThreadAndKeepsItsModel)
{
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // The refused call adds no nesting level, which is why two CoUninitialize calls are enough to
    // end this thread's use below.
    EXPECT_EQ(RPC_E_CHANGED_MODE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // The new thread starts uninitialised although this one is two levels deep, and its own
    // CoUninitialize leaves this thread's depth alone.
    std::thread other([] {
        EXPECT_FALSE(IsComInitialized());
        EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        CoUninitialize();
    });
    other.join();
    CoUninitialize();
    EXPECT_TRUE(IsComInitialized());
    CoUninitialize();
    EXPECT_FALSE(IsComInitialized());
    CoUninitialize();   // one too many does no harm
    // S_OK shows that the surplus call left the depth at zero: a negative depth would break the
    // nesting count.
    EXPECT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    CoUninitialize();
}

TEST(ComRuntime, GuidTextIsBracedUpperCase)
{
    const GUID app = {0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
    WCHAR text[39];
    EXPECT_EQ(39, StringFromGUID2(app, text, 39));
    EXPECT_EQ(std::u16string(u"{05058F23-20BE-11D2-8F18-0000F87A4335}"), text);
    // 38 would hold the text but not its terminator.
    EXPECT_EQ(0, StringFromGUID2(app, text, 38));
}

} // namespace
