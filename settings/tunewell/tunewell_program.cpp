// settings/tunewell/tunewell_program.cpp: the settings program's start.
#include "settings/tunewell/tunewell_program.h"

#include "device/ui/commctrl.h"
#include "device/windows.h"
#include "settings/tunewell/command_line.h"
#include "settings/tunewell/main_dialog.h"
#include "settings/tunewell/tunewell_ids.h"

namespace {

constexpr WPARAM kTodayReload = 0xF2;

} // namespace

TunewellProgram& Program()
{
    static TunewellProgram program;
    return program;
}

std::u16string SettingsPath()
{
    return ModuleFolder(nullptr) + kEnvFileName;
}

int RunTunewell(HINSTANCE instance, LPCWSTR commandLine)
{
    TunewellProgram& program = Program();
    program.instance = instance;
    program.refreshWanted = !IsNoRefreshCommandLine(commandLine ? commandLine : u"");
    const INITCOMMONCONTROLSEX controls {sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // A dialog that cannot be made ends the program the same way as a closed one.
    DialogBoxParamW(instance, MAKEINTRESOURCE(IDD_TUNEWELL_MAIN), nullptr, MainDialogProc, 0);
    program.mainDialog = nullptr;
    if (program.refreshWanted)
        if (HWND desktop = GetDesktopWindow())
            SendMessageW(desktop, WM_WININICHANGE, kTodayReload, 0);
    return 0;
}
