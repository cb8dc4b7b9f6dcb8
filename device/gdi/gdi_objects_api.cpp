// GDI objects: stock objects, pens, brushes, fonts, bitmaps, regions and
// icons; selecting, describing and deleting them; the system colours.
#include <algorithm>
#include <cstring>

#include "device/gdi/FontCache.h"
#include "device/gdi/GdiCall.h"

using namespace device;
using namespace device::gdi;

namespace {

// Creates GDI objects and manages them by handle. A creation function checks its arguments, fills
// a shared GdiObject of one kind and adds it to the state held by GdiCall, which yields the
// handle; later calls look the object up by that handle and kind. SelectObject ties an object to a
// DC, and DeleteObject relies on the resulting selection count to refuse an object still in use.
// Icons stand apart: they cannot be selected, described or removed by the general calls and have
// their own destroy function.
template <typename Handle>
Handle add_object(GdiCall& call, std::shared_ptr<GdiObject> obj) {
    return static_cast<Handle>(call.state.add(std::move(obj)));
}

// Must run before a Bitmap is constructed. Non-positive sides are a parameter error, oversized
// ones a memory error.
bool bitmap_size_ok(GdiCall& call, int width, int height) {
    if (width <= 0 || height <= 0) return call.fail(ce::ERROR_INVALID_PARAMETER);
    // Each side is limited and so is the area. The product is computed in 64 bits so that it
    // cannot wrap around before the comparison.
    if (width > Surface::kMaxSide || height > Surface::kMaxSide ||
        static_cast<long long>(width) * height > kMaxBitmapPixels)
        return call.fail(ce::ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

ce::HBITMAP add_bitmap(GdiCall& call, std::shared_ptr<Bitmap> bitmap) {
    auto obj = std::make_shared<GdiObject>(ObjectKind::Bitmap);
    obj->bitmap = std::move(bitmap);
    return add_object<ce::HBITMAP>(call, std::move(obj));
}

// Translates the caller's description into the key used to get a font. The face name need not be
// terminated: the scan stops at LF_FACESIZE, so a name filling the whole array is taken entire.
FontSpec font_spec(const ce::LOGFONT& lf) {
    FontSpec spec;
    std::size_t n = 0;
    while (n < ce::LF_FACESIZE && lf.lfFaceName[n] != 0) ++n;
    spec.face.assign(lf.lfFaceName, n);
    spec.height = lf.lfHeight;
    // FW_DONTCARE becomes normal weight here, though the stored LOGFONT keeps what the caller
    // asked for.
    spec.weight = lf.lfWeight == ce::FW_DONTCARE ? ce::FW_NORMAL : lf.lfWeight;
    spec.italic = lf.lfItalic != 0;
    spec.underline = lf.lfUnderline != 0;
    spec.strikeout = lf.lfStrikeOut != 0;
    // Other quality values, the default among them, give text without antialiasing.
    spec.antialiased = lf.lfQuality == ce::ANTIALIASED_QUALITY || lf.lfQuality == ce::CLEARTYPE_QUALITY;
    return spec;
}

// Implements the size protocol of GetObject. A null buffer asks for the size needed, a buffer that
// is too small fails untouched, and a larger one receives exactly sizeof(T) bytes, which is also
// the result.
template <typename T>
int copy_out(GdiCall& call, const T& value, int size, void* out) {
    if (out == nullptr) return static_cast<int>(sizeof(T));
    if (size < static_cast<int>(sizeof(T))) return call.fail(ce::ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, &value, sizeof(T));
    return static_cast<int>(sizeof(T));
}

// The platform's result for a region selected into a DC, as SelectObject answers it.
ce::HGDIOBJ region_result(int type) { return reinterpret_cast<ce::HGDIOBJ>(static_cast<std::intptr_t>(type)); }

}  // namespace

namespace ce {

HGDIOBJ GetStockObject(int index) {
    GdiCall call;
    HGDIOBJ h = stock_handle(index);
    // Numbers with no stock object behind them are caught by the lookup, not by a fixed upper
    // limit.
    if (index < 0 || call.state.object(h) == nullptr) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiCall call;
    auto obj = std::make_shared<GdiObject>(ObjectKind::Brush);
    obj->color = color_from_colorref(color);
    return add_object<HBRUSH>(call, std::move(obj));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    GdiCall call;
    // Dashed and other styles are refused, not approximated by a solid line.
    if (style != PS_SOLID && style != PS_NULL) {
        call.fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto obj = std::make_shared<GdiObject>(ObjectKind::Pen);
    obj->pen_style = style;
    // Drawing code tests this flag, not the style, to decide whether the pen leaves a mark.
    // pen_style is kept for GetObject.
    obj->null = style == PS_NULL;
    // Width 0 becomes 1 and 5000 becomes 1024, and GetObject reports the clamped value.
    obj->pen_width = std::clamp(width, 1, 1024);
    obj->color = color_from_colorref(color);
    return add_object<HPEN>(call, std::move(obj));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    GdiCall call;
    if (lf == nullptr) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Fonts keep their own proportions and draw level.
    if (lf->lfWidth != 0 || lf->lfEscapement != 0 || lf->lfOrientation != 0) {
        call.fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto obj = std::make_shared<GdiObject>(ObjectKind::Font);
    // The description is stored as given so that GetObject can return it unchanged; drawing uses
    // the font obtained on the next line.
    obj->logfont = *lf;
    obj->font = FontCache::shared().get(font_spec(*lf));
    return add_object<HFONT>(call, std::move(obj));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    GdiCall call;
    // The DC is only checked for validity. The bitmap's format does not depend on it.
    if (call.state.dc(hdc) == nullptr) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!bitmap_size_ok(call, width, height)) return nullptr;
    return add_bitmap(call, std::make_shared<Bitmap>(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    GdiCall call;
    if (planes != 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        call.fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Checked before allocation, and before any of the caller's bits are read.
    if (!bitmap_size_ok(call, width, height)) return nullptr;
    auto bitmap = std::make_shared<Bitmap>(width, height, static_cast<int>(bitsPerPixel));
    if (bits != nullptr) {
        // Rows top to bottom, each padded to a whole number of 16-bit words.
        const int step = static_cast<int>(bitsPerPixel) / 8;
        const auto* in = static_cast<const std::uint8_t*>(bits);
        for (int y = 0; y < height; ++y) {
            // The bitmap's own row_bytes doubles as the stride of the input, so the caller's
            // buffer must hold height times that many bytes.
            const std::uint8_t* row = in + static_cast<std::size_t>(y) * bitmap->row_bytes();
            Color* out = bitmap->pixels().row(y);
            // Input pixels are stored as blue, green, red. With 32 bits the step of 4 passes over
            // the fourth byte, so it is not taken into the colour.
            for (int x = 0; x < width; ++x, row += step) out[x] = rgb(row[2], row[1], row[0]);
        }
    }
    return add_bitmap(call, std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    GdiCall call;
    if (info == nullptr) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A null DC is accepted; any other value must name a live one.
    if (hdc != nullptr && call.state.dc(hdc) == nullptr) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only uncompressed 24-bit and 32-bit images in one plane are offered, with no caller-supplied
    // section.
    if (section != nullptr || usage != DIB_RGB_COLORS || h.biCompression != BI_RGB ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biPlanes != 1) {
        call.fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biHeight == INT32_MIN || !bitmap_size_ok(call, h.biWidth, height)) return nullptr;
    // A negative height marks rows stored top to bottom: -48 gives a height of 48 and passes true
    // as the last argument.
    auto bitmap = Bitmap::dib_section(h.biWidth, height, h.biBitCount, h.biHeight < 0);
    // The caller receives a pointer into the bitmap's own memory, so it is valid only while the
    // bitmap exists. It must be fetched before the bitmap is moved away below.
    if (bits != nullptr) *bits = bitmap->bits();
    return add_bitmap(call, std::move(bitmap));
}

int GetObject(HGDIOBJ obj, int size, void* out) {
    GdiCall call;
    GdiObject* o = call.state.object(obj);
    if (o == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    switch (o->kind) {
        case ObjectKind::Bitmap: {
            BITMAP bm;
            bm.bmWidth = o->bitmap->width();
            bm.bmHeight = o->bitmap->height();
            bm.bmWidthBytes = o->bitmap->row_bytes();
            bm.bmBitsPixel = static_cast<WORD>(o->bitmap->bits_per_pixel());
            bm.bmBits = o->bitmap->bits();
            return copy_out(call, bm, size, out);
        }
        case ObjectKind::Font: return copy_out(call, o->logfont, size, out);
        case ObjectKind::Pen: {
            // LOGPEN keeps the width in the x of a point; the y is left at 0.
            LOGPEN lp{static_cast<UINT>(o->pen_style), POINT{o->pen_width, 0}, colorref_from_color(o->color)};
            return copy_out(call, lp, size, out);
        }
        case ObjectKind::Brush: {
            // A null brush reports colour 0 whatever its object holds.
            LOGBRUSH lb{o->null ? BS_NULL : BS_SOLID, o->null ? 0 : colorref_from_color(o->color), 0};
            return copy_out(call, lb, size, out);
        }
        default: return call.fail(ERROR_INVALID_HANDLE);
    }
}

DWORD GetObjectType(HGDIOBJ obj) {
    GdiCall call;
    // DC handles are tried first, because they are looked up separately from the other objects.
    if (const DeviceContext* dc = call.state.dc(static_cast<HDC>(obj)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    const GdiObject* o = call.state.object(obj);
    if (o == nullptr || o->kind == ObjectKind::Icon) return call.fail(ERROR_INVALID_HANDLE);
    // Indexed by ObjectKind, so the order must follow that enumeration. Icon has no entry and is
    // turned away above; a new kind needs an entry or a similar check.
    constexpr DWORD kTypes[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION};
    return kTypes[static_cast<int>(o->kind)];
}

// Regions take a different route from other objects: they become the DC's clip through
// SelectClipRgn, and the result is a region type cast to a handle, not a previous object. The
// inner block ends this GdiCall before that call is made.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    GdiObject* o;
    {
        GdiCall call;
        DeviceContext* dc = call.state.dc(hdc);
        o = call.state.object(obj);
        if (dc == nullptr || o == nullptr || o->kind == ObjectKind::Icon) {
            call.fail(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        if (o->kind == ObjectKind::Bitmap) {
            // A bitmap lives in one memory DC at a time.
            if (dc->kind != DcKind::Memory || (!o->stock && o->selections > 0 && dc->bitmap != obj)) {
                call.fail(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        }
        if (o->kind != ObjectKind::Region) return call.state.select(*dc, obj, *o);
    }
    return region_result(SelectClipRgn(hdc, static_cast<HRGN>(obj)));
}

// Returns the handle the DC holds, without altering any selection count.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (type) {
        case OBJ_PEN: return dc->pen;
        case OBJ_BRUSH: return dc->brush;
        case OBJ_FONT: return dc->font;
        case OBJ_BITMAP: return dc->bitmap;
        default: call.fail(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// Stock objects report success but stay alive, so callers may delete them without special
// handling. An object still selected in a DC is refused and must first be replaced there by
// another. Icons go through DestroyIcon.
BOOL DeleteObject(HGDIOBJ obj) {
    GdiCall call;
    GdiObject* o = call.state.object(obj);
    if (o == nullptr || o->kind == ObjectKind::Icon) return call.fail(ERROR_INVALID_HANDLE);
    if (o->stock) return TRUE;
    if (o->selections > 0) return call.fail(ERROR_ACCESS_DENIED);
    call.state.remove(obj);
    return TRUE;
}

DWORD GetSysColor(int index) {
    GdiCall call;
    std::optional<Color> c = GdiState::system_color(index);
    if (!c) return call.fail(ERROR_INVALID_PARAMETER);
    return colorref_from_color(*c);
}

HBRUSH GetSysColorBrush(int index) {
    GdiCall call;
    if (!GdiState::system_color(index)) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // No object is created: the handle is computed from the index, so the same index gives the
    // same handle each time. Index 5 gives the base plus 20.
    return reinterpret_cast<HBRUSH>(GdiState::kSysColorBrushBase + 4 * static_cast<std::uintptr_t>(index));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiCall call;
    auto obj = std::make_shared<GdiObject>(ObjectKind::Region);
    // A region is normalised: its corners may come in either order.
    obj->region = Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return add_object<HRGN>(call, std::move(obj));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) {
        // Set directly because no GdiCall is open here; CreateRectRgn opens its own.
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HICON CreateIconIndirect(const ICONINFO* info) {
    GdiCall call;
    if (info == nullptr) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObject* color = call.state.object(info->hbmColor, ObjectKind::Bitmap);
    GdiObject* mask = call.state.object(info->hbmMask, ObjectKind::Bitmap);
    // A null mask handle is permitted at this point, but a non-null one that names no bitmap is an
    // error.
    if (color == nullptr || (info->hbmMask != nullptr && mask == nullptr)) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Bitmap& image = *color->bitmap;
    const bool alpha_image = image.is_dib() && image.bits_per_pixel() == 32;
    if (mask == nullptr && !alpha_image) {
        call.fail(ERROR_INVALID_PARAMETER);  // without alpha, an icon needs a mask
        return nullptr;
    }
    // The loop below reads the mask at the image's coordinates, so both must have the same size.
    if (mask != nullptr && (mask->bitmap->width() != image.width() || mask->bitmap->height() != image.height())) {
        call.fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The image's pixels must be loaded before they are taken into the icon; the mask is likewise
    // loaded before the loop reads it.
    image.load(image.pixels().bounds());
    auto icon = std::make_shared<GdiObject>(ObjectKind::Icon);
    icon->icon_color = image.pixels();
    icon->icon_alpha = AlphaPlane(image.width(), image.height());
    if (mask != nullptr) mask->bitmap->load(mask->bitmap->pixels().bounds());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A mask takes precedence over any alpha in the image: pure white means transparent
            // (0), any other colour opaque (255). Without a mask the image's own alpha is used,
            // which the earlier check has shown to exist.
            const std::uint8_t a = mask != nullptr
                                       ? (mask->bitmap->pixels().pixel(x, y) == rgb(0xFF, 0xFF, 0xFF) ? 0 : 255)
                                       : image.alpha(x, y);
            icon->icon_alpha.set(x, y, a);
        }
    }
    return add_object<HICON>(call, std::move(icon));
}

// No selection count is checked, because SelectObject refuses icons.
BOOL DestroyIcon(HICON icon) {
    GdiCall call;
    if (call.state.object(icon, ObjectKind::Icon) == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    call.state.remove(icon);
    return TRUE;
}

}  // namespace ce
