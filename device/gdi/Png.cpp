#include "device/gdi/Png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace device::gdi {

bool WritePng(const Surface& surface, const std::string& host_path) {
    if (surface.empty()) return false;
    std::vector<png_byte> bytes(static_cast<std::size_t>(surface.width()) * surface.height() * 3);
    png_byte* out = bytes.data();
    for (int y = 0; y < surface.height(); ++y) {
        const Color* row = surface.row(y);
        for (int x = 0; x < surface.width(); ++x) {
            *out++ = red(row[x]);
            *out++ = green(row[x]);
            *out++ = blue(row[x]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width());
    image.height = static_cast<png_uint_32>(surface.height());
    image.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&image, host_path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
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
    Surface surface(width, height);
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
