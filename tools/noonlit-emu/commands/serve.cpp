// tools/noonlit-emu/commands/serve.cpp: noonlit-emu serve [--port N] [--listen ADDRESS]: boots
// the screen when it is not running, serves it live and stops on SIGINT or SIGTERM.
#include <csignal>
#include <memory>
#include <ostream>

#include <arpa/inet.h>
#include <pthread.h>

#include "device/ipc/desktop_window.h"
#include "tools/noonlit-emu/emu_command.h"
#include "tools/noonlit-emu/serve/screen_server.h"

namespace {

constexpr int kDefaultPort = 8240;

struct ServeArgs {
    int port = kDefaultPort;
    std::string listen;                    // empty: loopback, no token
};

// Why TEXT cannot be served on, or empty. An unspecified address (0.0.0.0, ::) names no address a
// browser's Host header could carry, so every request would be refused.
std::string AddressFault(const std::string& text)
{
    unsigned char buffer[16] = {};
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1)
        return buffer[0] | buffer[1] | buffer[2] | buffer[3] ? "" : "name the one address to serve on, not " + text;
    if (inet_pton(AF_INET6, text.c_str(), buffer) == 1) {
        unsigned char any = 0;
        for (unsigned char b : buffer)
            any |= b;
        return any ? "" : "name the one address to serve on, not " + text;
    }
    return "not an IP address: " + text;
}

int Serve(ToolCli::Run& run, const ServeArgs& args)
{
    ServeAccess access {args.listen.empty() ? "127.0.0.1" : args.listen, args.port, {}};
    if (!args.listen.empty()) {
        access.token = MakeServeToken();
        if (access.token.empty()) {
            run.err << "no random source for the token\n";
            return 1;
        }
    }
    if (!GetDesktopWindow() && BootScreen(run) != 0)
        return 1;
    // Every thread started from here on leaves SIGINT and SIGTERM to this one.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    ScreenServer server;
    std::string reason;
    if (!server.Start(access, reason)) {
        run.err << reason << "\n";
        return 1;
    }
    bool v6 = access.address.find(':') != std::string::npos;
    run.out << "serving http://" << (v6 ? "[" + access.address + "]" : access.address) << ":" << server.Port()
            << "/" << (access.token.empty() ? "" : "?token=" + access.token) << std::endl;
    int signal = 0;
    sigwait(&stops, &signal);
    server.Stop();
    run.out << "stopped\n";
    return 0;
}

} // namespace

void RegisterServeCommand(Emu& emu)
{
    auto args = std::make_shared<ServeArgs>();
    CLI::App* command = emu.Command(
        "serve",
        "Serve the device's screen live to a web browser: taps, keys, the clock and the log. Boots the "
        "Today screen when it is not running. Listens on 127.0.0.1; --listen names another address, and "
        "then every request must carry the printed token. Stops on Ctrl-C.",
        [args](ToolCli::Run& run) { return Serve(run, *args); });
    command->add_option("--port", args->port, "the port (0: any free one)")->check(CLI::Range(0, 65535))
        ->type_name("N")->capture_default_str();
    command->add_option("--listen", args->listen, "listen on this IP address instead of 127.0.0.1")
        ->check(CLI::Validator([](std::string& text) { return AddressFault(text); }, "ADDRESS"))
        ->type_name("ADDRESS");
}
