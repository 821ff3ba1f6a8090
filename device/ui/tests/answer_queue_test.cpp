// The file dialog answers: paths and cancels come back oldest first, once each, across a clear.
#include "device/ui/answer_queue.h"

#include <gtest/gtest.h>

#include "device/testing/device_folder_test.h"

namespace {

using AnswerQueueTest = DeviceFolderTest;

TEST_F(AnswerQueueTest, FileDialogAnswersComeBackOldestFirstOnceEach)
{
    EXPECT_EQ(std::nullopt, TakeFileDialogAnswer());
    EXPECT_FALSE(QueueFileDialogAnswer(u""));   // no path is not an answer
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\My Documents\\사진 1.jpg"));
    ASSERT_TRUE(QueueFileDialogCancel());
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\Temp\\b.bak"));
    EXPECT_EQ(std::u16string(u"\\My Documents\\사진 1.jpg"), TakeFileDialogAnswer());
    EXPECT_EQ(std::u16string(), TakeFileDialogAnswer());
    ASSERT_TRUE(ClearFileDialogAnswers());
    EXPECT_EQ(std::nullopt, TakeFileDialogAnswer());
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\Temp\\c.bak"));
    EXPECT_EQ(std::u16string(u"\\Temp\\c.bak"), TakeFileDialogAnswer());
}

} // namespace
