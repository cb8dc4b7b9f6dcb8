/*
 * Image lists live in one table keyed by handle. The ce functions look a list up with with_list
 * and run its methods while the table's mutex is held. A list keeps each image twice, as a 32-bit
 * picture with alpha and as an icon made from it: draw uses the icon, make_icon the picture. add
 * and replace_icon work out the pixels by different routes and both finish in store, which builds
 * the pair.
 */
#include "device/controls/ImageList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "device/core/HandleSpaces.h"

namespace device::controls {

namespace {

// Guards the table and the next handle, and through with_list the contents of the lists as well.
// It is not recursive, so adopt, destroy and destroy_all must not be called from inside with_list.
std::mutex g_mu;
// The table owns the lists: a list's images are freed when its entry's pointer goes.
std::map<std::uintptr_t, std::unique_ptr<ImageList>> g_lists;
// Never reused, so a destroyed list's handle stays dead.
std::uintptr_t g_next_handle = device::kImageListHandles.begin;

// A top-down 32-bit DIB section; bits receives its pixels.
HBITMAP make_picture(int cx, int cy, std::uint32_t** bits) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(raw);
    return bitmap;
}

// A memory DC with a fresh picture selected; frees both when it goes.
class Canvas {
public:
    Canvas(int cx, int cy) : cx_(cx), cy_(cy), dc_(CreateCompatibleDC(nullptr)), bitmap_(make_picture(cx, cy, &bits_)) {
        if (dc_ != nullptr && bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // The picture has to leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        if (old_ != nullptr) SelectObject(dc_, old_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A non-null old_ already implies that DC and bitmap were made and the selection worked.
    bool ok() const { return old_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_; }
    // Rows run from the top and 32-bit pixels need no padding, so y * cx_ + x finds the word.
    std::uint32_t pixel(int x, int y) const { return bits_[static_cast<std::size_t>(y) * cx_ + x]; }
    void paint(int stock) {
        RECT all{0, 0, cx_, cy_};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(stock)));
    }

private:
    int cx_;
    int cy_;
    HDC dc_;
    // Must stay declared before bitmap_. Members are initialised in this order, and make_picture
    // writes the address here while bitmap_ is being made; declared later, the nullptr would
    // overwrite it.
    std::uint32_t* bits_ = nullptr;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

// Copies a rectangle of a bitmap into a canvas of its size.
bool copy_region(HBITMAP source, int x, int y, Canvas& into, int cx, int cy) {
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, source);
    // The blit also converts the source's colour depth, so pixel() reads 32-bit words whatever the
    // bitmap was. A bitmap can be selected into one DC at a time; if the caller has it selected
    // elsewhere, the selection fails and so does the copy.
    bool ok = old != nullptr && BitBlt(into.dc(), 0, 0, cx, cy, src, x, y, SRCCOPY);
    if (old != nullptr) SelectObject(src, old);
    DeleteDC(src);
    return ok;
}

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

std::uint32_t with_alpha(std::uint32_t bgr, std::uint32_t alpha) { return (bgr & kRgbMask) | (alpha << 24); }

// In a DIB word, shift 0 gives blue, 8 green and 16 red.
std::uint32_t channel(std::uint32_t word, int shift) { return (word >> shift) & 0xFF; }

}  // namespace

ImageList::~ImageList() {
    for (Image& image : images_) release(image);
}

void ImageList::release(Image& image) {
    if (image.icon != nullptr) DestroyIcon(image.icon);
    if (image.picture != nullptr) DeleteObject(image.picture);
    // Cleared handles make a second release of the same image harmless.
    image = Image{};
}

// The index must lie between 0 and count(); count() itself appends. pixels must hold cx_ * cy_
// words, row by row from the top.
bool ImageList::store(int index, const Pixels& pixels) {
    std::uint32_t* bits = nullptr;
    Image image;
    image.picture = make_picture(cx_, cy_, &bits);
    if (image.picture == nullptr) return false;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    ICONINFO info;
    info.hbmColor = image.picture;
    image.icon = CreateIconIndirect(&info);
    if (image.icon == nullptr) {
        release(image);
        return false;
    }
    // The old image is released only now that its successor is complete, so a failure above leaves
    // the list as it was. The list takes over the handles by plain copy, and the local Image must
    // not free them.
    if (index == count()) {
        images_.push_back(image);
    } else {
        release(images_[static_cast<std::size_t>(index)]);
        images_[static_cast<std::size_t>(index)] = image;
    }
    return true;
}

