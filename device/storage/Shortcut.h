// Shortcut files: the platform's text form "LENGTH#COMMAND LINE", for example
// 22#"\Windows\notes.exe" -- the decimal length of the command line, '#',
// then the command line in 8-bit text (Windows-1252).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// The command line a shortcut file starts: the text after '#' up to the end
// of the first line, trailing blanks, CR and LF removed. The length number is
// not checked against the text (the platform's shell does not check it
// either, and files with a wrong count exist), but it must be there: nullopt
// when there are no digits before '#', no '#', or no command after it.
std::optional<std::u16string> ParseShortcut(std::string_view bytes);

// The file bytes of a shortcut to a command line, no line end after it.
std::string WriteShortcut(std::u16string_view command);

struct CommandLine {
    std::u16string target;     // the program path, without quotes
    std::u16string arguments;  // the rest, blanks trimmed at both ends
};

// Splits a command line into the program path (quoted, or up to the first
// blank) and its arguments.
CommandLine SplitCommandLine(std::u16string_view command);

}  // namespace device
