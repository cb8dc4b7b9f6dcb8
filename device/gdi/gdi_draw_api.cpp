// Drawing through a DC: rectangles, lines, pixels, block transfers, keyed
// and blended pictures, icons.
#include <algorithm>
#include <vector>

#include "device/gdi/Blit.h"
#include "device/gdi/DcAccess.h"
#include "device/gdi/GdiCall.h"
#include "device/gdi/Raster.h"

using namespace device;
using namespace device::gdi;

namespace {

// Turns drawing calls on a DC handle into raster operations on the surface behind it. A typical
// call opens a GdiCall, checks its arguments, opens a DcAccess on the handle, announces the area
// it will touch, and only then passes surface and clip to a raster routine. Transfers also resolve
// a source through source_of, whose DcAccess belongs to the caller so that the pixels stay
// reachable. BitBlt, StretchBlt and PatBlt hand work to one another according to whether the
// raster operation reads a source. Destination positions stay logical, while source positions are
// first shifted onto the source's surface.
std::optional<Pen> dc_pen(const GdiState& state, const DeviceContext& dc) {
    const GdiObject* pen = state.object(dc.pen, ObjectKind::Pen);
    if (pen == nullptr || pen->null) return std::nullopt;
    return Pen{pen->color, pen->pen_width, PenTip::round};
}

// Empty for a null brush. Callers must tell that apart from black, which is a colour like the
// others.
std::optional<Color> dc_brush(const GdiState& state, const DeviceContext& dc) {
    return brush_color(state, static_cast<ce::HBRUSH>(dc.brush)).color;
}

// The logical rectangle [x, x + w) x [y, y + h), saturated.
Rect box(int x, int y, int w, int h) { return Rect{x, y, offset_saturated(x, w), offset_saturated(y, h)}; }

// The rectangle spanned by a pen's path through the points.
Rect path_bounds(const ce::POINT* points, int count, int pen_width) {
    // The first point seeds the bounds, so count must be at least 1; Polyline has already refused
    // anything below 2.
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        r.left = std::min<int>(r.left, points[i].x);
        r.top = std::min<int>(r.top, points[i].y);
        r.right = std::max<int>(r.right, points[i].x);
        r.bottom = std::max<int>(r.bottom, points[i].y);
    }
    // The margin covers the pen's thickness around the path and the exclusive right and bottom
    // edges. A pen of width 3 from (10, 10) to (20, 10) grows by 4 and gives (6, 6, 24, 14).
    const int grow = pen_width + 1;
    return Rect{offset_saturated(r.left, -grow), offset_saturated(r.top, -grow), offset_saturated(r.right, grow),
                offset_saturated(r.bottom, grow)};
}

// Bits 16 to 23 of a raster operation are its truth table: the high nibble holds the results with
// the pattern bit set, the low nibble those with it clear. The pattern matters exactly when the
// nibbles differ. PATCOPY has 0xF0, where F and 0 differ, so it needs a brush; SRCCOPY has 0xCC,
// with equal nibbles, so it does not.
bool rop_uses_pattern(ce::DWORD rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 4) ^ code) & 0x0F;
}

// A source of pixels for a transfer: a DC's surface, or a bitmap's.
struct Source {
    // Null marks a failed lookup, on which each transfer returns FALSE.
    const Surface* surface = nullptr;
    Point origin;  // where the source's logical (0, 0) lies on its surface
};

// Resolves src as a DC (through access) or, when allowed, as a bitmap, and
// loads the pixels the transfer reads.
Source source_of(GdiCall& call, std::optional<DcAccess>& access, ce::HGDIOBJ src, const Rect& logical,
                 bool bitmap_allowed) {
    if (call.state.dc(static_cast<ce::HDC>(src)) != nullptr) {
        // The access is built in the caller's optional because the returned pointer refers to its
        // surface and is used after this function returns.
        access.emplace(call.state, call.self, static_cast<ce::HDC>(src));
        if (!*access) return Source{};
        const ClipRect c = access->clip();
        // reading takes surface coordinates, while writing and covering are given logical ones,
        // hence the conversion here.
        access->reading(c.to_surface(logical));
        return Source{&access->surface(), c.origin};
    }
    // When bitmaps are not allowed, a bitmap handle ends in the same invalid-handle error as an
    // unknown one.
    GdiObject* obj = bitmap_allowed ? call.state.object(src, ObjectKind::Bitmap) : nullptr;
    if (obj == nullptr) {
        call.fail(ce::ERROR_INVALID_HANDLE);
        return Source{};
    }
    obj->bitmap->load(logical);
    // A bare bitmap has no DC origin, so its logical and surface coordinates coincide.
    return Source{&obj->bitmap->pixels(), Point{}};
}

