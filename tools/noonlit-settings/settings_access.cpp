// tools/noonlit-settings/settings_access.cpp: reading, creating and changing a settings file on the
// host or inside the device.
#include "tools/noonlit-settings/settings_access.h"

#include <algorithm>
#include <set>

#include "device/base/codepage.h"
#include "device/base/last_error.h"
#include "device/base/winerror.h"
#include "settings/envfile/env_file.h"
#include "tools/cli/host_file.h"

namespace {

// What the format can hold, and one byte more to tell a longer file.
constexpr uint32_t kReadLimit = kEnvFileSize + 1;

// WHAT with the reason of the device's last error in words, and its number.
std::string LastErrorText(const char* what)
{
    DWORD error = GetLastError();
    const char* reason = nullptr;
    switch (error) {
    case ERROR_SHARING_VIOLATION: reason = "the settings file is open in another program"; break;
    case ERROR_FILE_NOT_FOUND:    reason = "there is no such file"; break;
    case ERROR_PATH_NOT_FOUND:    reason = "there is no such folder"; break;
    case ERROR_ACCESS_DENIED:     reason = "access is denied"; break;
    case ERROR_DISK_FULL:         reason = "the device is full"; break;
    default:                      break;
    }
    return std::string(what) + ": " + (reason ? reason : "error") + " (error " + std::to_string(error) + ")";
}

// Checks the file before a change: only a well-formed file of the fixed size is changed.
bool CheckChangeable(EnvHeader header, size_t length, std::string& error)
{
    // Called before any assignment is applied, so a refused file is not written to at all.
    if (header != EnvHeader::Valid) {
        error = "not a settings file (magic or version)";
        return false;
    }
    // Sections are written at fixed offsets, so the file must have exactly the full size. A short
    // file, which dump accepts, is refused here.
    if (length != kEnvFileSize) {
        error = "settings file of " + std::to_string(length) + " bytes, not " +
                std::to_string(kEnvFileSize) + "; not changed";
        return false;
    }
    return true;
}

// Works on the settings in memory only. When it fails, earlier assignments are already in the
// settings object, so the caller must drop it and write nothing. If a field is given twice, the
// later value wins.
bool ApplyAll(EnvSettings& s, const std::vector<std::string>& assignments, std::set<EnvSection>& touched,
              std::string& error)
{
    for (const std::string& assignment : assignments) {
        EnvSection section;
        if (!ApplySetting(s, assignment, section, error))
            return false;
        // The set holds each section once. For example, schedule.fontSize=2 schedule.aptRange=1
        // owner.frame=1 leaves two entries, Schedule and Owner, and so two writes.
        touched.insert(section);
    }
    return true;
}

bool ReadDeviceFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    DeviceFile file;
    // Read as the Today item reads it, but nothing is created or replaced.
    if (!file.Open(Utf8ToWide(path), DeviceFile::kModeRead | DeviceFile::kShareDenyNone)) {
        error = LastErrorText("cannot open");
        return false;
    }
    // The buffer is sized from the file's length but never above 16 MiB. The second resize cuts it
    // to the count that Read returned, so no unread zero bytes look like file content.
    bytes.resize(std::min(file.Length(), kReadLimit));
    bytes.resize(file.Read(bytes));
    return true;
}

// A host settings file is read only when it is a regular file, and never past the format's size.
bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    return ToolCli::ReadHostFile(path, kReadLimit, bytes, error);
}

bool CreateHostFile(const std::string& path, EnvCreator creator, std::string& error)
{
    return ToolCli::ReplaceHostFile(path, DefaultEnvFileImage(creator), error);
}

bool ChangeDeviceFile(const std::string& path, const std::vector<std::string>& assignments, std::string& error)
{
    // Held exclusively for the whole change, as the settings program holds it.
    EnvFile file;
    if (!file.OpenPath(Utf8ToWide(path), EnvOpener::WeatherUpdater)) {
        error = LastErrorText("cannot open for writing");
        return false;
    }
    if (!CheckChangeable(file.ReadHeader(), file.Length(), error))
        return false;
    EnvSettings s = DefaultSettings(EnvCreator::TodayItem);
    (void)file.ReadAll(s);   // the size was checked: every section is there
    std::set<EnvSection> touched;
    if (!ApplyAll(s, assignments, touched, error))
        return false;
    for (EnvSection section : touched) {
        const bool written = file.WriteSectionOf(s, section);
        if (!written) {
            error = LastErrorText("cannot write");
            return false;
        }
    }
    return true;
}

bool ChangeHostFile(const std::string& path, const std::vector<std::string>& assignments, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadHostFile(path, bytes, error) ||
        !CheckChangeable(CheckEnvHeader(bytes), bytes.size(), error))
        return false;
    EnvSettings s = DecodeEnvFile(bytes);
    std::set<EnvSection> touched;
    if (!ApplyAll(s, assignments, touched, error))
        return false;
    // The whole file is written anew beside it and renamed over it.
    for (EnvSection section : touched) {
        const EnvSectionBytes out = EncodeSectionOf(s, section);
        std::copy(out.bytes.begin(), out.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(out.offset));
    }
    return ToolCli::ReplaceHostFile(path, bytes, error);
}

} // namespace

bool IsDevicePath(const std::string& path)
{
    // Only the first character decides. '\Program Files\Noonlit\VAro.dat' goes to the device,
    // while VAro.dat or /tmp/VAro.dat is a host file. The empty test guards path[0], and an empty
    // path counts as a host path.
    return !path.empty() && path[0] == '\\';
}

bool ReadSettingsFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    return IsDevicePath(path) ? ReadDeviceFile(path, bytes, error) : ReadHostFile(path, bytes, error);
}

bool CreateSettingsFile(const std::string& path, EnvCreator creator, std::string& error)
{
    // The temporary file and rename are for host paths. A device path goes to EnvFile, and its
    // failure is told through the device's last error.
    if (!IsDevicePath(path))
        return CreateHostFile(path, creator, error);
    EnvFile file;
    if (file.CreateDefault(Utf8ToWide(path), creator))
        return true;
    error = LastErrorText("cannot create");
    return false;
}

bool ChangeSettingsFile(const std::string& path, const std::vector<std::string>& assignments, std::string& error)
{
    return IsDevicePath(path) ? ChangeDeviceFile(path, assignments, error)
                              : ChangeHostFile(path, assignments, error);
}
