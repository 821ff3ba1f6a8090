// setup/start_menu_shortcut.cpp: writing and removing the settings program's Start-menu shortcut.
// A shortcut file is one line of the system code page: "<N>#<command line>", N the count of the
// characters after '#'; the command is the settings program's path in double quotes.
#include "setup/start_menu_shortcut.h"

#include "device/windows.h"

#include <string>

namespace {

constexpr const WCHAR* kShortcutName = u"투데이 환경설정";
constexpr int kMaxFolderBytes = 255;   // the installation folder in the system code page

struct ShortcutPlace {
    std::u16string folder;             // <Programs>\Varnow
    std::u16string file;               // <Programs>\Varnow\투데이 환경설정.lnk
};

// False when the shell has no Programs folder. CREATE makes it when missing. The shell can answer
// FALSE with the path filled in, so the string decides.
bool FindShortcutPlace(ShortcutPlace& place, BOOL create)
{
    WCHAR programs[MAX_PATH] = {};
    SHGetSpecialFolderPath(nullptr, programs, CSIDL_PROGRAMS, create);
    if (!programs[0])
        return false;
    place.folder = std::u16string(programs) + u"\\Varnow";
    place.file = place.folder + u"\\" + kShortcutName + u".lnk";
    return place.file.size() < MAX_PATH;
}

// "<N>#\"<INSTALLDIR>\Tunewell.exe\"" in the system code page; empty when the folder takes more
// than its 255 bytes there.
std::string ShortcutContents(LPCWSTR installDir)
{
    char folder[kMaxFolderBytes + 1] = {};
    int bytes = 0;
    if (installDir[0]) {
        bytes = WideCharToMultiByte(CP_ACP, 0, installDir, -1, folder, sizeof folder, nullptr, nullptr);
        if (bytes == 0)
            return {};
        --bytes;                       // its terminator
    }
    std::string command = "\"" + std::string(folder, bytes) + "\\Tunewell.exe\"";
    int characters = MultiByteToWideChar(CP_ACP, 0, command.data(), static_cast<int>(command.size()), nullptr, 0);
    return std::to_string(characters) + "#" + command;
}

} // namespace

void CreateSettingsShortcut(LPCWSTR installDir)
{
    ShortcutPlace place;
    if (!installDir || !FindShortcutPlace(place, TRUE))
        return;
    std::string contents = ShortcutContents(installDir);
    if (contents.empty()) {
        OutputDebugStringW(u"Noonsetup: the installation folder is too long for the shortcut; none made");
        return;
    }
    CreateDirectoryW(place.folder.c_str(), nullptr);   // an existing folder is fine
    HANDLE file = CreateFileW(place.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
}

void RemoveSettingsShortcut()
{
    ShortcutPlace place;
    if (!FindShortcutPlace(place, FALSE))
        return;
    DeleteFileW(place.file.c_str());
    RemoveDirectoryW(place.folder.c_str());            // stays when it is not empty
}
