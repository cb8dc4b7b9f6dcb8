/*
 * Orders UTF-16 strings without regard to case, one code unit at a time; the equality and prefix
 * tests both reduce to that comparison.
 */
#include "device/controls/TextOrder.h"

#include <algorithm>

#include "device/core/LetterCase.h"

namespace device::controls {

int compare_ignore_case(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = FoldCase(a[i]);
        char16_t y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With the common part equal the shorter string sorts first: "ab" against "ABC" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equal_ignore_case(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compare_ignore_case(a, b) == 0;
}

bool starts_with_ignore_case(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && compare_ignore_case(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace device::controls
