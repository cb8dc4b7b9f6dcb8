#include "device/gdi/Bitmap.h"

#include <bit>
#include <cstring>

namespace device::gdi {

Bitmap::Bitmap(int width, int height, int bits_per_pixel)
    : pixels_(width, height, 0), bits_per_pixel_(bits_per_pixel) {}

Bitmap::Bitmap(int width, int height, int bits_per_pixel, Surface::Unfilled unfilled)
    : pixels_(width, height, unfilled), bits_per_pixel_(bits_per_pixel) {}

std::shared_ptr<Bitmap> Bitmap::dib_section(int width, int height, int bits_per_pixel, bool top_down) {
    // The surface mirrors the buffer only where a transfer has loaded it
    // (every read and every write loads first), so it starts unfilled: the
    // buffer holds the section's pixels.
    auto b = std::shared_ptr<Bitmap>(new Bitmap(width, height, bits_per_pixel, Surface::Unfilled{}));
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

namespace {

// The buffer's pixels are B, G, R (and a fourth byte) in memory order. On a
// little-endian host those bytes read as words are the surface's 0x00RRGGBB
// already, so rows move a word at a time (four 24-bit pixels in three
// words); any other host goes byte by byte.
constexpr bool kWordsAsPixels = std::endian::native == std::endian::little;

std::uint32_t word_at(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void put_word(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, sizeof w); }

void load_row32(const std::uint8_t* in, Color* out, int count) {
    int x = 0;
    if constexpr (kWordsAsPixels)
        for (; x < count; ++x) out[x] = word_at(in + 4 * x) & kColorMask;
    for (; x < count; ++x) out[x] = rgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
}

void load_row24(const std::uint8_t* in, Color* out, int count) {
    int x = 0;
    if constexpr (kWordsAsPixels) {
        for (; x + 4 <= count; x += 4, in += 12) {
            const std::uint32_t w0 = word_at(in), w1 = word_at(in + 4), w2 = word_at(in + 8);
            out[x] = w0 & kColorMask;
            out[x + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
            out[x + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
            out[x + 3] = w2 >> 8;
        }
    }
    for (; x < count; ++x, in += 3) out[x] = rgb(in[2], in[1], in[0]);
}

// A 32-bit pixel's fourth byte is the program's: drawing leaves it alone.
void store_row32(const Color* in, std::uint8_t* out, int count) {
    int x = 0;
    if constexpr (kWordsAsPixels)
        for (; x < count; ++x) put_word(out + 4 * x, (word_at(out + 4 * x) & ~kColorMask) | (in[x] & kColorMask));
    for (; x < count; ++x) {
        out[4 * x] = blue(in[x]);
        out[4 * x + 1] = green(in[x]);
        out[4 * x + 2] = red(in[x]);
    }
}

void store_row24(const Color* in, std::uint8_t* out, int count) {
    int x = 0;
    if constexpr (kWordsAsPixels) {
        for (; x + 4 <= count; x += 4, out += 12) {
            const Color a = in[x] & kColorMask, b = in[x + 1] & kColorMask, c = in[x + 2] & kColorMask,
                        d = in[x + 3] & kColorMask;
            put_word(out, a | (b << 24));
            put_word(out + 4, (b >> 8) | (c << 16));
            put_word(out + 8, (c >> 16) | (d << 8));
        }
    }
    for (; x < count; ++x, out += 3) {
        out[0] = blue(in[x]);
        out[1] = green(in[x]);
        out[2] = red(in[x]);
    }
}

}  // namespace

// Each row is converted by a loop made for its pixel size, which the
// compiler can unroll and vectorise: these run on every transfer.
void Bitmap::load(const Rect& r) {
    if (!is_dib()) return;
    const Rect area = r.intersect(pixels_.bounds());
    const int step = bits_per_pixel_ / 8;
    const int count = area.right - area.left;
    if (count <= 0) return;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* in = buffer_row(y) + static_cast<std::size_t>(area.left) * step;
        Color* out = pixels_.row(y) + area.left;
        if (step == 4)
            load_row32(in, out, count);
        else
            load_row24(in, out, count);
    }
}

void Bitmap::store(const Rect& r) {
    if (!is_dib()) return;
    const Rect area = r.intersect(pixels_.bounds());
    const int step = bits_per_pixel_ / 8;
    const int count = area.right - area.left;
    if (count <= 0) return;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* out = buffer_row(y) + static_cast<std::size_t>(area.left) * step;
        const Color* in = pixels_.row(y) + area.left;
        if (step == 4)
            store_row32(in, out, count);
        else
            store_row24(in, out, count);
    }
}

std::uint8_t Bitmap::alpha(int x, int y) const {
    if (!is_dib() || bits_per_pixel_ != 32 || x < 0 || y < 0 || x >= width() || y >= height()) return 255;
    return buffer_row(y)[static_cast<std::size_t>(x) * 4 + 3];
}

}  // namespace device::gdi
