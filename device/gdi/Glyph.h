// One rasterised character: its coverage bitmap placed relative to the pen
// position on the baseline, and how far it moves the pen.
#pragma once

#include <cstdint>
#include <vector>

namespace device::gdi {

struct Glyph {
    int left = 0;     // from the pen position right to the bitmap's first column
    int top = 0;      // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    int advance = 0;  // pixels the pen moves right
    // width * height values, row by row: 0 leaves the background, 255 covers it
    // fully. Fonts drawn without antialiasing hold only 0 and 255.
    std::vector<std::uint8_t> coverage;
};

}  // namespace device::gdi
