// tools/noonlit-sample/main.cpp: noonlit-sample [--device DIR] create | today --out FILE.
#include <iostream>

#include "tools/noonlit-sample/sample_device.h"

int main(int argc, char** argv)
{
    int rc = RunSampleTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
