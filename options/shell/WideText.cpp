/*
 * Compares, trims and converts text without keeping any state.
 */
#include "options/shell/WideText.h"

#include <cstring>

#include "platform/api/text.h"

namespace zemrick {

int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Explicit lengths are passed because a view need not end in a zero.
    return ce::CompareString(ce::LOCALE_USER_DEFAULT, ce::NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                             b.data(), static_cast<int>(b.size()));
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // A failed comparison answers 0, which is not CSTR_EQUAL, so it counts as unequal.
    return CompareIgnoringCase(a, b) == ce::CSTR_EQUAL;
}

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Text of nothing but white space comes out empty. The result points into the caller's characters,
// which must outlive it.
std::u16string_view TrimWhiteSpace(std::u16string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string WideFromBytes(const char* bytes) {
    return ce::AnsiToWide(std::string_view(bytes, std::strlen(bytes)));
}

}  // namespace zemrick
