// Registry keys and values: creation, lookup by any case, sizes as the platform reports them,
// enumeration and deletion.
#include "device/reg/registry.h"

#include <cstring>

#include <gtest/gtest.h>

#include "device/base/store.h"
#include "device/base/winerror.h"
#include "device/reg/registry_values.h"
#include "device/testing/device_folder_test.h"

namespace {

using Registry = DeviceFolderTest;

// Returns an open key that the caller must close, or null when the create fails. The check is an
// EXPECT, so a failure is recorded and the calling test goes on.
HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition));
    return key;
}

TEST_F(Registry, CreateOpensAnyCaseAndReportsDisposition)
{
    DWORD disposition = 0;
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\눈빛", &disposition);
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    // The same path in another case must find the key made above, not make a second one. The
    // Hangul part has no case and is given unchanged.
    key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\microsoft\\TODAY\\items\\눈빛", &disposition);
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(key);
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\Microsoft\\Today", 0, KEY_READ, &opened));
    RegCloseKey(opened);
    // OPENED still holds the value of the handle closed just before, so the null expected next
    // shows that a failed open clears the output.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nope", 0, KEY_READ, &opened));
    EXPECT_EQ(nullptr, opened);
    // Software\Microsoft was made under HKEY_LOCAL_MACHINE only; the roots must not share keys.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft", 0, KEY_READ, &opened));
    // KEY was already closed after the second create, so closing it again must be refused as an
    // invalid handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
}

TEST_F(Registry, QueryReportsSizesAndShortBuffers)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Noonlit");
    const WCHAR text[] = u"오늘";
    // Sizes are in bytes and include the terminator: two Hangul characters and the NUL are 3 units
    // of 2 bytes, hence 6.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Title", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 6));
    DWORD type = 0, size = 0;
    // With no data buffer the call succeeds and reports only type and size, which is how a caller
    // learns how much to allocate.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"TITLE", nullptr, &type, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(6u, size);
    BYTE small[4] = {};
    size = sizeof small;
    // SIZE goes in as the capacity, 4, and comes back as the size needed, 6, so the caller can
    // retry with a large enough buffer.
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, u"Title", nullptr, &type, small, &size));
    EXPECT_EQ(6u, size);
    BYTE exact[6] = {};
    size = sizeof exact;
    // A buffer of exactly the stored size is enough, and the type pointer may be null.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"title", nullptr, nullptr, exact, &size));
    EXPECT_EQ(0, std::memcmp(text, exact, 6));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size));
    RegCloseKey(key);
}

