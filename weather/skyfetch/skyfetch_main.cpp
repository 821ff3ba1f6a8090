// weather/skyfetch/skyfetch_main.cpp: the entry of the program Skyfetch, the weather updater.
#include "device/sys/winmain.h"
#include "weather/skyfetch/skyfetch_program.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    return RunSkyfetch(hInstance, lpCmdLine, nCmdShow);
}
