// device/fs/file_info.h: what the device reports about a host file or folder: its attributes,
// times and object id.
#pragma once

#include <sys/stat.h>

#include "device/base/wintypes.h"
#include "device/fs/device_path.h"

// Folders: DIRECTORY (storage cards also TEMPORARY); files: ARCHIVE, READONLY without the owner's
// write permission.
DWORD AttributesOf(const ResolvedPath& path, const struct stat& st);
// Host time as FILETIME (UTC, 100-ns ticks since 1601).
FILETIME FileTimeFromHost(const timespec& time);
