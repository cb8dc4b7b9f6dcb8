#include "options/appearance/SkinImage.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <new>
#include <utility>

#include "options/appearance/ImagePackage.h"
#include "options/appearance/MemoryStream.h"

namespace zemrick {

namespace {

constexpr std::uint16_t kBitsPerPixel = 24;
constexpr ce::LONG kPixelsPerMetre = 3780;

void ReadFromStream(png_structp png, png_bytep out, png_size_t length) {
    auto* stream = static_cast<CMemoryStream*>(png_get_io_ptr(png));
    if (stream->Read(out, 1, length) != length) png_error(png, "Read Error");
}

// libpng's own handlers print every message; a skin picture that fails to
// decode is simply not drawn, so errors only return to the recovery point.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// What the decoder owns while libpng may jump back to its recovery point:
// kept outside the frame that calls setjmp, so nothing is lost in registers.
struct Decoding {
    CSkinImage* target = nullptr;  // the new bitmap, made once the size is known
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint8_t* pixels = nullptr;  // rows that carry an alpha channel
    png_bytep* rows = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::size_t rowBytes = 0;

    ~Decoding() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        std::free(rows);
        std::free(pixels);
    }
};

// Decodes straight into the target's bitmap: the row table points at the
// bitmap's rows from the bottom up, and each row's red and blue change
// places afterwards, which is what SetFromRgb would make of the decoded RGB
// rows, without the copy. (Asking libpng for blue-green-red instead costs a
// twentieth of the whole decoding: it turns one pixel at a time.)
bool DecodeRows(CMemoryStream& stream, Decoding& d) {
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (d.png == nullptr) return false;
    d.info = png_create_info_struct(d.png);
    if (d.info == nullptr) return false;
    if (setjmp(png_jmpbuf(d.png)) != 0) return false;
    png_set_read_fn(d.png, &stream, ReadFromStream);
    png_read_info(d.png, d.info);
    int depth = 0, colour = 0;
    png_get_IHDR(d.png, d.info, &d.width, &d.height, &depth, &colour, nullptr, nullptr, nullptr);
    if (d.width > CSkinImage::kMaxSide || d.height > CSkinImage::kMaxSide) return false;
    if (depth == 16) png_set_strip_16(d.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_expand(d.png);
    if (depth < 8) png_set_expand(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) png_set_expand(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    double gamma = 0;
    if (png_get_gAMA(d.png, d.info, &gamma)) png_set_gamma(d.png, 2.2, gamma);
    png_read_update_info(d.png, d.info);
    png_get_IHDR(d.png, d.info, &d.width, &d.height, &depth, &colour, nullptr, nullptr, nullptr);
    d.rowBytes = png_get_rowbytes(d.png, d.info);
    const bool withAlpha = d.rowBytes == std::size_t{d.width} * 4;
    if (depth != 8 || (d.rowBytes != std::size_t{d.width} * 3 && !withAlpha)) return false;
    if (!d.target->Create(static_cast<int>(d.width), static_cast<int>(d.height))) return false;
    d.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * d.height));
    if (d.rows == nullptr) return false;
    const std::size_t bitmapRow = static_cast<std::size_t>(d.target->Stride()) * 3;
    if (withAlpha) {
        d.pixels = static_cast<std::uint8_t*>(std::malloc(d.rowBytes * d.height));
        if (d.pixels == nullptr) return false;
        for (png_uint_32 r = 0; r < d.height; ++r) d.rows[r] = d.pixels + r * d.rowBytes;
    } else {
        for (png_uint_32 r = 0; r < d.height; ++r) d.rows[r] = d.target->Pixels() + (d.height - 1 - r) * bitmapRow;
    }
    png_read_image(d.png, d.rows);
    png_read_end(d.png, nullptr);
    if (!withAlpha) {
        for (png_uint_32 r = 0; r < d.height; ++r) SwapRedAndBlue(d.rows[r], static_cast<int>(d.width));
    } else {
        // The package keeps transparency in its own plane; a picture that
        // brings an alpha channel anyway is composited over white, as the
        // package's colours are.
        for (png_uint_32 r = 0; r < d.height; ++r) {
            const std::uint8_t* in = d.pixels + r * d.rowBytes;
            std::uint8_t* out = d.target->Pixels() + (d.height - 1 - r) * bitmapRow;
            for (png_uint_32 c = 0; c < d.width; ++c, in += 4, out += 3) {
                const int a = in[3];
                for (int k = 0; k < 3; ++k)
                    out[2 - k] = static_cast<std::uint8_t>((in[k] * a + 255 * (255 - a) + 127) / 255);
            }
        }
    }
    return true;
}

}  // namespace

CSkinImage::~CSkinImage() { FreeBitmap(); }

bool CSkinImage::Create(int width, int height, ce::HDC reference) {
    FreeBitmap();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const int stride = (width + 3) / 4 * 4;
    ce::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(ce::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = stride;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = ce::BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<ce::DWORD>(stride * height * 3);
    info.bmiHeader.biXPelsPerMeter = kPixelsPerMetre;
    info.bmiHeader.biYPelsPerMeter = kPixelsPerMetre;
    ce::HDC screen = reference == nullptr ? ce::GetDC(nullptr) : nullptr;
    void* bits = nullptr;
    ce::HBITMAP bitmap =
        ce::CreateDIBSection(reference != nullptr ? reference : screen, &info, ce::DIB_RGB_COLORS, &bits, nullptr, 0);
    if (screen != nullptr) ce::ReleaseDC(nullptr, screen);
    if (bitmap == nullptr || bits == nullptr) return false;
    bitmap_ = bitmap;
    pixels_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    stride_ = stride;
    return true;
}

bool CSkinImage::SetFromRgb(const std::uint8_t* rgb, int width, int height) {
    if (!Create(width, height)) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = rgb + static_cast<std::size_t>(r) * rowBytes;
        std::uint8_t* out = pixels_ + static_cast<std::size_t>(height - 1 - r) * stride_ * 3;
        for (int c = 0; c < width; ++c) {
            out[c * 3] = in[c * 3 + 2];
            out[c * 3 + 1] = in[c * 3 + 1];
            out[c * 3 + 2] = in[c * 3];
        }
    }
    return true;
}

