// Case-insensitive text order, as the sorted controls use it: letters of
// Latin-1 compare by their lower-case form, everything else by code.
#pragma once

#include <string_view>

namespace device::controls {

// Negative, zero or positive as a sorts before, with or after b.
int compare_ignore_case(std::u16string_view a, std::u16string_view b);
bool equal_ignore_case(std::u16string_view a, std::u16string_view b);
bool starts_with_ignore_case(std::u16string_view text, std::u16string_view prefix);

}  // namespace device::controls
