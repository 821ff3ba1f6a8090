// The owner panel: the picture at its size percentage on either side with its frame, the owner
// text beside it, the height rule and its cap, the hint line, and pictures that cannot be shown.
#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/fs/file_api.h"
#include "device/platform/tests/picture_files.h"
#include "device/sys/program_image.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/owner_drawing.h"
#include "item/tests/item_host.h"
#include "settings/envfile/env_file.h"

namespace {

using itemtest::ItemTest;

constexpr const char16_t* kPicture = u"\\My Documents\\owner.jpg";

bool WriteDevice(const char16_t* path, const std::vector<uint8_t>& bytes)
{
    CreateDirectoryW(u"\\My Documents", nullptr);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::vector<uint8_t> Jpeg(int width, int height)
{
    return picturetest::MakeJpeg(width, height, [](int x, int y) { return (x / 8 + y / 8) % 2 ? 0x3060C0u : 0xF0C040u; });
}

class OwnerPanelTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\IMGDECMP.dll", IMGDECMP_LIBRARY));
    }

    // The owner panel alone; FILL sets its section.
    void StartOwner(const std::function<void(EnvOwner&)>& fill)
    {
        WriteSettings([&](EnvSettings& s) {
            itemtest::ShowOnly(s, {3});
            fill(s.owner);
        });
        ASSERT_NE(nullptr, Start());
    }

    static void Picture(EnvOwner& owner, int size, int left, const char16_t* text)
    {
        CopyFieldText(owner.szPicture, kPicture);
        owner.nPictureSize = size;
        owner.bPictureLeft = left;
        CopyFieldText(owner.szText, text);
    }

    const OwnerLayout& Layout() { return Settings().owner.Layout(); }
};

