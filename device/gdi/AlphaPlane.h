// An 8-bit opacity per pixel, kept beside a picture's 24-bit colour surface
// (0 transparent, 255 opaque). Colours are not premultiplied by it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "device/gdi/Surface.h"

namespace device::gdi {

class AlphaPlane {
public:
    AlphaPlane() = default;
    AlphaPlane(int width, int height, std::uint8_t fill = 255)
        : width_(std::clamp(width, 0, Surface::kMaxSide)),
          height_(std::clamp(height, 0, Surface::kMaxSide)),
          values_(static_cast<std::size_t>(width_) * height_, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // 0 outside the plane.
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return values_[static_cast<std::size_t>(y) * width_ + x];
    }
    void set(int x, int y, std::uint8_t a) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        values_[static_cast<std::size_t>(y) * width_ + x] = a;
    }
    const std::uint8_t* row(int y) const { return values_.data() + static_cast<std::size_t>(y) * width_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> values_;
};

}  // namespace device::gdi
