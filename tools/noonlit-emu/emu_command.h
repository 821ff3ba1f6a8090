// tools/noonlit-emu/emu_command.h: what one emulator command needs. A command lives in its own
// source file under commands/, defines Register<Name>Command(Emu&) that adds its subcommand through
// Emu::Command, and is listed once in emu_command_list.h.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "device/base/wintypes.h"
#include "tools/cli/tool_cli.h"

struct Emu {
    ToolCli::Run& run;
    CLI::App& app;
    std::string device;   // --device DIR; empty: $NOONLIT_DEVICE or the default device

    // Adds command NAME to the emulator (or to PARENT, one of its commands); ACTION runs once the
    // device is in use.
    CLI::App* Command(const std::string& name, const std::string& about, std::function<int(ToolCli::Run&)> action);
    CLI::App* Command(CLI::App& parent, const std::string& name, const std::string& about,
                      std::function<int(ToolCli::Run&)> action);
};

#define EMU_COMMAND(name) void Register##name##Command(Emu& emu);
#include "tools/noonlit-emu/emu_command_list.h"
#undef EMU_COMMAND

// Polls CONDITION every 10 ms until it holds or MILLISECONDS have passed.
template<typename Condition>
bool WaitFor(Condition condition, int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The boot command: the device's programs and the Today screen, up and painted; 0, or 1 with a
// message on RUN.err.
int BootScreen(ToolCli::Run& run);

// True when the device's Today screen runs; otherwise says so on RUN.err.
bool ScreenRunning(ToolCli::Run& run);

// Starts the device program PATH with COMMAND_LINE as the shell would: its standard output and
// error go to log/programs.out, never to the caller's terminal or pipe. Its process id, or 0
// (with a message on RUN.err).
DWORD StartDeviceProgram(ToolCli::Run& run, const std::u16string& path, const std::u16string& commandLine);

// Runs noonlit-device's COMMAND with ARGS on the device in use (clock, log, ps).
int ForwardToDeviceTool(ToolCli::Run& run, const std::string& command, const std::vector<std::string>& args);
