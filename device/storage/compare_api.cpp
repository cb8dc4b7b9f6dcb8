// CompareString: texts compared by the device's letter-case rules, the same
// ones that its file and registry names follow.
#include <algorithm>
#include <optional>
#include <string_view>

#include "device/core/CountedText.h"
#include "device/storage/CaseFold.h"
#include "platform/api/text.h"

namespace ce {

// Compares by UTF-16 unit value, so without NORM_IGNORECASE "B" (0x42) comes before "a" (0x61).
// The locale is only validated and does not affect the order.
int CompareString(LCID locale, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB) {
    // Flags are checked first, so a bad flag is the error reported even when the texts are invalid
    // too. The 0 returned means failure and differs from every comparison result.
    if ((flags & ~NORM_IGNORECASE) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::optional<std::u16string_view> x = device::counted_text(a, countA);
    const std::optional<std::u16string_view> y = device::counted_text(b, countB);
    if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) || !x || !y) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    const std::size_t n = std::min(x->size(), y->size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t p = ignoreCase ? device::FoldCase((*x)[i]) : (*x)[i];
        const char16_t q = ignoreCase ? device::FoldCase((*y)[i]) : (*y)[i];
        if (p != q) return p < q ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    // One text is a prefix of the other here, so the shorter comes first: "ab" is less than "abc".
    if (x->size() == y->size()) return CSTR_EQUAL;
    return x->size() < y->size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}

}  // namespace ce
