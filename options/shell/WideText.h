// Small operations on the settings application's wide texts.
#pragma once

#include <string>
#include <string_view>

namespace zemrick {

// The platform's comparison without regard to letter case: CSTR_LESS_THAN,
// CSTR_EQUAL or CSTR_GREATER_THAN.
int CompareIgnoringCase(std::u16string_view a, std::u16string_view b);
// Equal without regard to letter case, as the platform pairs letters.
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);
// Blank, TAB, CR, LF, vertical tab and form feed.
bool IsWhiteSpace(char16_t c);
// The text without white space at either end.
std::u16string_view TrimWhiteSpace(std::u16string_view text);
// 8-bit text of the device's code page up to its first zero, as wide text.
std::u16string WideFromBytes(const char* bytes);

}  // namespace zemrick