int ImageList::add(HBITMAP image, HBITMAP mask, std::optional<COLORREF> key) {
    BITMAP info;
    if (image == nullptr || GetObject(image, sizeof info, &info) == 0 || info.bmWidth < cx_ ||
        info.bmHeight < cy_) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // A key colour is a COLORREF (red lowest); DIB words hold blue lowest.
    std::uint32_t key_word = key ? (GetBValue(*key) | (GetGValue(*key) << 8) | (GetRValue(*key) << 16)) : 0;
    int first = count();
    // The bitmap is a strip of images side by side. At 40 pixels wide and cx_ 16 it yields two,
    // from x 0 and 16; the remaining 8 pixels are ignored.
    for (int x = 0; x + cx_ <= info.bmWidth; x += cx_) {
        Canvas colors(cx_, cy_);
        Canvas opacity(cx_, cy_);
        // A failure part way keeps the images already added and answers the first one's index; -1
        // means that none was added.
        if (!colors.ok() || !copy_region(image, x, 0, colors, cx_, cy_)) return first < count() ? first : -1;
        bool masked = mask != nullptr && opacity.ok() && copy_region(mask, x, 0, opacity, cx_, cy_);
        Pixels pixels(static_cast<std::size_t>(cx_) * cy_);
        for (int y = 0; y < cy_; ++y) {
            for (int i = 0; i < cx_; ++i) {
                std::uint32_t c = colors.pixel(i, y) & kRgbMask;
                // White in the mask means clear. Without a usable mask the key colour decides, and
                // with neither the pixel is opaque.
                bool clear = masked ? (opacity.pixel(i, y) & kRgbMask) == kRgbMask : key && c == key_word;
                pixels[static_cast<std::size_t>(y) * cx_ + i] = clear ? 0 : with_alpha(c, 255);
            }
        }
        if (!store(count(), pixels)) return first < count() ? first : -1;
    }
    return first;
}

