// Skin pictures: the image package, the PNG decoding and the alpha blend.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "options/OptionsTest.h"
#include "options/appearance/MemoryStream.h"
#include "options/appearance/SkinImage.h"

namespace {

using zemrick::BlendChannel;
using zemrick::CSkinImage;
using Bytes = std::vector<std::uint8_t>;

// Follows skin pictures from single byte sums up to the shipped package. The first tests compare
// row routines with plain per-pixel arithmetic, then try the memory stream's reads, seeks and
// growth. After them, encode_png and deflate make the data blocks of a package in memory, and
// package lays a directory of 24-byte entries before them. The device tests write such bytes to a
// device file, load them by number and look at the stored pixels or at what Draw leaves in a
// second picture. Stored pixels lie bottom row first, in blue, green, red order.
TEST(SkinBlend, ChannelArithmetic) {
    struct Case {
        int picture, background, alpha, expected;
    };
    // The picture colour already has white mixed in by its alpha, so blending takes away the white
    // that the background does not supply: (picture * 255 - (255 - background) * (255 - alpha)) /
    // 256, cut to a whole number and held at 0 from below. For 128, 128, 128 that is (32640 - 127
    // * 127) / 256 = 16511 / 256, which gives 64.
    const Case cases[] = {
        {255, 0, 255, 254},   // opaque: the stored colour times 255/256
        {255, 255, 255, 254}, //
        {0, 200, 255, 0},     // a stored 0 stays 0
        {100, 7, 255, 99},    //
        {255, 0, 128, 127},   // white at half alpha over black
        {255, 255, 128, 254}, // white over white
        {0, 0, 1, 0},         // a negative result is 0
        {128, 128, 128, 64},  //
        {200, 100, 64, 83},   // (51000 - 155 * 191) / 256
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendChannel(c.picture, c.background, c.alpha), c.expected)
            << c.picture << " over " << c.background << " at " << c.alpha;
    }
    // Alpha 0 leaves the background pixel as it is.
    const std::uint8_t picture[6] = {255, 255, 255, 10, 20, 30};
    // The first pixel shows that alpha 0 is a case of its own: the formula would turn its 1 into
    // (65025 - 254 * 255) / 256 = 0. The second is opaque, so 10, 20 and 30 become 9, 19 and 29
    // whatever lies below.
    std::uint8_t background[6] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t alpha[2] = {0, 255};
    zemrick::BlendRow(picture, background, alpha, 2);
    EXPECT_EQ(Bytes(background, background + 6), (Bytes{1, 2, 3, 9, 19, 29}));
}

