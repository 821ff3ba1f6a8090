// The next-alarm panel: Chimewell's registry values read and drawn in one or two lines, bad
// values drawn as "no alarm", and the reload on code 1089 from the alarm program itself.
#include <gtest/gtest.h>

#include "device/base/codepage.h"
#include "device/base/handle_table.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/process.h"
#include "device/win/window_api.h"
#include "item/alarm_panel.h"
#include "item/entry/today_settings.h"
#include "item/tests/item_host.h"

namespace {

using itemtest::ItemTest;

constexpr const char16_t* kAlarmKey = u"Software\\Varnow\\Chimewell";
constexpr const char16_t* kAlarmPathKey = u"Software\\Varnow\\Chimewell\\Path";
constexpr char16_t kNoAlarm[] = u"다음 알람이 없습니다";

// What the tests encode, apart from AlarmRecord, which is what the panel's decoder returns.
struct Alarm {
    std::u16string name;
    uint16_t y, m, d, h, min;
};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first: 4 becomes 04 00 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// "NALM" announcing COUNT alarms and holding ALARMS.
std::vector<uint8_t> Nalm(uint32_t count, const std::vector<Alarm>& alarms)
{
    std::vector<uint8_t> out;
    // COUNT is written as given and need not match ALARMS, so a test can announce more alarms than
    // the value holds.
    PutU32(out, count);
    for (const Alarm& a : alarms) {
        // The length is in bytes, not characters: "회의" is stored as 4. With its length field and
        // five 16-bit date and time fields, that alarm takes 4 + 4 + 10 = 18 bytes.
        PutU32(out, static_cast<uint32_t>(a.name.size() * 2));
        for (char16_t c : a.name)
            PutU16(out, c);
        for (uint16_t v : {a.y, a.m, a.d, a.h, a.min})
            PutU16(out, v);
    }
    return out;
}

TEST(AlarmLine, ShowsTheHalfDayAndTwelveHourForm)
{
    struct Case { uint16_t hour, minute; const char16_t* text; };
    // The cases stand on both sides of noon and midnight: hour 12 stays 12 in the afternoon, hour
    // 0 stays 0 in the morning, 13 becomes 1. Minutes are padded to two digits, month and day are
    // not.
    const Case cases[] = {
        {12, 5, u"[회의] 6/4 오후 12시 05분"},
        {0, 30, u"[회의] 6/4 오전 0시 30분"},
        {13, 0, u"[회의] 6/4 오후 1시 00분"},
        {11, 59, u"[회의] 6/4 오전 11시 59분"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        AlarmRecord alarm {u"회의", 2004, 6, 4, c.hour, c.minute};
        EXPECT_EQ(std::u16string(c.text), AlarmLine(alarm));
    }
}

TEST(NextAlarms, DecodeStaysInsideTheValue)
{
    const Alarm first {u"회의", 2004, 6, 4, 12, 5};
    const Alarm second {u"운동", 2004, 6, 5, 7, 0};
    const std::vector<uint8_t> two = Nalm(2, {first, second});
    // 400 characters are 800 bytes, so the value is 818 bytes long and its lengths are all true;
    // only the name is longer than a record keeps.
    std::vector<uint8_t> longName = Nalm(1, {{std::u16string(400, u'가'), 2004, 6, 4, 8, 0}});
    std::vector<uint8_t> runsPast = two;
    // Bytes 0 to 3 are the count, so byte 4 is the low byte of the first name's length. The whole
    // value has only 40 bytes.
    runsPast[4] = 200;                      // the first name claims 200 bytes
    std::vector<uint8_t> negative = two;
    // Byte 7 is the top byte of the same length, which becomes 0x80000004: negative when read as
    // signed, far past the end when not.
    negative[7] = 0x80;
    struct Case { const char* name; std::vector<uint8_t> bytes; bool second; size_t records; };
    // A damaged second record, or a count of three, still leaves the first alarm; a damaged first
    // record leaves none. The 14-byte case ends after the count, the length, the 4-byte name and 2
    // of the 10 date bytes.
    const Case cases[] = {
        {"two", two, true, 2},
        {"second not announced by NOID2", two, false, 1},
        {"three announced", Nalm(3, {first, second}), true, 1},
        {"second cut short", std::vector<uint8_t>(two.begin(), two.end() - 3), true, 1},
        {"first name past the end", runsPast, true, 0},
        {"negative first length", negative, true, 0},
        {"first date cut short", std::vector<uint8_t>(two.begin(), two.begin() + 14), true, 0},
        {"shorter than a header", {2, 0, 0}, true, 0},
        {"empty", {}, true, 0},
        {"long name", longName, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AlarmRecord> records = DecodeNextAlarms(c.bytes, c.second);
        ASSERT_EQ(c.records, records.size());
        if (records.empty())
            continue;
        if (std::string(c.name) == "long name") {
            EXPECT_EQ(291u, records[0].name.size());
            // The right hour shows that the date is read after all 400 characters of the name, not
            // after the 291 that are kept.
            EXPECT_EQ(8, records[0].nHour);
            continue;
        }
        EXPECT_EQ(u"회의", records[0].name);
        EXPECT_EQ(2004, records[0].nYear);
        EXPECT_EQ(12, records[0].nHour);
        EXPECT_EQ(5, records[0].nMinute);
        if (c.records == 2) {
            EXPECT_EQ(u"운동", records[1].name);
            EXPECT_EQ(5, records[1].nDay);
        }
    }
}

class AlarmPanelTest : public ItemTest {
protected:
    void Install()
    {
        // A test that leaves out Install gets the panel's "not installed" form, whatever alarms
        // are published.
        itemtest::LinkStandIns();
        itemtest::SetUserString(kAlarmPathKey, u"EXE", u"\\Windows\\Chimewell.exe");
    }

    void Publish(DWORD first, DWORD second, const std::vector<uint8_t>& nalm)
    {
        // NOID1 and NOID2 say whether the first and second alarm count; NALM holds the alarms
        // themselves. The three are set separately so that they can contradict each other.
        itemtest::SetUserDword(kAlarmKey, u"NOID1", first);
        itemtest::SetUserDword(kAlarmKey, u"NOID2", second);
        itemtest::SetUserBinary(kAlarmKey, u"NALM", nalm);
    }

    void Shown(int oneLine)
    {
        WriteSettings([&](EnvSettings& s) {
            // The tests count every text in the paint, so no other panel may add its own.
            itemtest::ShowOnly(s, {5});
            s.alarm.bOneLine = oneLine;
        });
    }
};

TEST_F(AlarmPanelTest, DrawsTheMarkAndOneOrTwoAlarmLines)
{
    Install();
    Publish(1, 1, Nalm(2, {{u"회의", 2004, 6, 4, 12, 5}, {u"운동", 2004, 6, 5, 0, 30}}));
    struct Case { int oneLine; int height; std::vector<std::u16string> lines; };
    // Two lines take twice the height of one, and the same published values serve both cases: in
    // one-line mode the second alarm is simply not drawn.
    const Case cases[] = {
        {1, 17, {u"[회의] 6/4 오후 12시 05분"}},
        {0, 34, {u"[회의] 6/4 오후 12시 05분", u"[운동] 6/5 오전 0시 30분"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneLine);
        Shown(c.oneLine);
        ASSERT_NE(nullptr, Start());
        // The item asks for one pixel more than the panel's height: 18 for one line, 35 for two.
        EXPECT_EQ(static_cast<DWORD>(c.height + 1), m_record.cyp);
        const auto drawn = Paint();
        const std::vector<DrawnText> texts = drawn->Texts();
        ASSERT_EQ(c.lines.size(), texts.size()) << drawn->Describe();
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(c.lines[i], texts[i].text);
            EXPECT_EQ(21, texts[i].pos.x);
            // The rows are 16 pixels apart, texts at 2 and 18, marks one pixel higher at 1 and 17.
            EXPECT_EQ(i == 0 ? 2 : 18, texts[i].pos.y);
        }
        const std::vector<DrawnBlit> marks = drawn->Blits();
        ASSERT_EQ(c.lines.size(), marks.size());
        EXPECT_EQ("IDB_ALARMINFO_ILIST", marks[0].source);
        EXPECT_EQ(0, marks[0].imageIndex);
        EXPECT_EQ(3, marks.back().dest.left);
        EXPECT_EQ(c.oneLine ? 1 : 17, marks.back().dest.top);
        // The next case needs a new item that loads the changed settings; m_item is cleared so
        // that it does not hold a destroyed window.
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(AlarmPanelTest, MissingOrBadValuesDrawTheNoAlarmForm)
{
    Install();
    const std::vector<uint8_t> one = Nalm(1, {{u"회의", 2004, 6, 4, 12, 5}});
    // 600 characters are 1,200 bytes, which makes the value 1,218 bytes long, above the limit
    // although well formed.
    std::vector<uint8_t> oversized = Nalm(1, {{std::u16string(600, u'가'), 2004, 6, 4, 12, 5}});
    struct Case { const char* name; DWORD first, second; std::vector<uint8_t> nalm; bool text; };
    // In "NOID1 zero" the value is good and NOID2 is set, yet neither line shows an alarm. The cut
    // value ends at 9 bytes, one byte into the name.
    const Case cases[] = {
        {"one alarm, two lines", 1, 0, one, false},
        {"NOID1 zero", 0, 1, one, false},
        {"NALM above 1,024 bytes", 1, 1, oversized, false},
        {"NALM cut inside the name", 1, 0, std::vector<uint8_t>(one.begin(), one.begin() + 9), false},
        {"NALM as text", 1, 0, {}, true},
    };
    Shown(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Publish(c.first, c.second, c.nalm);
        // Publish has just written NALM as an empty binary value; this replaces it with one of the
        // wrong type under the same name.
        if (c.text)
            itemtest::SetUserString(kAlarmKey, u"NALM", u"[회의] 6/4");
        ASSERT_NE(nullptr, Start());
        const auto drawn = Paint();
        const std::vector<DrawnText> texts = drawn->Texts();
        ASSERT_EQ(2u, texts.size()) << drawn->Describe();
        const bool firstShown = std::string(c.name) == "one alarm, two lines";
        EXPECT_EQ(firstShown ? std::u16string(u"[회의] 6/4 오후 12시 05분") : std::u16string(kNoAlarm), texts[0].text);
        // The second line is drawn in every case, so two-line mode keeps its two rows when there
        // is nothing to show in them.
        EXPECT_EQ(kNoAlarm, texts[1].text);
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

TEST_F(AlarmPanelTest, WithoutTheAlarmProgramOneLineSaysSoEvenInTwoLineMode)
{
    // Good values for two alarms, but no Install: the missing program has to win over them.
    Publish(1, 1, Nalm(2, {{u"회의", 2004, 6, 4, 12, 5}, {u"운동", 2004, 6, 5, 0, 30}}));
    // A key that does not open keeps what the last reading found.
    const char16_t* const paths[] = {u"\\Windows\\Missing.exe", nullptr};
    Shown(0);
    for (const char16_t* path : paths) {
        SCOPED_TRACE(path ? "missing file" : "no key");
        if (path)
            itemtest::SetUserString(kAlarmPathKey, u"EXE", path);
        else
            ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_CURRENT_USER, kAlarmPathKey));
        ASSERT_NE(nullptr, Start());
        const auto drawn = Paint();
        const std::vector<DrawnText> texts = drawn->Texts();
        ASSERT_EQ(1u, texts.size()) << drawn->Describe();
        EXPECT_EQ(u"'Chimewell'이 설치되지 않았습니다", texts[0].text);
        EXPECT_EQ(21, texts[0].pos.x);
        DestroyWindow(m_item);
        m_item = nullptr;
    }
}

// Chimewell publishes its next alarm and sends code 1089 to the window "VARNOWSUN" below the
// desktop window: the panel reads the registry again without repainting, and the next paint
// shows the new alarm.
TEST_F(AlarmPanelTest, CodeFromTheAlarmProgramReloadsWithoutARepaint)
{
    Install();
    // The item starts without an alarm, so whatever it shows later must come from the alarm
    // program.
    Publish(0, 0, {});
    Shown(1);
    // The desktop window's tree: the item's host on its second child level.
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"DesktopExplorerWindow";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND desktop = CreateWindowExW(0, u"DesktopExplorerWindow", u"Desktop", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                   nullptr, nullptr, nullptr);
    HWND view = CreateWindowExW(0, u"DesktopExplorerWindow", u"", WS_CHILD | WS_VISIBLE, 0, 26, 240, 268, desktop,
                                nullptr, nullptr, nullptr);
    // The fixture's own host is set aside and put back at the end; until then Start places the
    // item below the new tree.
    HWND old = m_host;
    m_host = CreateWindowExW(0, u"TestTodayHost", u"host", WS_CHILD | WS_VISIBLE, 0, 0, 240, 268, view, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(nullptr, m_host);
    ASSERT_NE(nullptr, Start());
    EXPECT_NE(nullptr, Paint()->FindText(kNoAlarm));
    // Takes the update left from starting, so that the check after the reload sees only a new
    // request.
    TakeUpdate();

    // CreateProcessW may write to its command line, so it gets a buffer of its own and not a
    // literal.
    std::u16string line = u"-set 회의 2004-06-04T12:05";
    PROCESS_INFORMATION pi {};
    ASSERT_TRUE(CreateProcessW(u"\\Windows\\Chimewell.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &pi));
    // Waits in steps of 10 ms, about 20 seconds at most, and pumps in between: a message sent from
    // another process is handled only when this thread looks at its queue, and the sender waits
    // for that.
    for (int i = 0; i < 2000 && WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT; ++i)
        Pump();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Pump();
    ASSERT_TRUE(itemtest::WaitForLog("chimewell", "told the Today item"));
    // Checked before the next paint, so the new alarm is known to come from the code and not from
    // painting.
    ASSERT_EQ(1u, Settings().alarm.Alarms().size());
    EXPECT_EQ(u"회의", Settings().alarm.Alarms()[0].name);
    EXPECT_FALSE(TakeUpdate());             // no repaint asked
    const auto drawn = Paint();
    EXPECT_NE(nullptr, drawn->FindText(u"[회의] 6/4 오후 12시 05분")) << drawn->Describe();

    // Children go before their parents, and the view goes with the desktop window. The class comes
    // last, as it cannot be unregistered while a window of it exists.
    DestroyWindow(m_item);
    m_item = nullptr;
    DestroyWindow(m_host);
    m_host = old;
    DestroyWindow(desktop);
    UnregisterClassW(u"DesktopExplorerWindow", nullptr);
}

} // namespace
