// settings/tunewell/settings_backup.cpp: backup and restore copies of the settings file.
#include "settings/tunewell/settings_backup.h"

#include "device/windows.h"
#include "settings/envfile/device_file.h"
#include "settings/envfile/env_layout.h"

namespace {

// The largest source read: one byte more than a settings file tells a longer file apart.
constexpr uint32_t kReadLimit = 1 << 20;
// Bytes per write of a copy.
constexpr size_t kCopyChunk = 4096;

DWORD LastErrorOr(DWORD fallback)
{
    const DWORD error = GetLastError();
    return error ? error : fallback;
}

// SOURCE's bytes, at most LIMIT of them (a longer file reads as LIMIT + 1 bytes); the error code
// when it cannot be read.
DWORD ReadSource(const std::u16string& source, uint32_t limit, std::vector<uint8_t>& bytes)
{
    DeviceFile file;
    if (!file.Open(source, DeviceFile::kModeRead | DeviceFile::kShareDenyWrite))
        return LastErrorOr(ERROR_FILE_NOT_FOUND);
    const uint32_t length = file.Length();
    bytes.assign(std::min(length, limit + 1), 0);
    const size_t read = file.Read(bytes);
    if (read != bytes.size())
        return LastErrorOr(ERROR_READ_FAULT);
    return 0;
}

DWORD WriteWhole(const std::u16string& path, std::span<const uint8_t> bytes)
{
    DeviceFile file;
    if (!file.Open(path, DeviceFile::kModeWrite | DeviceFile::kShareExclusive | DeviceFile::kModeCreate))
        return LastErrorOr(ERROR_ACCESS_DENIED);
    for (size_t at = 0; at < bytes.size(); at += kCopyChunk) {
        if (!file.Write(bytes.subspan(at, std::min(kCopyChunk, bytes.size() - at)))) {
            const DWORD error = LastErrorOr(ERROR_WRITE_FAULT);
            file.Close();
            DeleteFileW(path.c_str());
            return error;
        }
    }
    file.Close();
    return 0;
}

bool Exists(const std::u16string& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Puts the complete file TEMPORARY in TARGET's place; TARGET stays as it was when that fails.
DWORD Swap(const std::u16string& temporary, const std::u16string& target)
{
    const std::u16string aside = target + u".old";
    const bool hadTarget = Exists(target);
    if (hadTarget) {
        DeleteFileW(aside.c_str());          // a leftover of an earlier failed swap
        if (!MoveFileW(target.c_str(), aside.c_str()))
            return LastErrorOr(ERROR_ACCESS_DENIED);
    }
    if (!MoveFileW(temporary.c_str(), target.c_str())) {
        const DWORD error = LastErrorOr(ERROR_ACCESS_DENIED);
        if (hadTarget)
            MoveFileW(aside.c_str(), target.c_str());
        return error;
    }
    if (hadTarget)
        DeleteFileW(aside.c_str());          // a leftover does no harm; the next swap removes it
    return 0;
}

} // namespace

bool IsSettingsImage(std::span<const uint8_t> bytes)
{
    return bytes.size() == kEnvFileSize && CheckEnvHeader(bytes) == EnvHeader::Valid;
}

CopyOutcome CopySettingsFile(const std::u16string& source, const std::u16string& target,
                             CopyCheck check)
{
    std::vector<uint8_t> bytes;
    if (DWORD error = ReadSource(source, kReadLimit, bytes))
        return {CopyResult::Failed, error};
    if (check == CopyCheck::SettingsFile && !IsSettingsImage(bytes))
        return {CopyResult::NotSettingsFile};
    if (bytes.size() > kReadLimit)
        return {CopyResult::Failed, ERROR_NOT_ENOUGH_MEMORY};
    const std::u16string temporary = target + u".new";
    DeleteFileW(temporary.c_str());
    if (DWORD error = WriteWhole(temporary, bytes))
        return {CopyResult::Failed, error};
    if (DWORD error = Swap(temporary, target)) {
        DeleteFileW(temporary.c_str());
        return {CopyResult::Failed, error};
    }
    return {CopyResult::Copied};
}

std::u16string CopyFailureText(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
        return u"저장 공간이 부족합니다.";
    case ERROR_FILE_NOT_FOUND:
        return u"파일을 찾을 수 없습니다.";
    case ERROR_PATH_NOT_FOUND:
        return u"폴더를 찾을 수 없습니다.";
    case ERROR_SHARING_VIOLATION:
        return u"다른 프로그램이 파일을 사용하고 있습니다.";
    case ERROR_ACCESS_DENIED:
        return u"파일에 쓸 수 없습니다.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return u"파일이 너무 큽니다.";
    }
    const std::string code = std::to_string(error);
    return u"오류 번호 " + std::u16string(code.begin(), code.end());
}
