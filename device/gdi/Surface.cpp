/*
 * A surface keeps its pixels in one vector, with a stride equal to its width, and clamps every
 * requested size before asking for memory. The filling constructor and resize build on the
 * Unfilled ones, then write what those left unwritten. A size with either side zero is stored as 0
 * by 0 without pixels, so loops over its rows do nothing.
 */
#include "device/gdi/Surface.h"

#include <algorithm>
#include <cstring>

namespace device::gdi {

namespace {

int clamp_side(int side) { return std::clamp(side, 0, Surface::kMaxSide); }

}  // namespace

// One pass of std::fill over the unfilled pixels: filling them as the
// vector makes them goes element by element through the allocator.
Surface::Surface(int width, int height, Color fill) : Surface(width, height, Unfilled{}) { this->fill(fill); }

Surface::Surface(int width, int height, Unfilled)
    : width_(clamp_side(width)),
      height_(clamp_side(height)),
      stride_(width_),
      pixels_(static_cast<std::size_t>(width_) * height_) {
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = stride_ = 0;
        pixels_.clear();
    }
}

Color Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColor;
    return row(y)[x];
}

void Surface::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = c & kColorMask;
}

void Surface::fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c & kColorMask); }

void Surface::fill(const Rect& r, Color c) {
    const Rect area = r.intersect(bounds());
    for (int y = area.top; y < area.bottom; ++y) std::fill(row(y) + area.left, row(y) + area.right, c & kColorMask);
}

void Surface::resize(int width, int height, Color fill) {
    const int old_width = width_, old_height = height_;
    resize(width, height, Unfilled{});
    const int kept_width = std::min(old_width, width_);
    // The new area is an L: first the columns right of the kept pixels at full height, then the
    // rows below them. Growing 4x3 to 6x5 fills columns 4 to 5 of all five rows, then columns 0 to
    // 3 of rows 3 and 4.
    this->fill(Rect{kept_width, 0, width_, height_}, fill);
    this->fill(Rect{0, std::min(old_height, height_), kept_width, height_}, fill);
}

void Surface::resize(int width, int height, Unfilled) {
    width = clamp_side(width);
    height = clamp_side(height);
    if (width == 0 || height == 0) {
        *this = Surface();
        return;
    }
    if (width == width_) {
        // Rows keep their places: the buffer grows or shrinks at its end.
        pixels_.resize(static_cast<std::size_t>(width) * height);
        height_ = height;
        return;
    }
    // A new width moves every row's start, so the shared part is copied row by row into a new
    // buffer.
    Surface next(width, height, Unfilled{});
    const int w = std::min(width_, next.width_);
    const int h = std::min(height_, next.height_);
    for (int y = 0; y < h; ++y) std::memcpy(next.row(y), row(y), sizeof(Color) * w);
    *this = std::move(next);
}

bool operator==(const Surface& a, const Surface& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_) return false;
    for (int y = 0; y < a.height_; ++y) {
        // Whole words are compared, so a top byte written through row() counts too; the fills and
        // set_pixel mask it off.
        if (std::memcmp(a.row(y), b.row(y), sizeof(Color) * a.width_) != 0) return false;
    }
    return true;
}

}  // namespace device::gdi
