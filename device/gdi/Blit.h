// Copying pixels between surfaces: plain and raster-operation blits, nearest
// neighbour stretching, colour-keyed and alpha-blended pictures. Destination
// coordinates are logical (see ClipRect); source coordinates are the source
// surface's own. Pixels whose source lies outside the source surface, or
// whose destination lies outside the clip, are left alone. A zero or negative
// width or height draws nothing.
#pragma once

#include <cstdint>

#include "device/gdi/AlphaPlane.h"
#include "device/gdi/ClipRect.h"
#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

// Raster operation codes of the platform. The third byte is the truth table
// over pattern, source and destination bits; any code is accepted.
constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
constexpr std::uint32_t kRopSrcPaint = 0x00EE0086;
constexpr std::uint32_t kRopSrcAnd = 0x008800C6;
constexpr std::uint32_t kRopSrcInvert = 0x00660046;
constexpr std::uint32_t kRopNotSrcCopy = 0x00330008;
constexpr std::uint32_t kRopDstInvert = 0x00550009;
constexpr std::uint32_t kRopPatCopy = 0x00F00021;
constexpr std::uint32_t kRopPatInvert = 0x005A0049;
constexpr std::uint32_t kRopBlackness = 0x00000042;
constexpr std::uint32_t kRopWhiteness = 0x00FF0062;

// Whether a raster operation reads the source at all; one that does not
// accepts a null source.
bool rop_uses_source(std::uint32_t rop);

// Copies `size` pixels from `src` at `src_pos` to `dst_pos`, combined by the
// raster operation with the solid `pattern` colour. The source may be the
// destination surface itself, overlapping or not.
void blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size size, const Surface* src,
          Point src_pos, std::uint32_t rop = kRopSrcCopy, Color pattern = 0);

// Maps the source rectangle onto the destination rectangle by nearest
// neighbour: destination pixel i of n samples source pixel (2i + 1) * m / 2n
// of m, the one under its centre, so whole-number scales repeat or skip
// pixels evenly and equal sizes copy exactly.
void stretch_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                  Point src_pos, Size src_size, std::uint32_t rop = kRopSrcCopy, Color pattern = 0);

// Like stretch_blit with SRCCOPY, but source pixels of the key colour are skipped.
void transparent_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                      Point src_pos, Size src_size, Color key);

// Blends the (stretched) source over the destination with straight alpha:
// src * a + dst * (255 - a), rounded per channel. `a` is the alpha plane's
// value (opaque without a plane) scaled by `constant_alpha`. A plane whose
// size differs from the source's draws nothing.
void alpha_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                Point src_pos, Size src_size, const AlphaPlane* alpha, std::uint8_t constant_alpha = 255);

}  // namespace device::gdi
