// tools/noonlit-pim/pim_commands.cpp: the commands of noonlit-pim.
#include "tools/noonlit-pim/pim_commands.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "device/base/codepage.h"
#include "device/base/device_folder.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/com/com_runtime.h"
#include "device/db/local_memory.h"
#include "device/ipc/desktop_window.h"
#include "device/pim/pim_registration.h"
#include "device/pim/pim_tags.h"
#include "device/pim/pimstore.h"
#include "device/sys/module.h"
#include "tools/noonlit-pim/pim_args.h"
#include "tools/noonlit-pim/pim_items.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "사용법: noonlit-pim [--device DIR] 명령 ...   (기본 장치: $NOONLIT_DEVICE)\n"
    "  add appointment|task|contact [항목 옵션]   새 항목을 저장하고 그 oid를 출력\n"
    "  add category NAME                          분류를 만듦 (이미 있으면 그대로)\n"
    "  list appointments|tasks|contacts|categories\n"
    "  change OID [항목 옵션]                      항목의 값을 바꿈\n"
    "  delete OID                                 항목을 지움\n"
    "  except OID --date YYYY-MM-DD (--delete | [--subject S] [--start T] [--minutes N] [--location L])\n"
    "                                             반복 일정의 그 날 일정을 바꾸거나 지움\n"
    "  install                                    \\Windows\\pimstore.dll을 장치에 설치하고 등록\n"
    "각 명령 뒤에 --help: 그 명령의 옵션.\n";

constexpr const char* kAddHelp =
    "사용법: noonlit-pim add appointment|task|contact [옵션] | add category NAME\n"
    "일정: --subject S --start YYYY-MM-DDTHH:MM [--minutes N | --end T] [--location L] [--all-day]\n"
    "      [--busy free|tentative|busy|away] [--reminder MINUTES] [--recipient 'NAME <ADDRESS>']...\n"
    "할 일: --subject S [--start YYYY-MM-DD] [--due YYYY-MM-DD] [--importance high|normal|low] [--complete]\n"
    "      [--reminder-at YYYY-MM-DDTHH:MM]\n"
    "연락처: --last L --first F [--middle M] [--company C] [--job J] [--mobile N] [--home N] [--work N]\n"
    "      [--pager N] [--car N] [--fax N] [--email E] [--birthday YYYY-MM-DD]\n"
    "공통: [--categories 'A, B'] [--note TEXT] [--private]\n"
    "반복 (일정, 할 일): --daily | --weekly MO,WE | --monthly DAY | --monthnth N:DAYS (N 5 = 마지막)\n"
    "      | --yearly MM-DD, 그리고 [--every N] [--from YYYY-MM-DD] [--until YYYY-MM-DD | --count N | --no-end]\n"
    "예: noonlit-pim add appointment --subject 회의 --start 2004-06-04T10:00 --minutes 60 --location 본사 --weekly MO,WE\n";

constexpr const char* kListHelp =
    "사용법: noonlit-pim list appointments|tasks|contacts|categories\n"
    "한 줄에 한 항목: oid 다음에 탭으로 나뉜 이름=값.\n";
constexpr const char* kChangeHelp =
    "사용법: noonlit-pim change OID [add의 항목 옵션] [--clear-recurrence]\n"
    "주어진 값만 바뀝니다. 반복 옵션은 반복 방식을 새로 씁니다.\n";
constexpr const char* kDeleteHelp = "사용법: noonlit-pim delete OID\n";
constexpr const char* kExceptHelp =
    "사용법: noonlit-pim except OID --date YYYY-MM-DD (--delete | [--subject S] [--start YYYY-MM-DDTHH:MM]\n"
    "       [--minutes N] [--location L])\n"
    "반복 일정의 그 날 일정을 지우거나(--delete) 바꿉니다.\n";
constexpr const char* kInstallHelp =
    "사용법: noonlit-pim install\n\\Windows\\pimstore.dll을 장치에 복사하고 등록합니다.\n";

int Usage(std::ostream& err, const std::string& message)
{
    err << "noonlit-pim: " << message << "\n도움말: noonlit-pim --help\n";
    return kExitUsage;
}

