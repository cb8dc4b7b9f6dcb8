// The text of a (pointer, count) pair as API functions take it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/api/types.h"

namespace device {

// A count of -1 runs to the terminating zero; none for a count below -1 or
// a null pointer with a count other than 0 (a null pointer with 0 is "").
inline std::optional<std::u16string_view> counted_text(ce::LPCWSTR text, int count) {
    if (count < -1 || (text == nullptr && count != 0)) return std::nullopt;
    if (text == nullptr) return std::u16string_view{};
    return count == -1 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

}  // namespace device