TEST_F(Registry, StoresExactlyTheBytesOfEachType)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Types");
    const DWORD number = 0x12345678;
    const BYTE blob[3] = {0, 0xFF, 7};
    const WCHAR multi[] = u"a\0bc\0";   // "a", "bc", then the empty string
    // Two units without a NUL, 4 bytes. The size must come back as 4 and not 6: the registry adds
    // no terminator of its own.
    const WCHAR unterminated[] = {u'D', u'u'};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, 3));
    // 12 bytes are 6 units: a, NUL, b, c, NUL and the NUL that the compiler appends to the
    // literal, which serves as the closing empty string.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), 12));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"Dummy", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 4));
    // A null name writes the key's unnamed value; the table below reads the same value back under
    // an empty name.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"d"), 4));
    struct Case { const char16_t* name; DWORD type; DWORD size; };
    const Case cases[] = {{u"Number", REG_DWORD, 4}, {u"Blob", REG_BINARY, 3}, {u"Multi", REG_MULTI_SZ, 12},
                          {u"Dummy", REG_SZ, 4}, {u"", REG_SZ, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        DWORD type = 0, size = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size));
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.size, size);
    }
    EXPECT_EQ(std::optional<DWORD>(0x12345678), ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\Types", u"Number"));
    // The stored text has no NUL, so the helper has to take its length from the value's size.
    EXPECT_EQ(std::optional<std::u16string>(u"Du"), ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Types", u"Dummy"));
    auto strings = ReadRegistryMultiString(HKEY_LOCAL_MACHINE, u"Software\\Types", u"Multi");
    ASSERT_TRUE(strings);
    // The closing empty string ends the list and is not returned as a third element.
    EXPECT_EQ((std::vector<std::u16string> {u"a", u"bc"}), *strings);
    RegCloseKey(key);
}

TEST_F(Registry, EnumeratesKeysByNameAndValuesByFirstWrite)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Enum");
    // Created out of order, so that the sorted result expected below cannot come from the order of
    // creation.
    for (const char16_t* name : {u"beta", u"Alpha", u"감"})
        RegCloseKey(Create(key, name));
    // Zeta is written twice. The second write must replace the data and keep the first position,
    // giving Zeta, Eta and not Eta, Zeta or three entries.
    for (const char16_t* name : {u"Zeta", u"Eta", u"Zeta"}) {
        DWORD v = 1;
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    std::vector<std::u16string> keys;
    WCHAR name[16];
    for (DWORD i = 0;; ++i) {
        // LENGTH is the buffer's capacity in characters on the way in and the name's length
        // without the terminator on the way out, so it has to be set again for each call.
        DWORD length = 16;
        LONG rc = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        EXPECT_EQ(std::u16string(name).size(), length);
        keys.push_back(name);
    }
    EXPECT_EQ((std::vector<std::u16string> {u"Alpha", u"beta", u"감"}), keys);
    DWORD length = 5;   // "Alpha" needs 6 with its terminator
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    std::vector<std::u16string> values;
    for (DWORD i = 0;; ++i) {
        // Both the name length and the data size are overwritten by the call, so all of them start
        // afresh in each round.
        DWORD nameLength = 16, type = 0, data = 0, size = 4;
        LONG rc = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        values.push_back(name);
    }
    EXPECT_EQ((std::vector<std::u16string> {u"Zeta", u"Eta"}), values);
    // The three subkeys and two values agree with the enumerations above; the repeated write of
    // Zeta adds nothing to the count.
    DWORD subKeys = 0, valueCount = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                              &valueCount, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(3u, subKeys);
    EXPECT_EQ(2u, valueCount);
    RegCloseKey(key);
}

TEST_F(Registry, DeletesValuesAndWholeSubtrees)
{
    // One call makes the whole path, and KEY stays open on its deepest key while the tree above it
    // is deleted.
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Gone\\Deep\\Deeper");
    DWORD v = 5;
    RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, u"v"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, u"v"));
    // Deleting Gone takes Deep and Deeper with it, although neither is empty of subkeys or closed
    // by its users first.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\GONE"));
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Gone\\Deep", 0, 0, &opened));
    // A handle to a deleted key stays a valid handle: writes through it report that the key is
    // gone, and it must still be closed.
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Gone\\Deep"));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Gone\\Deep", 0, 0, &opened));
    // 9 is a marker: the check for 0 passes only if the query really writes the count.
    DWORD values = 9;
    RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_EQ(0u, values);   // a key made again starts empty
    RegCloseKey(opened);
    // A null subkey names the root itself, which must not be deletable.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr));
}

} // namespace

namespace {

// Fails the 1st, 2nd, ... store write of creating a nested key and a value: each failed attempt
// leaves the registry as it was, and the first attempt that gets through leaves all of it.
TEST_F(Registry, AFailedStoreWriteLeavesAllOrNothing)
{
    Store* store = Store::Get();
    ASSERT_NE(nullptr, store);
    for (int fault = 1;; ++fault) {
        SCOPED_TRACE(testing::Message() << "fault at write " << fault);
        // Stops the loop if no attempt ever gets through, instead of running forever.
        ASSERT_LT(fault, 20);
        store->SetFaultCountdown(fault);
        HKEY key = nullptr;
        LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr);
        // The value is written only when the key was made, and RC then carries the result of that
        // second step. RC is therefore a success only if both steps were.
        if (rc == ERROR_SUCCESS) {
            DWORD v = 1;
            rc = RegSetValueExW(key, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
            RegCloseKey(key);
        }
        // Reset before the probes and the cleanup, so that a countdown left over from this attempt
        // cannot make them fail.
        store->SetFaultCountdown(0);
        HKEY probe = nullptr;
        bool keyThere = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", 0, 0, &probe) == ERROR_SUCCESS;
        if (probe)
            RegCloseKey(probe);
        bool valueThere = ReadRegistryDword(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", u"V").has_value();
        // The first attempt without a failure ends the test; by then every earlier write has had
        // its turn to fail.
        if (rc == ERROR_SUCCESS) {
            EXPECT_TRUE(keyThere && valueThere);
            break;
        }
        EXPECT_EQ(ERROR_CANTWRITE, rc);
        HKEY partial = nullptr;
        if (!keyThere) {   // no part of the path was made
            EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\A", 0, 0, &partial));
        }
        EXPECT_FALSE(valueThere);
        // Deleting from A down brings the next attempt back to the same start. With the key left
        // in place, the create would merely open it and the fault number would count different
        // writes.
        if (keyThere) {   // the key went in whole; the value write failed alone
            ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\A"));
        }
    }
}

} // namespace
