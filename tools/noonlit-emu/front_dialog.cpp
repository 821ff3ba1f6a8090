// tools/noonlit-emu/front_dialog.cpp: finding the front dialog and driving it.
#include "tools/noonlit-emu/front_dialog.h"

#include <ostream>

#include "device/ipc/window_directory.h"
#include "device/ui/dialog_driver.h"

namespace {

// Finds the frontmost visible dialog and has its own program carry out a request on it.
// DriveFrontDialog looks the dialog up and passes it to DriveDialogFromTool, which a caller that
// already holds a FrontDialog can use directly. The result is judged in two stages: first whether
// the request was taken at all, then what the dialog made of it.
constexpr int kWaitMs = 5000;                  // a dialog answers within a poll or two

} // namespace

std::optional<FrontDialog> FindFrontDialog()
{
    // The list runs front to back, so the first match is the frontmost dialog.
    for (const Ipc::DirectoryWindow& w : Ipc::TopLevelWindowsFrontFirst())
        if (w.info.cls == u"Dialog" && (w.info.style & WS_VISIBLE))
            return FrontDialog {w.info.pid, w.hwnd};
    return std::nullopt;
}

int DriveDialogFromTool(ToolCli::Run& run, const FrontDialog& dialog, const nlohmann::json& request, std::string* reply)
{
    DriverReply answer = SendDialogRequest(dialog.pid, dialog.hwnd, request.dump(), kWaitMs);
    switch (answer.status) {
    case RequestStatus::StoreError:
        run.err << "the device's store cannot be used\n";
        return 1;
    case RequestStatus::NotTaken:
        run.err << "the dialog did not answer (its program is busy or not in its dialog loop)\n";
        return 1;
    // The request was taken, so this counts as success although no reply exists yet; REPLY is left
    // untouched.
    case RequestStatus::StillRunning:
        run.out << "taken; the dialog is still handling it (it may have opened another dialog)\n";
        return 0;
    case RequestStatus::Done:
        break;
    }
    // Set for every outcome code, so a caller also gets the text of a refusal.
    if (reply)
        *reply = answer.outcome.reply;
    switch (answer.outcome.code) {
    case DriverCode::Done:
        // On success the text is printed only when the caller did not ask for it through REPLY.
        if (!reply)
            run.out << answer.outcome.reply << "\n";
        return 0;
    case DriverCode::BadInput:
        run.err << answer.outcome.reply << "\n";
        return ToolCli::kUsageError;
    case DriverCode::Failed:
        break;
    }
    run.err << answer.outcome.reply << "\n";
    return 1;
}

int DriveFrontDialog(ToolCli::Run& run, const nlohmann::json& request, std::string* reply)
{
    std::optional<FrontDialog> dialog = FindFrontDialog();
    if (!dialog) {
        run.err << "no dialog is open on the device\n";
        return 1;
    }
    return DriveDialogFromTool(run, *dialog, request, reply);
}
