// A 5x7 pixel font compiled into the device, drawn when no font file can be
// read at all, so that text never disappears. Printable ASCII has shapes;
// every other character draws as a box. Cells are 6x8 pixels at scale 1
// (one column and one row of spacing), baseline under the seventh row.
#pragma once

#include "device/gdi/Glyph.h"

namespace device::gdi::builtin_font {

constexpr int kCellWidth = 6;
constexpr int kCellHeight = 8;
constexpr int kAscent = 7;

// The glyph of `code`, each pixel of the 5x7 shape drawn as a scale x scale block.
Glyph glyph(char32_t code, int scale);

}  // namespace device::gdi::builtin_font