// The common checks of the stretching transfers: mirroring is not offered.
bool stretch_sizes_ok(GdiCall& call, int w, int h, int sw, int sh) {
    // Zero sizes pass this check, so code that divides by a size must handle zero itself, as the
    // per-pixel path of AlphaBlend does.
    if (w < 0 || h < 0 || sw < 0 || sh < 0) return call.fail(ce::ERROR_NOT_SUPPORTED);
    return true;
}

}  // namespace

namespace ce {

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    GdiCall call;
    if (rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    // The brush is resolved before the DC is opened, so a bad brush handle fails without touching
    // the surface.
    const BrushColor fill = brush_color(call.state, brush);
    if (!fill.valid) return call.fail(ERROR_INVALID_HANDLE);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    // A valid brush without a colour is the null brush: the call succeeds and paints nothing.
    if (!fill.color) return TRUE;
    // A solid fill replaces each pixel in the rectangle, so covering applies here. Operations that
    // keep or combine old pixels announce writing instead.
    dc.covering(to_rect(*rect));
    fill_rect(dc.surface(), dc.clip(), to_rect(*rect), *fill.color);
    return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    GdiCall call;
    if (rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    // Inverting derives the new pixels from the old ones, so this must be writing and not
    // covering.
    dc.writing(to_rect(*rect));
    invert_rect(dc.surface(), dc.clip(), to_rect(*rect));
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    GdiCall call;
    if (rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    // Only a frame is inverted and the interior keeps its pixels, so the rectangle is not covered.
    dc.writing(to_rect(*rect));
    invert_focus_frame(dc.surface(), dc.clip(), to_rect(*rect));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    GdiCall call;
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    const Rect r{left, top, right, bottom};
    dc.writing(r);
    // A null pen or null brush travels as an empty optional, so outline and interior can be left
    // out independently. That is also why the area is announced as writing.
    draw_rectangle(dc.surface(), dc.clip(), r, dc_pen(call.state, dc.dc()), dc_brush(call.state, dc.dc()));
    return TRUE;
}

// Changes only the DC's stored position and touches no pixels, so it needs no DcAccess. The old
// position is copied out before it is overwritten, and old may be null.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    if (old != nullptr) *old = POINT{dc->position.x, dc->position.y};
    dc->position = Point{x, y};
    return TRUE;
}

// MoveToEx does two jobs here: it yields the starting point and moves the position to the end
// point. The position therefore advances even when a null pen makes Polyline draw nothing. No
// GdiCall is held here, since both callees open their own.
BOOL LineTo(HDC hdc, int x, int y) {
    POINT from;
    if (!MoveToEx(hdc, x, y, &from)) return FALSE;
    const POINT path[2] = {from, POINT{x, y}};
    return Polyline(hdc, path, 2);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    GdiCall call;
    if (points == nullptr || count < 2) return call.fail(ERROR_INVALID_PARAMETER);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    const std::optional<Pen> pen = dc_pen(call.state, dc.dc());
    // A null pen counts as success with nothing drawn, but only after the points and the DC have
    // been checked.
    if (!pen) return TRUE;
    // One announcement covers the whole path, widened for the pen, before the first segment is
    // drawn.
    dc.writing(path_bounds(points, count, pen->width));
    for (int i = 1; i < count; ++i)
        draw_line(dc.surface(), dc.clip(), *pen, Point{points[i - 1].x, points[i - 1].y},
                  Point{points[i].x, points[i].y});
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    GdiCall call;
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return CLR_INVALID;
    const ClipRect c = dc.clip();
    // The clip is cut to the surface, so a point outside either one is reported as CLR_INVALID and
    // nothing is drawn. contains works in surface coordinates, hence to_surface.
    if (!c.within(dc.surface()).contains(c.to_surface(Point{x, y}))) return CLR_INVALID;
    dc.writing(box(x, y, 1, 1));
    fill_rect(dc.surface(), c, box(x, y, 1, 1), color_from_colorref(color));
    // The round trip through the surface's colour type returns the colour as it was written, which
    // may differ from the argument if that carried extra bits.
    return colorref_from_color(color_from_colorref(color));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    GdiCall call;
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return CLR_INVALID;
    const ClipRect c = dc.clip();
    const Point at = c.to_surface(Point{x, y});
    // This check must precede reading and pixel, which then only receive a position that lies on
    // the surface.
    if (!c.within(dc.surface()).contains(at)) return CLR_INVALID;
    dc.reading(box(at.x, at.y, 1, 1));
    return colorref_from_color(dc.surface().pixel(at.x, at.y));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    GdiCall call;
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    // No source is available here, so an operation that needs one is refused. BitBlt and
    // StretchBlt forward only operations that pass this test.
    if (rop_uses_source(rop)) return call.fail(ERROR_INVALID_PARAMETER);
    const std::optional<Color> brush = dc_brush(call.state, dc.dc());
    if (!brush && rop_uses_pattern(rop)) return TRUE;  // the null brush paints nothing
    dc.writing(box(x, y, width, height));
    // The fallback colour 0 is reached only when the operation ignores the pattern, because the
    // null brush case has already returned. DSTINVERT, code 0x55, therefore still works with a
    // null brush.
    blit(dc.surface(), dc.clip(), Point{x, y}, Size{width, height}, nullptr, Point{}, rop, brush.value_or(0));
    return TRUE;
}

// An operation without a source goes to PatBlt and src is never looked up, so src may be null for
// it. Otherwise this is a stretch with equal source and destination sizes.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    if (!rop_uses_source(rop)) return PatBlt(dst, x, y, width, height, rop);
    return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    // Decided before GdiCall is constructed, since PatBlt opens its own.
    if (!rop_uses_source(rop)) return PatBlt(dst, x, y, width, height, rop);
    GdiCall call;
    if (!stretch_sizes_ok(call, width, height, srcWidth, srcHeight)) return FALSE;
    DcAccess to(call.state, call.self, dst);
    if (!to) return FALSE;
    // Declared in this scope so that the source surface outlives the blit below.
    std::optional<DcAccess> from_access;
    const Source from = source_of(call, from_access, src, box(srcX, srcY, srcWidth, srcHeight), false);
    if (from.surface == nullptr) return FALSE;
    const std::optional<Color> brush = dc_brush(call.state, to.dc());
    // A plain copy whose source holds every pixel it reads writes each pixel
    // of its rectangle, opaquely.
    const bool whole_copy = (rop >> 16 & 0xFF) == 0xCC && width == srcWidth && height == srcHeight &&
                            from.surface->bounds().contains_rect(
                                box(offset_saturated(from.origin.x, srcX), offset_saturated(from.origin.y, srcY), srcWidth, srcHeight));
    if (whole_copy)
        to.covering(box(x, y, width, height));
    else
        to.writing(box(x, y, width, height));
    // The destination point stays logical because the clip carries its origin, but the source has
    // no clip argument and needs its origin added here.
    stretch_blit(to.surface(), to.clip(), Point{x, y}, Size{width, height}, *from.surface,
                 Point{from.origin.x + srcX, from.origin.y + srcY}, Size{srcWidth, srcHeight}, rop, brush.value_or(0));
    return TRUE;
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HGDIOBJ src, int srcX, int srcY,
                      int srcWidth, int srcHeight, COLORREF transparent) {
    GdiCall call;
    if (!stretch_sizes_ok(call, width, height, srcWidth, srcHeight)) return FALSE;
    DcAccess to(call.state, call.self, dst);
    if (!to) return FALSE;
    std::optional<DcAccess> from_access;
    // The only transfer here that accepts a bitmap handle as its source as well as a DC.
    const Source from = source_of(call, from_access, src, box(srcX, srcY, srcWidth, srcHeight), true);
    if (from.surface == nullptr) return FALSE;
    // Source pixels matching the key colour leave the destination as it was, so the rectangle is
    // not covered.
    to.writing(box(x, y, width, height));
    transparent_blit(to.surface(), to.clip(), Point{x, y}, Size{width, height}, *from.surface,
                     Point{from.origin.x + srcX, from.origin.y + srcY}, Size{srcWidth, srcHeight},
                     color_from_colorref(transparent));
    return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    GdiCall call;
    // Only source-over is accepted, and AlphaFormat may be either 0 or AC_SRC_ALPHA.
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 || (blend.AlphaFormat & ~AC_SRC_ALPHA) != 0)
        return call.fail(ERROR_INVALID_PARAMETER);
    if (!stretch_sizes_ok(call, width, height, srcWidth, srcHeight)) return FALSE;
    DcAccess to(call.state, call.self, dst);
    if (!to) return FALSE;
    std::optional<DcAccess> from_access;
    const Source from = source_of(call, from_access, src, box(srcX, srcY, srcWidth, srcHeight), false);
    if (from.surface == nullptr) return FALSE;
    const Point src_pos{from.origin.x + srcX, from.origin.y + srcY};
    to.writing(box(x, y, width, height));
    // Without per-pixel alpha the constant alpha alone weighs the picture, so no alpha plane is
    // passed.
    if (blend.AlphaFormat == 0) {
        alpha_blit(to.surface(), to.clip(), Point{x, y}, Size{width, height}, *from.surface, src_pos,
                   Size{srcWidth, srcHeight}, nullptr, blend.SourceConstantAlpha);
        return TRUE;
    }
    // Per-pixel alpha: the source's fourth bytes, its colours premultiplied by them.
    const Bitmap* bitmap = from_access ? from_access->bitmap() : nullptr;
    // Per-pixel alpha needs a 32-bit DIB section, whose fourth byte per pixel holds the alpha.
    if (bitmap == nullptr || !bitmap->is_dib() || bitmap->bits_per_pixel() != 32)
        return call.fail(ERROR_INVALID_PARAMETER);
    // Zero sizes draw nothing and must return here, because width and height are divisors below.
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    const ClipRect c = to.clip();
    const Point at = c.to_surface(Point{x, y});
    // From here on, destination coordinates are surface coordinates, and the loops visit only
    // pixels inside both the clip and the surface.
    const Rect area = box(at.x, at.y, width, height).intersect(c.within(to.surface()));
    const unsigned ca = blend.SourceConstantAlpha;
    for (int dy = area.top; dy < area.bottom; ++dy) {
        // Counted from the unclipped top, so clipping hides rows without shifting the scaling.
        const long long j = dy - at.y;
        // Samples at the centre of each destination pixel. Stretching 2 rows to 4 picks source
        // rows 0, 0, 1, 1; shrinking 4 rows to 2 picks 1 and 3. The 64-bit arithmetic keeps the
        // product from overflowing.
        const int sy = src_pos.y + static_cast<int>(((2 * j + 1) * srcHeight) / (2LL * height));
        // Rows outside the bitmap are skipped and leave the destination unchanged, as are columns
        // below.
        if (sy < 0 || sy >= bitmap->height()) continue;
        Color* row = to.surface().row(dy);
        for (int dx = area.left; dx < area.right; ++dx) {
            const long long i = dx - at.x;
            const int sx = src_pos.x + static_cast<int>(((2 * i + 1) * srcWidth) / (2LL * width));
            if (sx < 0 || sx >= bitmap->width()) continue;
            const Color s = bitmap->pixels().row(sy)[sx];
            // The pixel's own alpha times the constant alpha, rounded: 128 and 128 give (16384 +
            // 127) / 255 = 64.
            const unsigned a = (bitmap->alpha(sx, sy) * ca + 127) / 255;
            const auto channel = [&](int shift) {
                const unsigned sv = (s >> shift) & 0xFF;
                const unsigned dv = (row[dx] >> shift) & 0xFF;
                // The source is premultiplied, so it is scaled by ca only, while the destination
                // gets the remaining 255 - a. With source 128, alpha 128, ca 255 and destination
                // 200, a is 128 and the result is 128 + 100 = 228. A colour larger than its alpha
                // could exceed 255, so the sum is capped before it spills into the next channel.
                return std::min(255u, (sv * ca + 127) / 255 + (dv * (255 - a) + 127) / 255) << shift;
            };
            row[dx] = channel(16) | channel(8) | channel(0);
        }
    }
    return TRUE;
}

