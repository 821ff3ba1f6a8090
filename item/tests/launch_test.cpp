// Taps on the schedule panel and what they start: the command-line table, delivery to a running
// planner or map program through "DLSHARED" or a start with the command line, the trial map
// program, the alarm program, and the battery's popup. The programs are the device stand-ins,
// run as real processes; each logs what it receives.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/handle_table.h"
#include "device/base/winerror.h"
#include "device/reg/registry.h"
#include "device/sys/process.h"
#include "device/ui/dialog.h"
#include "device/win/window_api.h"
#include "item/entry/today_settings.h"
#include "item/planner_launch.h"
#include "item/tests/item_host.h"
#include "pimvale/nodes.h"

namespace {

using itemtest::ItemTest;

constexpr const char16_t* kPlannerKey = u"Software\\Varnow\\Daylark\\Path";
constexpr const char16_t* kMapKey = u"Software\\Varnow\\Roamchart\\Path";
constexpr const char16_t* kTrialKey = u"Software\\Varnow\\Roamchart_Trial\\Path";
constexpr const char16_t* kAlarmKey = u"Software\\Varnow\\Chimewell\\Path";

// The line depends on the kind of spot first; the tap target matters for the header line alone. An
// empty spot of a block gives zeros for date and id, whereas the header gives the current day with
// id 0.
TEST(CommandLine, FollowsTheTapTargetAndTheTappedNode)
{
    const CurrentMoment now {2004, 6, 4, 10, 0, 5};
    _stAptNode apt {};
    apt.dwOid = 123;
    apt.nStartYear = 2004;
    apt.nStartMonth = 6;
    // A day before now, so the expected 6/3 shows that the date comes from the appointment and not
    // from the clock. The task has no date of its own and gets the current day.
    apt.nStartDay = 3;
    _stTskNode task {};
    task.dwOid = 77;
    _stAnniversaryNode anni {};
    anni.dwOid = 9;
    anni.nMonth = 4;                  // lunar 4/17; this year's solar day is 6/4
    anni.nDay = 17;
    anni.nMonthThisYear = 6;
    anni.nDayThisYear = 4;
    struct Case { HotSpot spot; int target; const char16_t* line; };
    // Header targets 1 to 4 become views 0 to 3 of APT, 5 opens the tasks and 6 the contacts.
    // Values outside that, here 7 and -1, fall back to APT@3. The first six rows use target 2
    // throughout, yet their lines follow the tapped spot.
    const Case cases[] = {
        {{HotSpotKind::Appointment, &apt, nullptr, nullptr, {}}, 2, u"-SHOW APT@1, 2004, 6, 3, 123"},
        {{HotSpotKind::Appointment, nullptr, nullptr, nullptr, {}}, 2, u"-SHOW APT@1, 0, 0, 0, 0"},
        {{HotSpotKind::Task, nullptr, &task, nullptr, {}}, 2, u"-SHOW TSK, 2004, 6, 4, 77"},
        {{HotSpotKind::Task, nullptr, nullptr, nullptr, {}}, 2, u"-SHOW TSK, 0, 0, 0, 0"},
        {{HotSpotKind::Anniversary, nullptr, nullptr, &anni, {}}, 2, u"-SHOW ANNI@1, 2004, 6, 4, 9"},
        {{HotSpotKind::Anniversary, nullptr, nullptr, nullptr, {}}, 2, u"-SHOW ANNI@1, 0, 0, 0, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 1, u"-SHOW APT@0, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 2, u"-SHOW APT@1, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 3, u"-SHOW APT@2, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 4, u"-SHOW APT@3, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 5, u"-SHOW TSK, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 6, u"-SHOW CTT@3, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, 7, u"-SHOW APT@3, 2004, 6, 4, 0"},
        {{HotSpotKind::HeaderLine, nullptr, nullptr, nullptr, {}}, -1, u"-SHOW APT@3, 2004, 6, 4, 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.spot.kind) << " target " << c.target);
        EXPECT_EQ(std::u16string(c.line), CommandLineFor(c.spot, c.target, now));
    }
}

class LaunchTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        itemtest::LinkStandIns();
    }

    void TearDown() override
    {
        // Closes the planner and the map program before the base takes the device down; a planner
        // left running would receive the next test's taps instead of being started.
        for (const char16_t* cls : {u"DAYLARK", u"ROAMCHART"})
            Close(cls);
        ItemTest::TearDown();
    }

    // The schedule panel alone with header TARGET and an appointment of 6/4/2004, oid 123; painted.
    void StartSchedule(int target)
    {
        // Shows the schedule panel alone with its task block on. No test here adds a task, so the
        // task spot it leaves is the one without a node.
        WriteSettings([&](EnvSettings& s) {
            itemtest::ShowOnly(s, {1});
            s.schedule.dwHeaderFlags = 0;
            s.schedule.nTapTarget = target;
            s.schedule.bShowTasks = 1;
        });
        // The fixture's clock stands at 10:00, so this appointment at 11:00 is still ahead and is
        // listed.
        m_pim.Add(2004, 6, 4, itemtest::Timed(123, u"주간 회의", 2004, 6, 4, 11, 0, 12, 0));
        ASSERT_NE(nullptr, Start());
        // The tests look up hot spots right after this call, so the panel is painted here first.
        Paint();
    }

    // The centre of the first hot spot of KIND with (or without) a node.
    POINT Spot(HotSpotKind kind, bool withNode)
    {
        const HotSpotTable& spots = Settings().schedule.HotSpots();
        for (int i = 0; i < spots.Count(); ++i) {
            const HotSpot& s = spots.At(i);
            // A spot without a node is the header, the battery or the mark of a block. The flag
            // thus separates the appointment block's mark from the appointments below it, which
            // have the same kind.
            const bool node = s.apt || s.task || s.anni;
            if (s.kind == kind && node == withNode)
                return POINT {(s.rc.left + s.rc.right) / 2, (s.rc.top + s.rc.bottom) / 2};
        }
        // Records the failure and returns a point outside the item, so that the tap that follows
        // cannot hit another spot by chance.
        ADD_FAILURE() << "no hot spot of kind " << static_cast<int>(kind);
        return POINT {-100, -100};
    }

    // Empties the drawing list first, so what it holds afterwards comes from this tap. The message
    // is sent, so the item has finished with it on return; no button-up follows.
    void Tap(POINT pt)
    {
        m_drawn->Clear();
        SendMessageW(m_item, WM_LBUTTONDOWN, 1, MAKELPARAM(pt.x, pt.y));
    }

    // Starts PROGRAM and waits until its window of class CLS is there.
    void Run(const char16_t* program, const char16_t* cls)
    {
        std::u16string line;
        PROCESS_INFORMATION pi {};
        // CreateProcessW may write into the command line, so it gets a string's own buffer and not
        // a literal.
        ASSERT_TRUE(CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
        // Closing the handles does not end the process; from here on it is found by its window
        // class.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // Up to 2000 steps of 10 ms, about 20 seconds. The wait matters because a tap before the
        // window exists would find no running program.
        for (int i = 0; i < 2000 && !FindWindowW(cls, nullptr); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(nullptr, FindWindowW(cls, nullptr));
    }

    // Waits up to 20 s for the window of class CLS, which a started program makes.
    static bool WindowAppears(const char16_t* cls)
    {
        for (int i = 0; i < 2000 && !FindWindowW(cls, nullptr); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FindWindowW(cls, nullptr) != nullptr;
    }

    // Posts WM_CLOSE at steps 0, 100, 200, 300 and 400, about once a second, and gives up quietly
    // after some 5 seconds. Posting keeps the test from blocking on a program that does not
    // answer. When no such window exists it returns at once.
    static void Close(const char16_t* cls)
    {
        for (int i = 0; i < 500; ++i) {
            HWND hwnd = FindWindowW(cls, nullptr);
            if (!hwnd)
                return;
            if (i % 100 == 0)
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(LaunchTest, PlannerNotRunningIsStartedWithTheCommandLine)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\Daylark.exe");
    StartSchedule(2);
    Tap(Spot(HotSpotKind::Appointment, true));
    // The program is a separate process and logs in its own time, hence the wait instead of a
    // direct read.
    EXPECT_TRUE(itemtest::WaitForLog("daylark", "start: -SHOW APT@1, 2004, 6, 4, 123\n")) << ReadDeviceLog("daylark");
    EXPECT_TRUE(WindowAppears(u"DAYLARK"));             // so that the test can close it
    // The tap's feedback: the outline drawn twice in inverting mode.
    const std::vector<DrawnLine> lines = m_drawn->Lines();
    // Inverting the same outline twice restores the pixels, so the flash leaves no trace. Five
    // points make a closed rectangle, the last one returning to the first.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(R2_NOT, lines[0].rop2);
    EXPECT_EQ(5u, lines[0].points.size());
}

TEST_F(LaunchTest, RunningPlannerReadsTheCommandLineFromSharedMemory)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\Daylark.exe");
    // The planner runs before the first tap, so each line must arrive as "shared:" and none as
    // "start:".
    Run(u"\\Windows\\Daylark.exe", u"DAYLARK");
    StartSchedule(4);
    struct Case { HotSpotKind kind; bool node; const char* line; };
    // Target 4 gives APT@3 for the header, while the other two lines ignore it. The task spot has
    // no node, so its line is all zeros.
    const Case cases[] = {
        {HotSpotKind::HeaderLine, false, "shared: -SHOW APT@3, 2004, 6, 4, 0\n"},
        {HotSpotKind::Appointment, true, "shared: -SHOW APT@1, 2004, 6, 4, 123\n"},
        {HotSpotKind::Task, false, "shared: -SHOW TSK, 0, 0, 0, 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Tap(Spot(c.kind, c.node));
        // The planner has read the block when the send returns.
        EXPECT_NE(std::string::npos, ReadDeviceLog("daylark").find(c.line)) << ReadDeviceLog("daylark");
    }
    const std::string log = ReadDeviceLog("daylark");
    // Run started the planner without arguments, so a start line with -SHOW could come only from a
    // tap that launched a second copy.
    EXPECT_EQ(std::string::npos, log.find("start: -SHOW")) << log;     // no second copy started
}

TEST_F(LaunchTest, MapProgramTakesEveryTapBeforeThePlanner)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\Daylark.exe");
    itemtest::SetUserString(kMapKey, u"EXE", u"\\Windows\\Roamchart.exe");
    // Just the planner is started here. The first tap must still go to the map program, which
    // shows that being installed outweighs another program that is running.
    Run(u"\\Windows\\Daylark.exe", u"DAYLARK");
    StartSchedule(1);
    // Installed but not running: started with the command line, although the planner runs.
    Tap(Spot(HotSpotKind::HeaderLine, false));
    EXPECT_TRUE(itemtest::WaitForLog("roamchart", "start: -SHOW APT@0, 2004, 6, 4, 0\n"))
        << ReadDeviceLog("roamchart");
    // The second tap expects delivery through shared memory, so the map program's window has to
    // exist before it.
    ASSERT_TRUE(WindowAppears(u"ROAMCHART"));
    // Running: through the shared memory.
    Tap(Spot(HotSpotKind::Appointment, true));
    EXPECT_NE(std::string::npos, ReadDeviceLog("roamchart").find("shared: -SHOW APT@1, 2004, 6, 4, 123\n"))
        << ReadDeviceLog("roamchart");
    // Looks for "shared:" alone, since the planner's own start by Run may be in its log.
    EXPECT_EQ(std::string::npos, ReadDeviceLog("daylark").find("shared:")) << ReadDeviceLog("daylark");
}

TEST_F(LaunchTest, TrialMapProgramIsFoundWhenTheFullOneIsMissing)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\Daylark.exe");
    // The full program has a registry entry, but the file does not exist. The entry must count as
    // missing, so that the trial key is used.
    itemtest::SetUserString(kMapKey, u"EXE", u"\\Windows\\NoSuchMap.exe");
    itemtest::SetUserString(kTrialKey, u"EXE", u"\\Windows\\Roamchart.exe");
    StartSchedule(5);
    EXPECT_EQ(u"\\Windows\\Roamchart.exe", Settings().schedule.Paths().map);
    Tap(Spot(HotSpotKind::HeaderLine, false));
    EXPECT_TRUE(itemtest::WaitForLog("roamchart", "start: -SHOW TSK, 2004, 6, 4, 0\n")) << ReadDeviceLog("roamchart");
    EXPECT_TRUE(WindowAppears(u"ROAMCHART"));
    // The planner is installed as well, so its silence shows that the trial program takes the tap
    // just as the full one does.
    EXPECT_TRUE(itemtest::StaysOutOfLog("daylark", "start:"));
}

TEST_F(LaunchTest, MissingProgramsStartNothingAndATapBetweenSpotsShowsNothing)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\NoSuchPlanner.exe");
    StartSchedule(2);
    EXPECT_EQ(u"", Settings().schedule.Paths().planner);   // a missing file counts as no path
    Tap(Spot(HotSpotKind::Appointment, true));
    // The outline is drawn twice, which makes two lines. The flash belongs to the spot and does
    // not depend on a program being found.
    EXPECT_EQ(2u, m_drawn->Lines().size());                 // the feedback only
    Tap(POINT {120, 20});                                   // below the header, beside the marks
    // Tap cleared the list beforehand, so an empty list means that this tap hit no spot and drew
    // no flash.
    EXPECT_TRUE(m_drawn->Lines().empty());
    EXPECT_TRUE(itemtest::StaysOutOfLog("daylark", "start:"));
}

TEST_F(LaunchTest, HeaderTargetZeroStartsTheAlarmProgramWhenItIsInstalled)
{
    itemtest::SetUserString(kPlannerKey, u"EXE", u"\\Windows\\Daylark.exe");
    // With target 0 a tap on the header is meant for the alarm program. The planner is installed
    // here, so the test also shows that it does not step in.
    StartSchedule(0);
    Tap(Spot(HotSpotKind::HeaderLine, false));            // not installed: only the flash
    EXPECT_EQ(2u, m_drawn->Lines().size());
    EXPECT_TRUE(itemtest::StaysOutOfLog("chimewell", "start:"));
    // The path is written after the item has started, and the next tap already finds it. The alarm
    // program must therefore be looked up at the tap, not once at the start.
    itemtest::SetUserString(kAlarmKey, u"EXE", u"\\Windows\\Chimewell.exe");
    Tap(Spot(HotSpotKind::HeaderLine, false));
    // The bracket closes the log's prefix and the line ends right after "start: ", so the program
    // was started with no command line.
    EXPECT_TRUE(itemtest::WaitForLog("chimewell", "] start: \n")) << ReadDeviceLog("chimewell");
    EXPECT_TRUE(itemtest::StaysOutOfLog("daylark", "start:"));
}

TEST_F(LaunchTest, BatteryTapOpensThePowerPopupOverTheItem)
{
    StartSchedule(2);
    // The answer is queued before the tap because the popup runs inside it: Tap returns after the
    // dialog has ended, so a press queued later would come too late.
    ASSERT_TRUE(QueueDialogPress(IDOK));
    Tap(Spot(HotSpotKind::Battery, false));
    const std::string dialogs = ReadDeviceLog("dialog");
    EXPECT_NE(std::string::npos, dialogs.find("open 102")) << dialogs;
    // IDOK is 1, so result=1 shows that the queued press closed the popup.
    EXPECT_NE(std::string::npos, dialogs.find("end 102 result=1")) << dialogs;
}

} // namespace
