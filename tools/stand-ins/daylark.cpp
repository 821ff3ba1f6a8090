// Daylark: the planner stand-in, \Windows\Daylark.exe.
#include "device/sys/winmain.h"
#include "tools/stand-ins/planner_stand_in.h"

// Runs the shared planner code as Daylark; kind is static because that code keeps its address.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    static const PlannerKind kind {u"DAYLARK", u"Daylark", "daylark"};
    return RunPlannerStandIn(kind, hInstance, lpCmdLine);
}
