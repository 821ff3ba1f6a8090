// Driving a program's dialog from outside, as a person or a script does with noonlit-emu: the
// tree as JSON, a tick, a typed name, a file chosen in the nested file dialog, OK, and the
// program's result; bad ids, indexes and kinds, and no dialog at all, answered with a message
// and an exit code.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "device/base/device_settings.h"
#include "device/base/winerror.h"
#include "device/fs/device_path.h"
#include "device/fs/file_api.h"
#include "device/sys/process.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/win/window_api.h"
#include "tools/cli/testing/tool_run.h"
#include "tools/noonlit-emu/front_dialog.h"

namespace {

// Runs the real emulator tool against a real dialog program in a device folder of the test's own.
// SetUp installs the program and the file to be chosen, StartProgram launches it and waits for its
// dialog, and each Emu call is a separate tool process that acts on whatever dialog is in front.
// The tests judge the tool by its status and output, and the program by its exit code. m_program
// ties the parts together: StartProgram fills it, the tests wait on it and TearDown closes it.
class DialogDriverTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "30000"));   // the program ends by itself
        ASSERT_TRUE(WriteLinkFile(u"\\Windows\\TestDialog.exe", TEST_DIALOG));
        for (const char16_t* folder : {u"\\My Documents", u"\\My Documents\\Backups", u"\\Temp"})
            CreateDirectoryW(folder, nullptr);
        // The file dialog needs one file to choose. Its content does not matter, so it is created
        // empty and closed at once.
        HANDLE file = CreateFileW(u"\\My Documents\\Backups\\a.bak", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
    }
    void TearDown() override
    {
        if (m_program) {
            // A test that stopped early leaves the program running, so it is cancelled and given
            // up to 10 seconds to end. This comes before the base TearDown, while the device
            // folder is still in use.
            if (WaitForSingleObject(m_program, 0) == WAIT_TIMEOUT)
                Emu({"press", "2"});
            WaitForSingleObject(m_program, 10000);
            CloseHandle(m_program);
        }
        DeviceFolderTest::TearDown();
    }

    ToolRun Emu(std::vector<std::string> args)
    {
        // Every call names this test's device folder, so the tool finds the dialog started here.
        args.insert(args.begin(), {NOONLIT_EMU, "--device", m_folder.string()});
        return RunToolProgram(args, 60);
    }

    // Starts the test program and waits until its dialog is up.
    void StartProgram()
    {
        PROCESS_INFORMATION pi {};
        ASSERT_TRUE(CreateProcessW(u"\\Windows\\TestDialog.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &pi));
        // Only the process handle is kept, for waiting and for the exit code; the thread handle
        // would leak if left open.
        CloseHandle(pi.hThread);
        m_program = pi.hProcess;
        // The dialog appears some time after CreateProcessW returns. 500 rounds of 10 ms allow it
        // about 5 seconds.
        for (int i = 0; i < 500 && !FindFrontDialog(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(FindFrontDialog());
    }

    // Searches depth first and returns a copy of the first match. A node of class Dialog is passed
    // over even when its id fits, but its children are searched. Without a match the result is
    // null, which equals none of the expected values, so a missing control fails the check.
    static nlohmann::json Control(const nlohmann::json& tree, int id)
    {
        if (tree.value("id", 0) == id && tree.value("class", "") != "Dialog")
            return tree;
        for (const nlohmann::json& child : tree.value("children", nlohmann::json::array()))
            if (nlohmann::json found = Control(child, id); !found.is_null())
                return found;
        return nullptr;
    }

    // Null until CreateProcessW has succeeded, which tells TearDown whether there is anything to
    // end and close.
    HANDLE m_program = nullptr;
};

TEST_F(DialogDriverTest, ScriptTicksTypesChoosesAFileAndPressesOk)
{
    StartProgram();
    ToolRun tree = Emu({"dialog", "--json"});
    ASSERT_EQ(0, tree.status) << tree.err;
    nlohmann::json dialog = nlohmann::json::parse(tree.out);
    EXPECT_EQ("Dialog", dialog["class"]);
    EXPECT_EQ("테스트 대화상자", dialog["text"]);
    EXPECT_EQ(false, Control(dialog, 1001)["checked"]);
    EXPECT_EQ(true, Control(dialog, 1002)["checked"]);
    EXPECT_EQ("EDIT", Control(dialog, 1004)["class"]);
    EXPECT_EQ(4u, Control(dialog, 1007)["items"].size());
    EXPECT_EQ("1시간마다", Control(dialog, 1007)["items"][1]);
    EXPECT_EQ(0, Control(dialog, 1007)["selection"]);
    EXPECT_EQ((nlohmann::json {"공통", "일정"}), Control(dialog, 1008)["items"]);

    struct Step { std::vector<std::string> args; const char* printed; };
    // The order matters, because ids are looked up in the front dialog. From the press of 1005 to
    // the first press of 1 they belong to the file dialog, so the two presses of 1 close different
    // dialogs. Selecting Backups enters the folder, which is why a.bak is item 0 as well. Control
    // 1007 is set by text and then by index, and the index, coming last, decides the result.
    const Step steps[] = {
        {{"check", "1001", "on"}, "control 1001 on"},
        {{"check", "1003", "on"}, "control 1003 on"},
        {{"type", "1004", "홍길동"}, "typed into control 1004"},
        {{"press", "1005"}, "it opened dialog"},          // the file dialog, in front now
        {{"select", "1102", "Backups"}, "selected item 0"},
        {{"select", "1102", "a.bak"}, "selected item 0"},
        {{"press", "1"}, "pressed 1"},                   // the file dialog's OK
        {{"select", "1007", "2시간마다"}, "selected item 2"},
        {{"select", "1007", "1"}, "selected item 1"},
        {{"tab", "1"}, "tab 1"},
        {{"press", "1"}, "pressed 1"},                   // the test dialog's OK
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args[0] + " " + step.args[1]);
        ToolRun run = Emu(step.args);
        // EXPECT rather than ASSERT lets the remaining steps run after a failure, so the program
        // can still reach its end.
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.out.find(step.printed)) << run.out;
    }
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_program, 10000));
    // 99 is neither the OK nor the Cancel code, so a failed GetExitCodeProcess cannot pass for a
    // result.
    DWORD exitCode = 99;
    GetExitCodeProcess(m_program, &exitCode);
    EXPECT_EQ(0u, exitCode);
    // The program's own record shows that the steps reached it: period=1 is the second selection
    // in 1007, and the path proves that the folder was entered before the file was chosen.
    EXPECT_EQ("alert=1\nsize=large\nname=홍길동\nfile=\\My Documents\\Backups\\a.bak\nperiod=1\ntab=1\n"
              "tab changes=1\n",
              ReadWholeFile(ResolveDevicePath(u"\\Temp\\dialog_result.txt").host));
}

