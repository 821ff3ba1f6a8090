// settings/tunewell/tunewell_program.h: the settings program's start and its program-wide state.
// 1. One TunewellProgram per process (Program()); the main dialog and its pages use it on the
//    program's one thread.
// 2. The settings file is open, exclusively, from the main dialog's initialisation to its
//    destruction, except while a backup or restore copies it.
#pragma once

#include <string_view>

#include "device/base/wintypes.h"
#include "settings/envfile/env_file.h"

struct TunewellProgram {
    HINSTANCE instance = nullptr;   // all resources come from here
    bool refreshWanted = true;      // the Today screen is asked to reload at the end
    HWND mainDialog = nullptr;      // owner of every message box
    EnvFile settings;               // VAro.dat; each page reads and writes its own section
};

TunewellProgram& Program();

// The program: the main dialog, then the refresh request unless COMMANDLINE says no. Exit code 0.
int RunTunewell(HINSTANCE instance, LPCWSTR commandLine);

// The settings file's path (in the program's folder).
std::u16string SettingsPath();
