// device/fs/find_api.cpp: FindFirstFileW / FindNextFileW / FindClose. A search takes its matches
// when it starts (in case-insensitive name order) and hands them out one by one.
#include "device/fs/file_api.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "device/base/api_edge.h"
#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "device/base/wstring.h"
#include "device/fs/file_info.h"

namespace {

// Runs wildcard searches over a device folder from a snapshot. FindFirstFileW splits the path into
// folder and pattern, lets Collect read, filter and sort the matches, and stores them in a
// FindObject behind a handle. The first match is returned at once, and FindNextFileW moves the
// object's cursor through the rest, so files created or deleted later do not change a running
// search. The handle table is used under the kernel lock, and FindClose ends the search.
class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : m_entries(std::move(entries)) {}
    // False when every entry was handed out.
    bool Next(WIN32_FIND_DATAW& out)
    {
        if (m_next >= m_entries.size())
            return false;
        out = m_entries[m_next++];
        return true;
    }

private:
    std::vector<WIN32_FIND_DATAW> m_entries;
    size_t m_next = 0;
};

// '*' matches any run of units, '?' any one unit; case-insensitive. Greedy with one backtrack
// point, so the cost stays linear in practice.
bool Matches(std::u16string_view name, std::u16string_view pattern)
{
    // "*.*" means all names, also those without a dot such as "README", which a literal reading of
    // the pattern would miss.
    if (pattern == u"*.*")
        pattern = u"*";
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // Backtracking lets the last '*' take one more unit and retries the pattern after it.
            // With name "abcbc" and pattern "*bc", the first "bc" matches at 1 but leaves "bc"
            // over, so starN goes to 2 and then 3, where the second "bc" ends both strings.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may consist of '*' alone: "a*" matches
    // "a", but "a?" does not.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::u16string Folded(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = FoldCase(c);
    return out;
}

std::vector<WIN32_FIND_DATAW> Collect(const ResolvedPath& folder, std::u16string_view pattern)
{
    std::vector<std::pair<std::u16string, WIN32_FIND_DATAW>> found;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of an exception, and
    // the search ends as ERROR_FILE_NOT_FOUND. The iterator leaves out "." and "..".
    for (const auto& entry : std::filesystem::directory_iterator(folder.host, ec)) {
        std::u16string name = Utf8ToWide(entry.path().filename().string());
        struct stat st {};
        // A name needs at most MAX_PATH - 1 units to leave room for the terminator in cFileName.
        // Entries that vanish before lstat are skipped, and so are symbolic links.
        if (name.size() >= MAX_PATH || !Matches(name, pattern) || lstat(entry.path().c_str(), &st) != 0 ||
            S_ISLNK(st.st_mode))
            continue;
        ResolvedPath child = folder;
        child.components.push_back(name);
        WIN32_FIND_DATAW data {};
        data.dwFileAttributes = AttributesOf(child, st);
        // The modification time also stands in for the creation time, as struct stat has no
        // creation time.
        data.ftCreationTime = FileTimeFromHost(st.st_mtim);
        data.ftLastAccessTime = FileTimeFromHost(st.st_atim);
        data.ftLastWriteTime = FileTimeFromHost(st.st_mtim);
        uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
        // The 64-bit size is split in two halves: 5 GiB, 0x140000000, gives high 1 and low
        // 0x40000000.
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
        data.dwOID = static_cast<DWORD>(st.st_ino & 0xFFFFFFFF);
        std::copy(name.begin(), name.end(), data.cFileName);
        data.cFileName[name.size()] = 0;
        found.emplace_back(Folded(name), data);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WIN32_FIND_DATAW> entries;
    entries.reserve(found.size());
    for (auto& item : found)
        entries.push_back(item.second);
    return entries;
}

HANDLE FailFind(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

HANDLE FindFirstImpl(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData)
        return FailFind(ERROR_INVALID_PARAMETER);
    ResolvedPath path = ResolveDevicePath(lpFileName, Wildcards::AllowInLast);
    if (!path.Ok())
        return FailFind(path.error);
    if (path.IsRoot())
        return FailFind(ERROR_FILE_NOT_FOUND);
    if (!path.parentExists)
        return FailFind(ERROR_PATH_NOT_FOUND);
    ResolvedPath folder = path;
    // The root was refused above, so there is a last component to take as the pattern. A name
    // without wildcards works the same way and matches just itself, ignoring case.
    std::u16string pattern = folder.components.back();
    folder.components.pop_back();
    folder.host = folder.host.parent_path();
    std::vector<WIN32_FIND_DATAW> entries = Collect(folder, pattern);
    if (entries.empty())
        return FailFind(ERROR_FILE_NOT_FOUND);
    auto find = std::make_unique<FindObject>(std::move(entries));
    // Takes the first entry before the handle exists, so the first FindNextFileW call returns the
    // second one. Collect's result is not empty here, so this call cannot fail.
    find->Next(*lpFindFileData);
    std::scoped_lock lock(Kernel::Lock());
    HANDLE handle = Kernel::Handles().Insert(std::move(find));
    return handle ? handle : FailFind(ERROR_NO_MORE_FILES);
}

} // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    try {
        return FindFirstImpl(lpFileName, lpFindFileData);
    } catch (...) {
        return FailedAtEdge(INVALID_HANDLE_VALUE);
    }
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    // The lock is held until the entry is copied out, so a FindClose on another thread cannot
    // destroy the object in the middle.
    std::scoped_lock lock(Kernel::Lock());
    FindObject* find = Kernel::Handles().Find<FindObject>(hFindFile);
    if (!find || !lpFindFileData) {
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!find->Next(*lpFindFileData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile)
{
    // Declared outside the locked block so that the object and its entries are freed after the
    // lock is released.
    std::unique_ptr<KernelObject> object;
    {
        std::scoped_lock lock(Kernel::Lock());
        if (!Kernel::Handles().Find<FindObject>(hFindFile)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = Kernel::Handles().Remove(hFindFile);
    }
    return TRUE;
}
