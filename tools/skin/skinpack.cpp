// skinpack: packs PNG pictures into the settings application's image
// package.
//
//   skinpack OUTPUT NUMBER=PICTURE.png ...
//
// Each picture becomes one entry: its colours composited over white as an
// RGB PNG, and, when any pixel is not fully opaque, its alpha plane (one byte
// a pixel, bottom row first) compressed with zlib. The package is a count, a
// directory of 24-byte entries and the data, every integer 32-bit
// little-endian.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The limit applies to the plane before compression, one byte a pixel, so 640 by 320 (204800)
// still passes. Fully opaque pictures store no plane and are not held to it.
constexpr std::size_t kMaxAlphaBytes = 204800;
// Six 32-bit fields: alpha flag, PNG offset, PNG size, alpha offset, alpha size, number.
constexpr std::size_t kEntryBytes = 24;

struct Picture {
    std::uint32_t number = 0;
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> alpha;  // compressed; empty when fully opaque
};

// Overwrites four existing bytes, lowest first, and never grows the vector, so out must already
// reach at + 4. 0x0102 is stored as 02 01 00 00.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Fills png and alpha but leaves number to the caller. On false, error holds the reason and
// picture may be half filled.
bool pack(const std::string& file, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = image.message;
        return false;
    }
    // Has to come before PNG_IMAGE_SIZE, which depends on the format; libpng then converts
    // whatever the file holds to four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    const std::size_t w = image.width, h = image.height;
    std::vector<std::uint8_t> rgb(w * h * 3);
    std::vector<std::uint8_t> plane(w * h);
    bool opaque = true;
    for (std::size_t r = 0; r < h; ++r) {
        for (std::size_t c = 0; c < w; ++c) {
            const std::uint8_t* p = &rgba[(r * w + c) * 4];
            const int a = p[3];
            // Adding 127 rounds the division by 255 to the nearest value. Colour 100 at alpha 128
            // gives (12800 + 32385 + 127) / 255 = 177; alpha 0 gives 255 and alpha 255 keeps the
            // colour.
            for (int k = 0; k < 3; ++k)
                rgb[(r * w + c) * 3 + k] = static_cast<std::uint8_t>((p[k] * a + 255 * (255 - a) + 127) / 255);
            plane[(h - 1 - r) * w + c] = static_cast<std::uint8_t>(a);  // bottom row first
            opaque = opaque && a == 255;
        }
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = image.width;
    out.height = image.height;
    out.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This call only works out the size of the buffer; the one below writes into it and sets size
    // to the bytes used.
    if (!png_image_write_get_memory_size(out, size, 0, rgb.data(), 0, nullptr)) {
        error = out.message;
        return false;
    }
    picture.png.resize(size);
    if (!png_image_write_to_memory(&out, picture.png.data(), &size, 0, rgb.data(), 0, nullptr)) {
        error = out.message;
        return false;
    }
    picture.png.resize(size);
    if (!opaque) {
        if (plane.size() > kMaxAlphaBytes) {
            error = "the alpha plane is larger than the settings application reads";
            return false;
        }
        // packed goes in as the worst-case capacity and comes back as the real length, hence the
        // second resize.
        uLongf packed = compressBound(plane.size());
        picture.alpha.resize(packed);
        if (compress2(picture.alpha.data(), &packed, plane.data(), plane.size(), Z_BEST_COMPRESSION) != Z_OK) {
            error = "zlib cannot compress the alpha plane";
            return false;
        }
        picture.alpha.resize(packed);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: skinpack OUTPUT NUMBER=PICTURE.png ...\n";
        return 2;
    }
    std::vector<Picture> pictures;
    std::set<std::uint32_t> numbers;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        char* end = nullptr;
        const unsigned long number = eq == std::string::npos ? 0 : std::strtoul(arg.c_str(), &end, 10);
        // The npos test must stay first, as end is still null then. The digits must run right up
        // to the sign, so "12a=x.png" fails; "=x.png" would pass that check and needs eq == 0.
        if (eq == std::string::npos || end != arg.c_str() + eq || eq == 0 || number > 0x7FFFFFFF) {
            std::cerr << "skinpack: " << arg << ": expected NUMBER=PICTURE.png\n";
            return 2;
        }
        // Compares values, not spelling: 7 and 07 collide.
        if (!numbers.insert(static_cast<std::uint32_t>(number)).second) {
            std::cerr << "skinpack: number " << number << " given twice\n";
            return 2;
        }
        Picture picture;
        picture.number = static_cast<std::uint32_t>(number);
        std::string error;
        // The output is opened only after every picture is packed, so a bad picture leaves an
        // existing package untouched.
        if (!pack(arg.substr(eq + 1), picture, error)) {
            std::cerr << "skinpack: " << arg.substr(eq + 1) << ": " << error << "\n";
            return 1;
        }
        pictures.push_back(std::move(picture));
    }

    // Count and directory are reserved up front and filled in as data is appended. Offsets count
    // from the start of the package: with two pictures the first PNG lies at 4 + 48 = 52.
    std::vector<std::uint8_t> package(4 + kEntryBytes * pictures.size());
    put32(package, 0, static_cast<std::uint32_t>(pictures.size()));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const std::size_t at = 4 + kEntryBytes * i;
        const std::size_t png_at = package.size();
        package.insert(package.end(), p.png.begin(), p.png.end());
        const std::size_t alpha_at = package.size();
        package.insert(package.end(), p.alpha.begin(), p.alpha.end());
        put32(package, at, p.alpha.empty() ? 0 : 1);
        put32(package, at + 4, static_cast<std::uint32_t>(png_at));
        put32(package, at + 8, static_cast<std::uint32_t>(p.png.size()));
        // An opaque picture gets offset 0 here, not the position where its empty plane would have
        // gone.
        put32(package, at + 12, p.alpha.empty() ? 0 : static_cast<std::uint32_t>(alpha_at));
        put32(package, at + 16, static_cast<std::uint32_t>(p.alpha.size()));
        put32(package, at + 20, p.number);
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
    out.close();
    // Tested after close, which flushes, so one check covers failures to open, write and flush.
    if (!out) {
        std::cerr << "skinpack: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
