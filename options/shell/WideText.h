// Small operations on the settings application's wide texts.
#pragma once

#include <string>
#include <string_view>

namespace zemrick {

// Equal without regard to letter case (ASCII and the Latin-1 letters, which
// cover the device's code page).
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);
// Blank, TAB, CR, LF, vertical tab and form feed.
bool IsWhiteSpace(char16_t c);
// The text without white space at either end.
std::u16string_view TrimWhiteSpace(std::u16string_view text);
// 8-bit text of the device's code page up to its first zero, as wide text.
std::u16string WideFromBytes(const char* bytes);

}  // namespace zemrick
