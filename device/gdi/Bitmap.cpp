#include "device/gdi/Bitmap.h"

namespace device::gdi {

Bitmap::Bitmap(int width, int height, int bits_per_pixel)
    : pixels_(width, height, 0), bits_per_pixel_(bits_per_pixel) {}

std::shared_ptr<Bitmap> Bitmap::dib_section(int width, int height, int bits_per_pixel, bool top_down) {
    auto b = std::make_shared<Bitmap>(width, height, bits_per_pixel);
    b->top_down_ = top_down;
    // A DIB's rows are padded to four bytes; row_bytes() says so only once the
    // buffer exists, so the size is worked out here.
    const std::size_t row = (static_cast<std::size_t>(b->width()) * bits_per_pixel + 31) / 32 * 4;
    b->buffer_.assign(row * static_cast<std::size_t>(b->height()), 0);
    return b;
}

int Bitmap::row_bytes() const {
    const int bits = width() * bits_per_pixel_;
    return is_dib() || bits_per_pixel_ == 32 ? (bits + 31) / 32 * 4 : (bits + 15) / 16 * 2;
}

std::uint8_t* Bitmap::buffer_row(int y) {
    const int stored = top_down_ ? y : height() - 1 - y;
    return buffer_.data() + static_cast<std::size_t>(stored) * row_bytes();
}

const std::uint8_t* Bitmap::buffer_row(int y) const {
    const int stored = top_down_ ? y : height() - 1 - y;
    return buffer_.data() + static_cast<std::size_t>(stored) * row_bytes();
}

void Bitmap::load(const Rect& r) {
    if (!is_dib()) return;
    const Rect area = r.intersect(pixels_.bounds());
    const int step = bits_per_pixel_ / 8;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* in = buffer_row(y) + static_cast<std::size_t>(area.left) * step;
        Color* out = pixels_.row(y);
        for (int x = area.left; x < area.right; ++x, in += step) out[x] = rgb(in[2], in[1], in[0]);
    }
}

void Bitmap::store(const Rect& r) {
    if (!is_dib()) return;
    const Rect area = r.intersect(pixels_.bounds());
    const int step = bits_per_pixel_ / 8;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* out = buffer_row(y) + static_cast<std::size_t>(area.left) * step;
        const Color* in = pixels_.row(y);
        // A 32-bit pixel's fourth byte is the program's: drawing leaves it alone.
        for (int x = area.left; x < area.right; ++x, out += step) {
            out[0] = blue(in[x]);
            out[1] = green(in[x]);
            out[2] = red(in[x]);
        }
    }
}

std::uint8_t Bitmap::alpha(int x, int y) const {
    if (!is_dib() || bits_per_pixel_ != 32 || x < 0 || y < 0 || x >= width() || y >= height()) return 255;
    return buffer_row(y)[static_cast<std::size_t>(x) * 4 + 3];
}

}  // namespace device::gdi
