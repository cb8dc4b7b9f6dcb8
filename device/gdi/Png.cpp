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

}  // namespace

bool WritePng(const Surface& surface, const std::string& host_path) {
    if (surface.empty()) return false;
    std::FILE* file = std::fopen(host_path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Screens are large flat areas: the fastest deflate level without
        // row filters gives files as small as the default's, several times
        // faster.
        png_set_compression_level(png, kScreenshotDeflateLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kScreenshotFilters);
        png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        // Rows go straight from the surface: libpng drops the unused top
        // byte of each 0x00RRGGBB word and puts the channels in order.
        if constexpr (std::endian::native == std::endian::little) {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
        for (int y = 0; y < surface.height(); ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(surface.row(y)));
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

std::optional<Surface> ReadPng(const std::string& host_path, AlphaPlane* alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, host_path.c_str()) == 0) return std::nullopt;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Surface::kMaxSide) ||
        image.height > static_cast<png_uint_32>(Surface::kMaxSide)) {
        png_image_free(&image);
        return std::nullopt;
    }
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