// Rows blended many pixels a step give exactly the formula: every alpha
// over every pair of picture and background values, then pictures whose
// alpha changes from pixel to pixel, in rows of every width up to a few
// steps (the last pixels go one at a time) and never past the row's end.
TEST(SkinBlend, RowsGiveTheFormulaForEveryValue) {
    // The reference goes one channel at a time through BlendChannel and passes over alpha 0. It
    // overwrites b, so it needs its own copy of the background.
    auto formula = [](const std::uint8_t* p, std::uint8_t* b, const std::uint8_t* a, int width) {
        for (int c = 0; c < width; ++c)
            if (a[c] != 0)
                for (int k = 0; k < 3; ++k) b[3 * c + k] = BlendChannel(p[3 * c + k], b[3 * c + k], a[c]);
    };
    const int every = 256 * 256;
    Bytes picture(3 * every), alpha(every);
    // The low and high bytes of i run through all 65536 pairs. The first channel takes the low
    // byte as picture and the high byte as background, the second the other way round.
    for (int i = 0; i < every; ++i) {
        picture[3 * i] = static_cast<std::uint8_t>(i);
        picture[3 * i + 1] = static_cast<std::uint8_t>(i >> 8);
        picture[3 * i + 2] = static_cast<std::uint8_t>(i * 7);
    }
    for (int a = 0; a < 256; ++a) {
        Bytes fast(3 * every), slow;
        for (int i = 0; i < every; ++i) {
            fast[3 * i] = static_cast<std::uint8_t>(i >> 8);
            fast[3 * i + 1] = static_cast<std::uint8_t>(i);
            fast[3 * i + 2] = static_cast<std::uint8_t>(i * 13);
        }
        slow = fast;
        std::fill(alpha.begin(), alpha.end(), static_cast<std::uint8_t>(a));
        zemrick::BlendRow(picture.data(), fast.data(), alpha.data(), every);
        formula(picture.data(), slow.data(), alpha.data(), every);
        ASSERT_EQ(fast, slow) << "alpha " << a;
    }
    // A fixed seed makes a failing width repeatable. The top byte is taken because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t seed = 27;
    auto next = [&seed] { return static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
    for (int width = 0; width <= 80; ++width) {
        // The background has 16 bytes more than the row. They are filled and compared with the
        // rest, so a step that writes past the last pixel shows up as a difference.
        Bytes p(3 * width), a(width), fast(3 * width + 16);
        for (auto& v : p) v = next();
        for (int c = 0; c < width; ++c) a[c] = c % 5 == 0 ? 0 : c % 7 == 0 ? 255 : next();
        for (auto& v : fast) v = next();
        Bytes slow = fast;
        zemrick::BlendRow(p.data(), fast.data(), a.data(), width);
        formula(p.data(), slow.data(), a.data(), width);
        ASSERT_EQ(fast, slow) << "width " << width;
    }
}

TEST(SkinPixels, RedAndBlueChangePlacesInRowsOfEveryWidth) {
    for (int width = 0; width <= 80; ++width) {
        Bytes row(3 * width + 16);
        // The first and third byte of a pixel differ by 22 modulo 256, so a pixel left unswapped
        // cannot go unnoticed.
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 11 + width);
        Bytes expected = row;
        for (int c = 0; c < width; ++c) std::swap(expected[3 * c], expected[3 * c + 2]);
        zemrick::SwapRedAndBlue(row.data(), width);
        ASSERT_EQ(row, expected) << "width " << width;  // the bytes after the row stay as they were
    }
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
    const char text[] = "abcdefghij";
    // The length 10 leaves out the text's closing zero. Read returns whole items, yet the position
    // moves by the bytes copied, so reading 3-byte items from the last 4 bytes ends at 10, not 9.
    zemrick::CMemoryStream in(text, 10);
    char out[8] = {};
    EXPECT_EQ(in.Read(out, 3, 2), 2u);  // whole items
    EXPECT_EQ(std::string(out, 6), "abcdef");
    EXPECT_EQ(in.Read(out, 3, 2), 1u);  // 4 left: one whole item, all 4 bytes copied
    EXPECT_EQ(in.Position(), 10u);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.Get(), -1);
    // The second argument picks the base: 0 the start, 1 the current position, 2 the end. So -3
    // from 10 lands on 7, where 'h' lies.
    EXPECT_EQ(in.Seek(-3, 2), 7u);
    EXPECT_EQ(in.Get(), 'h');
    EXPECT_EQ(in.Seek(-100, 1), 0u);  // clamped to the start
    EXPECT_EQ(in.Seek(50, 0), 50u);
    EXPECT_EQ(in.Read(out, 1, 4), 0u);

    zemrick::CMemoryStream grown;
    std::string big(5000, 'x');
    EXPECT_EQ(grown.Write(big.data(), 1, big.size()), big.size());
    EXPECT_TRUE(grown.Put('y'));
    EXPECT_EQ(grown.Length(), 5001u);
    grown.Seek(2, 0);
    EXPECT_EQ(grown.Get(), 'x');
    grown.Seek(6000, 0);
    EXPECT_TRUE(grown.Put('z'));
    EXPECT_EQ(grown.Length(), 6001u);
    EXPECT_EQ(grown.Data()[5500], 0);  // the gap reads as zeros
}

// ---- building packages ----

