// tools/noonlit-emu/front_dialog.h: the commands that act on the front dialog of the device
// (dialog, press, check, select, type, tab, tap) send it a driver request
// (device/ui/dialog_driver.h) and wait until it has been handled.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "device/base/wintypes.h"
#include "tools/cli/tool_cli.h"

struct FrontDialog {
    DWORD pid = 0;
    HWND hwnd = nullptr;
};

// The frontmost visible dialog of the device; nullopt when none is open.
std::optional<FrontDialog> FindFrontDialog();

// Sends REQUEST to DIALOG and reports: the reply on RUN.out (REPLY gets it too) and 0 when done;
// the reason on RUN.err and 2 for bad input (an unknown id, a bad index), 1 when the dialog
// refused or did not answer.
int DriveDialogFromTool(ToolCli::Run& run, const FrontDialog& dialog, const nlohmann::json& request,
                        std::string* reply = nullptr);
// The same for the front dialog; with none open: "no dialog is open on the device" and 1.
int DriveFrontDialog(ToolCli::Run& run, const nlohmann::json& request, std::string* reply = nullptr);
