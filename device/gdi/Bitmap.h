// A GDI bitmap: its pixels as a Surface, and for a DIB section also the
// program-visible buffer in the platform's layout (rows of B, G, R and, at
// 32 bits, a fourth byte; each row padded to 4 bytes; bottom-up unless made
// top-down). For a DIB section that buffer is the truth: a program may write
// it at any time, so every drawing operation first loads the rectangle it
// touches from the buffer into the surface and stores what it wrote back.
// Converting only those rectangles keeps small drawings into large pictures
// cheap. Callers hold the device lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/gdi/Surface.h"

namespace device::gdi {

class Bitmap {
public:
    // A bitmap without a program-visible buffer, black; bits_per_pixel is
    // what GetObject reports (the screen's format unless made otherwise).
    Bitmap(int width, int height, int bits_per_pixel = 24);
    // A DIB section of 24 or 32 bits per pixel, its buffer zeroed.
    static std::shared_ptr<Bitmap> dib_section(int width, int height, int bits_per_pixel, bool top_down);

    int width() const { return pixels_.width(); }
    int height() const { return pixels_.height(); }
    int bits_per_pixel() const { return bits_per_pixel_; }
    bool is_dib() const { return !buffer_.empty(); }
    // The DIB section's buffer; null for other bitmaps.
    void* bits() { return buffer_.empty() ? nullptr : buffer_.data(); }
    // Bytes per row: the DIB's padded row, or the platform's word-padded row otherwise.
    int row_bytes() const;

    Surface& pixels() { return pixels_; }
    const Surface& pixels() const { return pixels_; }

    // Copies the rectangle (surface coordinates, clipped) from the buffer
    // into the surface, or back; no-ops for a bitmap without a buffer.
    void load(const Rect& r);
    void store(const Rect& r);
    // The fourth byte of a 32-bit DIB section's pixel; 255 for everything else.
    std::uint8_t alpha(int x, int y) const;

private:
    Bitmap(int width, int height, int bits_per_pixel, Surface::Unfilled);
    std::uint8_t* buffer_row(int y);
    const std::uint8_t* buffer_row(int y) const;

    Surface pixels_;
    int bits_per_pixel_ = 24;
    bool top_down_ = false;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace device::gdi
