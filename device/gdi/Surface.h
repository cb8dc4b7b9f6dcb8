// A pixel buffer: 32-bit 0x00RRGGBB words, rows top to bottom. Window
// surfaces, memory bitmaps and 24-bit pictures all keep their pixels here.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "device/gdi/Color.h"
#include "device/gdi/Geometry.h"

namespace device::gdi {

// Leaves the elements a vector makes without a value unwritten; copies and
// fills as usual. Behind Surface::Unfilled only.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class Surface {
public:
    // Each side is limited so that no request can ask for gigabytes; larger
    // or negative sizes are clamped to this range.
    static constexpr int kMaxSide = 16384;

    // Asks for pixels that are not written yet: the caller writes every one
    // of them before anything reads it (a window's surface that its first
    // paint covers, a screen about to be composed).
    struct Unfilled {};

    Surface() = default;
    Surface(int width, int height, Color fill = 0);
    Surface(int width, int height, Unfilled);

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
    // Fills a rectangle (clipped to the surface).
    void fill(const Rect& r, Color c);
    // Changes the size, keeping the pixels both sizes share and filling the rest.
    void resize(int width, int height, Color fill = 0);
    // Changes the size, keeping the pixels both sizes share; the rest is
    // left unwritten, for the caller to write before anything reads it.
    void resize(int width, int height, Unfilled);

    friend bool operator==(const Surface& a, const Surface& b);

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<Color, UnfilledAllocator<Color>> pixels_;
};

}  // namespace device::gdi
