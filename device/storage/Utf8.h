// UTF-8 <-> UTF-16 for host file names and the registry file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// Strict conversions: nullopt for a lone surrogate (to UTF-8) or for bytes
// that are not well-formed UTF-8 (overlong forms, surrogates, beyond U+10FFFF).
std::optional<std::string> ToUtf8(std::u16string_view text);
std::optional<std::u16string> FromUtf8(std::string_view bytes);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace device
