// Roamchart: the map program stand-in, \Windows\Roamchart.exe.
#include "device/sys/winmain.h"
#include "tools/stand-ins/planner_stand_in.h"

// Runs the shared planner code as Roamchart; kind is static because that code keeps its address.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    static const PlannerKind kind {u"ROAMCHART", u"Roamchart", "roamchart"};
    return RunPlannerStandIn(kind, hInstance, lpCmdLine);
}