BOOL AlphaBlendPlane(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                     int srcHeight, const BYTE* alpha, int alphaStride, BYTE constantAlpha) {
    GdiCall call;
    if (!stretch_sizes_ok(call, width, height, srcWidth, srcHeight)) return FALSE;
    DcAccess to(call.state, call.self, dst);
    if (!to) return FALSE;
    std::optional<DcAccess> from_access;
    const Source from = source_of(call, from_access, src, box(srcX, srcY, srcWidth, srcHeight), false);
    if (from.surface == nullptr) return FALSE;
    const Surface& picture = *from.surface;
    // from_access is filled here because bitmap handles were not allowed. The source must be a
    // memory DC, and each alpha row needs at least one byte per pixel of the surface's width.
    if (from_access->dc().kind != DcKind::Memory || alpha == nullptr || alphaStride < picture.width())
        return call.fail(ERROR_INVALID_PARAMETER);
    // The plane matches the whole source surface, not just the source rectangle, so the caller's
    // alpha rows must cover the full picture height and the same source position serves both.
    AlphaPlane plane(picture.width(), picture.height());
    for (int py = 0; py < picture.height(); ++py) {
        const BYTE* in = alpha + static_cast<std::size_t>(py) * alphaStride;
        for (int px = 0; px < picture.width(); ++px) plane.set(px, py, in[px]);
    }
    to.writing(box(x, y, width, height));
    alpha_blit(to.surface(), to.clip(), Point{x, y}, Size{width, height}, picture,
               Point{from.origin.x + srcX, from.origin.y + srcY}, Size{srcWidth, srcHeight}, &plane, constantAlpha);
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
    GdiCall call;
    const GdiObject* obj = call.state.object(icon, ObjectKind::Icon);
    if (obj == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    if ((flags & DI_IMAGE) == 0) return call.fail(ERROR_NOT_SUPPORTED);  // the mask alone is not drawn
    // Without a flicker brush the backdrop is valid but colourless, so both the validity check and
    // the fill pass over it.
    const BrushColor backdrop = flicker != nullptr ? brush_color(call.state, flicker) : BrushColor{true, {}};
    if (!backdrop.valid) return call.fail(ERROR_INVALID_HANDLE);
    // Zero asks for the icon's own width, and likewise for height; each is replaced separately. A
    // 32 by 32 icon with cx 0 and cy 64 is drawn 32 by 64.
    if (cx == 0) cx = obj->icon_color.width();
    if (cy == 0) cy = obj->icon_color.height();
    if (cx < 0 || cy < 0) return call.fail(ERROR_INVALID_PARAMETER);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    // The source size stays the icon's own even when cx and cy request scaling.
    const Size size{obj->icon_color.width(), obj->icon_color.height()};
    dc.writing(box(x, y, cx, cy));
    // A flicker-free brush is the background the icon is drawn over.
    if (backdrop.color) fill_rect(dc.surface(), dc.clip(), box(x, y, cx, cy), *backdrop.color);
    // With DI_IMAGE alone the picture is copied opaquely; with DI_MASK as well, the icon's alpha
    // plane decides what shows through.
    if ((flags & DI_MASK) == 0)
        stretch_blit(dc.surface(), dc.clip(), Point{x, y}, Size{cx, cy}, obj->icon_color, Point{}, size);
    else
        alpha_blit(dc.surface(), dc.clip(), Point{x, y}, Size{cx, cy}, obj->icon_color, Point{}, size,
                   &obj->icon_alpha);
    return TRUE;
}

// The zero sizes make DrawIconEx use the icon's own dimensions.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

}  // namespace ce
