// noonlit-weather: reads weather replies, fetches one from a weather server, and serves one.
#include "tools/noonlit-weather/weather_commands.h"
#include "tools/noonlit-weather/weather_server.h"
#include "weather/skyfetch_settings.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Picks a command from the first argument, checks that command's options and passes the work to
// RunParse, RunFetch or a WeatherServer. Each command returns the exit status, which main hands
// back unchanged: 2 for a wrong command line or a reply with a syntax error, 1 for input, a port
// or a download that fails. The only state shared between functions is s_server, which lets the
// signal handler reach the server that Serve is running.
constexpr const char* kUsage =
    "usage: noonlit-weather parse FILE|-\n"
    "       noonlit-weather fetch [--server HOST[:PORT]] [--web-host HOST] [--region N]\n"
    "       noonlit-weather serve --port P [--file BODY] [--start YYYY-MM-DD] [--once]\n"
    "parse   prints the eight day records of a reply body as JSON (exit 2: syntax error)\n"
    "fetch   runs one download and prints its events and records; the server, port and web\n"
    "        host default to the Skyfetch settings in the device's registry; region 1\n"
    "serve   answers weather requests on 127.0.0.1:P with a week of sample forecasts\n"
    "        (code page 949) or the bytes of BODY\n";

// Points at the local object inside Serve and is null at all other times. It does not own the
// server.
WeatherServer* s_server = nullptr;

// A signal handler receives no context argument, which is why the server is reached through a
// global. It does nothing while the pointer is null.
void StopServer(int)
{
    if (s_server)
        s_server->Stop();
}

// Returns the status so that callers can end with "return Usage()". The text goes to standard
// error here, while --help prints it to standard output with status 0.
int Usage()
{
    std::cerr << kUsage;
    return 2;
}

// False means that the file could not be opened; an empty file succeeds with no bytes. Serve uses
// this too, so "--file -" takes the body from standard input.
bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes)
{
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ReadNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // The whole text must be a number: empty text and trailing characters, as in "80x", are
    // refused. On overflow strtol returns the limit of long, which lies outside the ranges used
    // here. The value is left alone on failure.
    if (!*text || *end || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

int Parse(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    std::vector<uint8_t> body;
    if (!ReadAll(argv[2], body)) {
        std::cerr << "noonlit-weather: cannot read " << argv[2] << '\n';
        return 1;
    }
    return RunParse(body, std::cout, std::cerr);
}

int Fetch(int argc, char** argv)
{
    // The registry settings come first, and the options below replace them one by one.
    const SkyfetchSettings settings = ReadSkyfetchSettings();
    std::string host = settings.weatherHost;
    std::string webHost = settings.webHost;
    int port = settings.weatherPort;
    int region = 1;
    // Every fetch option takes a value, so arguments are read in pairs and an option left without
    // one is a usage error.
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--server") {
            host = value;
            // "host:8080" gives port 8080 and host "host". Without a colon the port from the
            // settings stays. The port is read before the resize, which would cut it off.
            const size_t colon = host.rfind(':');
            if (colon != std::string::npos) {
                if (!ReadNumber(host.c_str() + colon + 1, 1, 65535, port))
                    return Usage();
                host.resize(colon);
            }
        } else if (option == "--web-host") {
            webHost = value;
        } else if (option == "--region") {
            if (!ReadNumber(value, 0, 1 << 30, region))
                return Usage();
        } else {
            return Usage();
        }
    }
    return RunFetch(host, port, region, webHost, std::cout, std::cerr);
}

int Serve(int argc, char** argv)
{
    // -1 stands for "no --port given" and is refused after the loop. 0 is a valid choice: the port
    // really in use is printed once the server listens.
    int port = -1;
    bool once = false;
    std::string file;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--once") {
            once = true;
        } else if (i + 1 < argc && option == "--port") {
            if (!ReadNumber(argv[++i], 0, 65535, port))
                return Usage();
        } else if (i + 1 < argc && option == "--file") {
            file = argv[++i];
        } else if (i + 1 < argc && option == "--start") {
            // The month has to be 1 to 12, because SampleWeekBody steps through the dates with a
            // table indexed by month.
            if (std::sscanf(argv[++i], "%d-%d-%d", &year, &month, &day) != 3 || month < 1 ||
                month > 12 || day < 1 || day > 28 + (month != 2) * 3)
                return Usage();
        } else {
            return Usage();
        }
    }
    if (port < 0)
        return Usage();
    std::string body = SampleWeekBody(year, month, day);
    if (!file.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadAll(file, bytes)) {
            std::cerr << "noonlit-weather: cannot read " << file << '\n';
            return 1;
        }
        body.assign(bytes.begin(), bytes.end());
    }
    WeatherServer server(port, body);
    if (!server.Listening()) {
        std::cerr << "noonlit-weather: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    // endl flushes, so a program reading this through a pipe learns the port before Serve starts
    // to block.
    std::cout << "listening on 127.0.0.1:" << server.Port() << std::endl;
    // Set before the handlers are installed, so that the first signal already finds the server.
    s_server = &server;
    std::signal(SIGINT, StopServer);
    std::signal(SIGTERM, StopServer);
    server.Serve(once, std::cout);
    // The server is destroyed on return while the handlers stay installed; a late signal must find
    // null, not a dead object.
    s_server = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "parse")
        return Parse(argc, argv);
    if (command == "fetch")
        return Fetch(argc, argv);
    if (command == "serve")
        return Serve(argc, argv);
    return Usage();
}
