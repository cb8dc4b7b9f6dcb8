// A pixel buffer: 32-bit 0x00RRGGBB words, rows top to bottom. Window
// surfaces, memory bitmaps and 24-bit pictures all keep their pixels here.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gdi/Color.h"
#include "device/gdi/Geometry.h"

namespace device::gdi {

class Surface {
public:
    // Each side is limited so that no request can ask for gigabytes; larger
    // or negative sizes are clamped to this range.
    static constexpr int kMaxSide = 16384;

    Surface() = default;
    Surface(int width, int height, Color fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels from one row to the next.
    int stride() const { return stride_; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // kInvalidColor outside the surface.
    Color pixel(int x, int y) const;
    // Ignored outside the surface.
    void set_pixel(int x, int y, Color c);

    // The row's first pixel; y must lie inside the surface.
    Color* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const Color* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }

    void fill(Color c);
    // Changes the size, keeping the pixels both sizes share and filling the rest.
    void resize(int width, int height, Color fill = 0);

    friend bool operator==(const Surface& a, const Surface& b);

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace device::gdi