// The application object, created as a client does it: registered, or repaired by the module's
// own registration entry.
class Session {
public:
    ~Session()
    {
        if (m_app) {
            m_app->Logoff();
            m_app->Release();
        }
        if (m_com)
            CoUninitialize();
    }
    bool Start(std::ostream& err)
    {
        m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        if (!m_com)
            return false;
        if (FAILED(Create())) {
            HMODULE module = LoadLibraryW(u"pimstore.dll");
            auto registerServer =
                module ? reinterpret_cast<DllRegisterServerProc>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
            if (!registerServer) {
                err << "noonlit-pim: 장치에 \\Windows\\pimstore.dll이 없습니다 (noonlit-pim install)\n";
                return false;
            }
            registerServer();
            if (FAILED(Create())) {
                err << "noonlit-pim: Outlook 개체를 만들 수 없습니다\n";
                return false;
            }
        }
        if (FAILED(m_app->Logon(0))) {
            err << (GetLastError() == ERROR_SHARING_VIOLATION
                        ? "noonlit-pim: 다른 프로그램이 장치 저장소를 쓰고 있습니다 (잠시 뒤에 다시 하십시오)\n"
                        : "noonlit-pim: Outlook 데이터베이스를 열 수 없습니다\n");
            return false;
        }
        return true;
    }
    IPOutlookApp* App() const { return m_app; }

private:
    HRESULT Create()
    {
        return CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                reinterpret_cast<void**>(&m_app));
    }
    IPOutlookApp* m_app = nullptr;
    bool m_com = false;
};

std::optional<LONG> ParseOid(const std::string& text)
{
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end || value <= 0 || value > 0xFFFFFFFFll)
        return std::nullopt;
    return static_cast<LONG>(static_cast<uint32_t>(value));
}

int Add(const PimArgs& args, std::ostream& out, std::ostream& err)
{
    if (args.Has("--help") || args.words.size() < 2) {
        out << kAddHelp;
        return args.Has("--help") ? 0 : kExitUsage;
    }
    const std::string& kind = args.words[1];
    if (kind == "category") {
        if (args.words.size() != 3)
            return Usage(err, "add category NAME");
        std::optional<int> bit = AddCategory(Utf8ToWide(args.words[2]));
        if (!bit) {
            err << "noonlit-pim: 분류를 저장할 수 없습니다\n";
            return kExitFailed;
        }
        out << "bit=" << *bit << "\n";
        return 0;
    }
    int type = kind == "appointment" ? olAppointmentItem : kind == "task" ? olTaskItem : kind == "contact" ? olContactItem : 0;
    if (!type)
        return Usage(err, "add appointment|task|contact|category");
    Session session;
    if (!session.Start(err))
        return kExitFailed;
    IDispatch* item = nullptr;
    if (FAILED(session.App()->CreateItem(type, &item)))
        return kExitFailed;
    std::string problem;
    LONG oid = ApplyAndSave(item, args, problem);
    item->Release();
    if (!oid) {
        err << "noonlit-pim: " << problem << "\n";
        return problem.rfind("저장", 0) == 0 ? kExitFailed : kExitUsage;
    }
    out << oid << "\n";
    return 0;
}

// The item that the command's one argument names by oid (`change OID`, `delete OID`), from the
// started session; nullptr once the reason is told, with the exit code in exitCode.
IDispatch* ItemOfOidArgument(const PimArgs& args, const char* usage, Session& session, std::ostream& err,
                             int& exitCode)
{
    exitCode = kExitFailed;
    std::optional<LONG> oid = args.words.size() == 2 ? ParseOid(args.words[1]) : std::nullopt;
    if (!oid) {
        exitCode = Usage(err, usage);
        return nullptr;
    }
    if (!session.Start(err))
        return nullptr;
    IDispatch* item = nullptr;
    if (FAILED(session.App()->GetItemFromOid(*oid, &item))) {
        err << "noonlit-pim: oid " << static_cast<uint32_t>(*oid) << "인 항목이 없습니다\n";
        return nullptr;
    }
    return item;
}

