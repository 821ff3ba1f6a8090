// settings/tunewell/tunewell_main.cpp: the entry of the program Tunewell, the settings program.
#include "device/sys/winmain.h"
#include "settings/tunewell/tunewell_program.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    return RunTunewell(hInstance, lpCmdLine);
}
