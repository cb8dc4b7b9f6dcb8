// A skin picture: a 24-bit device-independent bitmap with an optional alpha
// plane, loaded by number from the image package and drawn opaquely or
// blended through its alpha plane.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "options/appearance/SkinPixels.h"
#include "platform/api/gdi.h"

namespace zemrick {

class CSkinImage {
public:
    // Bytes an alpha plane inflates to at most.
    static constexpr std::size_t kMaxAlphaBytes = 204800;
    // The largest picture decoded, in pixels on either side.
    static constexpr int kMaxSide = 2048;

    CSkinImage() = default;
    ~CSkinImage();
    CSkinImage(const CSkinImage&) = delete;
    CSkinImage& operator=(const CSkinImage&) = delete;

    // A new bottom-up 24-bit section bitmap of width x height (rows of stride
    // pixels), replacing any previous one; without a reference DC the
    // screen's is used. False when the bitmap cannot be made.
    bool Create(int width, int height, ce::HDC reference = nullptr);
    // Create, then the tightly packed top-down RGB rows as bottom-up
    // blue-green-red rows.
    bool SetFromRgb(const std::uint8_t* rgb, int width, int height);
    // The memory DC with the bitmap selected, made on the first call.
    ce::HDC GetMemoryDC();
    void ReleaseMemoryDC();
    // Releases the memory DC and the bitmap.
    void FreeBitmap();

    // Loads picture number from the package at path; false when nothing was
    // decoded (a previous bitmap then stays).
    bool LoadFromPackage(const std::u16string& path, int number);
    // Decodes a PNG stream into the bitmap; false (bitmap unchanged) on any error.
    bool DecodePng(const std::uint8_t* data, std::size_t length);
    // Draws with the top-left corner at (x, y); with useAlpha and an alpha
    // plane covering the picture, blended over what the DC holds there.
    void Draw(ce::HDC dc, int x, int y, bool useAlpha);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool HasBitmap() const { return bitmap_ != nullptr; }
    bool HasAlpha() const { return alpha_ != nullptr && alphaLength_ > 0; }
    std::int32_t AlphaLength() const { return alphaLength_; }
    const std::uint8_t* Alpha() const { return alpha_.get(); }
    std::uint8_t* Pixels() { return pixels_; }

private:
    std::int32_t alphaLength_ = 0;
    std::unique_ptr<std::uint8_t[]> alpha_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t stride_ = 0;
    std::uint8_t* pixels_ = nullptr;
    ce::HBITMAP bitmap_ = nullptr;
    ce::HDC memoryDC_ = nullptr;
    ce::HGDIOBJ previousBitmap_ = nullptr;
    // Where Draw blends through the alpha plane: the DC's pixels under the
    // picture, captured, blended and copied back. Made by the first blended
    // drawing, of the picture's size, and freed with the bitmap.
    std::unique_ptr<CSkinImage> backdrop_;
};

}  // namespace zemrick