Bytes encode_png(int width, int height, const Bytes& pixels, bool with_alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = with_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This libpng macro takes image and size by name, not by address. It encodes without a buffer
    // to learn the size that the next call needs. A row stride of 0 means rows without padding.
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

Bytes deflate(const Bytes& plane) {
    // compressBound gives the worst case; compress then puts the true length into size, and the
    // result is cut to it.
    uLongf size = compressBound(plane.size());
    Bytes out(size);
    compress(out.data(), &size, plane.data(), plane.size());
    out.resize(size);
    return out;
}

struct Entry {
    std::uint32_t flag;
    Bytes png;
    Bytes alpha;
    std::uint32_t id;
};

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The entries after `fillers` entries of a number no test asks for, their
// data `gap` bytes after the directory: a large package puts the wanted
// entry or its data past the first part of the file that a load reads at once.
Bytes package(const std::vector<Entry>& entries, std::size_t gap = 0, std::size_t fillers = 0) {
    const std::size_t count = fillers + entries.size();
    // A count, then 24 bytes for each entry, then the gap. Everything starts at zero, so a filler
    // needs just its number, at offset 20 of its entry.
    Bytes out(4 + 24 * count + gap);
    put32(out, 0, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < fillers; ++i) put32(out, 4 + 24 * i + 20, 0xFFFFFFF0u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 4 + 24 * (fillers + i);
        put32(out, at, entries[i].flag);
        // Offsets count from the start of the file, so the present size is read before the data is
        // appended. With one entry and no gap the PNG starts at 4 + 24 = 28.
        put32(out, at + 4, static_cast<std::uint32_t>(out.size()));
        put32(out, at + 8, static_cast<std::uint32_t>(entries[i].png.size()));
        out.insert(out.end(), entries[i].png.begin(), entries[i].png.end());
        put32(out, at + 12, static_cast<std::uint32_t>(out.size()));
        put32(out, at + 16, static_cast<std::uint32_t>(entries[i].alpha.size()));
        out.insert(out.end(), entries[i].alpha.begin(), entries[i].alpha.end());
        put32(out, at + 20, entries[i].id);
    }
    return out;
}

// A white picture whose alpha runs 0, 128, 255 along each row (rows top first).
const int kW = 30, kH = 2;
Bytes white_rgb() { return Bytes(kW * kH * 3, 255); }
Bytes ramp_plane() {
    Bytes plane(kW * kH);
    for (int i = 0; i < kW * kH; ++i) plane[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255);
    return plane;
}

class SkinImageOnDevice : public options_test::DeviceFiles {
protected:
    // Returns what LoadFromPackage says and leaves the verdict to the caller. The write is checked
    // with EXPECT because an ASSERT cannot stand in a function that returns a value.
    bool load(CSkinImage& image, const Bytes& bytes, int number) {
        const std::u16string path = u"\\Temp.pkg";
        EXPECT_TRUE(options_test::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        return image.LoadFromPackage(path, number);
    }
};

TEST_F(SkinImageOnDevice, DrawsThroughItsAlphaPlane) {
    CSkinImage picture;
    ASSERT_TRUE(load(picture, package({{1, encode_png(kW, kH, white_rgb(), false), deflate(ramp_plane()), 7}}), 7));
    EXPECT_EQ(picture.Width(), 30);
    // Stride counts pixels: 32 of them are 96 bytes, a multiple of 4, where 30 would be 90. Byte
    // steps between rows are therefore Stride() * 3.
    EXPECT_EQ(picture.Stride(), 32);  // rows padded to whole 32-bit words
    EXPECT_TRUE(picture.HasAlpha());

    CSkinImage target;
    ASSERT_TRUE(target.Create(40, 4));
    std::memset(target.Pixels(), 0, static_cast<std::size_t>(target.Stride()) * 3 * 4);  // black
    picture.Draw(target.GetMemoryDC(), 5, 1, true);
    // Target rows are bottom-up: screen row y is memory row 3 - y.
    auto at = [&](int x, int y) { return target.Pixels()[(3 - y) * target.Stride() * 3 + x * 3]; };
    const Bytes plane = ramp_plane();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 40; ++x) {
            int expected = 0;
            // The picture covers x 5 to 34 and y 1 to 2; all other pixels must have stayed black.
            // For y 1 the plane row is 2 - 1 = 1, because the picture's top row is stored last.
            if (x >= 5 && x < 35 && y >= 1 && y < 3) {
                // The plane's first row is the picture's bottom row.
                const int a = plane[(2 - y) * kW + (x - 5)];
                expected = a == 0 ? 0 : a == 128 ? 127 : 254;
            }
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    }

    // Without the blend white arrives as 255 and not 254, so the value tells which way a picture
    // was drawn.
    picture.Draw(target.GetMemoryDC(), 5, 1, false);  // opaque: the stored white
    EXPECT_EQ(at(5, 1), 255);
    EXPECT_EQ(at(34, 2), 255);
    EXPECT_EQ(at(35, 2), 0);  // the padding is not drawn

    // Asked to blend, a picture without a plane draws opaquely.
    CSkinImage solid;
    ASSERT_TRUE(load(solid, package({{0, encode_png(kW, kH, white_rgb(), false), {}, 7}}), 7));
    ASSERT_FALSE(solid.HasAlpha());
    std::memset(target.Pixels(), 0, static_cast<std::size_t>(target.Stride()) * 3 * 4);
    solid.Draw(target.GetMemoryDC(), 5, 1, true);
    EXPECT_EQ(at(5, 1), 255);
    EXPECT_EQ(at(34, 2), 255);
    EXPECT_EQ(at(4, 1), 0);
}

// The bitmap a picture blends in is kept from one drawing to the next: each
// drawing still blends over what lies under it then, and a picture loaded
// anew at another size blends whole.
TEST_F(SkinImageOnDevice, EveryBlendedDrawingTakesWhatLiesUnderItThen) {
    auto ramp = [](int w, int h) {
        Bytes plane(w * h);
        for (int i = 0; i < w * h; ++i) plane[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255);
        return plane;
    };
    const Bytes pictures = package({{1, encode_png(kW, kH, white_rgb(), false), deflate(ramp(kW, kH)), 7},
                                    {1, encode_png(36, 3, Bytes(36 * 3 * 3, 255), false), deflate(ramp(36, 3)), 8}});
    CSkinImage picture, target;
    ASSERT_TRUE(load(picture, pictures, 7));
    ASSERT_TRUE(target.Create(40, 4));
    const std::size_t bytes = static_cast<std::size_t>(target.Stride()) * 3 * 4;
    auto at = [&](int x, int y) { return target.Pixels()[(3 - y) * target.Stride() * 3 + x * 3]; };
    std::memset(target.Pixels(), 0, bytes);
    picture.Draw(target.GetMemoryDC(), 5, 1, true);
    // Top row of the picture (y 1) is the plane's second row: alpha 0, 128, 255, ... from x 5 on.
    EXPECT_EQ((Bytes{at(5, 1), at(6, 1), at(7, 1)}), (Bytes{0, 127, 254}));
    std::memset(target.Pixels(), 255, bytes);  // now white underneath
    picture.Draw(target.GetMemoryDC(), 0, 0, true);
    // Alpha 0 keeps the 255 underneath, and white over white gives 254. Black kept from the first
    // drawing would show as 0 and 127.
    EXPECT_EQ((Bytes{at(0, 0), at(1, 0), at(2, 0)}), (Bytes{255, 254, 254}));

    ASSERT_TRUE(load(picture, pictures, 8));
    std::memset(target.Pixels(), 0, bytes);
    picture.Draw(target.GetMemoryDC(), 2, 0, true);
    // Its last column (x 37) and bottom row (y 2) blend too: plane index 35 is 35 % 3 == 2.
    EXPECT_EQ(at(37, 2), 254);
    EXPECT_EQ(at(38, 2), 0);
}

TEST_F(SkinImageOnDevice, HostilePackagesFailCleanly) {
    const Bytes png = encode_png(kW, kH, white_rgb(), false);
    const Bytes alpha = deflate(ramp_plane());
    struct Case {
        const char* what;
        Bytes bytes;
        int number;
        bool loads;
        bool has_alpha;
    };
    auto patched = [](Bytes b, std::size_t at, std::uint32_t v) {
        put32(b, at, v);
        return b;
    };
    // The patches below rely on this layout: count at 0, flag at 4, PNG offset at 8, PNG length at
    // 12, alpha offset at 16, alpha length at 20, number at 24 and the PNG from 28.
    const Bytes good = package({{1, png, alpha, 3}});
    const Bytes far_data = package({{1, png, alpha, 3}}, 70000);
    const Bytes long_directory = package({{1, png, alpha, 3}}, 0, 3000);
    Bytes truncated_png = good;
    truncated_png.resize(4 + 24 + png.size() / 2);
    Bytes corrupt_png = good;
    // Byte 20 of a PNG is the top byte of the height in its header chunk. Turning its bits over
    // makes the height impossible and breaks the chunk's checksum.
    corrupt_png[4 + 24 + 20] ^= 0xFF;
    // Ranges outside the file fail the load, for the alpha plane as for the PNG. A plane inside
    // the file that does not inflate, or comes out shorter than 30 * 2 = 60 bytes or longer than
    // 204800, just leaves the picture opaque. In the wrapping case 0xFFFFFFF0 + 0x20 is 0x10 in 32
    // bits, which would look like a place within the file. Flag 0x100 has a lowest byte of 0, so
    // its plane is not used.
    const Case cases[] = {
        {"the good package", good, 3, true, true},
        {"a number that is not there", good, 4, false, false},
        {"a negative number, even with an entry numbered 0xFFFFFFFF", package({{1, png, alpha, 0xFFFFFFFFu}}), -1,
         false, false},
        {"an empty file", {}, 3, false, false},
        {"a count alone", {1, 0, 0}, 3, false, false},
        {"a count larger than the file can hold", patched(good, 0, 0xFFFFFFFF), 3, false, false},
        {"a directory cut short", Bytes(good.begin(), good.begin() + 20), 3, false, false},
        {"a PNG offset past the end", patched(good, 8, 0x7FFFFFF0), 3, false, false},
        {"a PNG length past the end", patched(good, 12, 0x7FFFFFF0), 3, false, false},
        {"an offset and length that wrap", patched(patched(good, 8, 0xFFFFFFF0), 12, 0x20), 3, false, false},
        {"a zero PNG length", patched(good, 12, 0), 3, false, false},
        {"an alpha offset past the end", patched(good, 16, 0xFFFFFF00), 3, false, false},
        {"an alpha length past the end", patched(good, 20, 0x10000000), 3, false, false},
        {"a truncated PNG", truncated_png, 3, false, false},
        {"a corrupt PNG", corrupt_png, 3, false, false},
        {"a short alpha plane is no plane", package({{1, png, deflate(Bytes(kW * kH - 1, 255)), 3}}), 3, true, false},
        {"an alpha plane that does not inflate", package({{1, png, Bytes{1, 2, 3, 4}, 3}}), 3, true, false},
        {"an alpha plane longer than the picture", package({{1, png, deflate(Bytes(kW * kH + 100, 255)), 3}}), 3, true,
         true},
        {"an alpha plane larger than 204800 bytes", package({{1, png, deflate(Bytes(204801, 255)), 3}}), 3, true,
         false},
        {"the flag counts only in its lowest byte", package({{0x100, png, alpha, 3}}), 3, true, false},
        {"the first of two entries of a number counts",
         package({{0, png, {}, 3}, {1, png, alpha, 3}}), 3, true, false},
        {"pictures far into a large file", far_data, 3, true, true},
        {"an entry far into a long directory", long_directory, 3, true, true},
        {"a PNG length past the end of a large file", patched(far_data, 12, 0x7FFFFFF0), 3, false, false},
        {"an alpha offset past the end of a large file", patched(far_data, 16, 0x7FFFFFF0), 3, false, false},
        {"a long directory cut short", Bytes(long_directory.begin(), long_directory.begin() + 4 + 24 * 2900), 3,
         false, false},
    };
    for (const Case& c : cases) {
        CSkinImage image;
        EXPECT_EQ(load(image, c.bytes, c.number), c.loads) << c.what;
        EXPECT_EQ(image.HasBitmap(), c.loads) << c.what;
        EXPECT_EQ(image.HasAlpha(), c.has_alpha) << c.what;
    }
    // A failed load keeps the previous bitmap.
    CSkinImage image;
    ASSERT_TRUE(load(image, good, 3));
    EXPECT_FALSE(load(image, corrupt_png, 3));
    EXPECT_TRUE(image.HasBitmap());
    EXPECT_EQ(image.Width(), kW);
    // The missing file fails as well.
    EXPECT_FALSE(image.LoadFromPackage(u"\\nowhere.pkg", 3));
}

TEST_F(SkinImageOnDevice, PicturesWithTheirOwnAlphaAreCompositedOverWhite) {
    Bytes rgba(2 * 1 * 4);
    // Black at alpha 128 over white is 255 * 127 / 255 = 127 in each channel; the opaque pixel
    // keeps its colour. The entry's flag is 0, so this alpha comes from the PNG itself.
    const std::uint8_t pixels[] = {0, 0, 0, 128, 200, 100, 50, 255};
    std::memcpy(rgba.data(), pixels, sizeof pixels);
    CSkinImage image;
    ASSERT_TRUE(load(image, package({{0, encode_png(2, 1, rgba, true), {}, 0}}), 0));
    const std::uint8_t* p = image.Pixels();  // blue, green, red
    EXPECT_EQ((Bytes{p[0], p[1], p[2], p[3], p[4], p[5]}), (Bytes{127, 127, 127, 50, 100, 200}));
}

// ---- the shipped package ----

std::string host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SkinImageOnDevice, TheShippedPackageHoldsEveryPicture) {
    const std::string bytes = host_file(ZEM_BINARY_DIR "/skin/OptionImages.pkg");
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(options_test::WriteFile(u"\\OptionImages.pkg", bytes));
    struct Picture {
        int number, width, height;
        bool alpha;
    };
    // Adding 100 to a number gives the picture at 4/3 of its size, rounded to the nearest pixel,
    // and adding 200 at double size. So 28 becomes 37 and 56.
    const Picture pictures[] = {
        {0, 240, 27, false},  {100, 320, 36, false}, {200, 480, 54, false},   // portrait header
        {1, 320, 27, false},  {101, 427, 36, false}, {201, 640, 54, false},   // landscape header
        {2, 20, 20, true},    {102, 27, 27, true},   {202, 40, 40, true},     // dialog icon
        {3, 20, 20, true},    {103, 27, 27, true},   {203, 40, 40, true},     // page icon
        {4, 160, 60, true},   {104, 213, 80, true},  {204, 320, 120, true},   // product picture
        {5, 28, 28, true},    {105, 37, 37, true},   {205, 56, 56, true},     // logo
        {7, 20, 20, true},    {107, 27, 27, true},   {207, 40, 40, true},     // hide-title icon
        {8, 20, 20, true},    {108, 27, 27, true},   {208, 40, 40, true},     // browser icon
    };
    for (const Picture& p : pictures) {
        CSkinImage image;
        ASSERT_TRUE(image.LoadFromPackage(u"\\OptionImages.pkg", p.number)) << p.number;
        EXPECT_EQ(image.Width(), p.width) << p.number;
        EXPECT_EQ(image.Height(), p.height) << p.number;
        EXPECT_EQ(image.HasAlpha(), p.alpha) << p.number;
    }
    CSkinImage none;
    EXPECT_FALSE(none.LoadFromPackage(u"\\OptionImages.pkg", 6));
}