TEST_F(DialogDriverTest, BadInputGetsAMessageAndAnExitCode)
{
    // With no dialog the status is 1, while the bad input below gets 2, so a script can tell the
    // two apart.
    ToolRun none = Emu({"dialog"});
    EXPECT_EQ(1, none.status);
    EXPECT_EQ("no dialog is open on the device\n", none.err);
    EXPECT_EQ(1, Emu({"check", "1001", "on"}).status);

    StartProgram();
    struct Case { std::vector<std::string> args; int status; const char* said; };
    // One dialog serves all the cases, so none of them may close it. Indexes count from 0, which
    // makes tab 2 the first one past the end of two tabs.
    const Case cases[] = {
        {{"press", "4242"}, 2, "no control 4242 in the dialog"},
        {{"check", "1004", "on"}, 2, "is not a check box or radio button"},
        {{"check", "1002", "off"}, 2, "is a radio button"},
        {{"select", "1001", "0"}, 2, "is not a combo box, list box, list view or tree view"},
        {{"type", "1001", "x"}, 2, "is not an edit box"},
        {{"tab", "2"}, 2, "no tab 2 (2 tabs)"},
        {{"select", "1007", "9"}, 2, "no item index 9 in control 1007 (4 items)"},
        {{"expand", "1007", "a/b"}, 2, "control 1007 is not a tree view"},
        {{"expand", "4242", "a"}, 2, "no control 4242 in the dialog"},
        {{"check", "1001", "maybe"}, 2, ""},                 // the command line itself
        {{"press", "abc"}, 2, ""},
        {{"tap", "300", "10"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ToolRun run = Emu(c.args);
        EXPECT_EQ(c.status, run.status);
        EXPECT_NE(std::string::npos, run.err.find(c.said)) << run.err;
        // A refusal speaks on the error stream only, so a script reading the output never takes a
        // message for data.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    ASSERT_EQ(0, Emu({"press", "1005"}).status);           // the file dialog
    ToolRun bad = Emu({"select", "1102", "99"});
    EXPECT_EQ(2, bad.status);
    EXPECT_NE(std::string::npos, bad.err.find("no item index 99 in control 1102 (1 items)")) << bad.err;
    ToolRun text = Emu({"select", "1102", "nothing such"});
    EXPECT_EQ(2, text.status);
    // The list still shows Backups as item 0, so neither refused selection moved to another
    // folder.
    ToolRun listed = Emu({"dialog"});
    ASSERT_EQ(0, listed.status) << listed.err;
    EXPECT_NE(std::string::npos, listed.out.find("NoonlitFileList 1102")) << listed.out;
    EXPECT_NE(std::string::npos, listed.out.find("0: Backups")) << listed.out;
    EXPECT_EQ(0, Emu({"tap", "224", "12"}).status);       // the navigation bar's ok: no name yet, stays
    // Two Cancels are needed because the tap left the file dialog open. Had it closed, the first
    // would end the program and the second would find no dialog.
    EXPECT_EQ(0, Emu({"press", "2"}).status);             // the file dialog's Cancel
    EXPECT_EQ(0, Emu({"press", "2"}).status);             // the test dialog's Cancel
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_program, 10000));
    DWORD exitCode = 99;
    GetExitCodeProcess(m_program, &exitCode);
    // Cancel ends the program with 1, where OK gave 0 in the other test.
    EXPECT_EQ(1u, exitCode);
}

} // namespace
