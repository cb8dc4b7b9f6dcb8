// The platform's DrawText: text laid out in a rectangle by format flags,
// measured (calc_rect) or drawn clipped to the rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/gdi/ClipRect.h"
#include "device/gdi/Color.h"
#include "device/gdi/Font.h"
#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

// Format flags, with the platform's values so that its DT_ flags pass through.
namespace dt {
constexpr std::uint32_t top = 0x0;
constexpr std::uint32_t left = 0x0;
constexpr std::uint32_t center = 0x1;
constexpr std::uint32_t right = 0x2;
constexpr std::uint32_t vcenter = 0x4;      // single line only
constexpr std::uint32_t bottom = 0x8;       // single line only
constexpr std::uint32_t wordbreak = 0x10;   // wrap lines at spaces to the rectangle's width
constexpr std::uint32_t singleline = 0x20;  // line breaks draw as characters
constexpr std::uint32_t noclip = 0x100;
constexpr std::uint32_t calc_rect = 0x400;  // measure only
constexpr std::uint32_t noprefix = 0x800;   // '&' is not a mnemonic prefix
constexpr std::uint32_t end_ellipsis = 0x8000;
}  // namespace dt

struct TextLine {
    std::u16string text;             // as drawn: prefixes removed, ellipsis added
    Point at;                        // the line cell's top-left, logical
    int width = 0;
    std::vector<std::size_t> marks;  // indices in `text` of characters to underline (mnemonics)
};

struct TextLayout {
    std::vector<TextLine> lines;
    Rect bounds;     // the box the lines cover
    int height = 0;  // lines times the font's line height
};

// Lays out `text` inside `rect` (logical): lines split at CR, LF or CR LF
// unless single line, wrapped with wordbreak, each aligned left, centred or
// right; a single line centred or bottom-aligned vertically. Centring puts an
// odd leftover pixel after the text. With end_ellipsis a line too wide for
// the rectangle ends in "..." within it.
TextLayout layout_text(const Font& font, std::u16string_view text, const Rect& rect, std::uint32_t format);

// DrawText. With calc_rect draws nothing and sets `rect` to the laid-out
// text's bounds (left and top kept); otherwise draws the lines, clipped to
// `rect` unless noclip, with `bg` behind each line when given. Returns the
// height of the text.
int draw_text_box(Surface& s, const ClipRect& clip, const Font& font, std::u16string_view text, Rect& rect,
                  std::uint32_t format, Color fg, const std::optional<Color>& bg = std::nullopt);

}  // namespace device::gdi
