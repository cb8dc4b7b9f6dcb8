#include "device/gdi/Blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "device/gdi/Color.h"

namespace device::gdi {

namespace {

// Sizes beyond any surface are cut to this so that the sampling arithmetic fits in 64 bits.
constexpr std::int64_t kMaxExtent = 1 << 28;

unsigned rop_code(std::uint32_t rop) { return (rop >> 16) & 0xFF; }

// Evaluates a ternary raster operation bit by bit: each set bit of the code
// names one combination of pattern, source and destination bits whose result is 1.
Color apply_rop(unsigned code, Color p, Color s, Color d) {
    Color r = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (((code >> bit) & 1) == 0) continue;
        r |= ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
    }
    return r & kColorMask;
}

// The destination pixels of one axis that lie inside the clip, each with the
// source index it samples, or -1 where that index lies outside the source.
struct AxisMap {
    int first = 0;
    std::vector<int> source;
};

AxisMap map_axis(int dst_start, std::int64_t dst_len, int clip_lo, int clip_hi, int src_start,
                 std::int64_t src_len, int src_limit) {
    AxisMap m;
    dst_len = std::min(dst_len, kMaxExtent);
    src_len = std::min(src_len, kMaxExtent);
    const std::int64_t lo = std::max<std::int64_t>(dst_start, clip_lo);
    const std::int64_t hi = std::min<std::int64_t>(dst_start + dst_len, clip_hi);
    if (lo >= hi) return m;
    m.first = static_cast<int>(lo);
    m.source.reserve(static_cast<std::size_t>(hi - lo));
    for (std::int64_t d = lo; d < hi; ++d) {
        const std::int64_t i = d - dst_start;
        const std::int64_t s = src_start + ((2 * i + 1) * src_len) / (2 * dst_len);
        m.source.push_back(s >= 0 && s < src_limit ? static_cast<int>(s) : -1);
    }
    return m;
}

// Calls op(destination pixel, source x, source y) for every destination pixel
// of the stretched rectangle that is inside the clip and samples the source.
template <class Op>
void stretch_each(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                  Point src_pos, Size src_size, Op op) {
    if (dst_size.cx <= 0 || dst_size.cy <= 0 || src_size.cx <= 0 || src_size.cy <= 0) return;
    const Rect area = clip.within(dst);
    if (area.empty() || src.empty()) return;
    const Point at = clip.to_surface(dst_pos);
    const AxisMap xs = map_axis(at.x, dst_size.cx, area.left, area.right, src_pos.x, src_size.cx, src.width());
    const AxisMap ys = map_axis(at.y, dst_size.cy, area.top, area.bottom, src_pos.y, src_size.cy, src.height());
    for (std::size_t j = 0; j < ys.source.size(); ++j) {
        const int sy = ys.source[j];
        if (sy < 0) continue;
        Color* row = dst.row(ys.first + static_cast<int>(j)) + xs.first;
        for (std::size_t i = 0; i < xs.source.size(); ++i) {
            if (xs.source[i] >= 0) op(row[i], xs.source[i], sy);
        }
    }
}

// A stretch that reads the surface it writes would see its own output; it reads a copy instead.
const Surface& distinct_source(const Surface& dst, const Surface& src, Surface& copy) {
    if (&dst != &src) return src;
    copy = src;
    return copy;
}

void fill_area(Surface& dst, const Rect& area, Color c) {
    for (int y = area.top; y < area.bottom; ++y) std::fill(dst.row(y) + area.left, dst.row(y) + area.right, c);
}

}  // namespace

bool rop_uses_source(std::uint32_t rop) {
    const unsigned code = rop_code(rop);
    return (((code >> 2) ^ code) & 0x33) != 0;
}

void blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size size, const Surface* src, Point src_pos,
          std::uint32_t rop, Color pattern) {
    if (size.cx <= 0 || size.cy <= 0) return;
    const unsigned code = rop_code(rop);
    pattern &= kColorMask;
    const Point at = clip.to_surface(dst_pos);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{at.x} + size.cx, kMaxExtent);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{at.y} + size.cy, kMaxExtent);
    Rect area = Rect{at.x, at.y, static_cast<int>(right), static_cast<int>(bottom)}.intersect(clip.within(dst));

    if (!rop_uses_source(rop)) {
        if (code == 0x00 || code == 0xFF || code == 0xF0) {
            fill_area(dst, area, code == 0x00 ? 0 : code == 0xFF ? kColorMask : pattern);
            return;
        }
        for (int y = area.top; y < area.bottom; ++y) {
            Color* row = dst.row(y);
            for (int x = area.left; x < area.right; ++x) row[x] = apply_rop(code, pattern, 0, row[x]);
        }
        return;
    }
    if (src == nullptr) return;

    // Destination pixel (x, y) reads source pixel (x + dx, y + dy); only those
    // inside the source are written.
    const std::int64_t dx = std::int64_t{src_pos.x} - at.x;
    const std::int64_t dy = std::int64_t{src_pos.y} - at.y;
    const auto source_lo = [](std::int64_t delta) { return static_cast<int>(std::clamp<std::int64_t>(-delta, -kMaxExtent, kMaxExtent)); };
    const auto source_hi = [](std::int64_t delta, int len) { return static_cast<int>(std::clamp<std::int64_t>(len - delta, -kMaxExtent, kMaxExtent)); };
    area = area.intersect(Rect{source_lo(dx), source_lo(dy), source_hi(dx, src->width()), source_hi(dy, src->height())});
    if (area.empty()) return;
    const int ox = static_cast<int>(dx);
    const int oy = static_cast<int>(dy);

    if (code == 0xCC) {
        // Rows are copied in the order that never overwrites a row still to be read.
        const std::size_t bytes = sizeof(Color) * static_cast<std::size_t>(area.width());
        const bool upward = src == &dst && oy < 0;
        for (int k = 0; k < area.height(); ++k) {
            const int y = upward ? area.bottom - 1 - k : area.top + k;
            std::memmove(dst.row(y) + area.left, src->row(y + oy) + area.left + ox, bytes);
        }
        return;
    }
    Surface copy;
    const Surface& from = distinct_source(dst, *src, copy);
    for (int y = area.top; y < area.bottom; ++y) {
        Color* row = dst.row(y);
        const Color* in = from.row(y + oy) + ox;
        for (int x = area.left; x < area.right; ++x) row[x] = apply_rop(code, pattern, in[x], row[x]);
    }
}

void stretch_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                  Point src_pos, Size src_size, std::uint32_t rop, Color pattern) {
    if (dst_size == src_size) {
        blit(dst, clip, dst_pos, dst_size, &src, src_pos, rop, pattern);
        return;
    }
    const unsigned code = rop_code(rop);
    pattern &= kColorMask;
    Surface copy;
    const Surface& from = distinct_source(dst, src, copy);
    if (code == 0xCC) {
        stretch_each(dst, clip, dst_pos, dst_size, from, src_pos, src_size,
                     [&](Color& d, int sx, int sy) { d = from.row(sy)[sx]; });
        return;
    }
    stretch_each(dst, clip, dst_pos, dst_size, from, src_pos, src_size,
                 [&](Color& d, int sx, int sy) { d = apply_rop(code, pattern, from.row(sy)[sx], d); });
}

void transparent_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                      Point src_pos, Size src_size, Color key) {
    key &= kColorMask;
    Surface copy;
    const Surface& from = distinct_source(dst, src, copy);
    stretch_each(dst, clip, dst_pos, dst_size, from, src_pos, src_size, [&](Color& d, int sx, int sy) {
        const Color s = from.row(sy)[sx];
        if (s != key) d = s;
    });
}

void alpha_blit(Surface& dst, const ClipRect& clip, Point dst_pos, Size dst_size, const Surface& src,
                Point src_pos, Size src_size, const AlphaPlane* alpha, std::uint8_t constant_alpha) {
    if (alpha != nullptr && (alpha->width() != src.width() || alpha->height() != src.height())) return;
    Surface copy;
    const Surface& from = distinct_source(dst, src, copy);
    stretch_each(dst, clip, dst_pos, dst_size, from, src_pos, src_size, [&](Color& d, int sx, int sy) {
        unsigned a = alpha != nullptr ? alpha->row(sy)[sx] : 255u;
        if (constant_alpha != 255) a = (a * constant_alpha + 127) / 255;
        if (a == 0) return;
        const Color s = from.row(sy)[sx];
        d = a == 255 ? s : blend(s, d, a);
    });
}

}  // namespace device::gdi
