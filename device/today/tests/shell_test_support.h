// device/today/tests/shell_test_support.h: Today items in the registry and the test item on the
// device, for the shell's tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/device_clock.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/today/today_items.h"
#include "device/today/today_shell.h"
#include "device/win/window_api.h"

namespace todaytest {

inline constexpr const char16_t* kItemDll = u"\\Windows\\testitem.dll";
inline constexpr const char16_t* kPlainItemDll = u"\\Windows\\plainitem.dll";   // no options template

inline void InstallTestItem()
{
    ASSERT_TRUE(WriteLinkFile(kItemDll, TODAY_TEST_ITEM));
    ASSERT_TRUE(WriteLinkFile(kPlainItemDll, TODAY_TEST_ITEM_PLAIN));
}

// A device at 2004-06-04 03:00 UTC with the test items on it; the shell started in this process
// stops at the end.
class InProcessShellTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        SetClockFixed(127305000000000000);
        InstallTestItem();
    }
    void TearDown() override
    {
        Today::StopShell();
        DeviceFolderTest::TearDown();
    }
};

inline void SetDword(const std::u16string& item, const char16_t* name, DWORD value)
{
    std::u16string path = std::u16string(kTodayItemsKey) + u"\\" + item;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// DLL is stored with its terminator unless BARE (as installers write "Dummy").
inline void SetDll(const std::u16string& item, const std::u16string& dll, bool bare = false)
{
    std::u16string path = std::u16string(kTodayItemsKey) + u"\\" + item;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    DWORD bytes = static_cast<DWORD>((dll.size() + (bare ? 0 : 1)) * sizeof(char16_t));
    RegSetValueExW(key, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()), bytes);
    RegCloseKey(key);
}

inline void AddItem(const std::u16string& name, const std::u16string& dll, DWORD order, DWORD height = 20)
{
    SetDll(name, dll);
    SetDword(name, u"Type", 4);
    SetDword(name, u"Enabled", 1);
    SetDword(name, u"Order", order);
    SetDword(name, u"TestHeight", height);
}

// The "testitem" log's lines without their time and pid prefix.
inline std::vector<std::string> ItemLog()
{
    std::vector<std::string> lines;
    std::string all = ReadDeviceLog("testitem");
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        for (const char* word : {"attach", "options ", "init ", "query ", "clear ", "destroy ", "detach", "color ",
                                 "watermark "}) {
            size_t at = line.find(word);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at));
                break;
            }
        }
        start = end + 1;
    }
    return lines;
}

// The log's lines from the first that starts with one of WORDS, keeping only those.
inline std::vector<std::string> ItemLogOf(std::initializer_list<std::string> words)
{
    std::vector<std::string> out;
    for (const std::string& line : ItemLog())
        for (const std::string& word : words)
            if (line.rfind(word, 0) == 0)
                out.push_back(line);
    return out;
}

inline std::u16string TextOf(HWND hwnd)
{
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// The windows of the item level: three times the first child below the desktop window, then that
// level's windows in order.
inline std::vector<std::u16string> ItemLevelTexts()
{
    std::vector<std::u16string> texts;
    HWND level = FindWindowW(u"DesktopExplorerWindow", nullptr);
    for (int i = 0; i < 3 && level; ++i)
        level = GetWindow(level, GW_CHILD);
    for (HWND w = level; w; w = GetWindow(w, GW_HWNDNEXT))
        texts.push_back(TextOf(w));
    return texts;
}

inline void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace todaytest