// The icon is drawn once on white and once on black: where the two differ
// the icon lets the ground through, which gives its opacity, and the black
// drawing holds its colour premultiplied by that opacity.
int ImageList::replace_icon(int index, HICON icon) {
    if (icon == nullptr || index < -1 || index >= count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Canvas on_white(cx_, cy_);
    Canvas on_black(cx_, cy_);
    // Both drawings are needed, as neither alone tells a dark pixel from a transparent one.
    if (!on_white.ok() || !on_black.ok()) return -1;
    on_white.paint(WHITE_BRUSH);
    on_black.paint(BLACK_BRUSH);
    if (!DrawIconEx(on_white.dc(), 0, 0, icon, cx_, cy_, 0, nullptr, DI_NORMAL) ||
        !DrawIconEx(on_black.dc(), 0, 0, icon, cx_, cy_, 0, nullptr, DI_NORMAL))
        return -1;
    Pixels pixels(static_cast<std::size_t>(cx_) * cy_);
    for (int y = 0; y < cy_; ++y) {
        for (int x = 0; x < cx_; ++x) {
            std::uint32_t w = on_white.pixel(x, y);
            std::uint32_t b = on_black.pixel(x, y);
            std::uint32_t through = 0;
            // A half-transparent red reads 255, 127, 127 on white and 128, 0, 0 on black: the
            // differences add up to 381, their mean is 127 and alpha becomes 128. The inner min
            // keeps the unsigned difference from wrapping should black come out brighter than
            // white.
            for (int shift : {0, 8, 16}) through += channel(w, shift) - std::min(channel(w, shift), channel(b, shift));
            std::uint32_t alpha = 255 - std::min<std::uint32_t>(255, (through + 1) / 3);
            std::uint32_t word = 0;
            // A fully clear pixel has no colour to recover, and dividing by its alpha would be a
            // division by zero.
            if (alpha > 0) {
                for (int shift : {0, 8, 16})
                    word |= std::min<std::uint32_t>(255, (channel(b, shift) * 255 + alpha / 2) / alpha) << shift;
            }
            pixels[static_cast<std::size_t>(y) * cx_ + x] = with_alpha(word, alpha);
        }
    }
    // Fixed before store, because appending changes count().
    int at = index == -1 ? count() : index;
    return store(at, pixels) ? at : -1;
}

bool ImageList::remove(int index) {
    // -1 empties the whole list and succeeds even if it is empty already.
    if (index == -1) {
        for (Image& image : images_) release(image);
        images_.clear();
        return true;
    }
    if (index < 0 || index >= count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    release(images_[static_cast<std::size_t>(index)]);
    // Later images move down by one, so indexes above the removed one change. Erasing drops only
    // the struct; its handles had to be released first.
    images_.erase(images_.begin() + index);
    return true;
}

bool ImageList::draw(int index, HDC hdc, int x, int y, UINT style) const {
    struct StyleFlags {
        UINT style;
        UINT flags;
    };
    static constexpr StyleFlags kStyles[] = {
        {ILD_NORMAL, DI_NORMAL}, {ILD_TRANSPARENT, DI_NORMAL}, {ILD_MASK, DI_MASK}, {ILD_IMAGE, DI_IMAGE}};
    // The style must equal an entry exactly; a combination with further flags is refused as not
    // supported.
    const auto* found = std::find_if(std::begin(kStyles), std::end(kStyles),
                                     [&](const StyleFlags& s) { return s.style == style; });
    if (found == std::end(kStyles)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    if (index < 0 || index >= count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return DrawIconEx(hdc, x, y, images_[static_cast<std::size_t>(index)].icon, cx_, cy_, 0, nullptr,
                      found->flags) != FALSE;
}

HICON ImageList::make_icon(int index) const {
    if (index < 0 || index >= count()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ICONINFO info;
    info.hbmColor = images_[static_cast<std::size_t>(index)].picture;
    // Makes a new icon on each call, which belongs to the caller and must be destroyed by it; the
    // list's own icon is not handed out.
    return CreateIconIndirect(&info);
}

HIMAGELIST ImageList::adopt(std::unique_ptr<ImageList> list) {
    std::lock_guard<std::mutex> lk(g_mu);
    std::uintptr_t handle = device::kImageListHandles.take(g_next_handle);
    // With no handle to be had, the list is freed along with the parameter on return.
    if (handle == 0) return nullptr;
    g_lists.emplace(handle, std::move(list));
    return reinterpret_cast<HIMAGELIST>(handle);
}

bool ImageList::destroy(HIMAGELIST handle) {
    // Declared outside the locked block, so the images are freed after the mutex is released and
    // other threads need not wait for it.
    std::unique_ptr<ImageList> doomed;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        auto it = g_lists.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == g_lists.end()) return false;
        doomed = std::move(it->second);
        g_lists.erase(it);
    }
    return true;
}

void ImageList::destroy_all() {
    std::map<std::uintptr_t, std::unique_ptr<ImageList>> doomed;
    // Taken after doomed is declared: locals go in reverse order, so the lock is released before
    // the lists are freed. The next handle is not reset, and old handles stay invalid.
    std::lock_guard<std::mutex> lk(g_mu);
    doomed.swap(g_lists);
}

namespace {

// Runs fn on the list behind the handle while the table is locked, so that
// no other thread destroys it meanwhile; fails with ERROR_INVALID_HANDLE.
template <class R, class Fn>
R with_list(HIMAGELIST handle, R failure, Fn fn) {
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = g_lists.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == g_lists.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return failure;
    }
    // fn must not call an ImageList_ function itself, as the mutex is already held by this thread.
    return fn(*it->second);
}

}  // namespace

}  // namespace device::controls

namespace ce {

using device::controls::ImageList;
using device::controls::with_list;

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
    // The bounds also keep the pixel count at 1,048,576 or below. The unnamed parameters have no
    // effect; a list grows as images are added.
    if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ImageList::adopt(std::make_unique<ImageList>(cx, cy));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    // Not through with_list, since destroy takes the same mutex itself.
    if (ImageList::destroy(list)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    // An unknown handle answers 0 just as an empty list does; only the last error tells them
    // apart.
    return with_list(list, 0, [](ImageList& l) { return l.count(); });
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    return with_list(list, FALSE, [&](ImageList& l) {
        if (cx != nullptr) *cx = l.cx();
        if (cy != nullptr) *cy = l.cy();
        return TRUE;
    });
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return with_list(list, -1, [&](ImageList& l) { return l.add(image, mask, std::nullopt); });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    return with_list(list, -1, [&](ImageList& l) { return l.add(image, nullptr, maskColor); });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    return with_list(list, -1, [&](ImageList& l) { return l.replace_icon(index, icon); });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    return with_list(list, FALSE, [&](ImageList& l) { return l.remove(index) ? TRUE : FALSE; });
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) {
    if (flags != ILD_NORMAL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The cast fixes the result type, which with_list deduces from this argument; a bare nullptr
    // would deduce a type that cannot hold an icon.
    return with_list(list, static_cast<HICON>(nullptr), [&](ImageList& l) { return l.make_icon(index); });
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
    return with_list(list, FALSE, [&](ImageList& l) { return l.draw(index, hdc, x, y, style) ? TRUE : FALSE; });
}

}  // namespace ce
