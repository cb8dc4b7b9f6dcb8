// An image list: images of one size, each kept as a 32-bit picture with
// straight alpha and drawn through an icon made from it. Lists are shared by
// every thread of the device; the API functions find them by handle in a
// table guarded by a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

class ImageList {
public:
    ImageList(int cx, int cy) : cx_(cx), cy_(cy) {}
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int cx() const { return cx_; }
    int cy() const { return cy_; }
    int count() const { return static_cast<int>(images_.size()); }

    // Appends every cx-wide image of the bitmap. Transparency comes from the
    // mask (white: transparent) or from the key colour; without either the
    // images are opaque. Answers the first new index or -1.
    int add(HBITMAP image, HBITMAP mask, std::optional<COLORREF> key);
    // Replaces image index (or appends, for -1) with a copy of the icon.
    int replace_icon(int index, HICON icon);
    bool remove(int index);
    bool draw(int index, HDC hdc, int x, int y, UINT style) const;
    HICON make_icon(int index) const;

    // Handle table.
    static HIMAGELIST adopt(std::unique_ptr<ImageList> list);
    static bool destroy(HIMAGELIST handle);
    static void destroy_all();

private:
    // Pixels as the platform's 32-bit DIB words: blue, green, red, alpha.
    using Pixels = std::vector<std::uint32_t>;
    struct Image {
        HBITMAP picture = nullptr;  // top-down 32-bit DIB section, straight alpha
        HICON icon = nullptr;
    };

    bool store(int index, const Pixels& pixels);
    static void release(Image& image);

    int cx_;
    int cy_;
    std::vector<Image> images_;
};

}  // namespace device::controls
