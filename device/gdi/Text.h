// Measuring and drawing one run of UTF-16 text in a font. Text runs left to
// right from a pen position; characters are not kerned, as on the platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "device/gdi/ClipRect.h"
#include "device/gdi/Color.h"
#include "device/gdi/Font.h"
#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

// The code point starting at text[i], moving i past it. A surrogate without
// its partner reads as U+FFFD.
char32_t next_code_point(std::u16string_view text, std::size_t& i);

// Width: the sum of the characters' advances; height: the font's line height.
Size text_extent(const Font& font, std::u16string_view text);

// For each UTF-16 unit, the pen's distance from the start after that unit
// (both units of a surrogate pair get the pair's end).
std::vector<int> text_offsets(const Font& font, std::u16string_view text);

// Draws the text with its cell's top-left corner at `at` (logical), in `fg`,
// over a `bg` box as wide as the text and as high as the line when given.
// Underline and strike-out follow the font's spec. Returns the width drawn.
int draw_text(Surface& s, const ClipRect& clip, const Font& font, Point at, std::u16string_view text, Color fg,
              const std::optional<Color>& bg = std::nullopt);

}  // namespace device::gdi
