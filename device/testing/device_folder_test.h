// device/testing/device_folder_test.h: the fixture of every test that touches the device. Each
// test gets its own empty device folder; nothing is shared between tests, and no program of its
// device outlives it.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/base/device_folder.h"
#include "device/testing/device_programs.h"

class DeviceFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_folder = std::filesystem::path(testing::TempDir()) /
                   ("noonlit-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        ASSERT_TRUE(std::filesystem::create_directories(m_folder));
        ASSERT_TRUE(StartDevice(m_folder));
    }
    void TearDown() override
    {
        // No program of the test's devices outlives it (a test may have moved to another device).
        devicetest::EndDevicePrograms(ActiveDeviceFolder());
        devicetest::EndDevicePrograms(std::filesystem::absolute(m_folder));
        StopDevice();
        // A program of the device that is still ending may write its last log line meanwhile:
        // the removal is tried again rather than failing the test.
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
            if (!error)
                return;
            usleep(20000);
        }
        ADD_FAILURE() << "the device folder cannot be removed: " << m_folder;
    }

    std::filesystem::path m_folder;
};
