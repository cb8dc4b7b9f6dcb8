/*
 * Surfaces go out as 8-bit RGB PNGs, to a file or into a string, and PNG files come back in as
 * surfaces. Both writers share begin_rgb and then hand libpng the surface's rows unconverted;
 * PngStream keeps the libpng state between calls, so its rows must be added before finish. libpng
 * reports write errors by longjmp, so each writing entry point sets its own setjmp first. Reading
 * uses libpng's simplified API, which returns its errors instead.
 */
#include "device/gdi/Png.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace device::gdi {

namespace {

constexpr int kScreenshotDeflateLevel = 1;
constexpr int kScreenshotFilters = PNG_FILTER_NONE;

// Writes the header of an 8-bit RGB picture and sets libpng up to take the
// surface's rows as they are. Inside the caller's setjmp.
void begin_rgb(png_structp png, png_infop info, int width, int height) {
    // Screens are large flat areas: the fastest deflate level without row
    // filters gives files as small as the default's, several times faster.
    png_set_compression_level(png, kScreenshotDeflateLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kScreenshotFilters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The transforms below must follow this call: png_set_filler checks the colour type of the
    // header being written.
    png_write_info(png, info);
    // Rows go straight from the surface: libpng drops the unused top byte
    // of each 0x00RRGGBB word and puts the channels in order.
    if constexpr (std::endian::native == std::endian::little) {
        // Here 0x00RRGGBB lies in memory as BB GG RR 00, so the channels are swapped and the
        // filler byte comes last.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Has to be a real function: given a null one, libpng falls back to its stdio flush, which would
// treat the string as a FILE.
void no_flush(png_structp) {}

}  // namespace

struct PngStream::State {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    int written_rows = 0;
    bool failed = false;
};

PngStream::PngStream(const std::string& host_path, int width, int height) : state_(new State) {
    State& s = *state_;
    s.width = width;
    s.height = height;
    s.file = width > 0 && height > 0 ? std::fopen(host_path.c_str(), "wb") : nullptr;
    s.png = s.file != nullptr ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    s.info = s.png != nullptr ? png_create_info_struct(s.png) : nullptr;
    // Each step above runs only if the one before succeeded, so a null info covers a bad size, an
    // unopened file and a failed allocation. Failure is only recorded here; add and finish report
    // it.
    if (s.info == nullptr || setjmp(png_jmpbuf(s.png)) != 0) {
        s.failed = true;
        return;
    }
    png_init_io(s.png, s.file);
    begin_rgb(s.png, s.info, width, height);
}

PngStream::~PngStream() {
    // After a successful finish both pointers are null, so nothing is released twice.
    if (state_->png != nullptr) png_destroy_write_struct(&state_->png, &state_->info);
    if (state_->file != nullptr) std::fclose(state_->file);
    delete state_;
}

bool PngStream::add(const Surface& band, int rows) {
    State& s = *state_;
    // Any refusal is final, since a picture with missing rows cannot be completed. With height 100
    // and 60 rows written, 50 more would make 110 and fail the stream.
    if (s.failed || band.width() < s.width || rows < 0 || rows > band.height() || s.written_rows + rows > s.height) {
        s.failed = true;
        return false;
    }
    // The jump buffer still names the frame of an earlier call that has returned, so it must be
    // set again before libpng can fail.
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        s.failed = true;
        return false;
    }
    for (int y = 0; y < rows; ++y) png_write_row(s.png, reinterpret_cast<png_const_bytep>(band.row(y)));
    s.written_rows += rows;
    return true;
}

bool PngStream::finish() {
    State& s = *state_;
    if (s.failed || s.written_rows != s.height) {
        s.failed = true;
        return false;
    }
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        s.failed = true;
        return false;
    }
    png_write_end(s.png, nullptr);
    png_destroy_write_struct(&s.png, &s.info);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    const bool closed = std::fclose(s.file) == 0;
    s.file = nullptr;
    s.failed = !closed;
    return closed;
}

bool WritePng(const Surface& surface, const std::string& host_path) {
    if (surface.empty()) return false;
    PngStream stream(host_path, surface.width(), surface.height());
    return stream.add(surface, surface.height()) && stream.finish();
}

std::string EncodePng(const Surface& surface) {
    std::string out;
    if (surface.empty()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        // Bytes already appended to out are a broken file, so an empty string is returned in its
        // place.
        return "";
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    begin_rgb(png, info, surface.width(), surface.height());
    for (int y = 0; y < surface.height(); ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(surface.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<Surface> ReadPng(const std::string& host_path, AlphaPlane* alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, host_path.c_str()) == 0) return std::nullopt;
    // Checked before anything is allocated: Surface would clamp a larger side, and the copy below
    // would then run past its pixels. At the limit the buffer takes 16384 * 16384 * 4 bytes, 1
    // GiB.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Surface::kMaxSide) ||
        image.height > static_cast<png_uint_32>(Surface::kMaxSide)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Set before PNG_IMAGE_SIZE, which works out the buffer from the format: four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return std::nullopt;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    Surface surface(width, height, Surface::Unfilled{});  // every pixel is read from the file
    if (alpha != nullptr) *alpha = AlphaPlane(width, height);
    // Rows are packed without padding (row stride 0 above), so this pointer runs on from one row
    // to the next.
    const png_byte* in = bytes.data();
    for (int y = 0; y < height; ++y) {
        Color* row = surface.row(y);
        for (int x = 0; x < width; ++x, in += 4) {
            row[x] = rgb(in[0], in[1], in[2]);
            if (alpha != nullptr) alpha->set(x, y, in[3]);
        }
    }
    return surface;
}

}  // namespace device::gdi