ce::HDC CSkinImage::GetMemoryDC() {
    if (memoryDC_ == nullptr && bitmap_ != nullptr) {
        memoryDC_ = ce::CreateCompatibleDC(nullptr);
        if (memoryDC_ != nullptr) previousBitmap_ = ce::SelectObject(memoryDC_, bitmap_);
    }
    return memoryDC_;
}

void CSkinImage::ReleaseMemoryDC() {
    if (memoryDC_ == nullptr) return;
    ce::SelectObject(memoryDC_, previousBitmap_);
    ce::DeleteDC(memoryDC_);
    memoryDC_ = nullptr;
    previousBitmap_ = nullptr;
}

void CSkinImage::FreeBitmap() {
    ReleaseMemoryDC();
    backdrop_.reset();
    if (bitmap_ != nullptr) ce::DeleteObject(bitmap_);
    bitmap_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = stride_ = 0;
}

bool CSkinImage::DecodePng(const std::uint8_t* data, std::size_t length) {
    CMemoryStream stream(data, length);
    CSkinImage decoded;
    {
        Decoding d;
        d.target = &decoded;
        if (!DecodeRows(stream, d)) return false;
    }
    // The new bitmap replaces the old one only now that decoding succeeded.
    FreeBitmap();
    std::swap(bitmap_, decoded.bitmap_);
    std::swap(pixels_, decoded.pixels_);
    width_ = decoded.width_;
    height_ = decoded.height_;
    stride_ = decoded.stride_;
    return true;
}

bool CSkinImage::LoadFromPackage(const std::u16string& path, int number) {
    alpha_.reset();
    alphaLength_ = 0;
    if (number < 0) return false;
    PackagePicture picture;
    if (!ReadPackagePicture(path, number, &picture)) return false;
    if (!DecodePng(picture.png, picture.pngLength)) return false;
    const uLongf pictureBytes = static_cast<uLongf>(width_) * height_;
    if (!picture.hasAlpha || pictureBytes > kMaxAlphaBytes) return true;
    // A plane that does not inflate whole is dropped: the picture is then
    // drawn opaquely rather than through a partial plane; one shorter than
    // the picture would be read past its end: no plane either. A plane of
    // the picture's size, the usual one, inflates straight into its place;
    // a longer one into room for the longest.
    std::unique_ptr<std::uint8_t[]> plane(new (std::nothrow) std::uint8_t[pictureBytes]);
    uLongf planeLength = pictureBytes;
    int inflated = plane != nullptr ? uncompress(plane.get(), &planeLength, picture.alpha, picture.alphaLength)
                                    : Z_MEM_ERROR;
    if (inflated == Z_BUF_ERROR && pictureBytes < kMaxAlphaBytes) {
        plane.reset(new (std::nothrow) std::uint8_t[kMaxAlphaBytes]);
        planeLength = kMaxAlphaBytes;
        inflated = plane != nullptr ? uncompress(plane.get(), &planeLength, picture.alpha, picture.alphaLength)
                                    : Z_MEM_ERROR;
    }
    if (inflated == Z_OK && plane != nullptr && planeLength > 0 && planeLength >= pictureBytes) {
        alpha_ = std::move(plane);
        alphaLength_ = static_cast<std::int32_t>(planeLength);
    }
    return true;
}

void CSkinImage::Draw(ce::HDC dc, int x, int y, bool useAlpha) {
    if (bitmap_ == nullptr) return;
    ce::HDC source = GetMemoryDC();
    if (source == nullptr) return;
    const bool blend = useAlpha && alpha_ != nullptr && alphaLength_ > 0 &&
                       static_cast<std::int64_t>(alphaLength_) >= std::int64_t{width_} * height_;
    if (!blend) {
        ce::BitBlt(dc, x, y, width_, height_, source, 0, 0, ce::SRCCOPY);
        return;
    }
    // The backdrop is kept from one drawing to the next: making a bitmap of
    // the picture's size each time cost as much as the blend itself.
    if (backdrop_ == nullptr) {
        backdrop_ = std::make_unique<CSkinImage>();
        if (!backdrop_->Create(width_, height_, dc) || backdrop_->GetMemoryDC() == nullptr) {
            backdrop_.reset();
            return;
        }
    }
    ce::HDC backDC = backdrop_->GetMemoryDC();
    ce::BitBlt(backDC, 0, 0, width_, height_, dc, x, y, ce::SRCCOPY);
    const std::size_t rowBytes = static_cast<std::size_t>(stride_) * 3;
    for (int r = 0; r < height_; ++r)
        BlendRow(pixels_ + r * rowBytes, backdrop_->pixels_ + r * rowBytes, alpha_.get() + std::size_t(r) * width_,
                 width_);
    ce::BitBlt(dc, x, y, width_, height_, backDC, 0, 0, ce::SRCCOPY);
}

}  // namespace zemrick
