// The file dialogs as the settings program calls them: answered from the queue with the checks
// of their flags, driven by taps through folders and filters, bad records and short buffers.
#include "device/ui/file_dialogs.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "device/base/device_log.h"
#include "device/base/device_settings.h"
#include "device/fs/file_api.h"
#include "device/sys/module.h"
#include "device/sys/program_image.h"
#include "device/testing/device_folder_test.h"
#include "device/ui/common_dialogs.h"
#include "device/ui/dialog.h"
#include "device/win/input.h"
#include "device/win/screen.h"
#include "device/win/window_api.h"

namespace {

// Drives the open and save file dialogs over a small tree of backup files and checks the result,
// the path buffer, the error code and the commdlg log. Where an answer is queued first, the call
// returns without taps. One test queues nothing: a second thread taps through the dialog on screen
// while the main thread is held inside the call. Another reaches the same two functions through a
// module loaded by name. Request builds the record for each test and points it at the fixture's
// own buffers.
constexpr WCHAR kFilter[] = u"Backup Files (*.bak)\0*.bak\0All Files (*.*)\0*.*\0";

class FileDialogTest : public DeviceFolderTest {
protected:
    void SetUp() override
    {
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(WriteDeviceSetting("dialog.patience_ms", "10000"));   // no test waits forever
        // Parents come before children because CreateDirectoryW makes one level at a time. The
        // result is not checked, so a folder that exists already does not stop the set-up.
        for (const char16_t* folder : {u"\\Temp", u"\\Temp\\Files", u"\\Temp\\Files\\Backups"})
            CreateDirectoryW(folder, nullptr);
        // The tap test counts on this layout: Backups is the only folder in \Temp\Files, and
        // inside it a.bak sorts before notes.txt.
        for (const char16_t* file : {u"\\Temp\\Files\\z.bak", u"\\Temp\\Files\\Backups\\a.bak",
                                     u"\\Temp\\Files\\Backups\\notes.txt"}) {
            HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, h);
            CloseHandle(h);
        }
    }

    // The restore and backup calls of the settings program: 260-unit buffer, its filter, title
    // and flags.
    OPENFILENAMEW Request(const char16_t* title)
    {
        OPENFILENAMEW ofn {};
        ofn.lStructSize = sizeof ofn;
        // The filter is a run of label and pattern pairs, each closed by a zero; the literal's own
        // terminator adds the final zero that ends the list.
        ofn.lpstrFilter = kFilter;
        // Filters count from 1, so 1 is *.bak and 2 is *.*.
        ofn.nFilterIndex = 1;
        // Results land in the fixture's buffers. Request does not clear them, so a test that makes
        // several calls still has the earlier text in m_file.
        ofn.lpstrFile = m_file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrFileTitle = m_title;
        ofn.nMaxFileTitle = 64;
        ofn.lpstrInitialDir = u"\\Temp\\Files";
        ofn.lpstrTitle = title;
        // Open and save get the same flags. The new.bak case shows that OFN_FILEMUSTEXIST does not
        // refuse a new name when saving.
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
        return ofn;
    }
    static std::string CommdlgLog() { return ReadDeviceLog("commdlg"); }

    WCHAR m_file[MAX_PATH] = {};
    WCHAR m_title[64] = {};
};

