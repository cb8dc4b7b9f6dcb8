/*
 * UTF-16 text is measured and drawn one code point at a time along a single baseline, with
 * next_code_point as the shared decoder, so that measuring and drawing agree on where characters
 * begin. draw_text measures first, then paints background, glyphs and lines in that order, each
 * cut to the clip. Pen positions are summed in 64 bits and narrowed only after limiting, so very
 * long text cannot wrap around.
 */
#include "device/gdi/Text.h"

#include <algorithm>
#include <cstdint>

namespace device::gdi {

namespace {

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Draws a glyph's coverage with its bitmap's top-left at (x, y), surface coordinates.
void paint_glyph(Surface& s, const Rect& area, const Glyph& g, std::int64_t x, std::int64_t y, Color fg) {
    const std::int64_t x0 = std::max<std::int64_t>(x, area.left);
    const std::int64_t x1 = std::min<std::int64_t>(x + g.width, area.right);
    const std::int64_t y0 = std::max<std::int64_t>(y, area.top);
    const std::int64_t y1 = std::min<std::int64_t>(y + g.height, area.bottom);
    for (std::int64_t py = y0; py < y1; ++py) {
        // Skips the rows and columns cut off by the clip: a glyph at x = -3 with the clip's left
        // at 0 starts at its fourth column. Set anew for each row, because a cut on the right
        // leaves the pointer short of the next one.
        const std::uint8_t* cover = g.coverage.data() + (py - y) * g.width + (x0 - x);
        Color* out = s.row(static_cast<int>(py));
        for (std::int64_t px = x0; px < x1; ++px) {
            const unsigned c = *cover++;
            if (c == 255) {
                out[px] = fg;
            } else if (c != 0) {
                out[px] = blend(fg, out[px], c);
            }
        }
    }
}

}  // namespace

// Needs i < text.size() and moves i past what it read, one unit or two. D83D DE00 gives 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate becomes U+FFFD and uses up one unit, so the
// unit after it is still read by itself.
char32_t next_code_point(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i++];
    if (is_high_surrogate(c) && i < text.size() && is_low_surrogate(text[i])) {
        const char16_t low = text[i++];
        return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
    }
    if (is_high_surrogate(c) || is_low_surrogate(c)) return 0xFFFD;
    return c;
}

Size text_extent(const Font& font, std::u16string_view text) {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size();) width += font.glyph(next_code_point(text, i)).advance;
    return Size{static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), font.metrics().height};
}

// Each entry is the pen position after the character its unit belongs to, and both halves of a
// surrogate pair get the same one. Advances of 6 and then 10 for a pair give 6, 16, 16.
std::vector<int> text_offsets(const Font& font, std::u16string_view text) {
    std::vector<int> offsets(text.size());
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        pen += font.glyph(next_code_point(text, i)).advance;
        const int at = static_cast<int>(std::min<std::int64_t>(pen, INT32_MAX));
        std::fill(offsets.begin() + static_cast<std::ptrdiff_t>(start), offsets.begin() + static_cast<std::ptrdiff_t>(i), at);
    }
    return offsets;
}

int draw_text(Surface& s, const ClipRect& clip, const Font& font, Point at, std::u16string_view text, Color fg,
              const std::optional<Color>& bg) {
    const FontMetrics& m = font.metrics();
    const Size extent = text_extent(font, text);
    const Rect area = clip.within(s);
    const Point origin = clip.to_surface(at);
    fg &= kColorMask;
    // Edges are limited to the clip before they are narrowed to int, since left + extent.cx can
    // exceed an int.
    const auto fill = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Color c) {
        const Rect r{static_cast<int>(std::max<std::int64_t>(left, area.left)),
                     static_cast<int>(std::max<std::int64_t>(top, area.top)),
                     static_cast<int>(std::min<std::int64_t>(right, area.right)),
                     static_cast<int>(std::min<std::int64_t>(bottom, area.bottom))};
        if (r.empty()) return;
        for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, c);
    };
    const std::int64_t left = origin.x;
    const std::int64_t baseline = std::int64_t{origin.y} + m.ascent;
    if (bg) fill(left, origin.y, left + extent.cx, std::int64_t{origin.y} + m.height, *bg & kColorMask);
    // Even when nothing is visible the caller gets the full width.
    if (area.empty()) return extent.cx;

    std::int64_t pen = left;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = font.glyph(next_code_point(text, i));
        const std::int64_t gx = pen + g.left;
        // Only the horizontal overlap is tested here; paint_glyph's row limits deal with glyphs
        // above or below the clip.
        if (gx < area.right && gx + g.width > area.left) paint_glyph(s, area, g, gx, baseline - g.top, fg);
        pen += g.advance;
        // Nothing further right can reach back into the clip.
        if (pen > area.right + 2 * std::int64_t{m.max_char_width}) break;
    }
    // The lines span the measured extent, not the pen, which may have stopped early at the clip.
    if (font.spec().underline) {
        const std::int64_t top = baseline + m.underline_offset;
        fill(left, top, left + extent.cx, top + m.underline_thickness, fg);
    }
    if (font.spec().strikeout) {
        const std::int64_t top = baseline - m.strikeout_offset;
        fill(left, top, left + extent.cx, top + m.underline_thickness, fg);
    }
    return extent.cx;
}

}  // namespace device::gdi
