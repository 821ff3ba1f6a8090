// tools/noonlit-weather/weather_commands.h: the commands of noonlit-weather as functions over
// streams, so tests run them in-process.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "settings/envfile/env_layout.h"
#include "weather/connection_events.h"

// The eight records as a JSON array of objects with the keys year, month, day, type, low, high,
// morning, afternoon and comment (UTF-8), one key per line.
std::string DaysToJson(const WeatherDays& days);

// parse: reads a reply body; prints the records and returns 0, or prints the syntax error to ERR
// and returns 2.
int RunParse(std::span<const uint8_t> body, std::ostream& out, std::ostream& err);

// fetch: one download from HOST:PORT for REGION with WEBHOST in the Host header; prints each
// event and, on weather data complete, the records. 0 when the reply was handled in full, 1
// otherwise.
int RunFetch(const std::string& host, int port, int region, const std::string& webHost,
             std::ostream& out, std::ostream& err);

// The command line (without the program name); the exit code.
int RunWeatherTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A week of sample Korean forecasts from the given date on, as the server sends it (the comments
// in code page 949).
std::string SampleWeekBody(int year, int month, int day);
