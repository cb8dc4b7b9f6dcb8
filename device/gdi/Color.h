// Colours of the raster layer: 0x00RRGGBB in a 32-bit word, the top byte
// unused. The platform's COLORREF is 0x00BBGGRR; convert at the API boundary.
#pragma once

#include <cstdint>

namespace device::gdi {

using Color = std::uint32_t;

constexpr Color kColorMask = 0x00FFFFFF;
// What reading a pixel outside a surface answers (the platform's CLR_INVALID).
constexpr Color kInvalidColor = 0xFFFFFFFF;

constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (Color{r} << 16) | (Color{g} << 8) | Color{b};
}
constexpr std::uint8_t red(Color c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t green(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t blue(Color c) { return static_cast<std::uint8_t>(c); }

constexpr Color color_from_colorref(std::uint32_t ref) {
    return rgb(static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
               static_cast<std::uint8_t>(ref >> 16));
}
constexpr std::uint32_t colorref_from_color(Color c) {
    return std::uint32_t{red(c)} | (std::uint32_t{green(c)} << 8) | (std::uint32_t{blue(c)} << 16);
}

// Straight (not premultiplied) alpha: src * a + dst * (255 - a) per channel,
// rounded as (x + 127) / 255. Alpha 255 gives src exactly, 0 gives dst.
constexpr Color blend(Color src, Color dst, unsigned alpha) {
    const unsigned inv = 255 - alpha;
    const auto channel = [&](int shift) {
        unsigned s = (src >> shift) & 0xFF;
        unsigned d = (dst >> shift) & 0xFF;
        return ((s * alpha + d * inv + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace device::gdi
