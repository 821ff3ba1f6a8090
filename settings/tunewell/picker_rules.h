// settings/tunewell/picker_rules.h: the file tree pickers' rules over plain values: which files a
// picker lists, the search pattern of a folder item and the path a chosen item stands for.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class PickerKind { Picture, Program };

// Whether the picker lists the file NAME: ".bmp", ".gif", ".jpg" (pictures) or ".exe"
// (programs), compared without case on the last four characters.
bool IsPickerFile(PickerKind kind, std::u16string_view name);

// The path of a tree item from its text and its parents' texts, nearest parent first, the root
// "\" last: each parent's text goes in front with a "\" between, none after a text that begins
// with "\". The root item alone is "\".
std::u16string PickerItemPath(std::u16string_view text, std::span<const std::u16string> parents);
// The search pattern that lists the folder at PATH: PATH + "\*.*", or "\*.*" for the root.
std::u16string FolderPattern(std::u16string_view path);
