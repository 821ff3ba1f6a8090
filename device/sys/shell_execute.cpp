// device/sys/shell_execute.cpp: ShellExecuteExW over CreateProcessW, the shortcut files and the
// associations of HKEY_CLASSES_ROOT.
#include "device/sys/shell_execute.h"

#include <new>
#include <string>
#include <string_view>

#include "device/base/api_edge.h"
#include "device/base/handle_table.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/fs/file_api.h"
#include "device/sys/file_association.h"
#include "device/sys/process.h"
#include "device/sys/shortcut_file.h"

namespace {

// Depths 0 to 3 are followed and depth 4 is refused, so four shortcuts in a row still work and a
// shortcut naming itself ends with ERROR_BAD_FORMAT.
constexpr int kShortcutDepth = 4;      // a shortcut may name a shortcut, this many deep
constexpr uintptr_t kStarted = 42;     // hInstApp after a start

struct Request {
    std::u16string file;
    std::u16string parameters;
    std::u16string verb;               // empty: open
};

bool IsOpenVerb(std::u16string_view verb)
{
    return verb.empty() || _wcsicmp(std::u16string(verb).c_str(), u"open") == 0;
}

// ".txt" of "\My Documents\a.TXT", folded to lower case; empty without one.
std::u16string Extension(std::u16string_view path)
{
    const size_t dot = path.rfind(u'.');
    const size_t slash = path.rfind(u'\\');
    // A dot before the last backslash belongs to a folder: "\a.b\file" has no extension.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return {};
    std::u16string extension(path.substr(dot));
    for (char16_t& c : extension)
        c = FoldCase(c);
    return extension;
}

// Starts PROGRAM with ARGUMENTS; 0 with the process handle in PROCESS, or the start's error.
DWORD StartProgram(const std::u16string& program, std::u16string arguments, HANDLE& process)
{
    PROCESS_INFORMATION pi {};
    // The arguments are taken by value because CreateProcessW expects a command line buffer it may
    // write to.
    if (!CreateProcessW(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
        return GetLastError();
    // Only the process handle is passed on, so the thread handle has to be closed here. The caller
    // of StartProgram owns the process handle.
    CloseHandle(pi.hThread);
    process = pi.hProcess;
    return 0;
}

// Declared ahead because Start and StartShortcut call each other.
DWORD Start(Request request, int depth, HANDLE& process);

DWORD StartShortcut(const Request& request, int depth, HANDLE& process)
{
    if (depth >= kShortcutDepth)
        return ERROR_BAD_FORMAT;
    std::optional<ShortcutParts> shortcut = ReadShortcutFile(request.file.c_str());
    if (!shortcut)
        return GetLastError();
    CommandParts command = SplitCommand(shortcut->command);
    std::u16string arguments = command.arguments;
    // The caller's parameters follow the shortcut's own: "-a" and "b.txt" become "-a b.txt", with
    // no leading space when the shortcut has none.
    if (!request.parameters.empty())
        arguments += (arguments.empty() ? u"" : u" ") + request.parameters;
    // The target goes through the whole decision again with the caller's verb, so a shortcut can
    // lead to a program, a document, a folder or another shortcut.
    return Start({command.program, arguments, request.verb}, depth + 1, process);
}

DWORD Start(Request request, int depth, HANDLE& process)
{
    // The length test keeps a lone quote from serving as both ends; it falls through to
    // ERROR_INVALID_NAME below. A pair of quotes with nothing inside becomes empty and gives
    // ERROR_FILE_NOT_FOUND.
    if (request.file.size() >= 2 && request.file.front() == u'"' && request.file.back() == u'"')
        request.file = request.file.substr(1, request.file.size() - 2);
    if (request.file.empty())
        return ERROR_FILE_NOT_FOUND;
    if (request.file.find(u'"') != std::u16string::npos)
        return ERROR_INVALID_NAME;
    const std::u16string extension = Extension(request.file);
    const DWORD attributes = GetFileAttributesW(request.file.c_str());
    // The error is saved at once, before later calls can replace it, and is acted on only for
    // documents.
    const DWORD missing = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    const bool folder = !missing && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A missing path is not refused here, because CreateProcessW may still find a bare program
    // name elsewhere. A folder named like "tools.exe" is excluded and opens as a folder.
    if (!folder && (extension.empty() || extension == u".exe")) {
        if (!IsOpenVerb(request.verb))
            return ERROR_NO_ASSOCIATION;
        return StartProgram(request.file, request.parameters, process);
    }
    // Tested before the missing check, so a shortcut that is not there reports the error of trying
    // to open it.
    if (extension == u".lnk" && !folder)
        return StartShortcut(request, depth, process);
    if (missing)
        return missing;
    // Folders share the class "Folder" whatever their name ends in; anything else is looked up by
    // its lower-case extension, dot included.
    std::optional<std::u16string> command = AssociationCommand(folder ? u"Folder" : extension, request.verb);
    if (!command)
        return ERROR_NO_ASSOCIATION;
    CommandParts parts = ExpandAssociationCommand(*command, request.file, request.parameters);
    return StartProgram(parts.program, parts.arguments, process);
}

// The file a relative LPFILE names: in LPDIRECTORY when it is there, else LPFILE as given (a
// bare program name is then looked for as CreateProcessW does).
std::u16string ResolveFile(LPCWSTR lpFile, LPCWSTR lpDirectory)
{
    std::u16string file = lpFile ? lpFile : u"";
    // A path starting with a backslash is already absolute and is not joined. Otherwise "\Docs"
    // and "a.txt" are tried as "\Docs\a.txt".
    if (!lpDirectory || !*lpDirectory || file.empty() || file[0] == u'\\' || file[0] == u'"')
        return file;
    std::u16string joined = lpDirectory;
    if (joined.back() != u'\\')
        joined += u'\\';
    joined += file;
    return GetFileAttributesW(joined.c_str()) != INVALID_FILE_ATTRIBUTES ? joined : file;
}

// Turns a start's error into the small hInstApp codes, all at most 32 so callers can tell them
// from success. Errors without a code of their own become SE_ERR_NOASSOC; the exact error remains
// available through GetLastError.
uintptr_t InstanceCode(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
        return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED:
        return SE_ERR_ACCESSDENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
        return SE_ERR_OOM;
    case ERROR_BAD_FORMAT:
        return ERROR_BAD_FORMAT;
    default:
        return SE_ERR_NOASSOC;
    }
}

} // namespace

BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo)
{
    if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared before anything can fail, so a caller never finds a stale handle to close.
    lpExecInfo->hProcess = nullptr;
    HANDLE process = nullptr;
    DWORD error = 0;
    // Building the strings can throw, and no exception may cross the API boundary; it is reported
    // as lack of memory, which becomes SE_ERR_OOM.
    try {
        Request request {ResolveFile(lpExecInfo->lpFile, lpExecInfo->lpDirectory),
                         lpExecInfo->lpParameters ? lpExecInfo->lpParameters : u"",
                         lpExecInfo->lpVerb ? lpExecInfo->lpVerb : u""};
        error = Start(std::move(request), 0, process);
    } catch (...) {
        LogEscapedException();
        error = ERROR_NOT_ENOUGH_MEMORY;
    }
    if (error) {
        lpExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(InstanceCode(error));
        SetLastError(error);
        return FALSE;
    }
    lpExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(kStarted);
    // Exactly one side closes the handle: the caller when it asked for it, otherwise this
    // function. Closing it does not end the started program.
    if (lpExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS)
        lpExecInfo->hProcess = process;
    else
        CloseHandle(process);
    return TRUE;
}
