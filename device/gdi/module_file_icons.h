// device/gdi/module_file_icons.h: the icons embedded in a module file (program or library),
// read from the file without loading it, as the shell shows a program's icon.
// noonlit_resources() stores every resource text right after the marker "@noonlit-pxa@N\n", N its
// position in the module's list, and ends it with a NUL. The icons of a file are the texts after
// a marker that parse as icons, by position; copies of a text (the debugging information holds
// them again) count once.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "device/base/wintypes.h"
#include "device/gdi/pixel_art.h"

// The icons in BYTES (a whole module file); texts that do not parse are skipped.
std::vector<PixelArt> FindEmbeddedIcons(std::string_view bytes);
// The icons of the host file HOSTFILE; empty when it cannot be read or has none. Kept per file
// and modification time, so a second lookup reads nothing.
std::vector<PixelArt> ReadModuleFileIcons(const std::filesystem::path& hostFile);

// An icon handle drawn from ART, scaled to CX x CY (0: its own size); the caller destroys it.
HICON CreateIconFromArt(const PixelArt& art, int cx, int cy);
