// Speed of the skin pictures: loading a header background from the image
// package against decoding the same PNG with libpng alone, and the alpha
// blend of a 480 x 54 picture, alone and as a whole drawing. Speed of
// Options.exe: from its start to the first painted General page, and one
// paint of a skinned page at 480 x 640.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "options/appearance/SkinImage.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
#include "platform/api/propsheet.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "support/SideBySide.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Bytes shipped_package() {
    std::ifstream in(ZEM_BINARY_DIR "/skin/OptionImages.pkg", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_device_file(const char* path, const Bytes& bytes) {
    ce::FILE* f = ce::fopen(path, "wb");
    ce::fwrite(bytes.data(), 1, bytes.size(), f);
    ce::fclose(f);
}

// The PNG stream of a package entry.
Bytes png_of(const Bytes& package, std::uint32_t number) {
    for (std::uint32_t i = 0; i < le32(package, 0); ++i) {
        const std::size_t at = 4 + 24 * i;
        if (le32(package, at + 20) == number)
            return Bytes(package.begin() + le32(package, at + 4), package.begin() + le32(package, at + 4) + le32(package, at + 8));
    }
    return {};
}

struct Reader {
    const Bytes* bytes;
    std::size_t at = 0;
};

void read_memory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->at + n > r->bytes->size()) png_error(png, "Read Error");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}

