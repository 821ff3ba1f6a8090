// tools/noonlit-emu/serve/serve_command.cpp: the serve command: boots the screen when it is not
// running, serves it and stops on SIGINT or SIGTERM.
#include "tools/noonlit-emu/serve/serve_command.h"

#include <csignal>
#include <ostream>

#include <arpa/inet.h>
#include <pthread.h>

#include "device/ipc/desktop_window.h"
#include "tools/noonlit-emu/emu_commands.h"
#include "tools/noonlit-emu/serve/screen_server.h"

namespace {

// Runs the whole life of the serve command in one function, from arguments to a clean stop.
// Arguments are settled first, then the token, then the screen is booted if there is no desktop
// window, and only then does the server start. The main thread does no serving: it prints the URL
// and sleeps in sigwait until a stop signal arrives.
constexpr const char* kHelp =
    "usage: noonlit-emu serve [--port N] [--listen ADDRESS]\n"
    "Serves the device's screen live to a web browser: taps, keys, the clock and the log.\n"
    "Boots the Today screen when it is not running. Listens on 127.0.0.1 (port 8240, 0: any free\n"
    "port); --listen names another address (an IP address), and then every request must carry the\n"
    "printed token. Stops on Ctrl-C.\n";

bool IsAddress(const std::string& text)
{
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

bool ParsePort(const std::string& text, int& port)
{
    // The length and digit checks keep std::stoi from throwing. 99999 passes them and is refused
    // by the range check, after port has been written.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

} // namespace

int ServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ServeAccess access {"127.0.0.1", kServeDefaultPort, {}};
    bool listen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kHelp;
            return 0;
        }
        // A missing or bad value fails this condition and falls through to the usage text with
        // status 2. Given twice, an option's last value wins.
        if (arg == "--port" && i + 1 < args.size() && ParsePort(args[i + 1], access.port)) {
            ++i;
        } else if (arg == "--listen" && i + 1 < args.size() && IsAddress(args[i + 1])) {
            access.address = args[++i];
            listen = true;
        } else {
            err << kHelp;
            return 2;
        }
    }
    // The token depends on --listen being given, not on the address, so naming loopback explicitly
    // requires one too.
    if (listen) {
        access.token = MakeServeToken();
        if (access.token.empty()) {
            err << "no random source for the token\n";
            return 1;
        }
    }
    if (!GetDesktopWindow() && RunEmulator({"boot"}, out, err) != 0)
        return 1;
    // Every thread started from here on leaves SIGINT and SIGTERM to this one.
    sigset_t stops;
    // Threads and child processes inherit the signal mask, so blocking comes after the boot and
    // before the server. A signal that arrives before sigwait stays pending and is taken there.
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    ScreenServer server;
    std::string reason;
    if (!server.Start(access, reason)) {
        err << reason << "\n";
        return 1;
    }
    bool v6 = access.address.find(':') != std::string::npos;
    // The port comes from the server, since access.port may be 0. std::endl flushes, so the URL is
    // visible while this thread sleeps.
    out << "serving http://" << (v6 ? "[" + access.address + "]" : access.address) << ":" << server.Port() << "/"
        << (access.token.empty() ? "" : "?token=" + access.token) << std::endl;
    int signal = 0;
    sigwait(&stops, &signal);
    server.Stop();
    out << "stopped\n";
    return 0;
}
