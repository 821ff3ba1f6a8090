// The headless message box: what it logs and how it is answered.
#include "device/ui/message_box.h"

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/testing/device_folder_test.h"

namespace {

using MessageBox = DeviceFolderTest;

// Opens boxes with no handler installed and checks the returned button and the log line. Each test
// gets its own device folder through the fixture, so an empty queue can be assumed at the start,
// and answers are queued before the boxes that use them.
TEST_F(MessageBox, AnswersWithTheFirstButtonOfItsType)
{
    struct Case { UINT type; int answer; };
    // Icon and default-button bits lie outside MB_TYPEMASK and change nothing: MB_DEFBUTTON2 still
    // answers IDYES. Type 0x9 names no button set and gives 0.
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL | MB_ICONQUESTION, IDOK}, {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDYES}, {MB_YESNO, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {0x9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        EXPECT_EQ(c.answer, MessageBoxW(nullptr, u"본문", u"제목", c.type));
    }
}

TEST_F(MessageBox, LogsOwnerTypeCaptionAndText)
{
    // MB_YESNO is 0x4 and the icon 0x30, hence type 0x00000034. The line break must be logged as a
    // backslash and n, keeping the entry on one line.
    MessageBoxW(reinterpret_cast<HWND>(0x40), u"설정 파일이 아닙니다.\n다시?", nullptr, MB_YESNO | MB_ICONEXCLAMATION);
    std::string log = ReadDeviceLog("msgbox");
    EXPECT_NE(std::string::npos, log.find("owner=0x40 type=0x00000034 caption=\"Error\" "
                                          "text=\"설정 파일이 아닙니다.\\n다시?\" answer=6"))
        << log;
}

TEST_F(MessageBox, TakesQueuedAnswersInOrderAndSkipsOnesThatDoNotFit)
{
    ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
    ASSERT_TRUE(QueueMessageBoxAnswer(IDCANCEL));
    ASSERT_TRUE(QueueMessageBoxAnswer(IDRETRY));
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, u"a", u"b", MB_YESNO));
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, u"a", u"b", MB_OKCANCEL));
    EXPECT_EQ(IDOK, MessageBoxW(nullptr, u"a", u"b", MB_OK));   // IDRETRY is no button of MB_OK
    // IDRETRY was used up by the box before, although it did not fit, so the queue is empty and
    // the first button answers.
    EXPECT_EQ(IDYES, MessageBoxW(nullptr, u"a", u"b", MB_YESNO));
    EXPECT_NE(std::string::npos, ReadDeviceLog("msgbox").find("queued answer 4 is not a button"));
    ASSERT_TRUE(QueueMessageBoxAnswer(IDNO));
    ASSERT_TRUE(ClearMessageBoxAnswers());
    EXPECT_EQ(IDYES, MessageBoxW(nullptr, u"a", u"b", MB_YESNO));
}

} // namespace
