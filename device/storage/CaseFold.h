// Letter-case folding and wildcard matching for device names (file names,
// registry key and value names).
#pragma once

#include <string>
#include <string_view>

#include "device/core/LetterCase.h"

namespace device {

std::u16string FoldCase(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Orders names as the device lists them: folded text first, then the exact
// code units so that the order is total.
bool LessNoCase(std::u16string_view a, std::u16string_view b);

// Matches a name against a pattern of '*' (any run, also empty) and '?' (one
// character), ignoring letter case. "*.*" matches every name, dotted or not.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);

}  // namespace device
