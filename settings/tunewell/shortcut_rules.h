// settings/tunewell/shortcut_rules.h: the shortcut page's rules over plain values: which files
// the program list takes, a shortcut file's target and icon part, the icon row's geometry, and
// where "추가", "◀" and "▶" put a shortcut.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/base/wintypes.h"
#include "settings/envfile/env_layout.h"

// Whether the program list takes the file NAME: longer than four characters, ending in ".lnk" or
// ".exe" in any case.
bool IsProgramListFile(std::u16string_view name);
// Whether NAME (longer than four characters) ends in EXTENSION (".exe", four characters), any case.
bool EndsWithExtension(std::u16string_view name, std::u16string_view extension);
// TEXT in lower case (ASCII letters; other characters kept).
std::u16string LowerCase(std::u16string_view text);

struct ShortcutTarget {
    std::u16string path;   // lower case, without double quotes
    std::u16string args;   // lower case, leading blank kept
};

// A shortcut file's target as the shell answers it: lower-cased and cut right after the first
// ".exe"; nullopt when ".exe" does not occur. The path is the part before the cut without its
// double quotes; the arguments are the rest, double quotes skipped until argument text begins and
// the first double quote or '?' after some argument text ending them.
std::optional<ShortcutTarget> ShortcutTargetOf(std::u16string_view target);

struct ShortcutIcon {
    std::u16string file;   // empty: the target's own icon
    int32_t index = 0;
};

// The icon part of a shortcut file's text (its bytes, at most 256 of them, in the system code
// page, already converted): after the first '?' the icon file, and after a ',' in it the icon
// index. No '?': no icon file.
ShortcutIcon ShortcutIconOf(std::u16string_view fileText);

// The icon row of the Today item for a page of client WIDTH.
struct IconRow {
    int pitch;   // width per icon: WIDTH / 10 small, WIDTH / 6 large
    int size;    // 16 small, 32 large
    int slots;   // icons drawn: 6 large, 10 small in one row, 20 in two rows
    int boxHeight;
};
IconRow IconRowOf(const EnvShortcuts& shortcuts, int width);
// The top-left corner of icon INDEX (< slots).
POINT IconPosition(const IconRow& row, int index);
// The icon whose square (edges included) holds PT among the COUNT shortcuts; -1 for none.
int IconAt(const IconRow& row, int count, POINT pt);

// Where "추가" puts the pending shortcut: the selection, or with none the last drawn position (19
// small, 5 large); appended when the list is not longer than that, else it replaces that slot.
struct AddPlace {
    int index;
    bool replaces;
};
AddPlace AddPlaceOf(const EnvShortcuts& shortcuts, int selected);
// "◀" and "▶": where the selection SELECTED goes (-1 or +1), nullopt when it stays. "▶" keeps a
// large icon within the first six.
std::optional<int> MovedShortcutIndex(const EnvShortcuts& shortcuts, int selected, int step);
