// tools/noonlit-weather/weather_tool.cpp: the command line of noonlit-weather.
#include <csignal>
#include <iostream>
#include <iterator>
#include <memory>

#include "device/base/device_folder.h"
#include "device/sys/system_time.h"
#include "tools/cli/host_file.h"
#include "tools/cli/tool_cli.h"
#include "tools/noonlit-weather/weather_commands.h"
#include "tools/noonlit-weather/weather_server.h"
#include "weather/http_reply.h"
#include "weather/skyfetch_settings.h"

namespace {

// A reply body is never longer than the updater's receive ring.
constexpr size_t kBodyLimit = HttpReply::kRingSize;

// The server that a signal should stop. Serve sets it only while its local server is running; it
// is null otherwise.
WeatherServer* s_server = nullptr;

// Only raises the server's atomic stop flag; Serve returns later, in the normal flow. The handler
// stays installed after Serve ends, hence the null check.
void StopServer(int)
{
    if (s_server)
        s_server->Stop();
}

// A reply body from a regular host file or standard input ("-"), at most kBodyLimit bytes.
bool ReadBody(ToolCli::Run& run, const std::string& path, std::vector<uint8_t>& bytes)
{
    if (path == "-") {
        bytes.clear();
        char c = 0;
        // get(c) keeps blanks and line ends, which the >> operator would skip. Input beyond the
        // limit is left unread, and empty input still counts as success.
        while (bytes.size() < kBodyLimit && std::cin.get(c))
            bytes.push_back(static_cast<uint8_t>(c));
        return true;
    }
    std::string error;
    if (ToolCli::ReadHostFile(path, kBodyLimit, bytes, error))
        return true;
    run.err << run.program << ": " << path << ": " << error << "\n";
    return false;
}

// Empty strings mean that the option was not given, and Fetch then takes the value from Skyfetch's
// settings.
struct FetchArgs {
    std::string server;
    std::string webHost;
    int region = 1;
};

int Fetch(ToolCli::Run& run, const FetchArgs& args)
{
    // The device has to be started before the settings are read, since they come from its
    // registry.
    if (std::filesystem::path folder = DeviceFolder(); !StartDevice(folder)) {
        run.err << run.program << ": the device cannot be used\n";
        return 1;
    }
    const SkyfetchSettings settings = ReadSkyfetchSettings();
    std::string host = settings.weatherHost;
    int port = settings.weatherPort;
    // A --server without a port replaces only the host; the port from the settings stays.
    if (!args.server.empty()) {
        host = args.server;
        size_t colon = host.rfind(':');
        if (colon != std::string::npos) {
            std::string digits = host.substr(colon + 1);
            // At most five digits get through, so stoi cannot overflow. 8080 is taken as it is,
            // 70000 passes here but fails the range check below, and an empty or non-numeric port
            // becomes 0 and is refused there too.
            bool number = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
            port = number ? std::stoi(digits) : 0;
            if (port < 1 || port > 65535)
                return ToolCli::UsageError(run, "--server: not a port 1 to 65535: " + digits);
            // Cuts the colon and port off, after the digits have been copied: localhost:8080
            // leaves localhost.
            host.resize(colon);
        }
    }
    return RunFetch(host, port, args.region, args.webHost.empty() ? settings.webHost : args.webHost, run.out,
                    run.err);
}

// An empty file means the sample week, an empty start the device's today. The port is a required
// option, so a parsed command line replaces the -1.
struct ServeArgs {
    int port = -1;
    std::string file;
    std::string start;
    bool once = false;
};

int Serve(ToolCli::Run& run, const ServeArgs& args)
{
    int year = 0, month = 0, day = 0;
    if (!args.start.empty()) {
        // Reads by fixed position, which relies on the YYYY-MM-DD check on --start: 2024-02-26
        // splits into 2024, 02 and 26.
        year = std::stoi(args.start.substr(0, 4));
        month = std::stoi(args.start.substr(5, 2));
        day = std::stoi(args.start.substr(8, 2));
    } else {
        // The first day is the device's today, by the device's clock and zone.
        if (std::filesystem::path folder = DeviceFolder(); !StartDevice(folder)) {
            run.err << run.program << ": the device cannot be used\n";
            return 1;
        }
        SYSTEMTIME now {};
        GetLocalTime(&now);
        year = now.wYear;
        month = now.wMonth;
        day = now.wDay;
    }
    std::string body = SampleWeekBody(year, month, day);
    if (!args.file.empty()) {
        std::vector<uint8_t> bytes;
        if (!ReadBody(run, args.file, bytes))
            return 1;
        // The file's bytes replace the sample week unchanged, with no code page conversion.
        body.assign(bytes.begin(), bytes.end());
    }
    WeatherServer server(args.port, body);
    if (!server.Listening()) {
        run.err << run.program << ": cannot listen on 127.0.0.1:" << args.port << "\n";
        return 1;
    }
    // Prints the server's own port, because with --port 0 the system picks it. endl flushes the
    // line, so a waiting script sees it before Serve blocks.
    run.out << "listening on 127.0.0.1:" << server.Port() << std::endl;
    // Set before the handlers are installed, so that a signal arriving right after finds the
    // server.
    s_server = &server;
    std::signal(SIGINT, StopServer);
    std::signal(SIGTERM, StopServer);
    server.Serve(args.once, run.out);
    // Cleared before the local server is destroyed; a later signal would otherwise reach a dead
    // object.
    s_server = nullptr;
    return 0;
}

} // namespace