TEST_F(OwnerPanelTest, HalfSizePictureOnEitherSideWithTheTextBesideIt)
{
    ASSERT_TRUE(WriteDevice(kPicture, Jpeg(80, 60)));
    struct Case { int left; RECT rc; int textX; };
    const Case cases[] = {{1, {5, 5, 45, 35}, 50}, {0, {195, 5, 235, 35}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        StartOwner([&](EnvOwner& o) { Picture(o, 50, c.left, u"홍길동 010-1234-5678"); });
        EXPECT_EQ(c.rc.left, Layout().picture.left);
        EXPECT_EQ(c.rc.top, Layout().picture.top);
        EXPECT_EQ(c.rc.right, Layout().picture.right);
        EXPECT_EQ(c.rc.bottom, Layout().picture.bottom);
        EXPECT_EQ(39, Layout().height);
        EXPECT_EQ(40u, m_record.cyp);
        const auto drawn = Paint();
        const std::vector<DrawnBlit> blits = drawn->Blits();
        ASSERT_EQ(1u, blits.size());
        EXPECT_EQ(c.rc.left, blits[0].dest.left);
        EXPECT_EQ(c.rc.bottom, blits[0].dest.bottom);
        EXPECT_EQ(80, blits[0].srcSize.cx);             // the whole picture, stretched
        const DrawnText* text = drawn->FindText(u"홍길동 010-1234-5678");
        ASSERT_NE(nullptr, text) << drawn->Describe();
        EXPECT_EQ(c.textX, text->pos.x);
        EXPECT_EQ(4, text->pos.y);
        // The frame: two outlines in the frame colour, the second one pixel further out. The
        // height 39 is below the picture's bottom + 5, so picture and frame end at 39 - 5.
        const std::vector<DrawnLine> frame = drawn->Lines();
        ASSERT_EQ(2u, frame.size());
        EXPECT_EQ(0xFF0000u, frame[0].color);
        EXPECT_EQ(c.rc.left, frame[0].points[0].x);
        EXPECT_EQ(34, frame[0].points[1].y);
        EXPECT_EQ(c.rc.left - 1, frame[1].points[0].x);
        EXPECT_EQ(35, frame[1].points[1].y);
        EXPECT_EQ(34, blits[0].visible.bottom);
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(OwnerPanelTest, FullScreenPictureIsCutFivePixelsAboveTheCappedHeight)
{
    ASSERT_TRUE(WriteDevice(kPicture, Jpeg(240, 320)));
    StartOwner([](EnvOwner& o) {
        Picture(o, 100, 1, u"");
        o.crFrame = 0x00FF00;
    });
    EXPECT_EQ(100, Layout().height);
    EXPECT_EQ(325, Layout().picture.bottom);
    const auto drawn = Paint();
    const std::vector<DrawnBlit> blits = drawn->Blits();
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ(SIZE({240, 320}).cx, blits[0].dest.right - blits[0].dest.left);   // copied unscaled
    EXPECT_EQ(95, blits[0].visible.bottom);
    const std::vector<DrawnLine> frame = drawn->Lines();
    ASSERT_EQ(2u, frame.size());
    EXPECT_EQ(0x00FF00u, frame[0].color);
    EXPECT_EQ(95, frame[0].points[1].y);
    EXPECT_EQ(96, frame[1].points[1].y);
}

TEST_F(OwnerPanelTest, TextAloneSetsTheHeightAndNothingAtAllShowsTheHint)
{
    StartOwner([](EnvOwner& o) {
        o.bNoPicture = 1;
        CopyFieldText(o.szText, u"홍길동\r\n서울시 중구\r\n010-1234-5678\r\nhong@example.kr\r\n분실 시 연락 바랍니다");
    });
    const auto drawn = Paint();
    const std::vector<DrawnText> lines = drawn->Texts();
    ASSERT_EQ(5u, lines.size()) << drawn->Describe();
    const int lineHeight = lines[1].pos.y - lines[0].pos.y;
    EXPECT_EQ(5 * lineHeight + 6, Layout().height);
    EXPECT_EQ(5, lines[4].pos.x);
    DestroyWindow(m_item);
    m_item = nullptr;

    StartOwner([](EnvOwner& o) { CopyFieldText(o.szPicture, u""); });
    EXPECT_EQ(21, Layout().height);
    const auto hint = Paint();
    const DrawnText* text = hint->FindText(kOwnerHintLine);
    ASSERT_NE(nullptr, text) << hint->Describe();
    EXPECT_EQ(5, text->pos.x);
    EXPECT_EQ(4, text->pos.y);
}

TEST_F(OwnerPanelTest, PicturesThatCannotBeShownLeaveTheTextAlone)
{
    const std::vector<uint8_t> picture = Jpeg(80, 60);
    std::vector<uint8_t> large = Jpeg(64, 64);
    large.resize(600 * 1024, 0);                        // 600 KB: refused before decoding
    struct Case { const char* name; std::vector<uint8_t> bytes; bool message; };
    const Case cases[] = {
        {"missing", {}, false},
        {"not a picture", std::vector<uint8_t>(4096, 0x5A), false},
        {"cut short", std::vector<uint8_t>(picture.begin(), picture.begin() + 40), false},
        {"600 KB", large, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(kPicture);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteDevice(kPicture, c.bytes));
        }
        const size_t boxes = ReadDeviceLog("msgbox").size();
        StartOwner([](EnvOwner& o) { Picture(o, 50, 1, u"홍길동"); });
        EXPECT_FALSE(Settings().owner.Picture().Present());
        const std::string log = ReadDeviceLog("msgbox").substr(boxes);
        EXPECT_EQ(c.message, log.find("이미지 크기는 512KB 이내로 해주십시오") != std::string::npos) << log;
        EXPECT_EQ(c.message, log.find("이미지 용량 제한") != std::string::npos) << log;
        const auto drawn = Paint();
        EXPECT_TRUE(drawn->Blits().empty());
        const DrawnText* text = drawn->FindText(u"홍길동");
        ASSERT_NE(nullptr, text) << drawn->Describe();
        EXPECT_EQ(5, text->pos.x);
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

// An owner text that fills its slot without a terminator (the file holds 1,024 bytes of it): its
// many lines stop at the height cap and draw only inside the panel.
TEST_F(OwnerPanelTest, TextFillingItsSlotIsCutAndCapped)
{
    StartOwner([](EnvOwner&) {});
    DestroyWindow(m_item);
    m_item = nullptr;
    std::vector<uint8_t> text;
    for (int i = 0; i < kEnvOwnerTextChars; ++i) {
        const char16_t c = i % 8 == 7 ? u'\n' : u'가';
        text.push_back(static_cast<uint8_t>(c));
        text.push_back(static_cast<uint8_t>(c >> 8));
    }
    HANDLE file = CreateFileW(u"\\Program Files\\Noonlit\\VAro.dat", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    SetFilePointer(file, static_cast<LONG>(kEnvOwnerOffset + kEnvOwnerSize - text.size()), nullptr, FILE_BEGIN);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    CloseHandle(file);
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(100, Layout().height);
    const auto drawn = Paint();
    const std::vector<DrawnText> lines = drawn->Texts();
    ASSERT_FALSE(lines.empty());
    for (const DrawnText& line : lines)
        EXPECT_EQ(u"가가가가가가가", line.text);
    EXPECT_LE(lines.back().visible.bottom, 103);        // the panel's clipping: its height + 3
}

} // namespace