// The packer stores each source pixel composited over white and its alpha in
// the plane, bottom row first.
TEST_F(SkinImageOnDevice, ThePackerKeepsEverySourcePixel) {
    ASSERT_TRUE(options_test::WriteFile(u"\\OptionImages.pkg", host_file(ZEM_BINARY_DIR "/skin/OptionImages.pkg")));
    for (int number : {2, 205}) {
        png_image source{};
        source.version = PNG_IMAGE_VERSION;
        const std::string file = ZEM_SOURCE_DIR "/resources/skin/" + std::to_string(number) + ".png";
        ASSERT_TRUE(png_image_begin_read_from_file(&source, file.c_str()));
        // Set between the two calls, the format makes libpng convert whatever the file holds to
        // RGBA. PNG_IMAGE_SIZE depends on it, so the buffer is sized afterwards.
        source.format = PNG_FORMAT_RGBA;
        Bytes rgba(PNG_IMAGE_SIZE(source));
        ASSERT_TRUE(png_image_finish_read(&source, nullptr, rgba.data(), 0, nullptr));
        CSkinImage image;
        ASSERT_TRUE(image.LoadFromPackage(u"\\OptionImages.pkg", number));
        const int w = image.Width(), h = image.Height();
        ASSERT_EQ(w, static_cast<int>(source.width));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* s = &rgba[(y * w + x) * 4];
                // The source is top row first and tightly packed, the loaded picture bottom row
                // first with padded rows, so row y sits at h - 1 - y and rows are Stride() * 3
                // bytes apart.
                const std::uint8_t* d = image.Pixels() + (h - 1 - y) * image.Stride() * 3 + x * 3;
                // k runs red, green, blue in the source, and 2 - k finds the same channel in the
                // stored order. Adding 127 before dividing by 255 rounds to nearest: a 0 at alpha
                // 128 is (32385 + 127) / 255 = 127.
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(d[2 - k], (s[k] * s[3] + 255 * (255 - s[3]) + 127) / 255) << number << " " << x << "," << y;
                // The alpha plane has no padding, so its rows are w bytes apart and not Stride().
                ASSERT_EQ(image.Alpha()[(h - 1 - y) * w + x], s[3]) << number << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