// The same transformations, straight into one buffer of rows.
bool decode_direct(const Bytes& bytes, Bytes& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{&bytes};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, read_memory);
    png_read_info(png, info);
    png_uint_32 w, h;
    int depth, colour;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE || depth < 8) png_set_expand(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    pixels.resize(row_bytes * h);
    rows.resize(h);
    for (png_uint_32 r = 0; r < h; ++r) rows[r] = pixels.data() + r * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The portrait header at 2x (480 x 54) loaded from the image package on the
// device, against libpng decoding the same PNG stream from memory into a
// kept buffer ("libpng_us"), by turns; "ratio" is what the package, the
// device's files and the bitmap add, 1 being nothing.
void BM_LoadHeaderFromPackage(benchmark::State& state) {
    device::Device::boot(device::Config{});
    const Bytes package = shipped_package();
    write_device_file("\\OptionImages.pkg", package);
    const Bytes png = png_of(package, 200);
    Bytes pixels;
    bench::side_by_side(
        state, 1,
        [&] {
            zemrick::CSkinImage image;
            if (!image.LoadFromPackage(u"\\OptionImages.pkg", 200)) state.SkipWithError("no picture 200");
            benchmark::DoNotOptimize(image.Pixels());
        },
        [&] {
            if (!decode_direct(png, pixels)) state.SkipWithError("cannot decode");
            benchmark::DoNotOptimize(pixels.data());
        },
        {"load_us", "libpng_us", 1e-6});
    device::Device::shutdown();
}
BENCHMARK(BM_LoadHeaderFromPackage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A package holding one 480 x 54 picture, number 9: the colours of the
// shipped header at 2x and an alpha plane of every value.
constexpr int kAlphaWidth = 480, kAlphaHeight = 54;
Bytes alpha_package() {
    Bytes plane(kAlphaWidth * kAlphaHeight);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 7);
    uLongf packed_size = compressBound(plane.size());
    Bytes packed(packed_size);
    compress(packed.data(), &packed_size, plane.data(), plane.size());
    packed.resize(packed_size);
    const Bytes png = png_of(shipped_package(), 200);
    Bytes package(4 + 24);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) package[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put(0, 1);
    put(4, 1);
    put(8, static_cast<std::uint32_t>(package.size()));
    put(12, static_cast<std::uint32_t>(png.size()));
    package.insert(package.end(), png.begin(), png.end());
    put(16, static_cast<std::uint32_t>(package.size()));
    put(20, static_cast<std::uint32_t>(packed.size()));
    package.insert(package.end(), packed.begin(), packed.end());
    put(24, 9);
    return package;
}

bool load_alpha_picture(zemrick::CSkinImage& picture) {
    write_device_file("\\alpha.pkg", alpha_package());
    return picture.LoadFromPackage(u"\\alpha.pkg", 9) && picture.HasAlpha();
}

// The blend pass of that picture alone, its 54 rows over a background,
// against the formula one channel at a time ("formula_us"), by turns.
void BM_AlphaBlend480x54(benchmark::State& state) {
    device::Device::boot(device::Config{});
    {
        zemrick::CSkinImage picture;
        if (!load_alpha_picture(picture)) state.SkipWithError("cannot load the picture");
        const std::size_t row = static_cast<std::size_t>(picture.Stride()) * 3;
        Bytes background(row * kAlphaHeight);
        for (std::size_t i = 0; i < background.size(); ++i) background[i] = static_cast<std::uint8_t>(i * 13);
        auto rows = [&](auto blend) {
            for (int r = 0; r < kAlphaHeight; ++r)
                blend(picture.Pixels() + r * row, background.data() + r * row, picture.Alpha() + r * kAlphaWidth);
            benchmark::DoNotOptimize(background.data());
        };
        bench::side_by_side(
            state, 1,
            [&] {
                rows([](const std::uint8_t* p, std::uint8_t* b, const std::uint8_t* a) {
                    zemrick::BlendRow(p, b, a, kAlphaWidth);
                });
            },
            [&] {
                rows([](const std::uint8_t* p, std::uint8_t* b, const std::uint8_t* a) {
                    for (int c = 0; c < kAlphaWidth; ++c)
                        if (a[c] != 0)
                            for (int k = 0; k < 3; ++k)
                                b[3 * c + k] = zemrick::BlendChannel(p[3 * c + k], b[3 * c + k], a[c]);
                });
            },
            {"blend_us", "formula_us", 1e-6});
        state.SetItemsProcessed(state.iterations() * kAlphaWidth * kAlphaHeight);
    }
    device::Device::shutdown();
}
BENCHMARK(BM_AlphaBlend480x54)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole alpha drawing of that picture: the background captured, blended
// and copied back. Drawn over an off-screen bitmap of the screen's width in
// a memory DC, as the skinned windows paint (Arg 0), and over a section
// bitmap, whose pixels the program may read too (Arg 1): the device then
// converts them on both transfers as well.
void BM_DrawWithAlpha480x54(benchmark::State& state) {
    device::Device::boot(device::Config{});
    {
        zemrick::CSkinImage picture, section;
        ce::HDC dc = nullptr;
        ce::HBITMAP offscreen = nullptr;
        ce::HGDIOBJ before = nullptr;
        if (state.range(0) == 0) {
            dc = ce::CreateCompatibleDC(nullptr);
            offscreen = ce::CreateCompatibleBitmap(dc, kAlphaWidth, 80);
            before = ce::SelectObject(dc, offscreen);
        } else if (section.Create(kAlphaWidth, 80)) {
            dc = section.GetMemoryDC();
        }
        if (!load_alpha_picture(picture) || dc == nullptr) state.SkipWithError("cannot load the picture");
        for (auto _ : state) {
            picture.Draw(dc, 0, 10, true);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kAlphaWidth * kAlphaHeight);
        if (offscreen != nullptr) {
            ce::SelectObject(dc, before);
            ce::DeleteObject(offscreen);
            ce::DeleteDC(dc);
        }
    }
    device::Device::shutdown();
}
BENCHMARK(BM_DrawWithAlpha480x54)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

bool boot_with_product(int width, int height) {
    device::Config config;
    config.screen_width = width;
    config.screen_height = height;
    device::Device::boot(config);
    bool installed = device::install_package(ZEM_BINARY_DIR "/package/Zemrick").empty();
    settle();
    return installed;
}

ce::HWND open_options() {
    ce::SHELLEXECUTEINFO info;
    info.lpFile = u"\\Program Files\\Zemrick\\Options.exe";
    if (!ce::ShellExecuteEx(&info)) return nullptr;
    // Quiet again: the sheet is made and every window of it has painted.
    settle();
    return ce::FindWindow(u"Dialog", u"Options");
}

// Options started through the shell until the General page is on the screen
// (the device settled: every paint done); the sheet is then cancelled
// outside the timing. "device_ms" is the device time the start took.
void BM_OptionsStartToGeneralPage(benchmark::State& state) {
    if (!boot_with_product(240, 320)) state.SkipWithError("the product does not install");
    double device_ms = 0;
    for (auto _ : state) {
        const ce::DWORD before = ce::GetTickCount();
        ce::HWND sheet = open_options();
        device_ms += ce::GetTickCount() - before;
        state.PauseTiming();
        ce::HWND page = sheet != nullptr ? reinterpret_cast<ce::HWND>(ce::SendMessage(sheet, ce::PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
        if (page == nullptr || !ce::IsWindowVisible(page)) state.SkipWithError("no General page");
        ce::PostMessage(sheet, ce::WM_COMMAND, ce::IDCANCEL, 0);
        settle();
        state.ResumeTiming();
    }
    state.counters["device_ms"] = benchmark::Counter(device_ms / static_cast<double>(state.iterations()));
    device::Device::shutdown();
}
BENCHMARK(BM_OptionsStartToGeneralPage)->Unit(benchmark::kMillisecond);

// One paint of the General page at 480 x 640: the band and the page drawn
// into one off-screen bitmap, copied to the page in one transfer. The page
// runs on Options' thread; the driver asks it to repaint and waits.
void BM_PaintSkinnedPageVga(benchmark::State& state) {
    if (!boot_with_product(480, 640)) state.SkipWithError("the product does not install");
    ce::HWND sheet = open_options();
    ce::HWND page = sheet != nullptr ? reinterpret_cast<ce::HWND>(ce::SendMessage(sheet, ce::PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
    if (page == nullptr) state.SkipWithError("no General page");
    for (auto _ : state) {
        ce::InvalidateRect(page, nullptr, ce::FALSE);
        ce::UpdateWindow(page);
    }
    device::Device::shutdown();
}
BENCHMARK(BM_PaintSkinnedPageVga)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