// Each command's options are bound to a shared struct. Parsing fills it, and the command's
// callback, which holds a share of it, reads it afterwards.
int RunWeatherTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ToolCli::Run run {out, err};
    std::unique_ptr<CLI::App> app = ToolCli::MakeApp(
        "noonlit-weather", "Weather replies: parse one, fetch one from a weather server, serve one on loopback.");
    // Exactly one command must be given.
    app->require_subcommand(1);

    auto parseFile = std::make_shared<std::string>();
    ToolCli::AddCommand(*app, run, "parse",
                        "Print the eight day records of a reply body as JSON (exit 2: a syntax error).",
                        [parseFile](ToolCli::Run& r) {
                            std::vector<uint8_t> body;
                            // An unreadable body ends with 1, which keeps it apart from the 2 of a
                            // syntax error.
                            return ReadBody(r, *parseFile, body) ? RunParse(body, r.out, r.err) : 1;
                        })
        ->add_option("file", *parseFile, "a regular file, or - for standard input")
        ->required()
        ->type_name("FILE|-");

    auto fetch = std::make_shared<FetchArgs>();
    CLI::App* fetchCommand = ToolCli::AddCommand(
        *app, run, "fetch",
        "Run one download and print its events and records; the server, port and web host default to "
        "Skyfetch's settings in the device's registry.",
        [fetch](ToolCli::Run& r) { return Fetch(r, *fetch); });
    fetchCommand->add_option("--server", fetch->server, "the server to connect to")->type_name("HOST[:PORT]");
    fetchCommand->add_option("--web-host", fetch->webHost, "the Host header")->type_name("HOST");
    // The upper bound, 1 << 30, is 1073741824 and still fits an int.
    fetchCommand->add_option("--region", fetch->region, "the region id (default 1)")
        ->check(CLI::Range(0, 1 << 30))
        ->type_name("N");

    auto serve = std::make_shared<ServeArgs>();
    CLI::App* serveCommand = ToolCli::AddCommand(
        *app, run, "serve",
        "Answer weather requests on 127.0.0.1:P with a week of sample forecasts (code page 949) from --start "
        "(default: the device's today) or with the bytes of BODY.",
        [serve](ToolCli::Run& r) { return Serve(r, *serve); });
    serveCommand->add_option("--port", serve->port, "the port (0: any free one)")
        ->required()
        ->check(CLI::Range(0, 65535))
        ->type_name("P");
    serveCommand->add_option("--file", serve->file, "a reply body to send instead")->type_name("BODY");
    serveCommand->add_option("--start", serve->start, "the first forecast day")
        ->check(ToolCli::kDate)
        ->type_name("YYYY-MM-DD");
    serveCommand->add_flag("--once", serve->once, "answer one request, then end");

    return ToolCli::Execute(*app, args, run);
}
