// device/sys/file_association.h: which program opens a document, from HKEY_CLASSES_ROOT.
// HKCR\<.ext> (default value) names the document's class; HKCR\<class>\shell\<verb>\command
// (default value) is the command: the program, quoted or not, then its arguments, in which "%1"
// stands for the document and "%*" for the caller's parameters. Folders have the class "Folder".
// Commands run through CreateProcessW only; no command interpreter ever sees them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CommandParts {
    std::u16string program;            // without its quotes
    std::u16string arguments;          // the rest, leading blanks dropped
};

// A command line's program and arguments: a quoted program runs to its closing quote; an
// unquoted one to the first ".exe" that ends a word, else to the first blank.
CommandParts SplitCommand(std::u16string_view command);

// The program and arguments of association command COMMAND for DOCUMENT: "%1" becomes the
// document's path in quotes (once, where the command quotes it already), "%*" the PARAMETERS and
// "%%" a percent sign; a command without "%1" gets the quoted path appended.
CommandParts ExpandAssociationCommand(std::u16string_view command, std::u16string_view document,
                                      std::u16string_view parameters);

// The command of CLASSNAME (an extension with its dot, or a class such as "Folder") for VERB
// ("open" when empty); nullopt when the class, its verb or its command is missing or empty.
std::optional<std::u16string> AssociationCommand(std::u16string_view className, std::u16string_view verb);

// The associations of a new device, each written only when its extension or class has none yet
// and its program is on the device: text files, pictures and folders open in the file explorer
// (\Windows\fexplore.exe). False when a key cannot be written.
[[nodiscard]] bool WriteDefaultFileAssociations();