TEST_F(FileDialogTest, QueuedPathsAnswerWithTheChecksOfTheFlags)
{
    struct Case {
        bool save;
        const char16_t* answer;                // nullptr: a Cancel
        int messageBoxAnswer;                  // 0: none queued
        BOOL result;
        const char16_t* path;
        const char* logged;
    };
    // A bare name is taken from the initial folder, so z.bak becomes \Temp\Files\z.bak. A refused
    // answer ends as a Cancel and leaves the path empty.
    const Case cases[] = {
        {false, u"\\Temp\\Files\\Backups\\a.bak", 0, TRUE, u"\\Temp\\Files\\Backups\\a.bak", "OK \""},
        {false, u"z.bak", 0, TRUE, u"\\Temp\\Files\\z.bak", "OK \""},
        {false, u"\\Temp\\Files\\missing.bak", 0, FALSE, u"", "no such file (Cancel)"},
        {false, nullptr, 0, FALSE, u"", "answer=Cancel"},
        {false, u"bad*name", 0, FALSE, u"", "not a file name"},
        {true, u"\\Temp\\Files\\new.bak", 0, TRUE, u"\\Temp\\Files\\new.bak", "GetSaveFileName"},
        {true, u"z.bak", IDYES, TRUE, u"\\Temp\\Files\\z.bak", "OK \""},
        {true, u"z.bak", IDNO, FALSE, u"", "not replaced (Cancel)"},
    };
    for (const Case& c : cases) {
        // The label copies four units of the answer, so an answer added to the table needs at
        // least four; the shortest now, z.bak, has five.
        SCOPED_TRACE(testing::Message() << (c.answer ? std::string(c.answer, c.answer + 4) : "cancel") << c.save);
        // The buffer must start empty, or the path of the case before would still be there when a
        // refused answer is compared with "".
        m_file[0] = 0;
        ASSERT_TRUE(c.answer ? QueueFileDialogAnswer(c.answer) : QueueFileDialogCancel());
        if (c.messageBoxAnswer) {
            ASSERT_TRUE(QueueMessageBoxAnswer(c.messageBoxAnswer));
        }
        OPENFILENAMEW ofn = Request(u"Noonlit 환경 설정 가져오기");
        // The log keeps growing through the loop. Searching from its old length stops an "OK" line
        // of an earlier case from passing this one.
        size_t logBefore = CommdlgLog().size();
        EXPECT_EQ(c.result, c.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn));
        // A Cancel and a refused name both return FALSE with error 0; the nonzero codes are for
        // bad records and short buffers.
        EXPECT_EQ(0u, LastCommonDialogError());
        EXPECT_EQ(std::u16string(c.path), m_file);
        EXPECT_NE(std::string::npos, CommdlgLog().find(c.logged, logBefore));
    }
    OPENFILENAMEW ofn = Request(nullptr);
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\Temp\\Files\\Backups\\a.bak"));
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(20, ofn.nFileOffset);
    EXPECT_EQ(22, ofn.nFileExtension);
    EXPECT_EQ(std::u16string(u"a.bak"), m_title);
    EXPECT_EQ(1u, ofn.nFilterIndex);
    EXPECT_NE(std::string::npos, CommdlgLog().find("title=\"Open\""));
}

TEST_F(FileDialogTest, BadRecordsAndShortBuffersFail)
{
    OPENFILENAMEW ofn = Request(u"t");
    ofn.lStructSize = 8;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(static_cast<DWORD>(CDERR_STRUCTSIZE), LastCommonDialogError());
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    EXPECT_EQ(static_cast<DWORD>(CDERR_INITIALIZATION), LastCommonDialogError());
    ofn = Request(u"t");
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(static_cast<DWORD>(CDERR_INITIALIZATION), LastCommonDialogError());

    ofn = Request(u"t");
    // Only the stated size is short, not m_file itself. The failed call still uses up its queued
    // answer, since the next call gets "fresh".
    ofn.nMaxFile = 10;
    ASSERT_TRUE(QueueFileDialogAnswer(u"\\Temp\\Files\\z.bak"));
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(static_cast<DWORD>(FNERR_BUFFERTOOSMALL), LastCommonDialogError());
    EXPECT_EQ(18, m_file[0]);                  // the size it needs: 17 units and the terminator

    ofn = Request(u"t");
    // "fresh" has no extension, so the default one is added after a dot.
    ofn.lpstrDefExt = u"bak";
    ASSERT_TRUE(QueueFileDialogAnswer(u"fresh"));
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::u16string(u"\\Temp\\Files\\fresh.bak"), m_file);
    EXPECT_FALSE(QueueFileDialogAnswer(u""));  // the empty path is not an answer; Cancel is
}

// Waits up to 5 s for CONDITION, checking every 10 ms.
template<typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::u16string TextOf(HWND hwnd)
{
    WCHAR text[MAX_PATH] = {};
    GetWindowTextW(hwnd, text, MAX_PATH);
    return text;
}

