// noonlit-weather: reads weather replies, fetches one from a weather server, and serves one.
#include <iostream>

#include "tools/noonlit-weather/weather_commands.h"

int main(int argc, char** argv)
{
    int rc = RunWeatherTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
