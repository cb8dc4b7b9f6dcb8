// Program file names and shortcut targets as the program pickers read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zemrick {

// The text after the last backslash; all of it when there is none.
std::u16string_view FileNameOf(std::u16string_view path);
// A shortcut's command line without blanks, TABs, CRs, LFs and double quotes
// at either end; arguments inside stay.
std::u16string_view TrimTarget(std::u16string_view target);
// The trimmed command line that a shortcut file starts, read through a zeroed
// buffer of 260 characters; "" when the shortcut cannot be read.
std::u16string ShortcutTarget(const std::u16string& shortcutPath);
// The program file name that a shortcut's target starts: the text after its
// last backslash, up to and including the last ".exe" there (case-sensitive);
// arguments behind it are dropped. None when that text holds no ".exe".
std::optional<std::u16string> ProgramNameOfTarget(std::u16string_view target);
// Whether a sorts before b in the platform's order without regard to
// letter case.
bool LessIgnoringCase(std::u16string_view a, std::u16string_view b);
// A case-sensitive substring test.
inline bool Contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

}  // namespace zemrick