int Change(const PimArgs& args, std::ostream& out, std::ostream& err)
{
    Session session;
    int exitCode = 0;
    IDispatch* item = ItemOfOidArgument(args, "change OID [옵션]", session, err, exitCode);
    if (!item)
        return exitCode;
    std::string problem;
    LONG saved = ApplyAndSave(item, args, problem);
    item->Release();
    if (!saved) {
        err << "noonlit-pim: " << problem << "\n";
        return kExitFailed;
    }
    out << saved << "\n";
    return 0;
}

int Delete(const PimArgs& args, std::ostream&, std::ostream& err)
{
    Session session;
    int exitCode = 0;
    IDispatch* item = ItemOfOidArgument(args, "delete OID", session, err, exitCode);
    if (!item)
        return exitCode;
    bool ok = DeleteItem(item);
    item->Release();
    return ok ? 0 : kExitFailed;
}

int Except(const PimArgs& args, std::ostream&, std::ostream& err)
{
    std::optional<LONG> oid = args.words.size() == 2 ? ParseOid(args.words[1]) : std::nullopt;
    std::optional<DATE> day = args.Get("--date") ? ParseWhen(*args.Get("--date")) : std::nullopt;
    if (!oid || !day)
        return Usage(err, "except OID --date YYYY-MM-DD ...");
    Session session;
    if (!session.Start(err))
        return kExitFailed;
    std::string problem;
    if (!ChangeOccurrence(session.App(), *oid, *day, args, problem)) {
        err << "noonlit-pim: " << problem << "\n";
        return kExitFailed;
    }
    return 0;
}

int List(const PimArgs& args, std::ostream& out, std::ostream& err)
{
    std::string what = args.words.size() == 2 ? args.words[1] : "";
    if (what == "categories")
        return ListCategories(out) ? 0 : kExitFailed;
    int folder = what == "appointments" ? olFolderCalendar : what == "tasks" ? olFolderTasks
                 : what == "contacts"   ? olFolderContacts : 0;
    if (!folder)
        return Usage(err, "list appointments|tasks|contacts|categories");
    Session session;
    if (!session.Start(err))
        return kExitFailed;
    return ListFolder(session.App(), folder, out) ? 0 : kExitFailed;
}

int Install(const PimArgs&, std::ostream&, std::ostream&)
{
    return InstallPimstore() ? 0 : kExitFailed;
}

struct Command {
    const char* name;
    const char* help;   // shown for --help; add shows its own (also when no kind is given)
    int (*run)(const PimArgs& args, std::ostream& out, std::ostream& err);
};

constexpr Command kCommands[] = {
    {"add", nullptr, Add},
    {"list", kListHelp, List},
    {"change", kChangeHelp, Change},
    {"delete", kDeleteHelp, Delete},
    {"except", kExceptHelp, Except},
    {"install", kInstallHelp, Install},
};

} // namespace

// A device program's writes reach the windows of other processes that asked for change reports
// (a running Today screen reloads); device_ipc carries them once it is loaded, and this lookup
// of the Today screen is what makes it a needed library of this tool.
void JoinDeviceProcessesOfTool()
{
    (void)GetDesktopWindow();
}

int RunPimTool(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err)
{
    std::string error;
    std::optional<PimArgs> args = ParsePimArgs(raw, error);
    if (!args)
        return Usage(err, error);
    if (std::optional<std::string> device = args->Get("--device")) {
        if (!StartDevice(*device)) {
            err << "noonlit-pim: 장치 폴더를 쓸 수 없습니다: " << *device << "\n";
            return kExitFailed;
        }
    }
    JoinDeviceProcessesOfTool();
    if (args->words.empty()) {
        (args->Has("--help") ? out : err) << kUsage;
        return args->Has("--help") ? 0 : kExitUsage;
    }
    const std::string& command = args->words[0];
    for (const Command& c : kCommands) {
        if (command != c.name)
            continue;
        if (c.help && args->Has("--help")) {
            out << c.help;
            return 0;
        }
        return c.run(*args, out, err);
    }
    return Usage(err, "모르는 명령: " + command);
}