TEST_F(FileDialogTest, TapsOpenAFolderSwitchTheFilterAndChooseAFile)
{
    std::atomic<bool> done {false};
    std::string failure;
    // The dialog call does not return until the dialog closes, so the taps must come from another
    // thread, started before the call.
    std::thread person([&] {
        auto tap = [](int x, int y) {
            InjectStylus(StylusAction::Down, POINT {x, y});
            InjectStylus(StylusAction::Up, POINT {x, y});
        };
        HWND hdlg = nullptr;
        // Waits for the newest dialog to be visible as well as open, so that the first tap does
        // not arrive before there is a list to hit.
        if (!WaitFor([&] {
                std::vector<HWND> open = OpenModalDialogs();
                hdlg = open.empty() ? nullptr : open.back();
                return hdlg && IsWindowVisible(hdlg);
            })) {
            // Returning early leaves the dialog open; the patience set in SetUp then ends the
            // call, and the main thread reports this text.
            failure = "no dialog";
            return;
        }
        HWND folder = GetDlgItem(hdlg, 1100), name = GetDlgItem(hdlg, 1103), type = GetDlgItem(hdlg, 1104);
        // The first row's middle is at y = 26 + 25 + 1 + 9 = 61 on the screen, and the second
        // row's at 79.
        constexpr int kFirstRow = 26 + 25 + 1 + 9, kRow = 18;   // the list's client area, mid-row
        tap(60, kFirstRow);                                       // "Backups", the only folder
        if (!WaitFor([&] { return TextOf(folder) == u"\\Temp\\Files\\Backups"; })) {
            failure = "the folder did not open";
            return;
        }
        // One tap moves from the first filter to the second. Without it notes.txt would not be
        // listed, as *.bak hides it.
        tap(100, 26 + 233);                                       // the filter: All Files
        if (!WaitFor([&] { return TextOf(type) == u"All Files (*.*)"; })) {
            failure = "the filter did not change";
            return;
        }
        tap(60, kFirstRow + kRow);                                // "notes.txt", after "a.bak"
        if (!WaitFor([&] { return TextOf(name) == u"notes.txt"; })) {
            failure = "the file was not taken";
            return;
        }
        if (!SaveScreenPng(std::filesystem::path(SNAPSHOT_DIR) / "file_dialog.png"))
            failure = "no snapshot";
        tap(224, 12);                                             // the navigation bar's ok
        done = true;
    });
    OPENFILENAMEW ofn = Request(u"Noonlit 환경 설정 가져오기");
    // Made before the call opens the dialog, so the folder is there when the other thread saves
    // its picture.
    std::filesystem::create_directories(SNAPSHOT_DIR);
    BOOL chosen = GetOpenFileNameW(&ofn);
    // The failure text is a plain string written by the other thread, so it may be read only after
    // the join.
    person.join();
    ASSERT_EQ("", failure);
    EXPECT_TRUE(done);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::u16string(u"\\Temp\\Files\\Backups\\notes.txt"), m_file);
    EXPECT_EQ(2u, ofn.nFilterIndex);
    EXPECT_NE(std::string::npos, CommdlgLog().find("(in the dialog)"));
}

TEST_F(FileDialogTest, CommdlgExportsTheFileDialogs)
{
    ASSERT_TRUE(WriteLinkFile(u"\\Windows\\COMMDLG.DLL", COMMDLG));
    HMODULE module = LoadLibraryW(u"COMMDLG.DLL");
    ASSERT_NE(nullptr, module);
    using FileDialog = BOOL (*)(LPOPENFILENAMEW);
    // The exports are looked up without the W, though they take the wide record.
    auto open = reinterpret_cast<FileDialog>(GetProcAddressW(module, u"GetOpenFileName"));
    auto save = reinterpret_cast<FileDialog>(GetProcAddressW(module, u"GetSaveFileName"));
    ASSERT_NE(nullptr, open);
    ASSERT_NE(nullptr, save);
    OPENFILENAMEW ofn = Request(u"t");
    ASSERT_TRUE(QueueFileDialogAnswer(u"z.bak"));
    EXPECT_TRUE(open(&ofn));
    EXPECT_EQ(std::u16string(u"\\Temp\\Files\\z.bak"), m_file);
    FreeLibrary(module);
}

} // namespace
