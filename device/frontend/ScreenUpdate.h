// The served page's picture, kept current by sending only what changed: the
// regions where the new picture differs from the one the page has, and the
// message that carries them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "device/gdi/Geometry.h"
#include "device/gdi/Surface.h"

namespace pocketsim::web {

// Rows compared as one band: each band that changed is sent trimmed to the
// columns and rows that changed in it.
inline constexpr int kBandRows = 16;

// Where `now` differs from `before`, top to bottom, no two overlapping; the
// whole of `now` when the sizes differ (a new page, a turned screen); none
// when the two are alike.
std::vector<device::gdi::Rect> changed_regions(const device::gdi::Surface& before, const device::gdi::Surface& now);

// The binary message for those regions of `now`, little-endian 16-bit
// numbers: the screen's width and height, the count of regions, then each
// region's left, top, width and height followed by its pixels as R, G, B,
// 255 bytes, row by row (what the page's canvas takes as it stands).
std::string encode_update(const device::gdi::Surface& now, std::span<const device::gdi::Rect> regions);

}  // namespace pocketsim::web
