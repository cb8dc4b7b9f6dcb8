// The per-pixel work on skin pictures: decoded rows turned into the
// bitmap's channel order, and the alpha blend of a picture row over a
// background row. Every pixel of a picture passes through them, so they run
// many pixels a step where the processor can.
#pragma once

#include <cstdint>

namespace zemrick {

// The blend of one channel: picture value p (stored composited over white)
// over background b with alpha a, dividing by 256 instead of 255.
constexpr std::uint8_t BlendChannel(int p, int b, int a) {
    const int v = p * 255 - (255 - b) * (255 - a);
    return static_cast<std::uint8_t>(v < 0 ? 0 : v >> 8);
}

// Turns width red-green-blue pixels into blue-green-red ones in place.
void SwapRedAndBlue(std::uint8_t* pixels, int width);

// Blends width blue-green-red pixels of picture over background in place; an
// alpha of 0 leaves the background pixel. Gives exactly BlendChannel for
// every channel, whichever way it runs.
void BlendRow(const std::uint8_t* picture, std::uint8_t* background, const std::uint8_t* alpha, int width);

}  // namespace zemrick
